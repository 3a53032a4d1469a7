// The benchmark probe: starts a benchmark build of the toy (one that keeps a step log), takes it
// through five states, ball in flight, ball at rest, at rest with "Always on Top", a pause of
// hours, and ball dragged by the mouse, then throws it a few more times, and prints what each
// costs the machine and how soon each thrown ball was seen to fly; given two builds, side by side
// with their ratio.
//
//   kestrow_bench_probe <rest seconds> <drag seconds> <label>=<exe> [<label>=<exe>]
//
// Processor time is user plus system time of the program's Linux process; step intervals, the
// frame loop's waits and its fine timer come from the step log; the ball's moves are watched
// from outside with GetWindowRect. The pause is the toy's clock moved on by eight hours at rest
// (as by a night of sleep, which the clock counts through), then a change of the desktop
// announced to the ball, as a shell does when it wakes.
#include <windows.h>

#include <mmsystem.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "res/resource.h"
#include "tools/bench/BallWatcher.h"
#include "tools/bench/BenchClock.h"
#include "tools/bench/ProbedProgram.h"
#include "tools/bench/ScriptedMouse.h"
#include "tools/bench/StepLog.h"

namespace {

constexpr double kStartTimeoutSeconds = 30;
constexpr double kStillSeconds = 0.3;  // no move for this long: the ball lies still
constexpr double kFlightTimeoutSeconds = 30;
constexpr int kThrows = 2;
constexpr int kReleaseThrows = 8;  // after the drag: more releases, each timed to its first move
constexpr int kThrowMoves = 5;
constexpr POINT kThrowMove = {8, -12};  // pixels per move: a throw up and to the side
constexpr DWORD kThrowMoveEveryMs = 10;
constexpr DWORD kSettleMs = 20;        // lets a press or a move land before the next input
constexpr DWORD kDragMoveEveryMs = 8;  // a mouse reporting at 125 Hz
constexpr double kDragLapSeconds = 2;
constexpr int kDragRadius = 150;            // pixels, around the middle of the screen
constexpr double kFollowWithinSeconds = 1;  // a move the ball has not shown by then was lost
constexpr DWORD kAfterDragMs = 200;
constexpr double kPauseSeconds = 8 * 3600;
constexpr double kPauseStepTimeoutSeconds = 600;  // 1.44 million sub-steps take a while
constexpr UINT kSendTimeoutMs = 600 * 1000;
constexpr double kPi = 3.14159265358979323846;
constexpr double kMsPerSecond = 1000;
constexpr double kPercent = 100;
constexpr double kBytesPerKb = 1024;

// ---- Figures of one run ------------------------------------------------------------------

// What the step log counts beside the steps.
struct LoopCounters {
  LONG waitReturns = 0;
  LONG waitTimeouts = 0;
  LONG timerPeriods = 0;  // held now, not a difference
};

struct StateFigures {
  double seconds = 0;
  double processorSeconds = -1;
  double wineServerSeconds = -1;  // the wineserver's work for the toy and for the probe's looks
  LoopCounters loop;              // waits during the state; timer periods held at its end
  int steps = 0;
  int stepsWithMessagesWaiting = 0;
  std::vector<double> stepIntervalsMs;  // from the beginning of one step to that of the next
  std::vector<double> stepDurationsMs;

  double ProcessorPercent() const { return PercentOfOneCore(processorSeconds); }
  double WineServerPercent() const { return PercentOfOneCore(wineServerSeconds); }
  double PercentOfOneCore(double busySeconds) const {
    return busySeconds < 0 || seconds <= 0 ? -1 : busySeconds / seconds * kPercent;
  }
  double PerSecond(double count) const { return seconds <= 0 ? -1 : count / seconds; }
};

// A release of the ball: when it was sent, and where the held ball stood then.
struct SentRelease {
  double sentAt;
  POINT ballTopLeft;
};

struct DragFigures {
  StateFigures state;
  int movesSent = 0;
  std::vector<double> followMs;  // from sending a move to seeing the ball there
};

// The ball's places as watched in flight: the stretches of moves with less than kStillSeconds
// between two, each from its first move to its last.
struct PictureFigures {
  double seconds = 0;          // the stretches' lengths together
  std::vector<double> gapsMs;  // between two places of the same stretch

