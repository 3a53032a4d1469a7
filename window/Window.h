// The base of every window object of the toy. An object registers a class under its own name,
// creates its top-level window, attaches itself to the window's extra slot and from then on
// receives the window's messages through the shared WindowProc as calls to its virtual handlers.
// Objects never destroy their windows: windows are closed only through the application window and
// the owner chain, and an object outlives its window.
#pragma once

#include <windows.h>

#include "window/DisplayScale.h"

class Window {
 public:
  Window(const char* className,
         int width,
         int height,
         int cursorId,
         Window* owner,
         bool transparent,
         bool hidden);
  virtual ~Window();

  // Handlers, in a fixed order; the base versions do nothing unless noted.
  virtual void OnPaint();  // validates the window, drawing nothing
  virtual void OnTimer(WPARAM timerId);
  virtual void OnKeyDown(WPARAM key, unsigned repeatCount, unsigned keyFlags);
  virtual void OnLButtonDown(WPARAM keyState, int x, int y);
  virtual void OnLButtonUp(WPARAM keyState, int x, int y);
  virtual void OnRButtonDown(WPARAM keyState, int x, int y);
  virtual void OnRButtonUp(WPARAM keyState, int x, int y);
  virtual void OnMouseMove(WPARAM keyState, int x, int y);
  virtual void OnInitMenu(HMENU menu);
  virtual void OnInitMenuPopup(HMENU menu);
  virtual void OnActivateApp(bool active, LPARAM otherThreadId);
  virtual void OnDestroy();  // posts the quit message with exitCode
  virtual LRESULT OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam);  // default processing
  virtual bool OnCommand(WPARAM wParam, LPARAM lParam);  // default processing; true if non-zero
  virtual bool OnCreate();                               // false aborts creation

  // The mouse capture moved from this window to newCapture (which may be this window again, or
  // null): a drag that relied on the capture has lost it.
  virtual void OnCaptureChanged(HWND newCapture);
  // A system setting changed (action: the SPI_ code, 0 when the sender names none), or the
  // display's layout or resolution: the work area or the screens may have moved.
  virtual void OnSettingChange(UINT action);
  virtual void OnDisplayChange();
  // The window's monitor, or its monitor's scale, changed: dpi is the new one, suggested the
  // rectangle the system proposes for the window at it (screen pixels).
  virtual void OnDpiChanged(int dpi, const RECT& suggested);
  // The pointer is over the window's client area: true when the window showed a cursor of its
  // own. A window with the program's cursor shows it as drawn for the scale of the monitor under
  // the pointer (the hand of a 200 % monitor is 64 px, whatever the system's own dpi); one with
  // the system arrow, or whose cursor cannot be had at that scale, leaves the class cursor to the
  // system.
  virtual bool OnSetCursor();
  // The user's session is ending. OnQueryEndSession answers whether the toy lets it end (the base
  // does); OnEndSession tells whether it ends now or was called off.
  virtual bool OnQueryEndSession();
  virtual void OnEndSession(bool ending);

  // Registers the class, creates, attaches and shows the window. Called once, after the owner's
  // Create has succeeded.
  bool Create(HINSTANCE instance);

  // Registers through RegisterClassExA where the system offers it, else RegisterClassA.
  static ATOM RegisterWindowClass(const WNDCLASSA& wc);

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  // The object attached to a window of the toy, or null.
  static Window* AttachedTo(HWND window);

  // The pointer moved to client point (x, y). Where the window shows its own cursor and the
  // pointer has come onto a monitor of another scale, it shows the cursor of that scale: under the
  // capture the system asks for no cursor, yet a drag may cross monitors.
  void FollowPointer(int x, int y);

  // Destroys the cursors loaded for the scales; OnDestroy calls it.
  void ReleaseCursors();

  const char* className;  // also the window title; a string constant, not owned
  int width;              // pixels
  int height;             // pixels
  int cursorId;           // class cursor in the program's module; 0 for the system arrow
  Window* owner;          // owner window object, or null; not owned
  bool transparent;       // created with WS_EX_TRANSPARENT
  bool hidden;            // left hidden after creation
  HINSTANCE instance;
  HWND hwnd;
  int exitCode;        // posted with the quit message when the window is destroyed
  DisplayScale scale;  // what the window is drawn at; width and height are at this scale
  // The program's cursor at each step of DisplayScale::kSteps, loaded when the pointer first
  // brings it up, so each size is made once; owned, null until then.
  HCURSOR scaledCursors[DisplayScale::kStepCount];
  int shownCursor;  // the step of the cursor the window showed last; -1 before the first

 private:
  bool ShowCursorAt(POINT pointer);
};
