/*
 * Finds the help beside the running program and shows it: ShowHelp tries the help file through the
 * desktop, then the HTML pages through the desktop, and only when both fail shows the pages in
 * THelpWindow, a dialog with a text browser and a Close button.
 */
#include "app/ui/help.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

#include "app/ui/services.h"
#include "app/ui/window_kit.h"

namespace gridgoal::ui {

QString HelpFile() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Gridgoal.chm"));
}

QString HelpPages() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help/index.html"));
}

THelpWindow::THelpWindow(const QString& pages, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QStringLiteral("Gridgoal Help"));
  setWindowIcon(QApplication::windowIcon());
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFont(FormFont());
  Browser = new QTextBrowser(this);
  Browser->setObjectName(QStringLiteral("Browser"));
  Browser->setOpenExternalLinks(true);  // pages elsewhere go to the desktop
  Browser->setSource(QUrl::fromLocalFile(pages));
  Button1 = new QPushButton(QStringLiteral("Close"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  Button1->setFixedSize(75, 23);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(Browser);
  layout->addLayout(buttons);
  resize(640, 480);
  Browser->setFocus();
}

void ShowHelp() {
  const auto open = [](const QString& file) {
    // A file counts as opened only when it exists, the desktop has a program for it, and opening
    // it succeeded; the chain stops at the first failure, so OpenUrl is never called for a missing
    // file.
    return QFileInfo::exists(file) && Services().CanOpen(file) &&
           Services().OpenUrl(QUrl::fromLocalFile(file));
  };
  if (open(HelpFile()) || open(HelpPages())) return;
  // Neither opened through the desktop; without the pages the program's own window would have
  // nothing to show.
  if (!QFileInfo::exists(HelpPages())) return;
  THelpWindow window(HelpPages(), QApplication::activeWindow());
  Services().ExecModal(window);
}

}  // namespace gridgoal::ui
