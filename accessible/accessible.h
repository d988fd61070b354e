#pragma once

// Makes the window's own controls known to screen readers, for as long as
// it lives: the window is a frame named by its caption that lists its
// controls but not the decoration drawn over them; the windowless number
// buttons become accessible children of their grid, each a check box named
// after its grid and number, reporting its state and toggled by its one
// action, as Qt's own check boxes are; a grid is named by the numbers it
// holds marked, and labelled by its caption, which says the same and lies
// over the whole grid, so that a screen reader finds the grid between its
// numbers;
// the die and the pictures are images, the die named after its face; the
// news is a notification named by what it tells.
// Qt keeps whatever interface it made first for an object: make one before
// the window, one per process.
class TAccessibleFactory {
public:
    TAccessibleFactory();
    ~TAccessibleFactory();
    TAccessibleFactory(const TAccessibleFactory&) = delete;
    TAccessibleFactory& operator=(const TAccessibleFactory&) = delete;
};
