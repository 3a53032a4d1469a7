// The program's message loop, which also paces the ball's flight.
#pragma once

#include <windows.h>

#include <functional>

// Dispatches every message as it arrives and, whenever the queue is empty and more than 0.05 s
// have passed since the end of the previous step, calls step. While there is nothing to do it
// sleeps until input arrives or the next step is due. While resting() says a step would change
// nothing it runs no step at all and sleeps until input arrives; once it stops resting, the next
// step comes 0.05 s later, as after any step. Returns the quit message's code.
//
// Between the steps, and while a step has left pictures to show, the loop waits for each refresh
// of the display that shows the pictures' window and shows the picture due then. Without
// pictures the loop draws nothing.
struct FramePictures {
  HWND window = nullptr;
  std::function<bool()> due;      // whether pictures are waiting to be shown
  std::function<void()> showNow;  // shows the one due now
};
int RunFrameLoop(const std::function<void()>& step,
                 const std::function<bool()>& resting,
                 const FramePictures& pictures = FramePictures());

// Where the loop asks for a fine system timer while steps are due, and hands it back. Tests
// replace these to see the requests; they default to timeBeginPeriod and timeEndPeriod.
struct TimerPeriodCalls {
  UINT(WINAPI* begin)(UINT periodMs);
  UINT(WINAPI* end)(UINT periodMs);
};
extern TimerPeriodCalls timerPeriodCalls;
