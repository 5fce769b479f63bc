// On Windows the system's own save dialog, with the options the request
// names. Qt's dialog would keep its history in the Windows registry, where
// no setting of ours may go.

#include <windows.h>
#include <commdlg.h>

#include <QApplication>
#include <QWidget>

#include <string>
#include <vector>

#include "app/ui/save_dialog.h"

namespace gridgoal::ui {

QString AskSaveFileName(const TSaveRequest& request) {
  // "Label|pattern|..." becomes the dialog's list of pairs, each text ended
  // by a zero and the list by another.
  std::wstring filter = request.Filter.toStdWString();
  for (wchar_t& c : filter)
    if (c == L'|') c = L'\0';
  filter.push_back(L'\0');
  filter.push_back(L'\0');
  std::vector<wchar_t> name(32768, L'\0');
  const std::wstring offered = request.FileName.toStdWString();
  offered.copy(name.data(), std::min(offered.size(), name.size() - 1));
  const std::wstring title = request.Title.toStdWString();
  const std::wstring suffix = request.DefaultSuffix.toStdWString();

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  const QWidget* owner = QApplication::activeWindow();
  dialog.hwndOwner = owner ? reinterpret_cast<HWND>(owner->winId()) : nullptr;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrTitle = title.c_str();
  dialog.lpstrDefExt = suffix.empty() ? nullptr : suffix.c_str();
  // Ask before overwriting, no read-only check box, no entry among the
  // recent documents, hidden files shown.
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_DONTADDTORECENT | OFN_FORCESHOWHIDDEN |
                 OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
  if (!GetSaveFileNameW(&dialog)) return QString();
  return QString::fromWCharArray(name.data());
}

}  // namespace gridgoal::ui
