// Start-up, the chain of windows, the frame loop and the teardown.
#include <windows.h>

#include <cstdlib>
#include <new>

#include "app/FrameLoop.h"
#include "app/SplashScreen.h"
#include "ball/Ball.h"
#include "ball/BallPresenter.h"
#include "base/GameState.h"
#include "base/Stopwatch.h"
#include "base/SystemLibraries.h"
#include "court/Backboard.h"
#include "court/HoopPlace.h"
#include "court/Net.h"
#include "court/Scoreboard.h"
#include "res/resource.h"
#include "settings/Settings.h"
#include "sound/SoundEffects.h"
#include "window/AppWindow.h"
#include "window/Desktop.h"
#include "window/Stacking.h"

namespace {

// One copy per user session. The lock is taken before anything is shown, so a copy started while
// another still shows its splash, or at the same moment, exits too. The system frees it with the
// process.
constexpr char kSingleCopyMutex[] = "Local\\KestrowBasketball.SingleCopy";

// True when another copy is running, after bringing its backboard forward, or its splash where it
// shows its splash still. A minimised toy is its application window, the backboard's owner,
// minimised. It is restored as its taskbar button and window menu restore it, which shows the
// windows it owns again (a plain ShowWindow does not, on every system), and it has been restored
// by the time the message returns.
bool IsAlreadyRunning() {
  const HANDLE lock = CreateMutexA(nullptr, FALSE, kSingleCopyMutex);
  const bool lockHeldElsewhere = lock != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;

  const HWND backboard = FindWindowA("backboard", "backboard");
  if (backboard != nullptr) {
    const HWND app = GetWindow(backboard, GW_OWNER);
    if (app != nullptr && IsIconic(app))
      SendMessageA(app, WM_SYSCOMMAND, SC_RESTORE, 0);
    SetForegroundWindow(backboard);
  } else if (const HWND splash = SplashScreen::FindShown()) {
    SetForegroundWindow(splash);
  }
  return lockHeldElsewhere || backboard != nullptr;
}

// The instructions picture, modal, before any window of the toy exists. Should there be no memory
// for it, start-up goes on without it. False when the splash was closed: the program ends there.
bool ShowSplash(HINSTANCE instance) {
  SplashScreen* splash = new (std::nothrow) SplashScreen(instance, nullptr);
  if (splash == nullptr)
    return true;
  const bool goOn = splash->Show();
  delete splash;
  return goOn;
}

// Where the hoop stands at start: where the user left it, if it still fits on a monitor there.
HoopPlace StartingPlace(const Settings& saved) {
  const Desktop& desktop = TheDesktop();
  return saved.hoopRemembered ? HoopPlace::Restore(desktop, saved.hoopTopLeft, saved.hoopScale)
                              : HoopPlace::Start(desktop);
}

// Closing the application window destroys every window it owns, directly or through the chain.
int CloseWindowsAndQuit(const AppWindow& app) {
  if (app.hwnd != nullptr)
    SendMessageA(app.hwnd, WM_CLOSE, 0, 0);
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // Before anything else can load a library: none is ever taken from the program's own folder.
  RestrictDllSearchToSystem32();
  if (IsAlreadyRunning())
    return 0;

  // The user's switches hold from the first sound on.
  const Settings saved = Settings::Load();
  soundEnabled = saved.soundOn;
  score = saved.score;
  TheStacking().SetAlwaysOnTop(saved.alwaysOnTop);

  // Asynchronous, so it sounds while the splash is up; it also keeps early bounces silent.
  PlayEffect(IDW_BASKET_B, instance);
  if (!ShowSplash(instance))
    return 0;

  // Each window is owned by the one before it, which gives the stacking from bottom to top:
  // backboard, scoreboard, ball, net. The ball passes behind the rim and the mesh. The hoop
  // stands at its starting place, at the scale of its monitor; the ball starts on the primary
  // monitor, at its scale.
  const HoopPlace hoop = StartingPlace(saved);
  AppWindow app(hoop.topLeft.x, hoop.topLeft.y);
  app.scale = hoop.scale;
  if (!app.Create(instance))
    return 0;
  Backboard backboard("backboard", Backboard::kWidth, Backboard::kHeight, IDC_POINTING_HAND,
                      IDB_BACKBOARD, &app);
  backboard.Rescale(hoop.scale, 0, 0);
  if (!backboard.Create(instance))
    return CloseWindowsAndQuit(app);
  Scoreboard scoreboard("bballscoreb", Scoreboard::kWidth, Scoreboard::kHeight, 0, IDB_SCOREBOARD,
                        &backboard);
  scoreboard.Rescale(hoop.scale, 0, 0);
  if (!scoreboard.Create(instance))
    return CloseWindowsAndQuit(app);
  Ball ball(&scoreboard);
  ball.StartAtScale(TheDesktop().Scale(0));
  if (!ball.Create(instance))
    return CloseWindowsAndQuit(app);
  Net net("bballnet", Net::kWidth, Net::kHeight, 0, IDB_NET, 1, &ball);
  net.Rescale(hoop.scale, 0, 0);
  if (!net.Create(instance))
    return CloseWindowsAndQuit(app);
  HearEffectsFrom(ball.hwnd);
  TheStacking().Keep({app.hwnd, backboard.hwnd, scoreboard.hwnd, ball.hwnd, net.hwnd});

  BallPresenter presenter(&ball);
  ball.PresentFlightThrough(&presenter);
  srand(clockCalls.timeGetTime());
  FramePictures pictures;
  pictures.window = ball.hwnd;
  pictures.due = [&presenter] { return presenter.PicturesDue(); };
  pictures.showNow = [&presenter] { presenter.ShowNow(); };
  const int exitCode =
      RunFrameLoop([&ball] { ball.Step(); }, [&ball] { return ball.IsResting(); }, pictures);
  // The score changes in flight, where nothing is written; it is kept when the toy ends.
  Settings::SaveScore(score);
  return exitCode;
}
