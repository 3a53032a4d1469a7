#include "court/Scoreboard.h"

Scoreboard::Scoreboard(const char* className,
                     int width,
                     int height,
                     int cursorId,
                     int bitmapId,
                     Window* owner)
    : SpriteWindow(className, width, height, cursorId, bitmapId, 1, owner, false) {}

Scoreboard::~Scoreboard() = default;
