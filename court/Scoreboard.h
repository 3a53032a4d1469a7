// The scoreboard: a small panel above the backboard that shows the score.
#pragma once

#include "window/SpriteWindow.h"

class Scoreboard : public SpriteWindow {
 public:
  Scoreboard(const char* className,
            int width,
            int height,
            int cursorId,
            int bitmapId,
            Window* owner);
  ~Scoreboard() override;
};
