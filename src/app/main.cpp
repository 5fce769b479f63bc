// The program's entry: with any argument only the install window opens,
// otherwise the main window.
#include <QApplication>
#include <memory>

#include "game/board.h"
#include "game/ui/main_form.h"
#include "records/ui/install_form.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Gridgoal"));
  QApplication::setApplicationDisplayName(QStringLiteral("Gridgoal"));

  const QStringList arguments = QApplication::arguments().mid(1);
  if (!arguments.isEmpty()) {
    gridgoal::ui::TInstallForm install(arguments);
    install.show();
    return app.exec();
  }

  // The one board of the program.
  static gridgoal::TBoard board;
  gridgoal::ui::TMainForm form(board);
  if (form.ShouldEnd()) return 1;
  form.show();
  return app.exec();
}
