#include "app/ui/help.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "app/ui/services.h"

namespace gridgoal::ui {

QString HelpFile() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Gridgoal.chm"));
}

QString HelpPages() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help/index.html"));
}

void ShowHelp() {
  const QString file = HelpFile();
  if (QFileInfo::exists(file) && Services().CanOpen(file)) {
    Services().OpenUrl(QUrl::fromLocalFile(file));
    return;
  }
  if (QFileInfo::exists(HelpPages())) Services().OpenUrl(QUrl::fromLocalFile(HelpPages()));
}

}  // namespace gridgoal::ui
