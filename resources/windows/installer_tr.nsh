; The installer's own texts in Turkish, as in installer_en.nsh.
; The page that asks for whom, whose texts NSIS's Turkish lacks.
!define MULTIUSER_TEXT_INSTALLMODE_TITLE "Kullanıcıları Seçin"
!define MULTIUSER_TEXT_INSTALLMODE_SUBTITLE "$(^NameDA) programının kimin için kurulacağını seçin."
!define MULTIUSER_INNERTEXT_INSTALLMODE_TOP "$(^NameDA) programını yalnızca kendiniz için mi, bu bilgisayarın tüm kullanıcıları için mi kuracağınızı seçin. $(^ClickNext)"
!define MULTIUSER_INNERTEXT_INSTALLMODE_ALLUSERS "Bu bilgisayarı kullanan herkes için kur"
!define MULTIUSER_INNERTEXT_INSTALLMODE_CURRENTUSER "Yalnızca benim için kur"
!insertmacro MUI_LANGUAGE "Turkish"
!define VARNIKEL_LANG ${LANG_TURKISH}
LangString VarnikelRunningInstall ${VARNIKEL_LANG} "Varnikel çalışıyor. Kapatın, sonra kurmak için Yeniden Dene'yi seçin."
LangString VarnikelRunningUninstall ${VARNIKEL_LANG} "Varnikel çalışıyor. Kapatın, sonra kaldırmak için Yeniden Dene'yi seçin."
LangString VarnikelRunningUnchanged ${VARNIKEL_LANG} "Varnikel çalışıyor, hiçbir şey değiştirilmedi."
LangString VarnikelCannotWrite ${VARNIKEL_LANG} "Varnikel $INSTDIR klasörüne yazılamadı, hiçbir şey değiştirilmedi."
LangString VarnikelEarlierStays ${VARNIKEL_LANG} "$R2 klasöründeki Varnikel kaldırılamadı, hiçbir şey değiştirilmedi."
LangString VarnikelFileBusy ${VARNIKEL_LANG} "$VarnikelBusy kullanımda olduğundan Varnikel kaldırılamadı, hiçbir şey değiştirilmedi."
LangString VarnikelCannotRemove ${VARNIKEL_LANG} "Bu Varnikel'i kaldırmak için yönetici hakları gerekir, hiçbir şey değiştirilmedi."
LangString VarnikelAllUsersNeedsAdmin ${VARNIKEL_LANG} "Varnikel'i tüm kullanıcılar için kurmak için yönetici hakları gerekir."
!undef VARNIKEL_LANG
