; The per-user installer of Tarnwick desktop (64-bit Windows 10 1903 or later). The `installer`
; target builds it:
;   makensis -DVERSION=<x.y.z> -DAPP_ID=<application id> -DSTAGE=<folder> -DOUTFILE=<setup.exe>
;            [-DSIGN_COMMAND=<command>] [-DWEBVIEW2_BOOTSTRAPPER=<MicrosoftEdgeWebview2Setup.exe>]
; STAGE holds tarnwick.exe (stamped with the bundle kind nsis, stripped, signed when signing is
; on), WebView2Loader.dll, tarnwick.png (the icon toasts show), tarnwick.ico (the icon of the setup
; program, its uninstaller and the Apps & features entry) and make_shortcut.exe (writes the
; Start-menu shortcut with the application id; it runs from the installer's temporary folder and
; is not installed). SIGN_COMMAND, when given, is run on the finished setup program and uninstaller
; with the file name as its last argument (see sign_file.sh).
;
; Installs into LocalAppData\Programs\Tarnwick without elevation. Registers the application id
; under HKCU\Software\Classes\AppUserModelId so that Windows shows the program's toasts under its
; name and icon, and an entry in Apps & features. The uninstaller removes exactly that; the web
; view data folder (LocalAppData\<application id>) belongs to the user and is never touched, by
; the uninstaller or by an upgrade.
;
; The pages speak Traditional Chinese when the system's UI language is Chinese (Taiwan, Hong Kong,
; Macao) and English otherwise. Before any file is replaced or removed, a running Tarnwick of this
; user is asked to exit (WM_CLOSE to its message-only window, as its tray's exit item does); one
; that is still running after 10 s stops the setup (interactive: retry or cancel; silent: exit
; status 3) before anything changed. Exit statuses: 0 done, 1 cancelled by the user (NSIS), 3
; Tarnwick still running or its files locked, 4 Windows too old.

!include MUI2.nsh
!include LogicLib.nsh
!include WinVer.nsh

!ifndef VERSION
  !error "define VERSION, APP_ID, STAGE and OUTFILE"
!endif
!ifndef APP_ID
  !error "define VERSION, APP_ID, STAGE and OUTFILE"
!endif
!ifndef STAGE
  !error "define VERSION, APP_ID, STAGE and OUTFILE"
!endif
!ifndef OUTFILE
  !error "define VERSION, APP_ID, STAGE and OUTFILE"
!endif

!define PRODUCT "Tarnwick"
!define PUBLISHER "tarnwick"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP_ID}"
!define APP_ID_KEY "Software\Classes\AppUserModelId\${APP_ID}"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
; What the running program holds for its whole life, per user session.
!define INSTANCE_CLASS "${APP_ID}.instance"
!define INSTANCE_MUTEX "Local\${APP_ID}.instance"
!define CLOSE_WAIT_STEPS 40 ; of 250 ms: 10 s
!define MINIMUM_BUILD 18362 ; Windows 10 1903
; The WebView2 runtime's registration, per machine (64-bit Windows) and per user.
!define WEBVIEW2_CLIENT "Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
!define WEBVIEW2_URL "https://developer.microsoft.com/en-us/microsoft-edge/webview2/"

!define EXIT_STILL_RUNNING 3
!define EXIT_WINDOWS_TOO_OLD 4

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true
ManifestSupportedOS all

!ifdef SIGN_COMMAND
  !finalize '${SIGN_COMMAND} "%1"' = 0
  !uninstfinalize '${SIGN_COMMAND} "%1"' = 0
!endif

Name "${PRODUCT}"
Caption "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; An upgrade goes where the earlier version is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails hide
ShowUninstDetails hide
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright Tarnwick developers"

; ---- pages ------------------------------------------------------------------------------------
!define MUI_ICON "${STAGE}/tarnwick.ico"
!define MUI_UNICON "${STAGE}/tarnwick.ico"
; The welcome and finish pages' picture: the product icon (164 x 314, made from icons/256x256.png).
!define MUI_WELCOMEFINISHPAGE_BITMAP "${__FILEDIR__}/wizard.bmp"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_WELCOME
; An upgrade keeps the folder of the earlier version: no folder to choose then.
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipFolderOnUpgrade
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\tarnwick.exe"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one for every system language without its own.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "TradChinese"

