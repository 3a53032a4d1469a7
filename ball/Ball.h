// The ball: a round window, 50 x 50 at 100 %, that flies over the desktop under gravity and air
// drag, bounces off the edges of the monitors' play areas where the desktop ends and flies on where
// monitors meet, is grabbed, dragged and thrown with the mouse, and scores when it drops through
// the hoop. The entry point owns the one ball; the ball owns its stopwatches and vectors by
// value, and the window's strip belongs to the sprite window part.
//
// The ball works in screen pixels at its own scale, that of the monitor that holds its centre:
// every pixel number of the flight (its size, gravity, speeds, thresholds) is its 96-dpi value
// times the scale, and the hoop's bands are those of the hoop's scale. Crossing onto a monitor of
// another scale, the ball changes size about its centre and its velocity by new / old scale, so
// its physical path goes on.
//
// The ball is owned by the scoreboard, which is owned by the backboard, which is owned by the
// application window: the ball finds the hoop and the program's end through that chain.
#pragma once

#include <windows.h>

#include "ball/BallPresenter.h"
#include "ball/FlightRecord.h"
#include "ball/RoundSpriteWindow.h"
#include "ball/Vector2.h"
#include "base/Stopwatch.h"
#include "window/Desktop.h"
#include "window/PlayAreas.h"

class Ball : public RoundSpriteWindow {
 public:
  explicit Ball(Window* owner);
  ~Ball() override;

  // Esc ends the program; the mouse grabs, drags and throws the ball (BallThrow.cpp).
  void OnKeyDown(WPARAM key, unsigned repeatCount, unsigned keyFlags) override;
  void OnLButtonDown(WPARAM keyState, int x, int y) override;
  void OnLButtonUp(WPARAM keyState, int x, int y) override;
  void OnMouseMove(WPARAM keyState, int x, int y) override;
  // Losing the mouse capture while held lets the ball go where it is, to fall (BallThrow.cpp).
  void OnCaptureChanged(HWND newCapture) override;
  // The work area or the screens may have moved: a resting ball must look again (BallFlight.cpp).
  void OnSettingChange(UINT action) override;
  void OnDisplayChange() override;
  // The ball takes the new scale at once (its suggested rectangle is the system's guess).
  void OnDpiChanged(int dpi, const RECT& suggested) override;

  // Draws the ball at the scale: resized about its centre, its velocity and gravity magnified
  // by new / old scale; a ball lying on its floor lies on it afterwards. The drag's samples move
  // with the ball. While pictures of the flight are still to come, the window takes the new size
  // with the picture that shows the change.
  void ChangeScale(DisplayScale newScale);
  // The scale the ball starts at, before its window is made: its size, its start-up velocity
  // and gravity at that scale, its top-left corner where it is.
  void StartAtScale(DisplayScale startScale);

  // Places the ball's top-left corner at newPosition (screen pixels), turning the picture while
  // the ball moves fast, and moves the window there; does nothing when the ball is already there.
  void SetPosition(Vector2 newPosition);
  Vector2 GetPosition() const;

  // The top-left y of the floor under the ball: as low as the ball may drop straight down from
  // where it is and stay on the desktop, the work area asked afresh. A ball off the desktop has
  // the floor of its monitor's play area.
  int FloorY() const;

  // Advances the free ball through the time since the last step (BallFlight.cpp), placing it
  // once per sub-step and recording each sub-step's state. Without a presenter the window moves
  // once, to where the step leaves the ball, and the sounds play as the sub-steps make them;
  // with one, the presenter gets the record and shows the flight, its sounds and its score.
  // Returns kNoContact, or the edge that ended the step.
  int Step();

  // From now on the flight is shown by presenter, which outlives the ball's flight.
  void PresentFlightThrough(BallPresenter* flightPresenter);

  // True when the last step found the ball lying still where a sub-step changes nothing, and
  // nothing has moved it or given it a speed since: until then a step would change nothing.
  bool IsResting() const;

  // While a shot is in flight: the rim bounce and the basket, for the position a flight sub-step
  // has just computed; may change the velocity and newPosition->x (BallHoop.cpp).
  void CheckHoop(Vector2* newPosition);

  static constexpr int kNoContact = 0;
  static constexpr int kFloorContact = 1;
  static constexpr int kWallContact = 2;
  static constexpr int kCeilingContact = 3;

  // The net's rectangle, as offsets from the backboard's window rectangle, pixels at 100 %: x from
  // left + kNetLeft to left + kNetRight, y from top + kNetTop to bottom + kNetBottom.
  static constexpr int kNetLeft = 50;
  static constexpr int kNetRight = 133;
  static constexpr int kNetTop = 102;
  static constexpr int kNetBottom = 44;

