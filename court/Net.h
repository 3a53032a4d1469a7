// The net: the rim and the mesh that hangs from it, above the ball.
#pragma once

#include "window/SpriteWindow.h"

class Net : public SpriteWindow {
 public:
  Net(const char* className,
      int width,
      int height,
      int cursorId,
      int bitmapId,
      int frameCount,
      Window* owner);
  ~Net() override;
};
