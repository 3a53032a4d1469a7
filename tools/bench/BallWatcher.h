// Watches the ball window from outside, about once a millisecond, and keeps every change of its
// position with the moment it was first seen.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

struct BallMove {
  double seenAt;  // probe seconds of the first look that saw the ball there
  POINT topLeft;  // screen pixels
};

class BallWatcher {
 public:
  explicit BallWatcher(HWND ball);
  ~BallWatcher();
  BallWatcher(const BallWatcher&) = delete;
  BallWatcher& operator=(const BallWatcher&) = delete;

  std::vector<BallMove> Moves() const;
  double LastMoveSeenAt() const;  // 0 before the first move
  POINT Centre() const;           // where the ball is now, screen pixels

 private:
  void Watch();

  HWND ball;
  std::atomic<bool> watching{true};
  mutable std::mutex movesLock;
  std::vector<BallMove> moves;
  std::thread thread;
};
