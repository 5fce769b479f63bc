// The window that installs a player from a player file, opened instead of
// the main window when the program is started with arguments.
#pragma once

#include <QStringList>
#include <QWidget>

namespace gridgoal::ui {

class TInstallForm : public QWidget {
  Q_OBJECT
 public:
  explicit TInstallForm(const QStringList& arguments, QWidget* parent = nullptr);

 private:
  QStringList arguments_;
};

}  // namespace gridgoal::ui
