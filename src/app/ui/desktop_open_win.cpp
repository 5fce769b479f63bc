#include <windows.h>
#include <shlwapi.h>

#include <QFileInfo>

#include "app/ui/desktop_open.h"

namespace gridgoal::ui {

bool DesktopCanOpen(const QString& file) {
  // The program the file's extension opens with (the help viewer for .chm,
  // the browser for .html), as the shell finds it.
  const std::wstring extension = (QStringLiteral(".") + QFileInfo(file).suffix()).toStdWString();
  wchar_t program[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  return AssocQueryStringW(ASSOCF_INIT_IGNOREUNKNOWN, ASSOCSTR_EXECUTABLE, extension.c_str(), L"open", program,
                           &size) == S_OK &&
         program[0] != L'\0';
}

}  // namespace gridgoal::ui
