// The pictures of the toy at a scale. At 100 % a picture is its BITMAP resource, as it always was.
// At the other steps up to 300 % it is drawn afresh for that step and stored as a PNG (a resource
// of the type "PNG", its identifier the bitmap's times 100 plus the step / 25), decoded with the
// system's picture decoder (WIC), which is loaded at run time from the system folder. Above 300 %
// it is the picture of half the step with every pixel doubled. Nothing is ever resampled.
#pragma once

#include <windows.h>

#include "window/DisplayScale.h"

// The picture with that bitmap identifier at the scale, as a bitmap the caller owns; null when it
// is missing or cannot be decoded.
HBITMAP LoadScaledPicture(HINSTANCE instance, int bitmapId, DisplayScale scale);

// The identifier of the scaled picture for a step from 125 to 300.
int ScaledPictureId(int bitmapId, int step);
