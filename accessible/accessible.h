#pragma once

// Makes the window's controls known to screen readers while it lives:
// - the window, a frame named by its caption, lists its controls, not the
//   decoration drawn over them;
// - each number button, a check box named by its grid and number, is a
//   child of its grid and is toggled by its one action, as Qt's are;
// - each grid's first child is a caption along its top edge that says
//   what it holds, as a name and as a line of text;
// - the die and the pictures are images, the die's name, the face it
//   shows, also a line of text; the news a notification.
// Qt keeps the interface it made first for an object: make one, before the
// window.
class TAccessibleFactory {
public:
    TAccessibleFactory();
    ~TAccessibleFactory();
    TAccessibleFactory(const TAccessibleFactory&) = delete;
    TAccessibleFactory& operator=(const TAccessibleFactory&) = delete;
};
