# Sourced by tools/setup.sh: the project's Wine prefixes, made without questions and set up with
# as few starts of Wine as can be. A setting the prefix already holds is not written again, and
# Wine's processes of a prefix are ended only after one of its settings has changed. Defines
# functions only.

# kestrow_prepare_prefix DIR [WIDTHxHEIGHT]: a Wine prefix of the project's own, made the first
# time, and exported as WINEPREFIX. With a size it is a test prefix: it gets Wine's virtual
# desktop of that size, and it plays through Wine's ALSA driver whether or not a sound server
# runs, so that the ALSA configuration of the test run (tools/alsa-record.conf) records every
# sound.
kestrow_prepare_prefix() {
  local prefix=$1 desktop=${2:-}
  export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  if [ ! -f "$prefix/system.reg" ]; then
    kestrow_make_prefix "$prefix" || return
  fi
  if [ -n "$desktop" ]; then
    kestrow_write_settings "$prefix" \
      'Software\Wine\Explorer|Desktop|"Default"' \
      "Software\\Wine\\Explorer\\Desktops|Default|\"$desktop\"" \
      'Software\Wine\Drivers|Audio|"alsa"'
  fi
}

# kestrow_make_prefix DIR: Wine's first start in a new prefix, the longest step of a first run (a
# quarter of a minute to a minute). It is made without the X display: with one, Wine starts its
# desktop there for nothing, and takes half as long again. What Wine says is shown only if it
# fails; a prefix left half made (by a failure or Ctrl-C) is removed, so that the next run makes it
# afresh.
kestrow_make_prefix() {
  local prefix=$1 log status=0 making=""
  log=$(mktemp)
  mkdir -p "$prefix"
  # Wine works in the background, so that a Ctrl-C is taken at once, and not only once Wine has
  # done.
  trap '[ -z "$making" ] || { kill "$making" 2>/dev/null; wait "$making"; } || true
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    rm -rf "$prefix" "$log"
    exit 130' INT TERM
  (unset DISPLAY WAYLAND_DISPLAY && WINEPREFIX=$prefix exec wineboot --init) >"$log" 2>&1 &
  making=$!
  wait "$making" || status=$?
  if [ "$status" -eq 0 ]; then
    WINEPREFIX=$prefix wineserver -w >>"$log" 2>&1 || status=$?
  fi
  trap - INT TERM
  if [ "$status" -ne 0 ]; then
    cat "$log" >&2
    echo "Wine could not make its prefix in $prefix (exit code $status)." >&2
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
  fi
  rm -f "$log"
  return "$status"
}

# kestrow_registry_value DIR KEY NAME: the value NAME of the current user's KEY (such as
# 'Control Panel\Desktop') as the prefix DIR holds it, in the notation of a .reg file ("Default",
# dword:00000090); nothing when it holds none. Read from the prefix's user.reg, which Wine writes
# when its server ends, as it does after every change made here.
kestrow_registry_value() {
  local file=$1/user.reg
  [ -f "$file" ] || return 0
  KESTROW_SECTION="[${2//\\/\\\\}]" KESTROW_NAME="\"$3\"=" awk '
    /^\[/ {
      inside = $0 == ENVIRON["KESTROW_SECTION"] || index($0, ENVIRON["KESTROW_SECTION"] " ") == 1
      next
    }
    inside && index($0, ENVIRON["KESTROW_NAME"]) == 1 {
      print substr($0, length(ENVIRON["KESTROW_NAME"]) + 1)
      exit
    }' "$file"
}

# kestrow_write_settings DIR SETTING...: each SETTING is KEY|NAME|VALUE, a value of the current
# user's KEY in the notation of a .reg file. Those the prefix does not hold yet are written in
# one start of Wine, and then the prefix's processes are ended, since a program reads them as it
# starts; with every setting in place nothing is started and nothing written.
kestrow_write_settings() {
  local prefix=$1 setting key name value changes=""
  shift
  for setting in "$@"; do
    IFS='|' read -r key name value <<<"$setting"
    if [ "$(kestrow_registry_value "$prefix" "$key" "$name")" != "$value" ]; then
      changes+=$(printf '\n[HKEY_CURRENT_USER\\%s]\n"%s"=%s\n' "$key" "$name" "$value")$'\n'
    fi
  done
  [ -n "$changes" ] || return 0
  local file log status=0
  file=$(mktemp --suffix=.reg)
  log=$(mktemp)
  printf 'REGEDIT4\n%s' "$changes" >"$file"
  # Wine's own programs take Windows paths; its drive Z: is the whole file system.
  WINEPREFIX=$prefix wine reg import "Z:${file//\//\\}" >"$log" 2>&1 || status=$?
  if [ "$status" -eq 0 ]; then
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    WINEPREFIX=$prefix wineserver -w
  else
    cat "$log" >&2
    echo "Wine could not write the settings of its prefix $prefix (exit code $status)." >&2
  fi
  rm -f "$file" "$log"
  return "$status"
}

# kestrow_prefix_dpi DIR: the dpi that Wine reports to every program of the prefix DIR (its
# LogPixels; 96, Wine's own, when it holds none).
kestrow_prefix_dpi() {
  local value
  value=$(kestrow_registry_value "$1" 'Control Panel\Desktop' LogPixels)
  if [[ $value =~ ^dword:([0-9a-f]{8})$ ]]; then
    echo $((16#${BASH_REMATCH[1]}))
  else
    echo 96
  fi
}

# kestrow_set_dpi DIR DPI: makes DPI the dpi of the prefix DIR (96 is 100 %, 192 is 200 %).
kestrow_set_dpi() {
  kestrow_write_settings "$1" "Control Panel\\Desktop|LogPixels|dword:$(printf %08x "$2")"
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
  kestrow_write_settings "$1" "Software\\Wine\\X11 Driver|Managed|\"$managed\""
}
