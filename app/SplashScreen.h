// The instructions picture shown once at start-up, before any window of the toy exists: a modal
// dialog sized to the picture, centred on the screen, that ends at the first mouse-button
// release over it, Enter or Esc. A close (WM_CLOSE: another program closing the toy, as its
// installer does, or Alt+F4) ends it too, and with it the program. The dialog is titled with the
// program's name, so that another program finds it as it finds the application window later.
// The object owns the picture; the dialog finds the object through its user data from
// WM_INITDIALOG on.
#pragma once

#include <windows.h>

class SplashScreen {
 public:
  SplashScreen(HINSTANCE instance, HWND owner);
  ~SplashScreen();  // frees the picture
  SplashScreen(const SplashScreen&) = delete;
  SplashScreen& operator=(const SplashScreen&) = delete;

  // Shows the picture modally and returns when the user has dismissed it; returns at once, with
  // nothing shown, when the picture cannot be loaded. False when the splash was closed instead:
  // the program is to end without showing the toy.
  bool Show();

  // Paints the picture into hdc at (0, 0).
  void DrawBitmap(HDC hdc) const;

  // The splash that a copy of the program shows now, found by its title; null if none.
  static HWND FindShown();

  HINSTANCE instance;  // holds the picture and the dialog template
  HWND owner;          // owner of the dialog; null at start-up
  HBITMAP bitmap;      // the picture, null until Show loads it; owned
  int width;           // picture size in pixels, 0 until Show
  int height;
};

INT_PTR CALLBACK SplashDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
