// A sprite window cut to the ellipse inscribed in its rectangle, so that only the round picture
// shows and only presses inside it reach the window. The region is made when the window is
// created and belongs to the system once the window has accepted it.
#pragma once

#include "window/SpriteWindow.h"

class RoundSpriteWindow : public SpriteWindow {
 public:
  RoundSpriteWindow(const char* className,
                    int width,
                    int height,
                    int cursorId,
                    int bitmapId,
                    int frameCount,
                    Window* owner);
  ~RoundSpriteWindow() override;

  // Loads the strip, then gives the window its elliptic shape; false if either fails.
  bool OnCreate() override;

 protected:
  bool Reshape() override;
};
