/*
 * Test helpers for the Qt windows. TScriptedUi replaces the UI services with lambdas that record
 * each request and answer from fields the test sets, and its destructor restores the services.
 * THelpFiles creates empty help files beside the executable for its lifetime. The free functions
 * show, focus, press keys on and inspect widgets through the window system. MainFormTest points
 * the store at a temporary file through an environment variable before it builds the board and the
 * form, and tears them down in reverse order. Its Queue methods post input asynchronously, so the
 * input arrives only when events are next processed, for example inside a scripted Sleep.
 */
#include "support/gui_fixture.h"

#include <QtGui/qpa/qwindowsysteminterface.h>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "game/render.h"
#include "app/ui/services.h"
#include "players/ui/victory_form.h"

namespace gridgoal::test {

TScriptedUi::TScriptedUi() {
  auto& s = ui::Services();
  s.MessageBeep = [this](TBeep kind) { Beeps.push_back(kind); };
  s.MessageBox = [this](const QString& text, TBeep kind, ui::TBoxButtons) {
    Boxes.push_back({text, kind});
    // Answers are used in the order queued; once they are used up, every box answers Ok.
    if (Answers.empty()) return TAnswer::Ok;
    const TAnswer a = Answers.front();
    Answers.pop_front();
    return a;
  };
  // Sleeps only add up the milliseconds. Processing events here is what delivers anything posted
  // by the Queue methods.
  s.Sleep = [this](int ms) {
    SleptMs += ms;
    if (OnSleep) OnSleep();
    // No time passes, but the window's events are processed as in the
    // program's own waits.
    ui::WaitProcessingEvents(0);
  };
  s.ExecModal = [this](QDialog& dialog) {
    // Shown for real, so that its show handler runs as in the program, but
    // not modally: the test drives it, then it is closed.
    dialog.setAttribute(Qt::WA_DontShowOnScreen);
    dialog.show();
    // A victory form bypasses OnDialog. Its texts and title colour are recorded, and it counts as
    // accepted.
    if (auto* v = dynamic_cast<ui::TVictoryForm*>(&dialog)) {
      if (OnVictory) OnVictory();
      Victories.push_back({v->Label1->text(), v->Label1->palette().color(QPalette::WindowText),
                           v->Label5->text(), v->Label6->text()});
      dialog.close();
      return static_cast<int>(QDialog::Accepted);
    }
    Dialogs.push_back(dialog.windowTitle());
    int result = OnDialog ? OnDialog(dialog) : static_cast<int>(QDialog::Rejected);
    // If OnDialog closed the dialog, for example by clicking a button that accepts it, the
    // dialog's own result wins over the value the callback returned.
    if (!dialog.isVisible()) result = dialog.result();
    dialog.hide();
    return result;
  };
  s.EndProgram = [this](int exitCode) {
    // Only the first exit request is kept while Ended is unset.
    if (!Ended) Ended = exitCode;
  };
  s.CanOpen = [this](const QString& file) {
    // A file ending in .html is answered with CanOpenPages; any other file is answered with
    // CanOpenHelp.
    return file.endsWith(QStringLiteral(".html")) ? CanOpenPages : CanOpenHelp;
  };
  s.FirstStart = [this](const TRegistry&) { ++FirstStarts; };
  s.OpenUrl = [this](const QUrl& url) {
    Opened.push_back(url);
    return OpenResult;
  };
}

TScriptedUi::~TScriptedUi() { ui::ResetServices(); }

THelpFiles::THelpFiles(bool chm, bool pages) {
  const QDir dir(QCoreApplication::applicationDirPath());
  // Opening for writing creates the file empty; only its existence matters.
  if (chm) QFile(dir.filePath("Gridgoal.chm")).open(QIODevice::WriteOnly);
  if (pages) {
    dir.mkpath("help");
    QFile(dir.filePath("help/index.html")).open(QIODevice::WriteOnly);
  }
}

THelpFiles::~THelpFiles() {
  const QDir dir(QCoreApplication::applicationDirPath());
  // Both are removed whatever the constructor created.
  QFile::remove(dir.filePath("Gridgoal.chm"));
  QDir(dir.filePath("help")).removeRecursively();
}

::testing::AssertionResult ShowActive(QWidget* window) {
  window->show();
  if (!QTest::qWaitForWindowExposed(window)) return ::testing::AssertionFailure() << "not shown";
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window)) return ::testing::AssertionFailure() << "not active";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult TabTo(QWidget* target) {
  // After 20 Tab presses without reaching the target, for example when it is outside the focus
  // chain, the result is a failure.
  for (int presses = 0; presses < 20; ++presses) {
    if (QApplication::focusWidget() == target) return ::testing::AssertionSuccess();
    PressKey(target->window(), Qt::Key_Tab);
  }
  return ::testing::AssertionFailure()
         << "Tab never reaches " << target->objectName().toStdString();
}

void PressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers) {
  // Through the window system, as a real key comes: to the focused control,
  // and on from there to its window when the control does not take it.
  QTest::keyClick(window->windowHandle(), static_cast<Qt::Key>(key), modifiers);
}

::testing::AssertionResult ShowsWholeText(const ui::TFitLabel* label) {
  const QString name = label->objectName();
  // A drawn text that differs from the label's text means the label shortened it.
  if (label->DrawnText() != label->text())
    return ::testing::AssertionFailure()
           << name.toStdString() << " shows \"" << label->DrawnText().toStdString() << "\"";
  const int width = QFontMetrics(label->DrawnFont()).horizontalAdvance(label->text());
  if (width > label->contentsRect().width())
    return ::testing::AssertionFailure() << name.toStdString() << ": " << width
                                         << " pixels of text in " << label->contentsRect().width();
  return ::testing::AssertionSuccess();
}

// Ink is any pixel that is mostly opaque and darker than mid-grey. Rows are in the parent's
// coordinates. Without ink, top ends past bottom: {y + height, y - 1}.
std::pair<int, int> InkRows(QWidget* widget) {
  const QImage image = widget->grab().toImage();
  int top = image.height(), bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (qAlpha(pixel) > 128 && qGray(pixel) < 128) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  return {widget->y() + top, widget->y() + bottom};
}

std::vector<QString> ClickedWhile(QWidget* window, const std::function<void()>& action) {
  std::vector<QString> clicked;
  std::vector<QMetaObject::Connection> connections;
  for (QPushButton* button : window->findChildren<QPushButton*>())
    connections.push_back(QObject::connect(button, &QPushButton::clicked, [&clicked, button] {
      clicked.push_back(button->objectName());
    }));
  action();
  for (const auto& c : connections) QObject::disconnect(c);
  return clicked;
}

void MainFormTest::SetUp() {
  ASSERT_TRUE(storeDir_.isValid());
  // Never the user's own store.
  qputenv("GRIDGOAL_REGISTRY", StoreFile().c_str());
  PrepareStore(StoreFile());
  ui_ = std::make_unique<TScriptedUi>();
  PrepareUi();
  board_ = std::make_unique<TBoard>();
  form_ = CreateForm();
  // A form that asks to end during construction is never shown.
  if (form_->ShouldEnd()) return;
  form_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  form_->activateWindow();  // keyboard shortcuts reach an active window only
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
}

std::string MainFormTest::StoreFile() const {
  return storeDir_.filePath(QStringLiteral("registry.db")).toStdString();
}

std::unique_ptr<ui::TMainForm> MainFormTest::CreateForm() {
  return std::make_unique<ui::TMainForm>(*board_, Search());
}

void MainFormTest::TearDown() {
  // The form goes first because it was built on the board.
  form_.reset();
  qunsetenv("GRIDGOAL_REGISTRY");
  board_.reset();
  ui_.reset();
}

void MainFormTest::Click(int x, int y, Qt::MouseButton button) {
  QTest::mouseClick(form_->PaintBox1, button, Qt::NoModifier, QPoint(x, y));
}

void MainFormTest::ClickPoint(int row, int col) { Click(PointX(col), PointY(row)); }

void MainFormTest::Trigger(QAction* action) { action->trigger(); }

void MainFormTest::QueueClick(int row, int col) {
  QWindow* window = form_->windowHandle();
  // PaintBox1 coordinates are mapped to the form's window, then to the screen, as a real click
  // carries both.
  const QPointF local = QPointF(form_->PaintBox1->mapTo(form_.get(), QPoint(PointX(col), PointY(row))));
  const QPointF global = window->mapToGlobal(local);
  using Q = QWindowSystemInterface;
  // The press carries the left button as held, the release carries none, and both name the left
  // button as the one that changed.
  Q::handleMouseEvent<Q::AsynchronousDelivery>(window, local, global, Qt::LeftButton, Qt::LeftButton,
                                               QEvent::MouseButtonPress);
  Q::handleMouseEvent<Q::AsynchronousDelivery>(window, local, global, Qt::NoButton, Qt::LeftButton,
                                               QEvent::MouseButtonRelease);
}

void MainFormTest::QueueKey(int key, Qt::KeyboardModifiers modifiers) {
  using Q = QWindowSystemInterface;
  Q::handleKeyEvent<Q::AsynchronousDelivery>(form_->windowHandle(), QEvent::KeyPress, key, modifiers);
  Q::handleKeyEvent<Q::AsynchronousDelivery>(form_->windowHandle(), QEvent::KeyRelease, key, modifiers);
}

void MainFormTest::QueueClose() {
  using Q = QWindowSystemInterface;
  Q::handleCloseEvent<Q::AsynchronousDelivery>(form_->windowHandle());
}

void MainFormTest::WaitForComputer(TLevel level) {
  ASSERT_TRUE(form_->Opponents().Object(level).WaitFor());
}

}  // namespace gridgoal::test
