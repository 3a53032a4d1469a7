// The program's message loop, which also paces the ball's flight.
#pragma once

#include <functional>

// Dispatches every message as it arrives and, whenever the queue is empty and more than 0.05 s
// have passed since the end of the previous step, calls step. Returns the quit message's code.
int RunFrameLoop(const std::function<void()>& step);
