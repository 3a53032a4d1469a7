# Sourced by tools/play, tools/test and the other tools: installs on Debian whatever the build and
# the tests need, and provides the Wine prefixes' functions (tools/prefix.sh). Idempotent; when
# everything is there it takes one look at dpkg's database.

source "$(dirname "${BASH_SOURCE[0]}")/prefix.sh"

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

# True when every package is installed: one question to dpkg for all of them (one for each takes
# most of a second in all).
kestrow_packages_installed() {
  local statuses
  statuses=$(dpkg-query -W -f='${db:Status-Abbrev}\n' "${KESTROW_PACKAGES[@]}" 2>/dev/null) ||
    return 1
  ! grep -qv '^ii' <<<"$statuses"
}

kestrow_install_packages() {
  kestrow_packages_installed && return 0
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "Adding Debian's i386 architecture, for Wine's 32-bit part ..."
    kestrow_as_root dpkg --add-architecture i386
    kestrow_as_root apt-get update -qq
  fi
  local missing
  missing=$(kestrow_missing_packages)
  [ -z "$missing" ] && return 0
  echo "Installing the Debian packages the build and the tests need (the first run only):"
  echo "  $(echo $missing) ..."
  kestrow_as_root apt-get update -qq
  # shellcheck disable=SC2086
  kestrow_as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends $missing >/dev/null
}

kestrow_install_packages
