#include "app/ui/application.h"

#include <exception>

#include "app/ui/services.h"

namespace gridgoal::ui {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  ShowBusyWhileTheStoreWaits();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    // The general error report: the error's own text, then on we go.
    ShowMessage(QString::fromStdString(e.what()), TBeep::Hand);
  } catch (...) {
    ShowMessage(QStringLiteral("An unexpected error occurred."), TBeep::Hand);
  }
  return false;
}

}  // namespace gridgoal::ui
