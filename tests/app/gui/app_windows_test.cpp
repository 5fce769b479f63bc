// Help, the about box, and the first start's set-up asked for once.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QTextBrowser>

#include "app/ui/about_box.h"
#include "app/ui/help.h"
#include "app/ui/window_kit.h"
#include "support/gui_fixture.h"

namespace gridgoal::test {
namespace {

// Each case sets which help files exist beside the program and what the desktop can read and open.
// It then checks the files the desktop was asked for, in order, and whether the built-in window
// opened. For example, in "the desktop fails" both files are tried and refused, so the help window
// shows the pages.
TEST_F(MainFormTest, HelpOpensTheHelpFileElseItsPagesElseItsOwnWindow) {
  struct Case {
    const char* what;
    bool chm, pages, desktopReadsChm, desktopReadsPages, desktopOpens;
    std::vector<QString> asked;  // what the desktop was asked to open
    bool ownWindow;
  };
  for (const Case& c :
       {Case{"both", true, true, true, true, true, {"Gridgoal.chm"}, false},
        Case{"no program for the help file", true, true, false, true, true, {"index.html"}, false},
        Case{"the pages only", false, true, true, true, true, {"index.html"}, false},
        Case{"no program for either", true, true, false, false, true, {}, true},
        Case{"the desktop fails",
             true,
             true,
             true,
             true,
             false,
             {"Gridgoal.chm", "index.html"},
             true},
        Case{"no help beside the program", false, false, true, true, true, {}, false}}) {
    SCOPED_TRACE(c.what);
    const THelpFiles help(c.chm, c.pages);
    ui_->CanOpenHelp = c.desktopReadsChm;
    ui_->CanOpenPages = c.desktopReadsPages;
    ui_->OpenResult = c.desktopOpens;
    // ui_ persists across iterations, so each case clears the previous case's records.
    ui_->Opened.clear();
    ui_->Dialogs.clear();
    QUrl shown;
    // Stands in for running a modal dialog: it records the help window's page and returns Accepted
    // so nothing blocks. A dialog of another type makes dynamic_cast throw and fails the test.
    ui_->OnDialog = [&](QDialog& dialog) {
      shown = dynamic_cast<ui::THelpWindow&>(dialog).Browser->source();
      return static_cast<int>(QDialog::Accepted);
    };
    Trigger(form_->HelpTopics1);
    std::vector<QString> asked;
    for (const QUrl& url : ui_->Opened) {
      // Beside the running program.
      EXPECT_TRUE(url.toLocalFile().startsWith(QCoreApplication::applicationDirPath()));
      // Only file names are compared, so the expectations do not depend on where the program runs.
      asked.push_back(QFileInfo(url.toLocalFile()).fileName());
    }
    EXPECT_EQ(asked, c.asked);
    EXPECT_EQ(ui_->Dialogs,
              c.ownWindow ? std::vector<QString>{"Gridgoal Help"} : std::vector<QString>{});
    if (c.ownWindow) {
      EXPECT_EQ(shown, QUrl::fromLocalFile(ui::HelpPages()));
    }
  }
  // Checked once after all six cases: no message box appeared in any of them.
  EXPECT_TRUE(ui_->Boxes.empty());  // nothing is said, whatever happens
}

TEST_F(MainFormTest, TheHelpWindowShowsThePagesAndFollowsTheirLinks) {
  const THelpFiles help(false, true);
  const QDir dir(QCoreApplication::applicationDirPath());
  {
    QFile index(dir.filePath("help/index.html")), rules(dir.filePath("help/rules.html"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly) && rules.open(QIODevice::WriteOnly));
    index.write("<html><body><h1>Gridgoal</h1><a href=\"rules.html\">Rules</a></body></html>");
    rules.write("<html><body><h1>The rules</h1></body></html>");
  }
  ui::THelpWindow window(ui::HelpPages(), form_.get());
  EXPECT_EQ(window.windowTitle(), "Gridgoal Help");
  EXPECT_TRUE(window.Browser->toPlainText().contains("Gridgoal"));
  // The window must be shown and active for the key presses below to reach it.
  ASSERT_TRUE(ShowActive(&window));
  // Tab to the link, Enter follows it; Esc closes the window.
  PressKey(&window, Qt::Key_Tab);
  PressKey(&window, Qt::Key_Return);
  // The link was followed: the browser now shows rules.html beside index.html.
  EXPECT_TRUE(window.Browser->source().toLocalFile().endsWith("help/rules.html"));
  EXPECT_TRUE(window.Browser->toPlainText().contains("The rules"));
  PressKey(&window, Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());
}

TEST(TitleBlock, TheTitlesLettersClearTheEditionsAndKeepTheirPlaces) {
  QWidget window;
  window.resize(297, 169);
  const ui::TTitleBlock block = ui::AddTitleBlock(&window, "Image1", "Label3", "Label4");
  // The title and the edition keep fixed positions in a window of the install form's size.
  EXPECT_EQ(block.Title->pos(), QPoint(56, 16));
  EXPECT_EQ(block.Edition->pos(), QPoint(80, 36));
  const auto [titleTop, titleBottom] = InkRows(block.Title);
  const auto [editionTop, editionBottom] = InkRows(block.Edition);
  // "g" ends, a clear row or more, then "Laurel Edition" begins; the
  // title's capitals are not cut at its top.
  EXPECT_LT(titleBottom + 1, editionTop);
  EXPECT_GT(titleTop, block.Title->y());
  EXPECT_GT(editionBottom, editionTop);
}

TEST_F(MainFormTest, TheAboutBoxShowsItsRestoredTexts) {
  QString caption;
  std::vector<QString> lines;
  // The checks run inside the dialog hook, while the about box exists, and Accepted closes it.
  ui_->OnDialog = [&](QDialog& dialog) {
    auto& about = dynamic_cast<ui::TAboutBox&>(dialog);
    caption = about.windowTitle();
    for (QLabel* label : {about.Label1, about.Label3, about.Label4, about.Label5, about.Label8})
      lines.push_back(label->text());
    EXPECT_EQ(about.size(), QSize(400, 289));
    EXPECT_EQ(about.Image1->geometry(), QRect(0, 0, 400, 100));
    EXPECT_FALSE(about.Image1->pixmap().isNull());
    EXPECT_EQ(about.Label1->pos(), QPoint(16, 112));
    EXPECT_EQ(about.Label3->pos(), QPoint(72, 112));
    EXPECT_EQ(about.Label4->pos(), QPoint(16, 128));
    EXPECT_EQ(about.Label5->pos(), QPoint(16, 152));
    EXPECT_EQ(about.Label8->pos(), QPoint(16, 168));
    EXPECT_EQ(about.Button1->geometry(), QRect(312, 256, 75, 23));
    EXPECT_TRUE(about.Button1->isDefault());
    EXPECT_TRUE(about.Label1->font().bold());
    EXPECT_FALSE(about.Label3->font().bold());
    // The first line's two parts do not overlap, and every line fits.
    EXPECT_LE(about.Label1->geometry().right(), 72);
    for (QLabel* label : {about.Label1, about.Label3, about.Label4, about.Label5, about.Label8})
      EXPECT_LE(label->x() + QFontMetrics(label->font()).horizontalAdvance(label->text()), 400 - 16)
          << label->text().toStdString();
    return static_cast<int>(QDialog::Accepted);
  };
  Trigger(form_->AboutGridgoal1);
  EXPECT_EQ(caption, "About Gridgoal");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Gridgoal");
  EXPECT_EQ(lines[1], "Version 2.11");
  EXPECT_TRUE(lines[2].contains("Laurel Edition"));
  EXPECT_TRUE(lines[3].contains("2026"));
}

// The fixture's first form counted one first start. A second form, made once the key exists, must
// not count another.
TEST_F(MainFormTest, TheFirstStartsSetUpRunsOnceForTheStore) {
  EXPECT_EQ(ui_->FirstStarts, 1);  // this window made the players key
  form_.reset();
  form_ = CreateForm();
  EXPECT_EQ(ui_->FirstStarts, 1);  // the key is there now
}

}  // namespace
}  // namespace gridgoal::test
