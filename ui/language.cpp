/*
 * Looks under :/i18n for a "varnikel_" translation that suits the locale, installs it on the
 * application, and takes it off again only if installing succeeded.
 */
#include "ui/language.h"

#include <QCoreApplication>
#include <QLocale>

TLanguage::TLanguage()
{
    if (FTranslator.load(QLocale(), QStringLiteral("varnikel"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        FInstalled = QCoreApplication::installTranslator(&FTranslator);
}

QString TLanguage::Name() const
{
    return FInstalled ? FTranslator.language() : QStringLiteral("en");
}

TLanguage::~TLanguage()
{
    if (FInstalled)
        QCoreApplication::removeTranslator(&FTranslator);
}
