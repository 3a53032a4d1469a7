// What the tests that make windows of their own share.
#pragma once

// Window classes are never unregistered by the program, so every test window gets a class name
// of its own: the prefix and a running number. The name lives as long as the test program.
const char* UniqueClassName(const char* prefix);

// Takes the quit message off the thread's queue; -1 when none was posted.
long long TakeQuitCode();