  double PerSecond() const { return seconds > 0 ? gapsMs.size() / seconds : -1; }
};

struct RunFigures {
  std::string label;
  std::string failure;  // empty when the run went through
  double exeKb = -1;
  double startToWindowsMs = -1;
  double dismissToWindowsMs = -1;
  double peakWorkingSetKb = -1;
  StateFigures flight;
  PictureFigures pictures;
  StateFigures rest;
  StateFigures restOnTop;   // at rest again, with "Always on Top" chosen
  double pauseStepMs = -1;  // the first step after the pause
  DragFigures drag;
  std::vector<double> releaseToMoveMs;  // from each throw's release to the ball's first move
  int restMoves = 0;
  DWORD exitCode = 0;
};

// The value at the given fraction of the sorted values (nearest rank); -1 when there are none.
double Percentile(std::vector<double> values, double fraction) {
  if (values.empty())
    return -1;
  std::sort(values.begin(), values.end());
  const size_t rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(values.size())));
  return values[std::max<size_t>(rank, 1) - 1];
}

// ---- What the step log says ----------------------------------------------------------------

struct LoggedStep {
  double begin;       // probe seconds
  double durationMs;  // from the step's call to its return
  bool messagesWaiting;
};

class SharedStepLog {
 public:
  SharedStepLog() {
    mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(StepLog),
                                 kStepLogName);
    // A record left by another probe would mix its steps with this run's.
    if (mapping == nullptr || GetLastError() == ERROR_ALREADY_EXISTS)
      return;
    log = static_cast<StepLog*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(StepLog)));
  }
  ~SharedStepLog() {
    if (log != nullptr)
      UnmapViewOfFile(log);
    if (mapping != nullptr)
      CloseHandle(mapping);
  }
  SharedStepLog(const SharedStepLog&) = delete;
  SharedStepLog& operator=(const SharedStepLog&) = delete;

  bool Ready() const { return log != nullptr; }

  LoopCounters Counters() const {
    LoopCounters counters;
    counters.waitReturns = log->waitReturns;
    counters.waitTimeouts = log->waitTimeouts;
    counters.timerPeriods = log->timerPeriods;
    return counters;
  }

  // Moves the toy's clock on: every later reading of its stopwatches is that much later.
  void ShiftClock(double seconds) const {
    log->clockShift += static_cast<LONGLONG>(seconds * CounterFrequency());
  }

  // The steps that began between from and to (probe seconds).
  std::vector<LoggedStep> StepsBetween(double from, double to) const {
    std::vector<LoggedStep> steps;
    const LONG count = log->count;
    MemoryBarrier();  // the entries below count were written before it
    for (LONG i = 0; i < count; ++i) {
      const double begin = CounterToSeconds(log->begins[i]);
      if (begin >= from && begin <= to)
        steps.push_back({begin, CounterToSeconds(log->ends[i] - log->begins[i]) * kMsPerSecond,
                         log->waitingAtBegin[i] != 0});
    }
    return steps;
  }

 private:
  HANDLE mapping = nullptr;
  StepLog* log = nullptr;
};

std::vector<double> IntervalsMs(const std::vector<LoggedStep>& steps) {
  std::vector<double> intervals;
  for (size_t i = 1; i < steps.size(); ++i)
    intervals.push_back((steps[i].begin - steps[i - 1].begin) * kMsPerSecond);
  return intervals;
}

// ---- The scripted user ---------------------------------------------------------------------

// Waits until the ball has not moved for a while; false if it keeps moving past the timeout.
bool WaitUntilStill(const BallWatcher& watcher) {
  const double start = Now();
  while (Now() - start < kFlightTimeoutSeconds) {
    const double lastMove = std::max(watcher.LastMoveSeenAt(), start);
    if (Now() - lastMove >= kStillSeconds)
      return true;
    Sleep(static_cast<DWORD>(kStillSeconds * kMsPerSecond / 10));
  }
  return false;
}

