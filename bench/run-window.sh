#!/usr/bin/env bash
# A windowed benchmark in one command: builds the named target (bench_frame or
# bench_play; RelWithDebInfo, in build-bench/) and runs it in a 640 x 480
# window; starts its own Xvfb when DISPLAY is unset.
#   bench/run-window.sh bench_frame
set -euo pipefail
cd "$(dirname "$0")/.."
TARGET=${1:?usage: bench/run-window.sh bench_frame|bench_play}
BUILD=${BUILD:-build-bench}
XVFB_PID=
OUT=$(mktemp -d)
cleanup() { [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null; rm -rf "$OUT"; true; }
trap cleanup EXIT
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELBROOK_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target "$TARGET" >/dev/null
if [ -z "${DISPLAY:-}" ]; then
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$OUT/display" 2>/dev/null &
  XVFB_PID=$!
  for _ in $(seq 100); do [ -s "$OUT/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(cat "$OUT/display")"
fi
ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null} "$BUILD/bin/$TARGET"
