#include "court/Net.h"

Net::Net(const char* className,
         int width,
         int height,
         int cursorId,
         int bitmapId,
         int frameCount,
         Window* owner)
    : SpriteWindow(className, width, height, cursorId, bitmapId, frameCount, owner, false) {}

Net::~Net() = default;