; ---- texts ------------------------------------------------------------------------------------
LangString WINDOWS_TOO_OLD ${LANG_TRADCHINESE} "Tarnwick 需要 64 位元的 Windows 10 1903 版（組建 ${MINIMUM_BUILD}）或更新的版本。這台電腦的 Windows 組建是 $0，無法安裝。"
LangString WINDOWS_TOO_OLD ${LANG_ENGLISH} "Tarnwick needs 64-bit Windows 10 version 1903 (build ${MINIMUM_BUILD}) or later. This computer runs Windows build $0, so Tarnwick cannot be installed."
LangString CLOSING ${LANG_TRADCHINESE} "正在結束執行中的 Tarnwick…"
LangString CLOSING ${LANG_ENGLISH} "Asking the running Tarnwick to exit..."
LangString STILL_RUNNING ${LANG_TRADCHINESE} "Tarnwick 仍在執行，10 秒內沒有結束。$\r$\n$\r$\n請在系統匣的 Tarnwick 圖示選「結束」，然後按「重試」；按「取消」則停止，不變更任何檔案。"
LangString STILL_RUNNING ${LANG_ENGLISH} "Tarnwick is still running: it did not exit within 10 seconds.$\r$\n$\r$\nChoose $\"結束$\" (Exit) on its tray icon, then Retry; Cancel stops here and changes nothing."
LangString FILE_LOCKED ${LANG_TRADCHINESE} "無法取代或移除 $0：檔案正在使用中。未變更任何檔案。"
LangString FILE_LOCKED ${LANG_ENGLISH} "$0 cannot be replaced or removed: it is in use. Nothing was changed."
LangString WEBVIEW2_MISSING ${LANG_TRADCHINESE} "這台電腦沒有 Microsoft Edge WebView2 Runtime，Tarnwick 需要它才能顯示頁面。$\r$\n$\r$\n請從 Microsoft 的下載頁面安裝：$\r$\n${WEBVIEW2_URL}$\r$\n$\r$\n要現在開啟下載頁面嗎？"
LangString WEBVIEW2_MISSING ${LANG_ENGLISH} "This computer does not have the Microsoft Edge WebView2 Runtime, which Tarnwick needs to show its pages.$\r$\n$\r$\nInstall it from Microsoft's download page:$\r$\n${WEBVIEW2_URL}$\r$\n$\r$\nOpen the download page now?"
LangString WEBVIEW2_MISSING_DETAIL ${LANG_TRADCHINESE} "找不到 WebView2 Runtime：${WEBVIEW2_URL}"
LangString WEBVIEW2_MISSING_DETAIL ${LANG_ENGLISH} "The WebView2 Runtime is missing: ${WEBVIEW2_URL}"
LangString WEBVIEW2_INSTALLING ${LANG_TRADCHINESE} "正在安裝 WebView2 Runtime…"
LangString WEBVIEW2_INSTALLING ${LANG_ENGLISH} "Installing the WebView2 Runtime..."

; ---- shared by the setup program and the uninstaller ------------------------------------------
Var still_running ; "1" when a running Tarnwick did not exit in time

; Chinese pages for Chinese (Taiwan, Hong Kong, Macao) as the system's UI language, else English.
!macro CHOOSE_LANGUAGE
  System::Call 'kernel32::GetUserDefaultUILanguage() i .r0'
  ${If} $0 = 1028
  ${OrIf} $0 = 3076
  ${OrIf} $0 = 5124
    StrCpy $LANGUAGE ${LANG_TRADCHINESE}
  ${Else}
    StrCpy $LANGUAGE ${LANG_ENGLISH}
  ${EndIf}
!macroend