bool Grab(ScriptedMouse& mouse, const BallWatcher& watcher) {
  if (!mouse.MoveTo(watcher.Centre()))
    return false;
  Sleep(kSettleMs);
  const bool pressed = mouse.PressLeft();
  Sleep(kSettleMs);
  return pressed;
}

// Picks the ball up where it lies and throws it upwards, towards the wider side of the screen;
// the release goes into releases. The held ball is centred under the cursor.
bool Throw(ScriptedMouse& mouse,
           const BallWatcher& watcher,
           HWND ball,
           std::vector<SentRelease>* releases) {
  if (!Grab(mouse, watcher))
    return false;
  RECT ballRect = {};
  GetWindowRect(ball, &ballRect);
  const LONG halfSize = (ballRect.right - ballRect.left) / 2;
  POINT cursor = watcher.Centre();
  const bool towardsRight = cursor.x < GetSystemMetrics(SM_CXSCREEN) / 2;
  for (int i = 0; i < kThrowMoves; ++i) {
    cursor.x += towardsRight ? kThrowMove.x : -kThrowMove.x;
    cursor.y += kThrowMove.y;
    if (!mouse.MoveTo(cursor))
      return false;
    Sleep(kThrowMoveEveryMs);
  }
  releases->push_back({Now(), {cursor.x - halfSize, cursor.y - halfSize}});
  return mouse.ReleaseLeft();
}

// How soon each thrown ball was seen to fly: from sending the release to the first look that saw
// the ball away from where it was released.
std::vector<double> JudgeReleases(const std::vector<SentRelease>& sent,
                                  const std::vector<BallMove>& moves) {
  std::vector<double> releaseToMoveMs;
  for (const SentRelease& release : sent) {
    const auto flying = std::find_if(moves.begin(), moves.end(), [&](const BallMove& seen) {
      return seen.seenAt >= release.sentAt && seen.seenAt < release.sentAt + kFollowWithinSeconds &&
             (seen.topLeft.x != release.ballTopLeft.x || seen.topLeft.y != release.ballTopLeft.y);
    });
    if (flying != moves.end())
      releaseToMoveMs.push_back((flying->seenAt - release.sentAt) * kMsPerSecond);
  }
  return releaseToMoveMs;
}

struct SentMove {
  double sentAt;
  POINT ballTopLeft;  // where the held ball belongs after this move
};

// The held ball is centred under the cursor: its top-left corner is half its size (which grows
// with the display's scale) up and to the left of it.
std::vector<SentMove> DragInCircles(ScriptedMouse& mouse, HWND ball, double seconds) {
  RECT ballRect = {};
  GetWindowRect(ball, &ballRect);
  const LONG halfSize = (ballRect.right - ballRect.left) / 2;
  const POINT middle = {GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2};
  std::vector<SentMove> sent;
  const double start = Now();
  for (double now = start; now - start < seconds; now = Now()) {
    const double angle = 2 * kPi * (now - start) / kDragLapSeconds;
    const POINT cursor = {middle.x + static_cast<LONG>(std::lround(kDragRadius * std::cos(angle))),
                          middle.y + static_cast<LONG>(std::lround(kDragRadius * std::sin(angle)))};
    const double sentAt = Now();
    if (!mouse.MoveTo(cursor))
      break;
    sent.push_back({sentAt, {cursor.x - halfSize, cursor.y - halfSize}});
    Sleep(kDragMoveEveryMs);
  }
  return sent;
}

// How soon the held ball showed each move: from sending it to the first look that saw the ball
// there. Moves the ball never showed (merged with a later one, or lost) are left out.
void JudgeDrag(const std::vector<SentMove>& sent,
               const std::vector<BallMove>& moves,
               DragFigures* drag) {
  drag->movesSent = static_cast<int>(sent.size());
  for (const SentMove& move : sent) {
    const auto shown = std::find_if(moves.begin(), moves.end(), [&](const BallMove& seen) {
      return seen.seenAt >= move.sentAt && seen.seenAt < move.sentAt + kFollowWithinSeconds &&
             seen.topLeft.x == move.ballTopLeft.x && seen.topLeft.y == move.ballTopLeft.y;
    });
    if (shown != moves.end())
      drag->followMs.push_back((shown->seenAt - move.sentAt) * kMsPerSecond);
  }
}

