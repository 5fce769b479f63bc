#include "app/ui/help.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

#include "app/ui/services.h"

namespace gridgoal::ui {

QString HelpFile() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Gridgoal.chm"));
}

void ShowHelp() { Services().OpenUrl(QUrl::fromLocalFile(HelpFile())); }

}  // namespace gridgoal::ui
