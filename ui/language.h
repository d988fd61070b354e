#pragma once

#include <QString>
#include <QTranslator>

// The program's own texts (what screen readers say of its controls) in the
// user's language, as the locale of the environment names it (LANG and
// the like), from the translations built into the program; English, the
// language of the source, when there is none for it. The design's texts
// on the window ("Rastgele", the caption, the pictures) are the same in
// every language. Lives as long as the application object it serves.
class TLanguage {
public:
    TLanguage();
    ~TLanguage();
    TLanguage(const TLanguage&) = delete;
    TLanguage& operator=(const TLanguage&) = delete;

    // Whether a translation was found and put in place.
    [[nodiscard]] bool Translated() const { return FInstalled; }
    // The language the texts are in, as its translation names it ("en",
    // the source's, where there is none).
    [[nodiscard]] QString Name() const;

private:
    QTranslator FTranslator;
    bool FInstalled = false;
};
