#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include "app/ui/save_dialog.h"

namespace gridgoal::ui {

QString AskSaveFileName(const TSaveRequest& request) {
  // Qt's own dialog: a desktop's native one would note the file among
  // the recent documents.
  QFileDialog dialog(QApplication::activeWindow(), request.Title);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setFilter(dialog.filter() | QDir::Hidden);
  dialog.setDefaultSuffix(request.DefaultSuffix);
  // "Label|pattern" pairs; "*.*" means every file, as "*" does here.
  QStringList filters;
  const QStringList parts = request.Filter.split(QLatin1Char('|'));
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString label = parts[i];
    const QString pattern = parts[i + 1] == QStringLiteral("*.*") ? QStringLiteral("*") : parts[i + 1];
    label = label.left(label.indexOf(QLatin1Char('('))).trimmed();
    filters << QStringLiteral("%1 (%2)").arg(label, pattern);
  }
  dialog.setNameFilters(filters);
  if (!request.FileName.isEmpty()) dialog.selectFile(request.FileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

}  // namespace gridgoal::ui
