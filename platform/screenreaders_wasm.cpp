#include "platform/screenreaders.h"

#include <emscripten/val.h>

// Qt's elements for screen readers in a page carry no live region: the
// page's own (index.html's #spoken) is where a news is read out, without
// the reader being moved there.
const bool NewsIsWindowValue = false;

void TellScreenReaders(QWidget& /*window*/, const QString& news)
{
    emscripten::val spoken
        = emscripten::val::global("document").call<emscripten::val>("getElementById", std::string("spoken"));
    if (!spoken.isNull())
        spoken.set("textContent", news.toStdString());
}
