#pragma once

// Makes the window's own controls known to screen readers: the window is a
// frame named by its caption; the windowless number buttons become
// accessible children of their panel, each a check box named after its
// grid and number, reporting its state and offering a press; a grid says
// which numbers it shows marked; the die and the pictures are images, the
// die named after its face; the news is a notification named by what it
// tells. Qt keeps whatever interface it made first for
// an object, so every control calls this before it can be asked for one.
// Installed once per process; a second call does nothing.
void InstallAccessibleFactory();

class TSpeedButton;
// Tells screen readers that `button` now shows another state.
void NotifyCheckedChanged(TSpeedButton* button);

class TPanel;
// Tells screen readers that the grid `panel` shows other marks: once for
// all its buttons that changed together, since a screen reader that finds
// too many events waiting drops some unheard.
void NotifyMarksChanged(TPanel* panel);

class TRxDice;
// Tells screen readers that the die's name changed with its face.
void NotifyFaceChanged(TRxDice* dice);

class TNews;
// Tells screen readers that `news` has something new to say.
void NotifyNewsTold(TNews* news);
