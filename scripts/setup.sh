# Shared set-up of scripts/run and scripts/test: Debian packages (only the missing ones), then
# configure and build into $RASTEX_BUILD_DIR (default: build/ in the checkout).
set -euo pipefail

RASTEX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
RASTEX_BUILD_DIR=${RASTEX_BUILD_DIR:-$RASTEX_ROOT/build}

# Packages to build and run rastex.
RASTEX_BUILD_PACKAGES=(build-essential cmake pkg-config gettext libsdl2-dev libpng-dev libxrandr-dev libxkbcommon-dev
  libwayland-dev wayland-protocols libxpresent-dev libgl-dev libgl1-mesa-dri
  hershey-fonts-data console-setup-linux)
# Packages the tests need on top: test frameworks, a virtual X server and the tools that drive it.
RASTEX_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  xvfb xauth xdotool imagemagick openbox x11-apps x11-utils x11-xkb-utils python3 hwdata
  lintian)
# The layout check of the sources.
RASTEX_TEST_PACKAGES+=(clang-format)
# Several monitors and a screen that changes size: Xwayland on weston, Xephyr, and xrandr.
RASTEX_TEST_PACKAGES+=(weston xwayland xserver-xephyr x11-xserver-utils)
# A GL driver that takes a swap interval and does not keep it: GL on Vulkan's software rasteriser;
# and the GL libraries the tests' own driver is linked with.
RASTEX_TEST_PACKAGES+=(mesa-vulkan-drivers libopengl-dev)
# A compositor with fractional scales (wp_fractional_scale_v1), its own D-Bus and a client for
# its screenshots.
RASTEX_TEST_PACKAGES+=(kwin-wayland dbus-daemon libglib2.0-bin)

rastex_install_missing() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "rastex: installing missing Debian packages: ${missing[*]}" >&2
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

rastex_build() {
  local jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  cmake -S "$RASTEX_ROOT" -B "$RASTEX_BUILD_DIR" "$@" >/dev/null
  cmake --build "$RASTEX_BUILD_DIR" -j "$jobs"
}
