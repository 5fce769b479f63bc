; The Windows installer: the game for the user who runs it, no administrator
; needed. Made by scripts/package-windows with Debian's makensis:
;   makensis -DVERSION=2.11 -DFILEVERSION=2.1.1.0 -DSTAGE=<the zip's folder> -DICON=<gridgoal.ico>
;            -DOUT=<setup.exe> gridgoal.nsi
; It puts the game where a program installed for one user goes
; (%LOCALAPPDATA%\Programs\Velmora\Gridgoal VERSION), adds it to the Start
; menu and to the user's list of installed programs, and removes all of
; that again when uninstalled. The profiles (%APPDATA%\Velmora\Gridgoal)
; are the user's and stay.

; A 64-bit installer for the 64-bit game.
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define PRODUCT "Gridgoal"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Gridgoal"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUT}"
InstallDir "$LOCALAPPDATA\Programs\Velmora\Gridgoal ${VERSION}"
Icon "${ICON}"
UninstallIcon "${ICON}"
ShowInstDetails show

VIProductVersion "${FILEVERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${FILEVERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Gridgoal Setup"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 the Gridgoal developers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Gridgoal"
  SetOutPath "$INSTDIR"
  File /r "${STAGE}/*.*"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateDirectory "$SMPROGRAMS\Gridgoal"
  CreateShortcut "$SMPROGRAMS\Gridgoal\Gridgoal.lnk" "$INSTDIR\Gridgoal.exe"
  CreateShortcut "$SMPROGRAMS\Gridgoal\Gridgoal Help.lnk" "$INSTDIR\Gridgoal.chm"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "the Gridgoal developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Gridgoal.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Gridgoal\Gridgoal.lnk"
  Delete "$SMPROGRAMS\Gridgoal\Gridgoal Help.lnk"
  RMDir "$SMPROGRAMS\Gridgoal"
  ; The player file type, when it names this copy of the game.
  ReadRegStr $0 HKCU "Software\Classes\GridgoalPlayerFile\Shell\Install\command" ""
  StrCmp $0 '"$INSTDIR\Gridgoal.exe" /install "%1"' 0 +3
    DeleteRegKey HKCU "Software\Classes\GridgoalPlayerFile"
    DeleteRegKey HKCU "Software\Classes\.gdr"
  RMDir /r "$INSTDIR"
  RMDir "$INSTDIR\.."
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
