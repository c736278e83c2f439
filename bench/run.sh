#!/usr/bin/env bash
# The sprite benchmark in one command: builds bench_graphics (RelWithDebInfo,
# in build-bench/), then
#   1. the median CPU time of submission per frame and the GL draw calls per
#      frame, module and hand-written batch alternating frame by frame;
#   2. instructions per sprite of the submission with callgrind (3 measured
#      frames after 3 warm-up frames), split into own code, GL driver and libc,
#      and the ratios module / hand-written.
# Usage: bench/run.sh [FRAMES]   (FRAMES for step 1, default 300)
# Starts its own Xvfb when DISPLAY is unset. Needs valgrind and python3.
set -euo pipefail
cd "$(dirname "$0")/.."
FRAMES=${1:-300}
BUILD=${BUILD:-build-bench}
OUT=$(mktemp -d)
XVFB_PID=
cleanup() { [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null; rm -rf "$OUT"; true; }
trap cleanup EXIT

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELBROOK_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target bench_graphics >/dev/null
BIN=$BUILD/bin/bench_graphics

if [ -z "${DISPLAY:-}" ]; then
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$OUT/display" 2>/dev/null &
  XVFB_PID=$!
  for _ in $(seq 100); do [ -s "$OUT/display" ] && break; sleep 0.05; done
  [ -s "$OUT/display" ] || { echo "Xvfb did not start"; exit 1; }
  export DISPLAY=":$(cat "$OUT/display")"
fi

echo "== CPU time of submission per frame (median of $FRAMES frames) and GL draw calls per frame"
"$BIN" --frames "$FRAMES"

echo
echo "== Instructions per sprite of the submission (callgrind)"
printf "%-11s %-7s %8s %8s %8s %8s\n" scene way total own driver libc
sprites_of() { case $1 in mixed1000) echo 1000 ;; *) echo 5000 ;; esac; }
for scene in mixed1000 mixed5000 single5000; do
  for way in module hand; do
    fn=$([ "$way" = module ] && echo MeasuredModuleFrame || echo MeasuredHandFrame)
    valgrind --tool=callgrind --callgrind-out-file="$OUT/$scene.$way.out" --collect-atstart=no \
      --toggle-collect="*${fn}*" "$BIN" --frames 3 --only "$way" --scene "$scene" >/dev/null 2>&1
    read -r total own driver libc < <(python3 bench/callgrind_split.py "$OUT/$scene.$way.out" \
      $(( $(sprites_of "$scene") * 3 )) 2>/dev/null)
    printf "%-11s %-7s %8s %8s %8s %8s\n" "$scene" "$way" "$total" "$own" "$driver" "$libc"
    echo "$total $own" >"$OUT/$scene.$way.sum"
  done
  read -r mt mo <"$OUT/$scene.module.sum"
  read -r ht ho <"$OUT/$scene.hand.sum"
  python3 -c "print('%-11s ratio   total %.3f  own %.2f' % ('$scene', $mt / $ht, $mo / $ho))"
done
