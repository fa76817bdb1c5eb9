; The per-user installer of Tarnwick desktop (64-bit Windows). The `installer` target builds it:
;   makensis -DVERSION=<x.y.z> -DAPP_ID=<application id> -DSTAGE=<folder> -DOUTFILE=<setup.exe>
; STAGE holds tarnwick.exe (already stamped with the bundle kind nsis), WebView2Loader.dll,
; tarnwick.png (the icon toasts show) and make_shortcut.exe (writes the Start-menu shortcut with
; the application id; it runs from the installer's temporary folder and is not installed).
;
; Installs into LocalAppData\Programs\Tarnwick without elevation. Registers the application id
; under HKCU\Software\Classes\AppUserModelId so that Windows shows the program's toasts under its
; name and icon, and an entry in Apps & features. The uninstaller removes exactly that; the web
; view data folder (LocalAppData\<application id>) belongs to the user and is never touched, by
; the uninstaller or by an upgrade.

!include LogicLib.nsh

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

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

Name "${PRODUCT}"
Caption "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; An upgrade goes where the earlier version is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails hide
ShowUninstDetails hide

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright tarnwick"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "${PRODUCT}"
  SetOutPath "$INSTDIR"
  File "${STAGE}/tarnwick.exe"
  File "${STAGE}/WebView2Loader.dll"
  File "${STAGE}/tarnwick.png"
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
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tarnwick.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize 0 $1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $1
SectionEnd

Section "Uninstall"
  Delete "${SHORTCUT}"
  Delete "$INSTDIR\tarnwick.exe"
  Delete "$INSTDIR\WebView2Loader.dll"
  Delete "$INSTDIR\tarnwick.png"
  Delete "$INSTDIR\uninstall.exe"
  ; Removed only when empty: files the user put there stay.
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${APP_ID_KEY}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
