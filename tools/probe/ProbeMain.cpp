// kestrow-probe: reads commands from its standard input, one a line, and answers each with one
// line of JSON on its standard output (see Probe.h). End of input ends it, and with it every copy
// of the toy that it started.
//
// A second thread reads the input, so the main thread can keep serving the messages of the
// probe's own window while it waits for the next command.
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "tools/probe/Probe.h"

namespace {

constexpr UINT kCommandMessage = WM_APP;  // lParam: a std::string* for the main thread to delete

DWORD WINAPI ReadCommands(void* mainThreadId) {
  const DWORD target = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(mainThreadId));
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    PostThreadMessageA(target, kCommandMessage, 0, reinterpret_cast<LPARAM>(new std::string(line)));
  }
  PostThreadMessageA(target, WM_QUIT, 0, 0);
  return 0;
}

}  // namespace

int main() {
  MSG msg;
  // The main thread has a message queue before the reader may post to it.
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  const HANDLE reader = CreateThread(
      nullptr, 0, ReadCommands,
      reinterpret_cast<void*>(static_cast<UINT_PTR>(GetCurrentThreadId())), 0, nullptr);
  if (reader == nullptr)
    return 1;
  Probe probe;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (msg.hwnd == nullptr && msg.message == kCommandMessage) {
      auto* line = reinterpret_cast<std::string*>(msg.lParam);
      std::printf("%s\n", probe.Answer(*line).c_str());
      std::fflush(stdout);
      delete line;
      continue;
    }
    DispatchMessageA(&msg);
  }
  CloseHandle(reader);
  return 0;
}
