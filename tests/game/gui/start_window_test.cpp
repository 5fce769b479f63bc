// The program's choice of its one window.
#include "game/ui/start_window.h"
#include "game/ui/main_form.h"
#include "records/ui/install_form.h"
#include "support/gui_fixture.h"

namespace gridgoal::test {
namespace {

// Four quite different argument lists (a file path, the install switch, an unknown flag, the
// switch with extra words) must each give the fixed-size install form; only the empty list gives
// the main form.
TEST_F(MainFormTest, AnyArgumentOpensOnlyTheInstallWindow) {
  for (const QStringList& args : {QStringList{"/tmp/player.gdr"}, QStringList{"/install"},
                                  QStringList{"-reverse"}, QStringList{"/install", "a", "b"}}) {
    const auto window = ui::CreateStartWindow(args, *board_);
    ASSERT_TRUE(qobject_cast<ui::TInstallForm*>(window.get())) << args.join(' ').toStdString();
    EXPECT_EQ(window->windowTitle(), "Gridgoal Player Install");
    EXPECT_EQ(window->size(), QSize(297, 169));
  }
  // The empty list builds a main form, so the fixture's own form is released before it.
  form_.reset();  // one main window at a time
  const auto window = ui::CreateStartWindow({}, *board_);
  ASSERT_TRUE(qobject_cast<ui::TMainForm*>(window.get()));
  EXPECT_EQ(window->windowTitle(), "Gridgoal");
}

}  // namespace
}  // namespace gridgoal::test
