// Constant polygon tables that give the court windows their shapes.
#pragma once

#include <windows.h>

// One polygon, 86 points, made into a region with WINDING.
extern const POINT backboardOutline[86];
// Two polygons (rim, mesh), made into a region with ALTERNATE.
extern const POINT netOutline[75];
extern const INT netOutlineCounts[2];
// 27 openings of the mesh, subtracted from the net's outline region.
extern const POINT netHoles[407];
extern const INT netHoleCounts[27];
// One polygon, 9 points, made into a region with WINDING.
extern const POINT scoreboardOutline[9];