; Asks a running Tarnwick of this user to exit and waits for it (at most 10 s). Leaves "0" in
; $still_running when none runs any more, "1" when one still does.
!macro CLOSE_RUNNING_FUNCTION prefix
Function ${prefix}CloseRunningTarnwick
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  StrCpy $3 0 ; the window already asked
  StrCpy $2 0
  ${Do}
    System::Call 'user32::FindWindowExW(p -3, p 0, w "${INSTANCE_CLASS}", p 0) p .r0'
    ${If} $0 P<> 0
    ${AndIf} $0 != $3
      DetailPrint "$(CLOSING)"
      System::Call 'user32::PostMessageW(p r0, i 0x0010, p 0, p 0)' ; WM_CLOSE
      StrCpy $3 $0
    ${EndIf}
    ; SYNCHRONIZE; a mutex that exists but denies access (ERROR_ACCESS_DENIED) still counts.
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${INSTANCE_MUTEX}") p .r1 ?e'
    Pop $4 ; the last error
    ${If} $1 P<> 0
      System::Call 'kernel32::CloseHandle(p r1)'
    ${ElseIf} $4 = 5
      StrCpy $1 1
    ${EndIf}
    ${If} $1 P= 0
    ${AndIf} $0 P= 0
      StrCpy $still_running 0
      ${Break}
    ${EndIf}
    ${If} $2 >= ${CLOSE_WAIT_STEPS}
      StrCpy $still_running 1
      ${Break}
    ${EndIf}
    Sleep 250
    IntOp $2 $2 + 1
  ${Loop}
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro CLOSE_RUNNING_FUNCTION ""
!insertmacro CLOSE_RUNNING_FUNCTION "un."

; Deletes a file of the install folder, retrying for a short while (a program that has just
; exited may hold its files a moment longer). Sets the error flag when the file is still there.
!macro DELETE_OR_FAIL_FUNCTION prefix
Function ${prefix}DeleteOrFail
  Exch $0
  Push $1
  ClearErrors
  StrCpy $1 0
  ${Do}
    Delete "$0"
    ${IfNot} ${FileExists} "$0"
      ${Break}
    ${EndIf}
    ${If} $1 >= 20
      SetErrors
      ${Break}
    ${EndIf}
    Sleep 250
    IntOp $1 $1 + 1
  ${Loop}
  Pop $1
  Pop $0
FunctionEnd
!macroend
!insertmacro DELETE_OR_FAIL_FUNCTION ""
!insertmacro DELETE_OR_FAIL_FUNCTION "un."

; Makes sure no Tarnwick runs and its executable can go, before anything changes: asks a running
; one to exit; when it stays (or the file stays locked), asks to retry (interactive) or stops
; with EXIT_STILL_RUNNING (silent, or cancelled).
!macro STOP_RUNNING_COPY prefix
  ${Do}
    Call ${prefix}CloseRunningTarnwick
    ${If} $still_running = 0
      ${IfNot} ${FileExists} "$INSTDIR\tarnwick.exe"
        ${Break}
      ${EndIf}
      Push "$INSTDIR\tarnwick.exe"
      Call ${prefix}DeleteOrFail
      ${IfNot} ${Errors}
        ${Break}
      ${EndIf}
      StrCpy $0 "$INSTDIR\tarnwick.exe"
      DetailPrint "$(FILE_LOCKED)"
    ${EndIf}
    ${IfNot} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(STILL_RUNNING)" /SD IDCANCEL IDRETRY`
      SetErrorLevel ${EXIT_STILL_RUNNING}
      Abort "$(STILL_RUNNING)"
    ${EndIf}
  ${Loop}
!macroend

; The installed WebView2 runtime's version in $0, or "" when it is missing (no registration, an
; empty version or 0.0.0.0), per machine first, then per user.
Function FindWebView2Runtime
  SetRegView 64
  ReadRegStr $0 HKLM "SOFTWARE\WOW6432Node\${WEBVIEW2_CLIENT}" "pv"
  SetRegView lastused
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    ReadRegStr $0 HKCU "Software\${WEBVIEW2_CLIENT}" "pv"
  ${EndIf}
  ${If} $0 == "0.0.0.0"
    StrCpy $0 ""
  ${EndIf}
FunctionEnd

