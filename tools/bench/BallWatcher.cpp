/*
 * A thread polls the window's corner and appends each change to a list, under a lock that the
 * list's readers share.
 */
#include "tools/bench/BallWatcher.h"

#include "tools/bench/BenchClock.h"

namespace {
constexpr DWORD kLookEveryMs = 1;
}  // namespace

// The thread is declared last, so the flag, lock and list exist before Watch uses them.
BallWatcher::BallWatcher(HWND ball) : ball(ball), thread(&BallWatcher::Watch, this) {}

BallWatcher::~BallWatcher() {
  watching = false;
  thread.join();
}

void BallWatcher::Watch() {
  RECT last = {};
  GetWindowRect(ball, &last);
  while (watching) {
    Sleep(kLookEveryMs);
    RECT rect;
    if (!GetWindowRect(ball, &rect))
      break;  // the ball window is gone
    // Read after the look, so a move is stamped late, never early.
    const double look = Now();
    if (rect.left != last.left || rect.top != last.top) {
      const std::lock_guard<std::mutex> guard(movesLock);
      moves.push_back({look, {rect.left, rect.top}});
      last = rect;
    }
  }
}

std::vector<BallMove> BallWatcher::Moves() const {
  const std::lock_guard<std::mutex> guard(movesLock);
  return moves;
}

double BallWatcher::LastMoveSeenAt() const {
  const std::lock_guard<std::mutex> guard(movesLock);
  return moves.empty() ? 0 : moves.back().seenAt;
}

// Asks the window itself, so it can be ahead of the recorded moves.
POINT BallWatcher::Centre() const {
  RECT rect = {};
  GetWindowRect(ball, &rect);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}
