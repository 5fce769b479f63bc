// The program's entry: with any argument only the install window opens,
// otherwise the main window.
#include "app/ui/application.h"
#include "app/ui/window_kit.h"
#include "game/board.h"
#include "game/ui/main_form.h"
#include "game/ui/start_window.h"

int main(int argc, char** argv) {
  // The command line as given: QApplication takes away the options it
  // understands (-style, -reverse, ...), and those are arguments too.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

  gridgoal::ui::TApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Gridgoal"));
  gridgoal::ui::InstallApplicationStyle();

  // The one board of the program.
  static gridgoal::TBoard board;
  const std::unique_ptr<QWidget> window = gridgoal::ui::CreateStartWindow(arguments, board);
  if (auto* form = qobject_cast<gridgoal::ui::TMainForm*>(window.get()); form && form->ShouldEnd())
    return 1;
  window->show();
  return app.exec();
}
