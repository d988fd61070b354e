#pragma once

class QString;
class QWidget;

// What the program does differently where its window is a window of a web
// page (page_wasm.cpp) rather than of a desktop (page_none.cpp).
namespace Page {

// Shows the window as made: on a desktop as Qt shows any window; in a page
// as a window of that size where it was placed, not spread over the whole
// page as Qt would show it there, with the page's title its caption. In a
// page, closing it ends the program with status 0.
void Show(QWidget& window);

// Tells the page the language of the program's texts, which its screen
// readers then read them in (the page's own are English); a desktop's
// screen readers take the user's language, and nothing is told.
void SpeakIn(const QString& language);

// Ends the program with `status` where returning from main would not (in
// a page, main's return leaves the program loaded and the page none the
// wiser); elsewhere gives the status back for main to return.
int End(int status);

} // namespace Page