// The places the ball took between from and to (probe seconds), stretch by stretch.
PictureFigures JudgePictures(const std::vector<BallMove>& moves, double from, double to) {
  PictureFigures pictures;
  const BallMove* previous = nullptr;
  for (const BallMove& move : moves) {
    if (move.seenAt < from || move.seenAt > to)
      continue;
    if (previous != nullptr && move.seenAt - previous->seenAt < kStillSeconds) {
      const double gap = move.seenAt - previous->seenAt;
      pictures.seconds += gap;
      pictures.gapsMs.push_back(gap * kMsPerSecond);
    }
    previous = &move;
  }
  return pictures;
}

// Chooses the backboard's menu command, as a click on its entry does; false when the toy would
// not answer.
bool Choose(HWND backboard, WPARAM command) {
  DWORD_PTR answer = 0;
  return SendMessageTimeoutA(backboard, WM_COMMAND, command, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs,
                             &answer) != 0;
}

// ---- One run -------------------------------------------------------------------------------

// Difference of two readings that may have failed (negative).
double Spent(double before, double after) {
  return before >= 0 && after >= 0 ? after - before : -1;
}

class StateClock {
 public:
  StateClock(const ProbedProgram& program, const SharedStepLog& log)
      : startedAt(Now()),
        program(program),
        log(log),
        wineServer(LinuxProcess::FindWineServer()),
        processorAtStart(program.ProcessorSeconds()),
        wineServerAtStart(wineServer.ProcessorSeconds()),
        countersAtStart(log.Counters()) {}
  StateFigures Stop() const {
    StateFigures figures;
    const double stoppedAt = Now();
    figures.processorSeconds = Spent(processorAtStart, program.ProcessorSeconds());
    figures.wineServerSeconds = Spent(wineServerAtStart, wineServer.ProcessorSeconds());
    const LoopCounters counters = log.Counters();
    figures.loop.waitReturns = counters.waitReturns - countersAtStart.waitReturns;
    figures.loop.waitTimeouts = counters.waitTimeouts - countersAtStart.waitTimeouts;
    figures.loop.timerPeriods = counters.timerPeriods;
    figures.seconds = stoppedAt - startedAt;
    const std::vector<LoggedStep> steps = log.StepsBetween(startedAt, stoppedAt);
    figures.steps = static_cast<int>(steps.size());
    figures.stepsWithMessagesWaiting = static_cast<int>(std::count_if(
        steps.begin(), steps.end(), [](const LoggedStep& step) { return step.messagesWaiting; }));
    figures.stepIntervalsMs = IntervalsMs(steps);
    for (const LoggedStep& step : steps)
      figures.stepDurationsMs.push_back(step.durationMs);
    return figures;
  }
  double startedAt;

 private:
  const ProbedProgram& program;
  const SharedStepLog& log;
  LinuxProcess wineServer;
  double processorAtStart;
  double wineServerAtStart;
  LoopCounters countersAtStart;
};

// Eight hours pass on the toy's clock at once; then the desktop changes. Returns how long the
// first step after the jump took, in milliseconds; -1 if none came in time.
double PauseStepMs(const SharedStepLog& log, HWND ball) {
  const double jumpedAt = Now();
  log.ShiftClock(kPauseSeconds);
  DWORD_PTR answer = 0;
  SendMessageTimeoutA(ball, WM_SETTINGCHANGE, SPI_SETWORKAREA, 0, SMTO_NORMAL, kSendTimeoutMs,
                      &answer);
  while (Now() - jumpedAt < kPauseStepTimeoutSeconds) {
    const std::vector<LoggedStep> steps = log.StepsBetween(jumpedAt, Now());
    if (!steps.empty())
      return steps.front().durationMs;
    Sleep(kSettleMs);
  }
  return -1;
}

