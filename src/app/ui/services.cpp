#include "app/ui/services.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QThread>

namespace gridgoal::ui {

namespace {

QString CaptionFor(TBeep kind) {
  switch (kind) {
    case TBeep::Hand: return QStringLiteral("Error");
    case TBeep::Exclamation: return QStringLiteral("Warning");
    case TBeep::Question: return QStringLiteral("Confirm");
    case TBeep::Asterisk: default: return QStringLiteral("Information");
  }
}

QMessageBox::Icon IconFor(TBeep kind) {
  switch (kind) {
    case TBeep::Hand: return QMessageBox::Critical;
    case TBeep::Exclamation: return QMessageBox::Warning;
    case TBeep::Question: return QMessageBox::Question;
    case TBeep::Asterisk: default: return QMessageBox::Information;
  }
}

TUiServices RealServices() {
  TUiServices s;
  s.MessageBeep = [](TBeep) { QApplication::beep(); };
  s.MessageBox = [](const QString& text, TBeep kind, TBoxButtons buttons) {
    // The program's texts break lines with a carriage return.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(IconFor(kind), CaptionFor(kind), shown,
                    buttons == TBoxButtons::YesNo ? QMessageBox::Yes | QMessageBox::No
                                                  : QMessageBox::Ok,
                    QApplication::activeWindow());
    const int r = box.exec();
    if (r == QMessageBox::Yes) return TAnswer::Yes;
    if (r == QMessageBox::No) return TAnswer::No;
    return TAnswer::Ok;
  };
  s.Sleep = [](int ms) {
    // Paint and timer events keep flowing; clicks and keys are held back
    // and delivered after the handler, as they would be after a real sleep.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents,
                                      std::max<int>(1, ms - static_cast<int>(clock.elapsed())));
      QThread::msleep(1);
    }
  };
  s.ExecModal = [](QDialog& dialog) { return dialog.exec(); };
  return s;
}

}  // namespace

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
