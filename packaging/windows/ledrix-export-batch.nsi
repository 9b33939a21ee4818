; Per-user installer of ledrix-export-batch.exe (no administrator rights, nothing outside the
; user's profile). makensis -DBATCH_EXE=path\to\ledrix-export-batch.exe -DOUTFILE=setup.exe
; 64-bit like the program (and runnable under a 64-bit-only Wine).
Target amd64-unicode
!ifndef BATCH_EXE
  !error "BATCH_EXE: the ledrix-export-batch.exe to install"
!endif
!ifndef OUTFILE
  !define OUTFILE "ledrix-export-batch-setup.exe"
!endif
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\LedrixExportBatch"

Name "Ledrix Export (esportazione pianificata)"
OutFile "${OUTFILE}"
RequestExecutionLevel user
; A folder the user may write: config.ini lives beside the program.
InstallDir "$LOCALAPPDATA\Programs\Ledrix Export"
SetCompressor zlib
LoadLanguageFile "${NSISDIR}\Contrib\Language files\Italian.nlf"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section
  SetOutPath "$INSTDIR"
  File "/oname=ledrix-export-batch.exe" "${BATCH_EXE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayName" "Ledrix Export (esportazione pianificata)"
  WriteRegStr HKCU "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\ledrix-export-batch.exe"
  Delete "$INSTDIR\uninstall.exe"
  ; config.ini and the fbclient.dll put there by hand stay, and with them the folder.
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINST_KEY}"
SectionEnd
