// Drives the real windows in tests: message boxes are answered from a
// script, waits take no time, and modal windows are recorded instead of
// shown.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "game/board.h"
#include "game/match.h"
#include "game/ui/main_form.h"

// Texts in the failures' messages as text, not as 16-bit units.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace gridgoal::test {

struct TShownBox {
  QString Text;
  TBeep Kind;
};

struct TShownVictory {
  QString Text;
  QColor Color;
  QString Time;
  QString Lines;
};

class TScriptedUi {
 public:
  TScriptedUi();
  ~TScriptedUi();

  std::deque<TAnswer> Answers;  // popped by each message box; Ok when empty
  std::vector<TBeep> Beeps;
  std::vector<TShownBox> Boxes;
  std::vector<TShownVictory> Victories;
  std::vector<QString> Dialogs;  // window titles of other modal dialogs, as shown
  std::vector<QUrl> Opened;      // what the program asked the desktop to open
  bool OpenResult = true;        // whether the desktop could open it
  bool CanOpenHelp = true;       // whether the desktop has a program for the help file
  bool CanOpenPages = true;      // and one for the help's pages (HTML)
  int FirstStarts = 0;           // first-start set-ups the program asked for
  std::optional<int> Ended;      // the exit code, once the program was ended
  int SleptMs = 0;
  // Runs at every wait, e.g. to look at the window in the middle of a
  // computer move's animation.
  std::function<void()> OnSleep;
  // Runs when a Victory window would be shown, before it is recorded.
  std::function<void()> OnVictory;
  // Runs on every other modal dialog while it is shown (not modally): it
  // may drive the dialog's controls; the dialog's result is returned when
  // it closed itself, else what this returns.
  std::function<int(QDialog&)> OnDialog;
};

// The help beside the program (here: beside the test program), made for a
// test and removed after it.
class THelpFiles {
 public:
  THelpFiles(bool chm, bool pages);
  ~THelpFiles();
  THelpFiles(const THelpFiles&) = delete;
  THelpFiles& operator=(const THelpFiles&) = delete;
};

// Keys as a user presses them: the window shown on the (offscreen) screen
// and active, the focus moved with Tab, each key delivered through the
// window system to whichever control has the focus.
::testing::AssertionResult ShowActive(QWidget* window);
::testing::AssertionResult TabTo(QWidget* target);
void PressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A label that shows its text whole: not cut short, and drawn (in its own
// font or a smaller one) inside its box.
::testing::AssertionResult ShowsWholeText(const ui::TFitLabel* label);
// The first and last rows of `widget`, in its parent's coordinates, where
// it draws anything dark (its text).
std::pair<int, int> InkRows(QWidget* widget);

// The object names of the push buttons of `window` that were clicked while
// `action` ran, in order: which handlers the action set off.
std::vector<QString> ClickedWhile(QWidget* window, const std::function<void()>& action);

class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Left click at a pixel of PaintBox1.
  void Click(int x, int y, Qt::MouseButton button = Qt::LeftButton);
  // Left click on a grid point.
  void ClickPoint(int row, int col);
  void Trigger(QAction* action);
  // Input as the window system delivers it: queued, and handled the next
  // time the window's events are processed (in a wait, say), the way a
  // real click or key press made while a handler runs arrives.
  void QueueClick(int row, int col);
  void QueueKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void QueueClose();
  // Runs before the window is created, with the store file the window will
  // use (in a fresh temporary folder; the file does not exist yet).
  virtual void PrepareStore(const std::string&) {}
  // Runs once the scripted prompts exist, before the window is created (the
  // window shows its login at its first activation, inside SetUp).
  virtual void PrepareUi() {}
  // Creates the main window as the program does; the fixture's own window
  // is created this way in SetUp.
  std::unique_ptr<ui::TMainForm> CreateForm();
  std::string StoreFile() const;
  // The search the computer levels use; the real one unless a test says.
  virtual TSearchFunction Search() { return RunSearch; }
  // Waits for the computer's turn of `level` to end, serving its hand-off.
  void WaitForComputer(TLevel level);

  // On a memory file system where there is one: the store syncs every
  // commit, and these tests are about the windows, not the disk.
  QTemporaryDir storeDir_{QFileInfo(QStringLiteral("/dev/shm")).isDir()
                              ? QStringLiteral("/dev/shm/gridgoal-gui-XXXXXX")
                              : QDir::tempPath() + QStringLiteral("/gridgoal-gui-XXXXXX")};
  std::unique_ptr<TScriptedUi> ui_;
  std::unique_ptr<TBoard> board_;
  std::unique_ptr<ui::TMainForm> form_;
};

}  // namespace gridgoal::test
