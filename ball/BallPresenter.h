// Shows the ball's flight on the screen a little behind the flight itself: at each refresh the
// ball window stands where the flight took the ball that long before, on the straight line between
// the two recorded sub-step states around that moment, turned and sized as the flight had it
// there. A sub-step's sound is played, and a basket's new score shown, at the refresh whose
// picture shows that sub-step's state. Nothing shown is ever handed back to the ball.
//
// Why behind: the flight is stepped at its own pace, a step every 50 ms or so, and the pictures
// come in between, so each picture needs the states of the step after it. The lag is therefore
// longer than the time between two steps: 13 ms beyond the longest recent step interval, never
// less than 64 ms (steps 51 ms apart) nor more than 200 ms. Steps that come late again and again
// make it longer at once; as they come on time again it shrinks by 10 ms a second. The pictures'
// clock runs up to a quarter slower or faster while the lag moves to its aim, so the shown ball
// neither stands nor leaps to make up time; only the first late step, which nobody foresaw, stands
// the pictures until its states arrive.
#pragma once

#include <cstddef>

#include "ball/FlightRecord.h"
#include "ball/Vector2.h"
#include "base/Stopwatch.h"

class SpriteWindow;

class BallPresenter {
 public:
  // The ball window it moves; the window's instance has the sounds, its owner shows the score.
  explicit BallPresenter(SpriteWindow* window);

  // The states of a step that flew stepMs of flight and ended now; the first state is where the
  // ball was when the step began, where the window stands unless pictures are still to come. The
  // sounds in them have been let sound (EffectSounds) and are started with their pictures.
  void Add(const FlightRecord& record, double stepMs);

  // The ball changed between two steps (it took a new scale): the state comes right after the
  // last one added, whose pictures are still to come.
  void AddBetweenSteps(const FlightRecord::State& state);

  // Pictures are still to come.
  bool PicturesDue() const;

  // Shows the picture due now; true while more are to come.
  bool ShowNow();

  // What a grab takes: the ball as the window shows it, and what the flight did after that
  // picture, which nobody has seen.
  struct Seen {
    bool behind;                // pictures were still to come; otherwise the flight is as shown
    FlightRecord::State shown;  // place (with its fractions), frame and scale shown
    int unseenScores;           // baskets the flight scored that no picture has shown
    int unseenScoreSound;       // the sound such a basket was let make, or kNoSound
  };

  // Forgets the pictures still to come, as a grab takes the ball wherever it is shown; sounds not
  // yet reached are never started.
  Seen Drop();

  static constexpr double kDelayMs = 64;          // the shortest lag, for steps 51 ms apart
  static constexpr double kLongestDelayMs = 200;  // the pictures never lag more

 private:
  struct Key {
    double atMs;  // presenter clock reading at which the flight was in this state
    FlightRecord::State state;
  };
  struct Picture {
    int x;
    int y;
    int frame;
    DisplayScale scale;
  };

  // The keys still to be passed, oldest first, in a ring; when it is full the oldest goes. It holds
  // a long step's states and those of the steps after it while their news are shown one by one.
  static constexpr std::size_t kMaxKeys = 3 * FlightRecord::kMaxStates;
  Key& KeyAt(std::size_t index);
  const Key& KeyAt(std::size_t index) const;
  void PushKey(double atMs, const FlightRecord::State& state);
  void PopKey();

  double NowMs() const;
  void FollowStepInterval(double now, bool continues);
  void StartRun(double now, const FlightRecord::State& first);
  void AdvancePlayhead(double now);
  bool ShowKey(Key* key);
  void ShowBetween(const Key& from, const Key& to);
  void Show(const FlightRecord::State& state);
  void ShowScore();

  SpriteWindow* window;
  Stopwatch clock;
  Key keys[kMaxKeys];  // still to be passed, the first one already reached
  std::size_t firstKey;
  std::size_t keyCount;
  bool running;               // a flight is being shown; its last key has been added at lastKeyMs
  double lastKeyMs;           // the flight moment of the newest key added
  double lastAddMs;           // clock reading of the last step added
  double peakIntervalMs;      // the longest recent interval between two steps, slowly falling
  double targetDelayMs;       // how far the pictures aim to lag behind the flight
  double playheadMs;          // the flight moment shown
  double lastPictureMs;       // clock reading at which the playhead last moved
  FlightRecord::State shown;  // what the window shows, as a state of the flight
  Picture picture;            // the window's place, frame and scale as last shown
  bool pictureShown;          // picture holds what the window shows
};
