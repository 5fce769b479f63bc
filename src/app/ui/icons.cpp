#include "app/ui/icons.h"

#include <QDir>
#include <QFile>

// Outside any namespace: the resources of a static library are registered
// by hand before their first use.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace gridgoal::ui {

namespace {

void RegisterResources() {
  static const bool registered = (InitIconResources(), true);
  (void)registered;
}

// Every size the build rendered of the icon (icons/NAME-SIZE.png); the icon
// picks the nearest for each use.
QIcon Icon(const char* name) {
  RegisterResources();
  QIcon icon;
  const QDir folder(QStringLiteral(":/icons"));
  for (const QString& file :
       folder.entryList({QStringLiteral("%1-*.png").arg(QLatin1String(name))}, QDir::Files))
    icon.addFile(folder.filePath(file));
  return icon;
}

}  // namespace

QList<QIcon> CommandIcons() {
  QList<QIcon> icons;
  for (const char* name : {"new", "undo", "opponent", "cup", "exit", "rename", "delete", "password",
                           "player", "help", "file", "about"})
    icons << Icon(name);
  return icons;
}

QIcon ProgramIcon() { return Icon("gridgoal"); }

QPixmap CupPicture(int size) { return Icon("cup").pixmap(size, size); }

QPixmap BannerPicture() { return Icon("banner").pixmap(400, 100); }

QByteArray ProgramIconSvg() {
  RegisterResources();
  QFile file(QStringLiteral(":/icons/gridgoal.svg"));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace gridgoal::ui
