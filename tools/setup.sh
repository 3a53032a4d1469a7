# Sourced by tools/play and tools/test: installs on Debian whatever the build and the tests need,
# and provides kestrow_prepare_prefix. Idempotent; takes a moment when everything is there.

KESTROW_PACKAGES=(
  cmake make
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686
  binutils-mingw-w64-x86-64
  wine wine32:i386 wine64
  xvfb xauth xdotool x11-utils imagemagick xserver-xephyr xserver-xorg-core
  xserver-xorg-video-dummy
  libx11-6 libxfixes3
  googletest
  libasound2 libasound2:i386
  sox python3 python3-pil python3-numpy fonts-dejavu-core
  nsis strip-nondeterminism git
)

kestrow_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

kestrow_missing_packages() {
  local package
  for package in "${KESTROW_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$' ||
      echo "$package"
  done
}

kestrow_install_packages() {
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    kestrow_as_root dpkg --add-architecture i386
    kestrow_as_root apt-get update -qq
  fi
  local missing
  missing=$(kestrow_missing_packages)
  [ -z "$missing" ] && return 0
  echo "Installing: $(echo $missing)"
  kestrow_as_root apt-get update -qq
  # shellcheck disable=SC2086
  kestrow_as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends $missing >/dev/null
}

# kestrow_prepare_prefix DIR [WIDTHxHEIGHT]: a Wine prefix of the project's own, made without
# questions. With a size it is a test prefix: it gets Wine's virtual desktop of that size, and it
# plays through Wine's ALSA driver whether or not a sound server runs, so that the ALSA
# configuration of the test run (tools/alsa-record.conf) records every sound.
kestrow_prepare_prefix() {
  local prefix=$1 desktop=${2:-}
  export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$prefix/system.reg" ]; then
    mkdir -p "$prefix"
    wineboot --init >/dev/null 2>&1
    wineserver -w
  fi
  if [ -n "$desktop" ]; then
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$desktop" /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d alsa /f >/dev/null 2>&1
  fi
  # The desktop process started so far has not seen the settings; the next program starts anew.
  wineserver -k 2>/dev/null || true
  wineserver -w
}

# kestrow_set_dpi DIR DPI: the dpi that Wine reports to every program of the prefix DIR (its
# LogPixels, which a program reads when it starts; 96 is 100 %, 192 is 200 %).
kestrow_set_dpi() {
  WINEPREFIX=$1 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$2" /f \
    >/dev/null 2>&1
  WINEPREFIX=$1 wineserver -k 2>/dev/null || true
  WINEPREFIX=$1 wineserver -w
}

# kestrow_match_window_manager DIR: tells Wine of the prefix DIR whether the X display has a
# window manager. Wine hands each top-level window to the window manager, and each time it hides
# one it waits up to 2 s for the manager to have taken it; on a display without one (Xvfb,
# `xvfb-run -a tools/play`) nobody answers, and every window the toy closes waits the full 2 s.
# There Wine is told to keep its windows to itself; a display with a window manager (one that
# says so, as every current one does) gets Wine's default back.
kestrow_match_window_manager() {
  local managed=Y
  if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then managed=N; fi
  WINEPREFIX=$1 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$managed" /f \
    >/dev/null 2>&1
  WINEPREFIX=$1 wineserver -k 2>/dev/null || true
  WINEPREFIX=$1 wineserver -w
}

# kestrow_desktop_dpi: the dpi of the X desktop, from Xft.dpi in its resources (which GNOME and
# KDE set for a scaled desktop), else 96. KESTROW_DPI, when set, chooses it instead.
kestrow_desktop_dpi() {
  if [ -n "${KESTROW_DPI:-}" ]; then echo "$KESTROW_DPI"; return; fi
  local dpi
  dpi=$(xprop -root RESOURCE_MANAGER 2>/dev/null | grep -o 'Xft\.dpi:\\t[0-9.]*' |
    grep -o '[0-9][0-9.]*$' | cut -d. -f1)
  echo "${dpi:-96}"
}

kestrow_install_packages
