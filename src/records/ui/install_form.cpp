#include "records/ui/install_form.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

#include "game/ui/icons.h"
#include "game/ui/main_form.h"

namespace gridgoal::ui {

TInstallForm::TInstallForm(const QStringList& arguments, QWidget* parent)
    : QWidget(parent), arguments_(arguments) {
  setObjectName(QStringLiteral("InstallForm"));
  setWindowTitle(QStringLiteral("Gridgoal Player Install"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(297, 169);
  setWindowIcon(ProgramIcon());
  setFont(FormFont());
}

void TInstallForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) {
    if (QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - rect().center());
  }
}

}  // namespace gridgoal::ui