; ---- the setup program ------------------------------------------------------------------------
Function .onInit
  SetShellVarContext current
  !insertmacro CHOOSE_LANGUAGE
  ${WinVerGetBuild} $0
  ${IfNot} ${AtLeastWin10}
  ${OrIfNot} ${AtLeastBuild} ${MINIMUM_BUILD}
    MessageBox MB_OK|MB_ICONSTOP "$(WINDOWS_TOO_OLD)" /SD IDOK
    SetErrorLevel ${EXIT_WINDOWS_TOO_OLD}
    Quit
  ${EndIf}
FunctionEnd

Function SkipFolderOnUpgrade
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    Abort
  ${EndIf}
FunctionEnd

Section "${PRODUCT}"
  ; First, before the install folder is even made.
  !insertmacro STOP_RUNNING_COPY ""
  SetOutPath "$INSTDIR"
  File "${STAGE}/tarnwick.exe"
  File "${STAGE}/WebView2Loader.dll"
  File "${STAGE}/tarnwick.png"
  File "${STAGE}/tarnwick.ico"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The Start-menu shortcut, carrying the application id.
  InitPluginsDir
  SetOutPath "$PLUGINSDIR"
  File "${STAGE}/make_shortcut.exe"
  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS"
  StrCpy $0 "not run"
  ExecWait '"$PLUGINSDIR\make_shortcut.exe" "${SHORTCUT}" "$INSTDIR\tarnwick.exe" "$INSTDIR" \
      "$INSTDIR\tarnwick.exe" "${APP_ID}" "${PRODUCT}"' $0
  ${If} $0 != "0"
    ; Still a shortcut that starts the program, even if Windows will not tie toasts to it.
    DetailPrint "The shortcut with the application id could not be written ($0); writing a plain one."
    CreateShortcut "${SHORTCUT}" "$INSTDIR\tarnwick.exe" "" "$INSTDIR\tarnwick.exe" 0
  ${EndIf}

  ; The application id, so that toasts of this unpackaged program show its name and icon.
  WriteRegStr HKCU "${APP_ID_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${APP_ID_KEY}" "IconUri" "$INSTDIR\tarnwick.png"

  ; Apps & features.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tarnwick.ico"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize 0 $1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $1

  ; The web view runtime: the program cannot show a page without it. What was found is kept in
  ; the Apps & features entry (WebView2Runtime: its version, or "missing").
  Call FindWebView2Runtime
!ifdef WEBVIEW2_BOOTSTRAPPER
  ${If} $0 == ""
    DetailPrint "$(WEBVIEW2_INSTALLING)"
    SetOutPath "$PLUGINSDIR"
    File "/oname=MicrosoftEdgeWebview2Setup.exe" "${WEBVIEW2_BOOTSTRAPPER}"
    SetOutPath "$INSTDIR"
    ExecWait '"$PLUGINSDIR\MicrosoftEdgeWebview2Setup.exe" /silent /install'
    Call FindWebView2Runtime
  ${EndIf}
!endif
  ${If} $0 == ""
    WriteRegStr HKCU "${UNINSTALL_KEY}" "WebView2Runtime" "missing"
    DetailPrint "$(WEBVIEW2_MISSING_DETAIL)"
    ${If} ${Cmd} `MessageBox MB_YESNO|MB_ICONEXCLAMATION "$(WEBVIEW2_MISSING)" /SD IDNO IDYES`
      ExecShell "open" "${WEBVIEW2_URL}"
    ${EndIf}
  ${Else}
    WriteRegStr HKCU "${UNINSTALL_KEY}" "WebView2Runtime" "$0"
  ${EndIf}
SectionEnd

; ---- the uninstaller --------------------------------------------------------------------------
Function un.onInit
  SetShellVarContext current
  !insertmacro CHOOSE_LANGUAGE
FunctionEnd

Section "Uninstall"
  !insertmacro STOP_RUNNING_COPY "un."
  Delete "${SHORTCUT}"
  Delete "$INSTDIR\WebView2Loader.dll"
  Delete "$INSTDIR\tarnwick.png"
  Delete "$INSTDIR\tarnwick.ico"
  Delete "$INSTDIR\uninstall.exe"
  ; Removed only when empty: files the user put there stay.
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${APP_ID_KEY}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
