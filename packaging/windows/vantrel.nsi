; The Windows installer of Vantrel (NSIS 3, makensis). cmake/VantrelWindowsInstaller.cmake
; builds it with these defines:
;   VERSION   the program's version, 1.0.0
;   BIN       the folder of vantrel.exe, vantrelw.exe and vantrel-query.exe (stripped)
;   SOURCE    the source tree (README.md, the example settings file, the icon)
;   OUTFILE   the installer to write
;
; It installs the programs into Program Files\Vantrel, the example settings file beside them
; and a Start menu entry for every user; the section "Start with the session" adds Vantrel to
; the Startup folder of every user. Silent use: setup.exe /S [/STARTUP] [/D=FOLDER], where
; /STARTUP selects that section. The uninstaller removes what the installer put in place
; and leaves the settings files (%ProgramData%\Vantrel, %APPDATA%\Vantrel) and the working
; folders (%LOCALAPPDATA%\Vantrel) as they are.

; A 64-bit installer for the 64-bit programs (and for a Wine without its 32-bit half).
Target amd64-unicode
SetCompressor /SOLID lzma
!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "Sections.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantrel"

Name "Vantrel ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Vantrel"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
BrandingText "Vantrel ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Vantrel"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Vantrel installer"
VIAddVersionKey "LegalCopyright" "Vantrel"

!define MUI_ICON "${SOURCE}\src\platform\winui\icons\idle.ico"
!define MUI_UNICON "${SOURCE}\src\platform\winui\icons\idle.ico"
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "Vantrel is installed. Copy vantrel.example.ini from its folder to $\r$\n%ProgramData%\Vantrel\vantrel.ini or %APPDATA%\Vantrel\vantrel.ini (installed outside Program Files: to vantrel.ini beside vantrel.exe) and set DispatchDir before you start it."
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Vantrel (required)" SecProgram
  SectionIn RO
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${BIN}\vantrel.exe"
  File "${BIN}\vantrelw.exe"
  File "${BIN}\vantrel-query.exe"
  File "/oname=vantrel.example.ini" "${SOURCE}\packaging\windows\vantrel.ini"
  File "/oname=README.txt" "${SOURCE}\README.md"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "$SMPROGRAMS\Vantrel"
  CreateShortcut "$SMPROGRAMS\Vantrel\Vantrel.lnk" "$INSTDIR\vantrelw.exe" "" "$INSTDIR\vantrelw.exe" 0
  CreateShortcut "$SMPROGRAMS\Vantrel\Uninstall Vantrel.lnk" "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Vantrel"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vantrelw.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section /o "Start with the session (every user)" SecStartup
  SetShellVarContext all
  CreateShortcut "$SMSTARTUP\Vantrel.lnk" "$INSTDIR\vantrelw.exe" "" "$INSTDIR\vantrelw.exe" 0
SectionEnd

Function .onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/STARTUP" $1
  IfErrors done
  SectionGetFlags ${SecStartup} $2
  IntOp $2 $2 | ${SF_SELECTED}
  SectionSetFlags ${SecStartup} $2
done:
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMSTARTUP\Vantrel.lnk"
  Delete "$SMPROGRAMS\Vantrel\Vantrel.lnk"
  Delete "$SMPROGRAMS\Vantrel\Uninstall Vantrel.lnk"
  RMDir "$SMPROGRAMS\Vantrel"
  Delete "$INSTDIR\vantrel.exe"
  Delete "$INSTDIR\vantrelw.exe"
  Delete "$INSTDIR\vantrel-query.exe"
  Delete "$INSTDIR\vantrel.example.ini"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: a settings file someone put beside the programs stays.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
