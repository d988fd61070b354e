#pragma once

// Makes the window's own controls known to screen readers: the windowless
// number buttons become accessible children of their panel, each a
// checkable button named after its grid and number, reporting its state
// and offering a press; pictures are graphics. Installed once per process;
// a second call does nothing.
void InstallAccessibleFactory();
