// The ball: a 50 x 50 window that flies over the desktop.
#pragma once

#include "window/SpriteWindow.h"

class Ball : public SpriteWindow {
 public:
  explicit Ball(Window* owner);
  ~Ball() override;

  // One flight step; the result tells which edge, if any, the ball touched.
  int Step();
};
