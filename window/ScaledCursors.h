// The program's cursor at a scale. At 100 % it is the cursor resource's 32-pixel image, as it
// always was; at the other steps up to 300 % it is the image drawn for that step, 32 x P / 100
// pixels, which the cursor resource holds beside it. Above 300 % it is the image of half the step
// with every pixel doubled, as the pictures are. The hot spot is the 32-pixel one at the scale.
// Nothing is ever resampled.
#pragma once

#include <windows.h>

#include "window/DisplayScale.h"

// The cursor with that identifier at the scale, as a cursor the caller owns (DestroyCursor); null
// when the resource is missing or has no image for the scale.
HCURSOR LoadScaledCursor(HINSTANCE instance, int cursorId, DisplayScale scale);

// Its width and height in pixels at the scale.
int ScaledCursorSize(DisplayScale scale);
