// The backboard: the largest window of the hoop and its handle.
#pragma once

#include "window/SpriteWindow.h"

class Backboard : public SpriteWindow {
 public:
  Backboard(const char* className,
            int width,
            int height,
            int cursorId,
            int bitmapId,
            Window* owner);
  ~Backboard() override;
};
