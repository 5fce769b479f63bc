#include "app/ui/application.h"

#include <QSettings>
#include <exception>

#include "app/ui/services.h"

namespace gridgoal::ui {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  ShowBusyWhileTheStoreWaits();
  // Every settings file, Qt's own included (its file dialog asks for the
  // native format), in this run's folder. (Where the native format is a
  // registry, as on Windows, this does not reach it.)
  for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
    for (const auto scope : {QSettings::UserScope, QSettings::SystemScope})
      QSettings::setPath(format, scope, settings_.path());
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