double FileKb(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
    return -1;
  return static_cast<double>(data.nFileSizeLow) / kBytesPerKb;
}

RunFigures Measure(const std::string& label,
                   const std::string& exe,
                   double restSeconds,
                   double dragSeconds) {
  RunFigures run;
  run.label = label;
  run.exeKb = FileKb(exe);
  const SharedStepLog log;
  if (!log.Ready()) {
    run.failure = "cannot create the step log";
    return run;
  }
  ProbedProgram program(exe);
  if (!program.Start() || !program.WaitForFiveWindows(kStartTimeoutSeconds)) {
    run.failure = "the toy did not come up";
    return run;
  }
  run.startToWindowsMs = (program.windowsShownAt - program.startedAt) * kMsPerSecond;
  if (program.splashDismissedAt > 0)
    run.dismissToWindowsMs = (program.windowsShownAt - program.splashDismissedAt) * kMsPerSecond;

  const HWND ball = program.Window("basketball");
  const BallWatcher watcher(ball);
  ScriptedMouse mouse;

  // In flight: the start-up flight, then throws, each until the ball lies still again.
  std::vector<SentRelease> releases;
  StateClock flight(program, log);
  bool still = WaitUntilStill(watcher);
  for (int i = 0; still && i < kThrows; ++i)
    still = Throw(mouse, watcher, ball, &releases) && WaitUntilStill(watcher);
  run.flight = flight.Stop();
  run.pictures = JudgePictures(watcher.Moves(), flight.startedAt, Now());
  if (!still) {
    run.failure = "the ball did not come to rest";
    return run;
  }

  const size_t movesBeforeRest = watcher.Moves().size();
  StateClock rest(program, log);
  Sleep(static_cast<DWORD>(restSeconds * kMsPerSecond));
  run.rest = rest.Stop();
  run.restMoves = static_cast<int>(watcher.Moves().size() - movesBeforeRest);

  // The same rest with Always on Top: where no window event comes, the toy looks at the program
  // in front a few times a second. A build without the command ignores it.
  const HWND backboard = program.Window("backboard");
  if (!Choose(backboard, ID_ALWAYS_ON_TOP)) {
    run.failure = "the toy did not answer the menu";
    return run;
  }
  StateClock restOnTop(program, log);
  Sleep(static_cast<DWORD>(restSeconds * kMsPerSecond));
  run.restOnTop = restOnTop.Stop();
  Choose(backboard, ID_ALWAYS_ON_TOP);

  run.pauseStepMs = PauseStepMs(log, ball);
  if (run.pauseStepMs < 0 || !WaitUntilStill(watcher)) {
    run.failure = "the toy did not come back from the pause";
    return run;
  }

  if (!Grab(mouse, watcher)) {
    run.failure = "cannot send mouse input";
    return run;
  }
  StateClock drag(program, log);
  const std::vector<SentMove> sent = DragInCircles(mouse, ball, dragSeconds);
  run.drag.state = drag.Stop();
  mouse.ReleaseLeft();
  Sleep(kAfterDragMs);
  JudgeDrag(sent, watcher.Moves(), &run.drag);

  // More throws, for the time from a release to the first picture of the flight.
  still = WaitUntilStill(watcher);
  for (int i = 0; still && i < kReleaseThrows; ++i)
    still = Throw(mouse, watcher, ball, &releases) && WaitUntilStill(watcher);
  if (!still) {
    run.failure = "a thrown ball did not come to rest";
    return run;
  }
  run.releaseToMoveMs = JudgeReleases(releases, watcher.Moves());

  run.peakWorkingSetKb = program.PeakWorkingSetKb();
  if (!program.Quit(&run.exitCode))
    run.failure = "the toy did not end on Esc";
  return run;
}

// ---- The table -----------------------------------------------------------------------------

