#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the test suite need.
# Only packages that are missing are installed; sudo is used when not root.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libglfw3-dev libgl1-mesa-dev libgl1-mesa-dri libopenal-dev libstb-dev
  libvorbis-dev fonts-cherrybomb
  libgtest-dev libgmock-dev libbenchmark-dev valgrind libsdl2-dev libsfml-dev
  xvfb xauth xdotool x11-utils imagemagick openbox wmctrl
  sox libsox-fmt-base vorbis-tools python3
  libcpp-httplib-dev libsqlite3-dev sqlite3 libpq-dev postgresql curl
  desktop-file-utils appstream lintian dpkg-dev fakeroot file
  wrk nginx-light  # bench/score_service only
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=
[ "$(id -u)" -ne 0 ] && SUDO=sudo
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
