// The program ended from inside its windows, with the real event loops and
// message boxes: a process of its own, because ending the program ends
// every event loop of the process. Message boxes are answered by a timer,
// as a user would answer them.
//
//   end_program_probe login-exit | login-damaged | victory-damaged STORE
//
// Exit status: what the program ended with (0 for Exit, 1 after an
// integrity error), 3 when it did not behave.
#include <QAbstractButton>
#include <QComboBox>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/ui/application.h"
#include "app/ui/window_kit.h"
#include "game/ui/main_form.h"
#include "players/management.h"
#include "players/player_store.h"
#include "players/ui/login_form.h"

using namespace gridgoal;

namespace {

std::atomic<bool> gSearchEnded{false};

// Side 2 scores at once from wherever the ball is: a path straight down the
// middle into the bottom goal, as the board allows it in this probe.
void ScoringSearch(TLevel, TBoard& b, const std::atomic<bool>&, TBlindFallback* fallback,
                   TSearchStats*) {
  b.ComputerPath.Count = 0;
  b.MoveFound = 0;
  if (fallback) fallback->FirstPathFound = 0;
  TPath& p = b.ComputerPath;
  p.Count = 1;
  p.Steps[1] = {4, 12};
  p.Head = p.Steps[1];
  b.MoveFound = 1;
  b.GameOver = 1;
  gSearchEnded = true;
}

int Fail(const char* what) {
  std::fprintf(stderr, "end_program_probe: %s\n", what);
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage");
  const std::string scenario = argv[1];
  qputenv("GRIDGOAL_REGISTRY", argv[2]);
  ui::TApplication app(argc, argv);
  ui::InstallApplicationStyle();

  const TRegistry registry(argv[2]);
  CreatePlayer(registry, "Ann", "a");
  CreatePlayer(registry, "Bob", "b");
  if (scenario == "login-damaged")
    registry.WriteInteger(TRootKey::LocalMachine, PlayerKeyPath("2"), "B_Won", 3);

  int boxes = 0;
  // The user: answers every message box with its first button, and the
  // login as the scenario says. The clicks are queued: a timer does not
  // fire again while its own handler runs, and a click may open a box.
  QTimer user;
  user.setInterval(20);
  QObject::connect(&user, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      ++boxes;
      QMetaObject::invokeMethod(box->buttons().first(), "click", Qt::QueuedConnection);
    } else if (auto* login = qobject_cast<ui::TLoginForm*>(modal)) {
      if (scenario == "login-exit") {
        QMetaObject::invokeMethod(login->Button3, "click", Qt::QueuedConnection);
      } else {
        login->ComboBox1->setCurrentIndex(login->ComboBox1->findText("Ann"));
        login->Edit1->setText("a");
        QMetaObject::invokeMethod(login->Button1, "click", Qt::QueuedConnection);
      }
    }
  });
  user.start();

  int status = 0;
  {
    TBoard board;
    ui::TMainForm form(board, ScoringSearch);
    if (form.ShouldEnd()) return Fail("the store was refused");
    form.show();
    if (scenario == "victory-damaged") {
      // Logged in, the computer's winning move comes, and meanwhile Bob's
      // record is changed by hand: the Victory window's check finds it.
      QTimer::singleShot(300, [&] {
        registry.WriteInteger(TRootKey::LocalMachine, PlayerKeyPath("2"), "B_Won", 3);
        form.Beginner1->trigger();
        board.Ball = {10, 4};
        board.Visited[10][4] = 1;
        board.TurnStart = {4, 10};
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(PointX(4), PointY(11)),
                          QPointF(PointX(4), PointY(11)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(form.PaintBox1, &press);
      });
    }
    // Whatever the scenario, the program must end by itself in time.
    QTimer::singleShot(20000, [] { QCoreApplication::exit(9); });
    status = app.exec();
    // The window goes here: its opponent thread stopped and waited for.
  }
  if (status == 9) return Fail("the program did not end");
  if (boxes != (scenario == "login-exit" ? 0 : 1)) return Fail("wrong number of message boxes");
  if (scenario == "victory-damaged" && !gSearchEnded) return Fail("the computer never moved");
  std::vector<std::string> keys;
  registry.SubkeyNames(TRootKey::LocalMachine, kPlayersKey, keys);
  if (keys.size() != (scenario == "login-damaged" ? 1u : 2u)) return Fail("wrong players left");
  return status;
}
