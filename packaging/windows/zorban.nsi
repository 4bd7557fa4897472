; The Windows installer of Zorban, made by scripts/build-windows.sh with
; Debian's NSIS:
;   makensis -DVERSION=1.6 -DSTAGE=<folder with bin\ and share\> -DOUTFILE=<setup.exe> zorban.nsi
; Installs for all users into Program Files (elevated) or for one user into
; %LOCALAPPDATA%\Programs; "/S /AllUsers" or "/S /CurrentUser" install silently.
; The learners' files live outside the installation (%LOCALAPPDATA%\zorban,
; the classroom tree) and the uninstaller leaves them.

Unicode true
; The program is 64-bit, and so is the installer (Wine then needs no 32-bit part).
Target amd64-unicode
!include MUI2.nsh
!include LogicLib.nsh
!include x64.nsh

!define APPNAME "Зорбан"
!define REGKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorban"

Name "${APPNAME}"
OutFile "${OUTFILE}"
SetCompressor /SOLID lzma
RequestExecutionLevel user
BrandingText "${APPNAME} ${VERSION}"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "Zorban"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "Software\Zorban"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallDir"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "Software\Zorban"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!include MultiUser.nsh

!define MUI_ABORTWARNING
!define MUI_ICON "${NSISDIR}\Contrib\Graphics\Icons\modern-install.ico"
!define MUI_UNICON "${NSISDIR}\Contrib\Graphics\Icons\modern-uninstall.ico"
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\bin\zorban.exe"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

; Well-known SIDs, the same in every language of Windows.
!define SID_ADMINS "*S-1-5-32-544"
!define SID_SYSTEM "*S-1-5-18"
!define SID_USERS "*S-1-5-32-545"

; %ProgramData%: the folder of every account's shared data.
Var ProgramData

Function .onInit
  !insertmacro MULTIUSER_INIT
  ReadEnvStr $ProgramData "ProgramData"
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Программа" SecProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; "all" when installed for all users, so the shortcuts are everyone's.
  CreateDirectory "$SMPROGRAMS\${APPNAME}"
  CreateShortcut "$SMPROGRAMS\${APPNAME}\${APPNAME}.lnk" "$INSTDIR\bin\zorban.exe"
  CreateShortcut "$SMPROGRAMS\${APPNAME}\Удалить ${APPNAME}.lnk" "$INSTDIR\uninstall.exe"
  CreateShortcut "$DESKTOP\${APPNAME}.lnk" "$INSTDIR\bin\zorban.exe"

  WriteRegStr SHCTX "${REGKEY}" "DisplayName" "${APPNAME}"
  WriteRegStr SHCTX "${REGKEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${REGKEY}" "Publisher" "Zorban"
  WriteRegStr SHCTX "${REGKEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${REGKEY}" "DisplayIcon" "$INSTDIR\bin\zorban.exe"
  WriteRegStr SHCTX "${REGKEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${REGKEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S /$MultiUser.InstallMode'
  WriteRegDWORD SHCTX "${REGKEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${REGKEY}" "NoRepair" 1
  WriteRegStr SHCTX "Software\Zorban" "InstallDir" "$INSTDIR"
  WriteRegStr SHCTX "Software\Zorban" "InstallMode" "$MultiUser.InstallMode"

  ; %ProgramData%\Zorban holds the instructor's secret, the file
  ; "instructor" that `zorban-content set-instructor-password` writes: only
  ; administrators write there, every account reads. No folder of that name
  ; is made: the program would take it for a damaged secret. For an
  ; installation for all users only.
  ${If} $MultiUser.InstallMode == "AllUsers"
    CreateDirectory "$ProgramData\Zorban"
    nsExec::ExecToLog '"$SYSDIR\icacls.exe" "$ProgramData\Zorban" /inheritance:r /grant:r ${SID_ADMINS}:(OI)(CI)F ${SID_SYSTEM}:(OI)(CI)F ${SID_USERS}:(OI)(CI)RX'
    Pop $0
  ${EndIf}
SectionEnd

; A content tree that every account of a classroom PC shares, with its own
; shortcut. The learners' files of an earlier installation stay as they are.
Section /o "Общая папка класса (%ProgramData%\Zorban\classroom)" SecClassroom
  ${If} $MultiUser.InstallMode != "AllUsers"
    MessageBox MB_ICONINFORMATION|MB_OK "Общая папка класса ставится только при установке для всех пользователей." /SD IDOK
    Return
  ${EndIf}
  SetOverwrite off
  SetOutPath "$ProgramData\Zorban\classroom"
  File /r "${STAGE}\share\zorban\*.*"
  SetOverwrite on
  nsExec::ExecToLog '"$SYSDIR\icacls.exe" "$ProgramData\Zorban\classroom" /grant ${SID_USERS}:(OI)(CI)M'
  Pop $0
  CreateShortcut "$SMPROGRAMS\${APPNAME}\${APPNAME} (класс).lnk" "$INSTDIR\bin\zorban.exe" '--content "$ProgramData\Zorban\classroom"'
  CreateShortcut "$DESKTOP\${APPNAME} (класс).lnk" "$INSTDIR\bin\zorban.exe" '--content "$ProgramData\Zorban\classroom"'
SectionEnd

; Only what the installer put there: the learners' files (%LOCALAPPDATA%\zorban,
; the classroom tree, the instructor's folder) stay.
Section "Uninstall"
  RMDir /r "$INSTDIR\bin"
  RMDir /r "$INSTDIR\share"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${APPNAME}\*.lnk"
  RMDir "$SMPROGRAMS\${APPNAME}"
  Delete "$DESKTOP\${APPNAME}.lnk"
  Delete "$DESKTOP\${APPNAME} (класс).lnk"
  DeleteRegKey SHCTX "${REGKEY}"
  DeleteRegKey SHCTX "Software\Zorban"
SectionEnd
