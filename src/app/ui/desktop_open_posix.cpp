#include <QProcess>
#include <QStringList>

#include "app/ui/desktop_open.h"

namespace gridgoal::ui {

bool DesktopCanOpen(const QString& file) {
  // The desktop's own answer: the file's type, then its default program.
  auto ask = [](const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral("xdg-mime"), args);
    if (!process.waitForFinished(5000) || process.exitCode() != 0) return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
  };
  const QString type = ask({QStringLiteral("query"), QStringLiteral("filetype"), file});
  return !type.isEmpty() && !ask({QStringLiteral("query"), QStringLiteral("default"), type}).isEmpty();
}

}  // namespace gridgoal::ui
