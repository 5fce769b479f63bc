// The program's help, opened through the desktop, or in a window of the
// program's own where the desktop cannot open it.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QString>
#include <QTextBrowser>

namespace gridgoal::ui {

// The help file beside the running program, <its folder>/Gridgoal.chm, and
// the same help as pages, <its folder>/help/index.html.
QString HelpFile();
QString HelpPages();

// The help pages in a window of the program's own, for a desktop that has
// no program for them: the pages with their links, and Close.
class THelpWindow : public QDialog {
  Q_OBJECT
 public:
  explicit THelpWindow(const QString& pages, QWidget* parent = nullptr);

  QTextBrowser* Browser;
  QPushButton* Button1;  // Close
};

// Opens the help file through the desktop; where the desktop has no
// program for it (or fails to open it), the pages through the desktop;
// where that fails too, the pages in the program's own window. Without
// any help beside the program, nothing.
void ShowHelp();

}  // namespace gridgoal::ui
