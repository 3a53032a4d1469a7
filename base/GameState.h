// The state of the game, global to the program and used on the user-interface thread only.
#pragma once

extern int score;          // 2 for each basket; shown modulo 100; reset by the menu
extern bool shotInFlight;  // set by every throw, cleared only by a basket