  Stopwatch physicsClock;     // since the last flight step or throw
  Stopwatch dragClock;        // since the last grab
  Vector2 gravity;            // pixels per second squared, at the ball's scale
  Vector2 position;           // screen pixels, top-left corner of the window
  Vector2 velocity;           // pixels per second, y downwards
  Vector2 dragSamples[2];     // the last two distinct positions of the drag, screen pixels
  double dragSampleTimes[2];  // dragClock readings of the samples, milliseconds
  int dragSampleIndex;        // which sample is the newer, 0 or 1
  double elapsedMs;           // measured at the start of the last flight step, milliseconds
  bool dragging;              // the mouse holds the ball
  bool resting;               // the last step found the ball at rest here; see IsResting

 private:
  // SetPosition's two halves. UpdatePosition places the ball, counts the move and turns the
  // picture, leaving the window behind; MoveWindowToPosition brings the window to the ball.
  void UpdatePosition(Vector2 newPosition);
  void MoveWindowToPosition();

  // Flight: the sub-steps of one step, then the sub-step parts.
  int FlySubSteps();
  bool SubStepChangedNothing(double dt, const Vector2& before, bool wasStill) const;
  void Wake();
  void ApplyGravity(const Vector2& timeStep);
  void SettleNearFloor(Vector2* newPosition);

  // The edges (BallEdges.cpp): the first contact of the sub-step's move to newPosition, if any,
  // met with the edges around last; and the contacts, each of which sets the ball at the place
  // given on the edge, bounces it off the edge and sounds.
  int MeetEdges(Vector2 newPosition);
  int MeetEdgesFrom(const PlayAreas& areas, Vector2 last, Vector2 newPosition);
  void HitFloor(Vector2 onEdge);
  void HitCeiling(Vector2 onEdge);
  void HitLeftWall(Vector2 onEdge);
  void HitRightWall(Vector2 onEdge);
  // Where the ball, set on an edge at from, goes along it towards to (BallEdges.cpp); off the
  // desktop, along an edge of its play area, edges.
  Vector2 AlongEdge(const PlayAreas& areas, Vector2 from, Vector2 to) const;
  Vector2 EndAlongEdge(const PlayAreas& areas, const RECT& start, Vector2 to) const;
  Vector2 AlongEdgeOffTheDesktop(const PlayAreas& areas, const RECT& edges, Vector2 to) const;

  // How far the desktop reaches around the ball standing at the point, straight along each axis:
  // the ball's window may lie anywhere between these edges. A ball off the desktop has the play
  // area of its monitor, the one that holds its centre (else the nearest), of those with room for
  // the ball.
  RECT EdgesAt(const PlayAreas& areas, Vector2 at) const;
  RECT WindowAt(Vector2 at) const;

  // The backboard's screen rectangle, two owners up from the ball, and the hoop's scale; false if
  // there is none.
  bool GetBackboardRect(RECT* rect, DisplayScale* hoopScale) const;
  // The ball's pixel number v (per second, or per second squared) at its scale.
  double Scaled(double v) const;
  // Takes the scale of the monitor that now holds the ball's centre.
  void FollowMonitorScale();
  // The size, velocity and gravity at the new scale, the window drawn at it now or with the
  // picture that shows it; false when the window could not take it.
  bool TakeScale(DisplayScale newScale, bool withThePicture);

  // Hoop parts.
  void ScoreBasket(Vector2* newPosition, const RECT& backboard, DisplayScale hoopScale);
  void BounceOffRim(double push);
  // Baskets that the flight scored and no picture showed: their points are taken back, and the
  // shot that made them is in flight again.
  void TakeBackBaskets(int count);

  // Throw parts.
  Vector2 UnderCursor(int x, int y) const;
  // A grab takes the ball as it was seen: see BallThrow.cpp.
  void TakeWhatWasShown(const BallPresenter::Seen& seen);
  void Throw(const Vector2& releasePoint);

  // What a sub-step makes heard and seen: at once without a presenter, else with its state. A
  // sound is let sound or not as the sub-step makes it, whenever it is started.
  void Sound(int id);
  void ShowScore();
  FlightRecord::State StateNow(double atMs) const;
  // Records the sub-step that has just ended flownMs into the step; returns contact.
  int RecordSubStep(double flownMs, int contact);

  bool windowBehind;         // the ball has moved since its window last followed it
  BallPresenter* presenter;  // shows the flight; not owned; nullptr: the window follows each step
  FlightRecord record;       // the states of the last step
  int subStepSound;          // the sound the current sub-step made, for its recorded state
  bool subStepScored;        // the current sub-step scored
};

// The right edge of the primary monitor's work area, asked afresh.
int WorkAreaRight();

// Counts the ball's changes of position at speed; every third turns the picture. Program-wide,
// never reset.
extern int moveCounter;
