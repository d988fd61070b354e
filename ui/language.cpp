/*
 * Ties a translation to this object's lifetime: installed when loading succeeds, removed on
 * destruction.
 */
#include "ui/language.h"

#include <QCoreApplication>
#include <QLocale>

TLanguage::TLanguage()
{
    // Falls back to shorter names: varnikel_de_AT, then varnikel_de.
    if (FTranslator.load(QLocale(), QStringLiteral("varnikel"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        FInstalled = QCoreApplication::installTranslator(&FTranslator);
}

TLanguage::~TLanguage()
{
    if (FInstalled)
        QCoreApplication::removeTranslator(&FTranslator);
}
