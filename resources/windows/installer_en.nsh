; The installer's own texts in English (the languages are VARNIKEL_LANGUAGES
; in cmake/Varnikel.cmake, each with a file like this one).
!insertmacro MUI_LANGUAGE "English"
!define VARNIKEL_LANG ${LANG_ENGLISH}
LangString VarnikelRunningInstall ${VARNIKEL_LANG} "Varnikel is running. Close it, then choose Retry to install it."
LangString VarnikelRunningUninstall ${VARNIKEL_LANG} "Varnikel is running. Close it, then choose Retry to uninstall it."
LangString VarnikelRunningUnchanged ${VARNIKEL_LANG} "Varnikel is running; nothing was changed."
LangString VarnikelCannotWrite ${VARNIKEL_LANG} "Varnikel could not be written to $INSTDIR; nothing was changed."
LangString VarnikelEarlierStays ${VARNIKEL_LANG} "The Varnikel in $R2 could not be uninstalled; nothing was changed."
LangString VarnikelFileBusy ${VARNIKEL_LANG} "$VarnikelBusy is in use, so Varnikel could not be uninstalled; nothing was changed."
LangString VarnikelCannotRemove ${VARNIKEL_LANG} "Uninstalling this Varnikel needs administrator rights; nothing was changed."
LangString VarnikelAllUsersNeedsAdmin ${VARNIKEL_LANG} "Installing Varnikel for all users needs administrator rights."
!undef VARNIKEL_LANG
