// Where the hoop stands as a whole: the backboard's top-left corner in screen pixels and the scale
// the hoop is drawn at. The application window stands at the same corner, and the net and the
// scoreboard at their fixed offsets from it at that scale.
#pragma once

#include <windows.h>

#include "window/Desktop.h"
#include "window/DisplayScale.h"

class HoopPlace {
 public:
  // Where the hoop starts when nothing is remembered: (100, 150) at 100 %, on the primary monitor
  // and at its scale.
  static HoopPlace Start(const Desktop& desktop);
  // Where the hoop stood, drawn at drawnAt: it comes back there, drawn at the scale of the monitor
  // that holds the backboard's centre, when all of it then lies on that monitor; otherwise it
  // starts as from Start. A monitor that is gone, or smaller, or a place of another layout
  // cannot leave the hoop off the screen.
  static HoopPlace Restore(const Desktop& desktop, POINT topLeft, DisplayScale drawnAt);

  // The screen rectangle that the backboard, the net and the scoreboard cover together.
  RECT Covers() const;

  POINT topLeft;
  DisplayScale scale;
};
