#include "records/ui/install_form.h"

#include "app/ui/window_kit.h"

namespace gridgoal::ui {

TInstallForm::TInstallForm(const QStringList& arguments, QWidget* parent)
    : QWidget(parent), arguments_(arguments) {
  setObjectName(QStringLiteral("InstallForm"));
  SetUpWindow(*this, QStringLiteral("Gridgoal Player Install"), QSize(297, 169));
}

}  // namespace gridgoal::ui
