; Per-user installer of Ledrix Export: the window, the batch program, Qt, the MinGW runtime and
; the Firebird client (no administrator rights, nothing outside the user's profile).
;   makensis -DDIST=folder -DFILES=files.nsh -DOUTFILE=setup.exe ledrix-export.nsi
; DIST is the folder `cmake --install` filled; FILES lists its files and folders for the
; uninstaller (scripts/test-windows.sh writes it), which removes those and nothing else.
; 64-bit like the program (and runnable under a 64-bit-only Wine).
Target amd64-unicode
!ifndef DIST
  !error "DIST: the folder to install"
!endif
!ifndef FILES
  !error "FILES: the uninstaller's list of the installed files"
!endif
!ifndef OUTFILE
  !define OUTFILE "ledrix-export-setup.exe"
!endif
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\LedrixExport"

Name "Ledrix Export"
OutFile "${OUTFILE}"
RequestExecutionLevel user
; A folder the user may write: config.ini and the journal of exports live beside the program.
InstallDir "$LOCALAPPDATA\Programs\Ledrix Export"
SetCompressor /SOLID lzma
LoadLanguageFile "${NSISDIR}\Contrib\Language files\Italian.nlf"
LicenseData "${DIST}\LICENZE.txt"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File /r "${DIST}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Ledrix Export.lnk" "$INSTDIR\ledrix-export.exe"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayName" "Ledrix Export"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\ledrix-export.exe"
  WriteRegStr HKCU "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Ledrix Export.lnk"
  !include "${FILES}"
  Delete "$INSTDIR\uninstall.exe"
  ; config.ini, the journal of exports and an fbclient.dll put there by hand stay, and with
  ; them the folder.
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINST_KEY}"
SectionEnd
