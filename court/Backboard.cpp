#include "court/Backboard.h"

Backboard::Backboard(const char* className,
                     int width,
                     int height,
                     int cursorId,
                     int bitmapId,
                     Window* owner)
    : SpriteWindow(className, width, height, cursorId, bitmapId, 1, owner, false) {}

Backboard::~Backboard() = default;
