#include "tests/TestWindows.h"

#include <windows.h>

#include <deque>
#include <string>

const char* UniqueClassName(const char* prefix) {
  static std::deque<std::string> names;
  names.push_back(prefix + std::to_string(names.size()));
  return names.back().c_str();
}

long long TakeQuitCode() {
  MSG msg;
  if (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
    return static_cast<long long>(static_cast<int>(msg.wParam));
  return -1;
}
