/*
 * Constant initialisers: both values stand before any constructor in the program runs.
 */
#include "base/GameState.h"

int score = 0;
bool shotInFlight = false;