std::string Figure(double value, int decimals) {
  if (value < 0)
    return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

using Reading = double (*)(const RunFigures&);
struct Row {
  const char* what;
  Reading value;
  int decimals;
};

double StepMin(const StateFigures& state) {
  return Percentile(state.stepIntervalsMs, 0);
}
double StepMedian(const StateFigures& state) {
  return Percentile(state.stepIntervalsMs, 0.5);
}
double StepP99(const StateFigures& state) {
  return Percentile(state.stepIntervalsMs, 0.99);
}

int StepsWithMessagesWaiting(const RunFigures& run) {
  return run.flight.stepsWithMessagesWaiting + run.rest.stepsWithMessagesWaiting +
         run.drag.state.stepsWithMessagesWaiting;
}

using R = const RunFigures&;
const Row kRows[] = {
    {"exe size (KB)", [](R r) { return r.exeKb; }, 1},
    {"start to five windows shown (ms)", [](R r) { return r.startToWindowsMs; }, 1},
    {"splash dismissed to five windows shown (ms)", [](R r) { return r.dismissToWindowsMs; }, 1},
    {"peak working set (KB)", [](R r) { return r.peakWorkingSetKb; }, 0},
    {"at rest: processor (% of one core)", [](R r) { return r.rest.ProcessorPercent(); }, 3},
    {"at rest: wineserver (% of one core)", [](R r) { return r.rest.WineServerPercent(); }, 2},
    {"at rest: steps", [](R r) { return double(r.rest.steps); }, 0},
    {"at rest: step interval min (ms)", [](R r) { return StepMin(r.rest); }, 2},
    {"at rest: step interval median (ms)", [](R r) { return StepMedian(r.rest); }, 2},
    {"at rest: step interval p99 (ms)", [](R r) { return StepP99(r.rest); }, 2},
    {"at rest: ball moves seen", [](R r) { return double(r.restMoves); }, 0},
    {"at rest: returns from the wait per second",
     [](R r) { return r.rest.PerSecond(r.rest.loop.waitReturns); }, 2},
    {"at rest: timed wake-ups (wait ran out)", [](R r) { return double(r.rest.loop.waitTimeouts); },
     0},
    {"at rest: fine timer periods held", [](R r) { return double(r.rest.loop.timerPeriods); }, 0},
    {"on top at rest: processor (% of one core)",
     [](R r) { return r.restOnTop.ProcessorPercent(); }, 3},
    {"on top at rest: steps", [](R r) { return double(r.restOnTop.steps); }, 0},
    {"on top at rest: returns from the wait per second",
     [](R r) { return r.restOnTop.PerSecond(r.restOnTop.loop.waitReturns); }, 2},
    {"on top at rest: timed wake-ups (wait ran out)",
     [](R r) { return double(r.restOnTop.loop.waitTimeouts); }, 0},
    {"after 8 hours at rest: first step (ms)", [](R r) { return r.pauseStepMs; }, 2},
    {"in flight: seconds", [](R r) { return r.flight.seconds; }, 2},
    {"in flight: processor (% of one core)", [](R r) { return r.flight.ProcessorPercent(); }, 2},
    {"in flight: wineserver (% of one core)", [](R r) { return r.flight.WineServerPercent(); }, 2},
    {"in flight: steps", [](R r) { return double(r.flight.steps); }, 0},
    {"in flight: step interval min (ms)", [](R r) { return StepMin(r.flight); }, 2},
    {"in flight: step interval median (ms)", [](R r) { return StepMedian(r.flight); }, 2},
    {"in flight: step interval p99 (ms)", [](R r) { return StepP99(r.flight); }, 2},
    {"in flight: ball places shown per second", [](R r) { return r.pictures.PerSecond(); }, 1},
    {"in flight: gap between places, median (ms)",
     [](R r) { return Percentile(r.pictures.gapsMs, 0.5); }, 2},
    {"in flight: gap between places, p95 (ms)",
     [](R r) { return Percentile(r.pictures.gapsMs, 0.95); }, 2},
    {"in flight: gap between places, longest (ms)",
     [](R r) { return Percentile(r.pictures.gapsMs, 1); }, 2},
    {"in flight: step duration median (ms)",
     [](R r) { return Percentile(r.flight.stepDurationsMs, 0.5); }, 2},
    {"in flight: step duration p99 (ms)",
     [](R r) { return Percentile(r.flight.stepDurationsMs, 0.99); }, 2},

    {"drag: processor (% of one core)", [](R r) { return r.drag.state.ProcessorPercent(); }, 2},
    {"drag: wineserver (% of one core)", [](R r) { return r.drag.state.WineServerPercent(); }, 2},
    {"drag: steps", [](R r) { return double(r.drag.state.steps); }, 0},
    {"drag: step interval median (ms)", [](R r) { return StepMedian(r.drag.state); }, 2},
    {"drag: fine timer periods held", [](R r) { return double(r.drag.state.loop.timerPeriods); },
     0},
    {"drag: mouse moves sent", [](R r) { return double(r.drag.movesSent); }, 0},
    {"drag: moves the ball showed", [](R r) { return double(r.drag.followMs.size()); }, 0},
    {"drag: move to ball moved, median (ms)", [](R r) { return Percentile(r.drag.followMs, 0.5); },
     2},
    {"drag: move to ball moved, p99 (ms)", [](R r) { return Percentile(r.drag.followMs, 0.99); },
     2},
    {"drag: move to ball moved, max (ms)", [](R r) { return Percentile(r.drag.followMs, 1); }, 2},
    {"release to first shown move, median (ms)",
     [](R r) { return Percentile(r.releaseToMoveMs, 0.5); }, 2},
    {"steps begun with a message waiting (all states)",
     [](R r) { return double(StepsWithMessagesWaiting(r)); }, 0},
    {"exit code", [](R r) { return double(r.exitCode); }, 0},
};

void PrintRow(const Row& row, const std::vector<RunFigures>& runs) {
  std::printf("%-46s", row.what);
  for (const RunFigures& run : runs)
    std::printf(" %12s", Figure(row.value(run), row.decimals).c_str());
  if (runs.size() == 2) {
    const double first = row.value(runs[0]);
    const double second = row.value(runs[1]);
    std::printf(" %12s", first >= 0 && second > 0 ? Figure(first / second, 3).c_str() : "-");
  }
  std::printf("\n");
}

void PrintTable(const std::vector<RunFigures>& runs, double restSeconds, double dragSeconds) {
  std::printf(
      "Kestrow Basketball under Wine: start-up flight and %d throws, %.0f s at rest, "
      "8 hours' pause, %.0f s of drag, %d more throws\n\n",
      kThrows, restSeconds, dragSeconds, kReleaseThrows);
  std::printf("%-46s", "");
  for (const RunFigures& run : runs)
    std::printf(" %12s", run.label.c_str());
  if (runs.size() == 2)
    std::printf(" %12s", "ratio");
  std::printf("\n");
  for (const Row& row : kRows)
    PrintRow(row, runs);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: kestrow_bench_probe <rest seconds> <drag seconds> <label>=<exe> "
                 "[<label>=<exe>]\n");
    return 2;
  }
  const double restSeconds = std::atof(argv[1]);
  const double dragSeconds = std::atof(argv[2]);
  // The probe's own looks and moves keep to the millisecond.
  if (timeBeginPeriod(1) != TIMERR_NOERROR)
    std::fprintf(stderr, "the system timer stays coarse: looks and moves may be late\n");

  std::vector<RunFigures> runs;
  bool allWent = true;
  for (int i = 3; i < argc; ++i) {
    const std::string column = argv[i];
    const size_t equals = column.find('=');
    if (equals == std::string::npos) {
      std::fprintf(stderr, "not <label>=<exe>: %s\n", column.c_str());
      return 2;
    }
    runs.push_back(
        Measure(column.substr(0, equals), column.substr(equals + 1), restSeconds, dragSeconds));
    if (!runs.back().failure.empty()) {
      std::fprintf(stderr, "%s: %s\n", runs.back().label.c_str(), runs.back().failure.c_str());
      allWent = false;
    }
  }
  PrintTable(runs, restSeconds, dragSeconds);
  timeEndPeriod(1);
  return allWent ? 0 : 1;
}
