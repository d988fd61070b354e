#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <utility>

// The program's texts as a language's .ts file gives them, read from the
// file itself so that a test states no translation of its own. English is
// the sources' own language and has no file. The languages are the build's
// list.
class TTranslationFile {
public:
    static QStringList Languages() { return QString::fromLatin1(VARNIKEL_LANGUAGES).split(u','); }

    explicit TTranslationFile(const QString& language) : FLanguage(language)
    {
        if (language == QLatin1String("en"))
            return;
        QFile file(QStringLiteral(VARNIKEL_TRANSLATIONS_DIR "/varnikel_%1.ts").arg(language));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(file.fileName()));
        QXmlStreamReader xml(&file);
        QString context, source, translation;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("name"))
                context = xml.readElementText();
            else if (xml.name() == QLatin1String("source"))
                source = xml.readElementText();
            else if (xml.name() == QLatin1String("translation")) {
                // Unfinished texts are left out of the program, vanished
                // and obsolete ones are no longer its own.
                const auto type = xml.attributes().value(QLatin1String("type"));
                if (type.isEmpty())
                    FTexts.insert({context, source}, ReadTranslation(xml));
                else if (type == QLatin1String("unfinished"))
                    FUnfinished.insert({context, source});
            }
        }
        if (xml.hasError())
            qFatal("%s: %s", qPrintable(file.fileName()), qPrintable(xml.errorString()));
    }

    [[nodiscard]] const QString& Language() const { return FLanguage; }

    // The text of `source` in `context` (the class whose tr() makes it),
    // with %n made `n` as tr() makes it; the source itself in English. A
    // text the file lacks or holds unfinished ends the test, naming it.
    [[nodiscard]] QString Text(const char* context, const char* source, int n = -1) const
    {
        const std::pair key{QString::fromLatin1(context), QString::fromUtf8(source)};
        QString text = key.second;
        if (FLanguage != QLatin1String("en")) {
            const auto found = FTexts.constFind(key);
            if (found == FTexts.cend())
                qFatal("%s", qPrintable(Missing(key)));
            text = *found;
        }
        if (n >= 0)
            text.replace(QLatin1String("%n"), QString::number(n));
        return text;
    }

    // Why the file gives no text for `key` (context, source), in words.
    [[nodiscard]] QString Missing(const std::pair<QString, QString>& key) const
    {
        return QStringLiteral("varnikel_%1.ts %2 the text \"%3\" of %4")
            .arg(FLanguage, FUnfinished.contains(key) ? QStringLiteral("holds unfinished") : QStringLiteral("lacks"),
                key.second, key.first);
    }

    // Every finished translation, by (context, source), and the texts held unfinished.
    [[nodiscard]] const QHash<std::pair<QString, QString>, QString>& Translations() const { return FTexts; }
    [[nodiscard]] const QSet<std::pair<QString, QString>>& Unfinished() const { return FUnfinished; }

    // Every text the file holds, in the sources' words and translated.
    [[nodiscard]] QStringList AllTexts() const
    {
        QStringList texts;
        for (auto text = FTexts.cbegin(); text != FTexts.cend(); ++text)
            texts << text.key().second << text.value();
        return texts;
    }

private:
    // A plain translation's text, or the last of its plural forms: the
    // counts the program tells are never one, and the last form serves
    // them in a language of one form or of more.
    static QString ReadTranslation(QXmlStreamReader& xml)
    {
        QString text;
        bool numerus = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isCharacters() && !numerus)
                text += xml.text();
            else if (xml.isStartElement() && xml.name() == QLatin1String("numerusform")) {
                text = xml.readElementText();
                numerus = true;
            } else if (xml.isEndElement() && xml.name() == QLatin1String("translation"))
                break;
        }
        return text;
    }

    QString FLanguage;
    QHash<std::pair<QString, QString>, QString> FTexts;
    QSet<std::pair<QString, QString>> FUnfinished;
};
