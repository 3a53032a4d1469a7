// The shapes of the windows at a scale: each point (x, y) of an outline at a step up to 300 %
// becomes (MulDiv(x, P, 100), MulDiv(y, P, 100)); above 300 % the shape is that of half the step
// with every pixel doubled, as the picture is. Each returns a region the caller owns, or null.
#pragma once

#include <windows.h>

#include "window/DisplayScale.h"

// Polygons with their point counts, each scaled, made into one region with the fill mode.
HRGN ScaledPolygonsRegion(const POINT* points,
                          const INT* counts,
                          int polygonCount,
                          int fillMode,
                          DisplayScale scale);

// The circle inscribed in a square of side diameter (96-dpi pixels), at the scale.
HRGN ScaledCircleRegion(int diameter, DisplayScale scale);
