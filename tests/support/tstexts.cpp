// A language's texts as the tests read them (translations.h), for the
// checks written in Python, which read no .ts file themselves:
//   tstexts <language>
// prints one JSON object: "texts", [context, source, text] for each
// finished translation, and "unfinished", [context, source] for each text
// the file holds unfinished. English, the sources' own, gives neither.
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

#include "support/translations.h"

int main(int argc, char* argv[])
{
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fputs("usage: tstexts <language>\n", stderr);
        return 2;
    }
    const TTranslationFile file(arguments.at(1));
    QJsonArray texts;
    for (auto text = file.Translations().cbegin(); text != file.Translations().cend(); ++text)
        texts.append(QJsonArray{text.key().first, text.key().second, text.value()});
    QJsonArray unfinished;
    for (const auto& [context, source] : file.Unfinished())
        unfinished.append(QJsonArray{context, source});
    const QJsonObject out{{QStringLiteral("language"), file.Language()}, {QStringLiteral("texts"), texts},
        {QStringLiteral("unfinished"), unfinished}};
    std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    return 0;
}
