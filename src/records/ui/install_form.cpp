#include "records/ui/install_form.h"

#include <QShowEvent>

#include "game/ui/main_form.h"

namespace gridgoal::ui {

TInstallForm::TInstallForm(const QStringList& arguments, QWidget* parent)
    : QWidget(parent), arguments_(arguments) {
  setObjectName(QStringLiteral("InstallForm"));
  SetUpFixedWindow(*this, QStringLiteral("Gridgoal Player Install"), QSize(297, 169));
}

void TInstallForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) CentreOnScreen(*this);
}

}  // namespace gridgoal::ui
