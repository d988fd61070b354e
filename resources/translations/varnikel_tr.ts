<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr">
<context>
    <name>TForm1</name>
    <message>
        <source>Varnikel v1.0, a program for filling in coupons. Comments and suggestions to destek@varnikel.example.</source>
        <translation>Varnikel v1.0, kupon doldurma programı. Görüş ve öneriler için destek@varnikel.example.</translation>
    </message>
    <message>
        <source>Varnikel logo</source>
        <translation>Varnikel logosu</translation>
    </message>
    <message>
        <source>Grid %1</source>
        <translation>Kolon %1</translation>
    </message>
    <message>
        <source>Grid %1, none marked</source>
        <translation>Kolon %1, oynanan sayı yok</translation>
    </message>
    <message>
        <source>Grid %1, marked %2</source>
        <translation>Kolon %1, oynanan %2</translation>
    </message>
    <message>
        <source>%2 marked, grid %1.</source>
        <translation>%2 oynandı, kolon %1.</translation>
    </message>
    <message>
        <source>%2 unmarked, grid %1.</source>
        <translation>%2 çıkarıldı, kolon %1.</translation>
    </message>
    <message numerus="yes">
        <source>%2 not marked, grid %1 already holds %n numbers.</source>
        <translation>
            <numerusform>%2 oynanmadı, kolon %1 zaten %n sayı tutuyor.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Every grid filled with %n random numbers, the die shows %1.</source>
        <translation>
            <numerusform>Her kolon rastgele %n sayıyla dolduruldu, zar %1 gösteriyor.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Fills every grid with %n random numbers. The numbers are check boxes in %1 grids, reached with the screen reader&apos;s review keys.</source>
        <translation>
            <numerusform>Her kolonu rastgele %n sayıyla doldurur. Sayılar %1 kolondaki onay kutularıdır, onlara ekran okuyucunun inceleme tuşlarıyla ulaşılır.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TRxDice</name>
    <message>
        <source>Die showing %1</source>
        <translation>Zar %1 gösteriyor</translation>
    </message>
</context>
<context>
    <name>TSpeedButton</name>
    <message>
        <source>Grid %1, number %2</source>
        <translation>Kolon %1, sayı %2</translation>
    </message>
</context>
</TS>
