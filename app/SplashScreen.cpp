#include "app/SplashScreen.h"

#include "res/resource.h"
#include "window/Desktop.h"
#include "window/ScaledPictures.h"

namespace {

// What the dialog ends with when it is closed rather than dismissed.
constexpr INT_PTR kClosedResult = IDABORT;
// The name of the program, as its taskbar button is titled.
constexpr char kSplashTitle[] = "Kestrow Basketball";
// The system's class of dialog boxes, which the splash is one of.
constexpr char kDialogClass[] = "#32770";

const SplashScreen* AttachedSplash(HWND dialog) {
  return reinterpret_cast<const SplashScreen*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

// The template's own size never shows: the window, border included, takes the picture's size and
// stands in the middle of the screen.
void CentreOnScreen(HWND dialog, const SplashScreen& splash) {
  const int x = GetSystemMetrics(SM_CXSCREEN) / 2 - splash.width / 2;
  const int y = GetSystemMetrics(SM_CYSCREEN) / 2 - splash.height / 2;
  MoveWindow(dialog, x, y, splash.width, splash.height, TRUE);
}

}  // namespace

SplashScreen::SplashScreen(HINSTANCE instance, HWND owner)
    : instance(instance), owner(owner), bitmap(nullptr), width(0), height(0) {}

SplashScreen::~SplashScreen() {
  if (bitmap != nullptr)
    DeleteObject(bitmap);
}

bool SplashScreen::Show() {
  if (bitmap == nullptr) {
    // Drawn at the scale of the primary monitor, in the middle of which it stands.
    bitmap = LoadScaledPicture(instance, IDB_SPLASH, TheDesktop().Scale(0));
    if (bitmap == nullptr)
      return true;  // no picture, no splash: start-up goes on
  }
  BITMAP info;
  if (GetObjectA(bitmap, sizeof info, &info) == 0)
    return true;  // a dialog without the picture's size could not be seen to be dismissed
  width = info.bmWidth;
  height = info.bmHeight;
  // Only a close ends the program; a dialog that could not be made lets start-up go on.
  return DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_SPLASH), owner, SplashDialogProc,
                         reinterpret_cast<LPARAM>(this)) != kClosedResult;
}

HWND SplashScreen::FindShown() {
  return FindWindowA(kDialogClass, kSplashTitle);
}

void SplashScreen::DrawBitmap(HDC hdc) const {
  const HDC memoryDC = CreateCompatibleDC(hdc);
  if (memoryDC == nullptr)
    return;
  const HGDIOBJ previous = SelectObject(memoryDC, bitmap);
  BitBlt(hdc, 0, 0, width, height, memoryDC, 0, 0, SRCCOPY);
  SelectObject(memoryDC, previous);
  DeleteDC(memoryDC);
}

INT_PTR CALLBACK SplashDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
      SetWindowTextA(dialog, kSplashTitle);
      // Without the object there is no picture, and a splash without its picture is skipped.
      if (const SplashScreen* splash = AttachedSplash(dialog))
        CentreOnScreen(dialog, *splash);
      else
        EndDialog(dialog, IDCANCEL);
      return FALSE;
    case WM_ERASEBKGND:
      // The whole picture is drawn as the background; there is no paint of its own. Until the
      // object is attached there is nothing to draw, and the system erases as usual.
      if (const SplashScreen* splash = AttachedSplash(dialog)) {
        splash->DrawBitmap(reinterpret_cast<HDC>(wParam));
        return TRUE;
      }
      return FALSE;
    case WM_COMMAND:
      // Without controls, Enter arrives as IDOK and Esc (or the system close command) as IDCANCEL.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
        EndDialog(dialog, LOWORD(wParam));
      return FALSE;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      EndDialog(dialog, IDOK);
      return FALSE;
    case WM_CLOSE:
      // Handled here, so that the dialog's default processing does not turn it into IDCANCEL,
      // which is Esc's: Esc only dismisses the splash, a close ends the program.
      EndDialog(dialog, kClosedResult);
      return TRUE;
    default:
      return FALSE;
  }
}
