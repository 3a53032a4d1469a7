// The net: the rim and the mesh that hangs from it, the top window of the owner chain, so the ball
// passes behind them. Its shape is the rim and the mesh minus the 27 openings of the mesh, so the
// desktop and the ball show through the openings and clicks there reach the window below. It owns
// its picture through SpriteWindow; its region belongs to the system once the window accepts it,
// and every creation step that fails frees the regions it made.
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

  void OnKeyDown(WPARAM key, unsigned repeatCount, unsigned keyFlags) override;
  bool OnCreate() override;

  static constexpr int kWidth = 83;  // pixels at 100 %
  static constexpr int kHeight = 76;

 protected:
  bool Reshape() override;
};
