#!/usr/bin/env bash
# Builds the Debian packages of the game and of the score service
# (quelbrook_<version>_<arch>.deb, quelbrook-scores_<version>_<arch>.deb) in
# a build folder of their own, with Debian's hardening flags, and checks them
# with lintian: any error fails (warnings are printed).
# Usage: tools/package.sh [output folder]   (default: build-package/packages)
# Install with: apt-get install ./<output folder>/quelbrook_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

BUILD=${BUILD:-build-package}
OUT=${1:-$BUILD/packages}
mkdir -p "$OUT"
OUT=$(realpath "$OUT")

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { dpkg-buildflags --get "$1"; }
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DQUELBROOK_BUILD_TESTS=OFF -DQUELBROOK_BUILD_BENCH=OFF -DQUELBROOK_WERROR=ON \
  -DCMAKE_C_FLAGS="$(flags CPPFLAGS) $(flags CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$BUILD" -j "$(nproc)"

rm -f "$OUT"/*.deb
(cd "$BUILD" && cpack -G DEB -B "$OUT" >/dev/null)
rm -rf "$OUT/_CPack_Packages"
echo "== lintian"
lintian --fail-on error --info "$OUT"/*.deb 2>&1 | grep -v '^running with root privileges' || true
lintian --fail-on error "$OUT"/*.deb >/dev/null 2>&1 || { echo "lintian reports errors"; exit 1; }
ls -1 "$OUT"/*.deb
