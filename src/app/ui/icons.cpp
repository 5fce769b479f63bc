#include "app/ui/icons.h"

#include <QFile>

// Outside any namespace: the resources of a static library are registered
// by hand before their first use.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace gridgoal::ui {

namespace {

QIcon Icon(const char* name) {
  static const bool registered = (InitIconResources(), true);
  (void)registered;
  return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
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
  Icon("gridgoal");  // the resources registered
  QFile file(QStringLiteral(":/icons/gridgoal.svg"));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace gridgoal::ui
