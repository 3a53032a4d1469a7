#include "window/Desktop.h"

#include <algorithm>

#include "window/MonitorList.h"
#include "window/PlayAreas.h"

#include "base/SystemLibraries.h"

namespace {

using GetDpiForMonitorCall = HRESULT(WINAPI*)(HMONITOR monitor, int dpiType, UINT* x, UINT* y);
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI: the dpi the user's scale setting makes

// The dpi every window of the process sees where the system has no dpi per monitor.
int SystemDpi() {
  const HDC screen = GetDC(nullptr);
  if (screen == nullptr)
    return DisplayScale::kBaseDpi;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : DisplayScale::kBaseDpi;
}

int MonitorDpi(HMONITOR handle) {
  static const auto getDpiForMonitor =
      FindSystemFunction<GetDpiForMonitorCall>(L"shcore.dll", "GetDpiForMonitor");
  UINT x = 0;
  UINT y = 0;
  if (getDpiForMonitor != nullptr && SUCCEEDED(getDpiForMonitor(handle, kEffectiveDpi, &x, &y)) &&
      x > 0)
    return static_cast<int>(x);
  return SystemDpi();
}

// Keeps each monitor that the system describes; the list keeps the primary however many come.
BOOL CALLBACK AddMonitor(HMONITOR handle, HDC, RECT*, LPARAM listAddress) {
  auto* list = reinterpret_cast<MonitorList*>(listAddress);
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  if (GetMonitorInfoA(handle, &info))
    list->Add({info.rcMonitor, info.rcWork, MonitorDpi(handle)},
              (info.dwFlags & MONITORINFOF_PRIMARY) != 0);
  return TRUE;
}

int RealMonitors(Monitor* monitors, int capacity) {
  MonitorList list(monitors, capacity);
  if (!EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&list)))
    return 0;
  return list.Count();
}

BOOL RealWorkArea(RECT* area) {
  return SystemParametersInfoA(SPI_GETWORKAREA, 0, area, 0);
}

// How far the point lies outside [low, high), along one axis; 0 inside.
long long OutsideBy(long low, long high, long value) {
  if (value < low)
    return static_cast<long long>(low) - value;
  if (value >= high)
    return static_cast<long long>(value) - (high - 1);
  return 0;
}

long long SquaredDistance(const RECT& rect, POINT point) {
  const long long dx = OutsideBy(rect.left, rect.right, point.x);
  const long long dy = OutsideBy(rect.top, rect.bottom, point.y);
  return dx * dx + dy * dy;
}

Desktop lastRead;
bool desktopRead = false;

}  // namespace

BOOL (*workAreaCall)(RECT* area) = RealWorkArea;
int (*monitorsCall)(Monitor* monitors, int capacity) = RealMonitors;

void Desktop::Read() {
  count = monitorsCall(monitors, kMaxMonitors);
  if (count > 0)
    return;
  const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  monitors[0] = {screen, screen, SystemDpi()};
  count = 1;
}

int Desktop::MonitorAt(POINT point) const {
  bool every[kMaxMonitors];
  std::fill(every, every + count, true);
  return MonitorAt(point, every);
}

int Desktop::MonitorAt(POINT point, const bool* eligible) const {
  int nearest = -1;
  long long nearestDistance = 0;
  for (int i = 0; i < count && (nearest < 0 || nearestDistance > 0); ++i) {
    if (!eligible[i])
      continue;
    const long long distance = SquaredDistance(monitors[i].bounds, point);
    if (nearest < 0 || distance < nearestDistance) {
      nearest = i;
      nearestDistance = distance;
    }
  }
  return nearest;
}

// The right and bottom edges belong to the next monitor, as PtInRect has it.
bool Desktop::Contains(int monitor, POINT point) const {
  return PtInRect(&monitors[monitor].bounds, point) != 0;
}

RECT Desktop::Bounds(int monitor) const {
  return monitors[monitor].bounds;
}

RECT Desktop::WorkArea(int monitor) const {
  if (monitor != 0)
    return monitors[monitor].workArea;
  RECT area = {};
  if (!workAreaCall(&area))
    area = monitors[0].bounds;
  return area;
}

RECT Desktop::PlayArea(int monitor) const {
  const RECT& bounds = monitors[monitor].bounds;
  const RECT work = WorkArea(monitor);
  return {bounds.left, bounds.top, work.right, work.bottom};
}

DisplayScale Desktop::Scale(int monitor) const {
  return DisplayScale::FromDpi(monitors[monitor].dpi);
}

bool Desktop::InPlay(const RECT& rect) const {
  return PlayAreas(*this).Hold(rect);
}

const Desktop& TheDesktop() {
  if (!desktopRead)
    ReadDesktop();
  return lastRead;
}

void ReadDesktop() {
  lastRead.Read();
  desktopRead = true;
}

RECT PrimaryWorkArea() {
  return TheDesktop().WorkArea(0);
}
