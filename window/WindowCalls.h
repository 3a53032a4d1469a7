// What the shaped windows of the toy share: taking their outline, and closing the program
// through the owner chain.
#pragma once

#include <windows.h>

// Hands region to the window as its shape, without redrawing. True when the window accepted it;
// the region then belongs to the system. A region the window refuses is deleted here, and a null
// region (one that could not be made) fails too, so a shaped window is never left rectangular.
bool GiveRegionToWindow(HWND window, HRGN region);

// Destroys the window found ownerLevels owners above window, each owner as the system reports it.
// From any window of the toy that is the application window, whose destruction ends the program.
// Does nothing when the chain ends sooner.
void DestroyOwnerAbove(HWND window, int ownerLevels);
