// A program that imports the multimedia library the ordinary way, through its import table: the
// control of the tests of planted libraries, which shows that a library planted beside a program
// is loaded where the loader is allowed to look there.
#include <windows.h>

#include <mmsystem.h>

int main() {
  static_cast<void>(timeGetTime());
  return 0;
}
