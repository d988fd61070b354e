#pragma once

// Makes the window's own controls known to screen readers: the window is a
// frame named by its caption; the windowless number buttons become
// accessible children of their panel, each a check box named after its
// grid and number, reporting its state and offering a press; a grid says
// which numbers it shows marked; the die and the pictures are images, the
// die named after its face. Qt keeps whatever interface it made first for
// an object, so every control calls this before it can be asked for one.
// Installed once per process; a second call does nothing.
void InstallAccessibleFactory();

class TSpeedButton;
// Tells screen readers that `button` now shows another state, and that its
// grid's description changed with it.
void NotifyCheckedChanged(TSpeedButton* button);

class TRxDice;
// Tells screen readers that the die's name changed with its face.
void NotifyFaceChanged(TRxDice* dice);
