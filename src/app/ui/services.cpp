#include "app/ui/services.h"

#include "app/shell_integration.h"
#include "app/ui/desktop_open.h"
#include "app/ui/save_dialog.h"
#include "app/ui/icons.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QEventLoop>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

namespace gridgoal::ui {

namespace {

QString CaptionFor(TBeep kind) {
  switch (kind) {
    case TBeep::Hand: return QStringLiteral("Error");
    case TBeep::Exclamation: return QStringLiteral("Warning");
    case TBeep::Question: return QStringLiteral("Confirm");
    case TBeep::Asterisk:
    default: return QStringLiteral("Information");
  }
}

QMessageBox::Icon IconFor(TBeep kind) {
  switch (kind) {
    case TBeep::Hand: return QMessageBox::Critical;
    case TBeep::Exclamation: return QMessageBox::Warning;
    case TBeep::Question: return QMessageBox::Question;
    case TBeep::Asterisk:
    default: return QMessageBox::Information;
  }
}

}  // namespace

TUiServices RealServices() {
  TUiServices s;
  s.MessageBeep = [](TBeep) { QApplication::beep(); };
  s.MessageBox = [](const QString& text, TBeep kind, TBoxButtons buttons) {
    // The program's texts break lines with a carriage return.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(
        IconFor(kind), CaptionFor(kind), shown,
        buttons == TBoxButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
        QApplication::activeWindow());
    // Every text as it reads: a name such as "<b>Bo</b>" is not markup.
    box.setTextFormat(Qt::PlainText);
    const int r = box.exec();
    if (r == QMessageBox::Yes) return TAnswer::Yes;
    if (r == QMessageBox::No) return TAnswer::No;
    return TAnswer::Ok;
  };
  s.Sleep = WaitProcessingEvents;
  s.ExecModal = [](QDialog& dialog) { return dialog.exec(); };
  // exit() ends every event loop on the stack, the modal ones too, and
  // makes any later one return at once; main() then destroys the windows.
  s.EndProgram = [](int exitCode) { QCoreApplication::exit(exitCode); };
  s.OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  s.CanOpen = DesktopCanOpen;
  s.FirstStart = [](const TRegistry& registry) {
    IntegrateWithShell(registry, RealShellPlatform(QCoreApplication::applicationFilePath().toStdString(),
                                                   ProgramIconSvg().toStdString()));
  };
  s.SaveFileName = AskSaveFileName;
  s.ShowBusy = [](bool busy) {
    // The thread is held in the store's wait, so the cursor is changed
    // without the event loop's help (the window system is told at once);
    // no event is handled meanwhile, which could reach the store again.
    if (busy)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  };
  return s;
}

void ShowBusyWhileTheStoreWaits() {
  TRegistry::SetLockWaitNotice([](bool waiting) {
    // Only the windows' thread may change the cursor; the store is used on
    // that thread alone in the program.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return;
    if (Services().ShowBusy) Services().ShowBusy(waiting);
  });
}

void WaitProcessingEvents(int ms) {
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(std::max(ms, 0));
  // Returns at once when the application is quitting.
  loop.exec();
}

TUiServices& Services() {
  static TUiServices services = RealServices();
  return services;
}

void ResetServices() { Services() = RealServices(); }

TAnswer ShowMessage(const QString& text, TBeep kind, TBoxButtons buttons) {
  Services().MessageBeep(kind);
  return Services().MessageBox(text, kind, buttons);
}

}  // namespace gridgoal::ui
