#include "app/ui/application.h"

#include <QSettings>
#include <exception>

#include "app/ui/services.h"

namespace gridgoal::ui {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  ShowBusyWhileTheStoreWaits();
  // Every settings file, Qt's own included, in this run's folder. Settings
  // asked for without a format (Qt's file dialog asks so) are files too,
  // not the Windows registry, where the folder could not reach them.
  QSettings::setDefaultFormat(QSettings::IniFormat);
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
