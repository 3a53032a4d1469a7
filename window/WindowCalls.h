// What the windows of the toy share: being placed, taking their outline, and closing the program
// through the owner chain.
#pragma once

#include <windows.h>

// Moves the window's top-left corner to the screen point (x, y), leaving its size, its stacking
// and the active window as they are. The old contents are not copied: the window is painted
// afresh where it now stands.
void PlaceWindow(HWND window, int x, int y);

// Hands region to the window as its shape, without redrawing. True when the window accepted it;
// the region then belongs to the system. A region the window refuses is deleted here, and a null
// region (one that could not be made) fails too, so a shaped window is never left rectangular.
bool GiveRegionToWindow(HWND window, HRGN region);

// Destroys the window found ownerLevels owners above window, each owner as the system reports it.
// From any window of the toy that is the application window, whose destruction ends the program.
// Does nothing when the chain ends sooner.
void DestroyOwnerAbove(HWND window, int ownerLevels);
