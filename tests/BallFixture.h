// A ball under test. The clock, the work area and the sound output are the fixture's; the ball
// hangs in a chain of plain owner windows like the program's (application window, backboard,
// scoreboard), with the backboard where a case needs it. The ball records its window moves.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <vector>

#include "ball/Ball.h"
#include "window/Window.h"

class RecordingBall : public Ball {
 public:
  struct Move {
    int x;
    int y;
    int frame;
  };

  explicit RecordingBall(Window* owner) : Ball(owner) {}
  // Every move of the window, the ball's own (MoveTo) and its presenter's pictures.
  void ShowPicture(int x, int y, int frameIndex, DisplayScale pictureScale) override;

  std::vector<Move> moves;
  POINT shownAt = {};        // the top-left corner of the last move, which Place keeps
  bool windowStays = false;  // the moves are only recorded: thousands of flights take a moment
};

class BallFixture : public ::testing::Test {
 protected:
  static constexpr int kBoardLeft = 500;  // where the backboard stands unless a case moves it
  static constexpr int kBoardTop = 200;
  static constexpr int kBoardWidth = 187;
  static constexpr int kBoardHeight = 134;

  BallFixture();
  void SetUp() override;
  void TearDown() override;

  // Moves the fixture's clock on; every stopwatch made during the test reads it.
  static void AdvanceClock(double milliseconds);
  static void SetWorkArea(int left, int top, int right, int bottom);
  static void SetWorkAreaAnswers(bool answers);  // false: the system refuses to tell
  static int WorkAreaCalls();
  static std::vector<int>& Sounds();  // identifiers of the wave resources played, in order

  void PlaceBackboard(int left, int top);

  // Puts the ball at a point with a velocity, forgetting the moves so far.
  void Place(double x, double y, double vx, double vy);

  // Mouse messages to the ball window, in its client coordinates.
  void Press(int x, int y);
  void MoveMouse(int x, int y);
  void Release(int x, int y);
  // Client point that puts the ball's top-left corner at screen point (x, y) under the grab rule.
  POINT ClientPointFor(double x, double y) const;

  RECT BallWindowRect() const;

  HWND app = nullptr;
  HWND backboard = nullptr;
  HWND scoreboard = nullptr;
  Window scoreboardObject;  // carries the scoreboard's handle for the ball's Create
  std::unique_ptr<RecordingBall> ball;

 private:
  ClockCalls savedClock;
  BOOL (*savedWorkArea)(RECT*) = nullptr;
  BOOL(WINAPI* savedPlaySound)(LPCSTR, HMODULE, DWORD) = nullptr;
};
