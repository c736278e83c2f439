#!/usr/bin/env bash
# The sprite benchmark in one command: builds bench_graphics (RelWithDebInfo,
# in build-bench/), then
#   1. the median CPU time of submission per frame and the GL draw calls per
#      frame, module and hand-written batch alternating frame by frame;
#   2. the same beside SDL2's renderer and SFML's sprites (bench_sdl2,
#      bench_sfml: separate processes, alternating rounds, medians);
#   3. instructions per sprite of the submission with callgrind (3 measured
#      frames after 3 warm-up frames), split into own code, GL driver and libc,
#      and the ratios module / hand-written, module / SDL2, module / SFML.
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
cmake --build "$BUILD" --target bench_graphics bench_sdl2 bench_sfml >/dev/null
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

# SDL2 and SFML run in their own processes: three rounds, alternating with the
# module, each printing the median of its frames; the table shows the median
# of the rounds per scene and way.
echo
echo "== CPU time of submission per frame beside SDL2 and SFML (3 alternating rounds of $FRAMES frames)"
for round in 1 2 3; do
  "$BIN" --frames "$FRAMES" --only module | tail -n +2
  "$BUILD/bin/bench_sdl2" --frames "$FRAMES" | tail -n +2
  "$BUILD/bin/bench_sfml" --frames "$FRAMES" 2>/dev/null | tail -n +2
done | python3 -c '
import sys, statistics
rows = {}
for line in sys.stdin:
    f = line.split()
    rows.setdefault((f[0], f[1], f[2]), []).append(float(f[3]))
print("%-11s %7s  %-7s %12s" % ("scene", "sprites", "way", "cpu ms/frame"))
for (scene, n, way), v in rows.items():
    print("%-11s %7s  %-7s %12.3f" % (scene, n, way, statistics.median(v)))'

echo
echo "== Instructions per sprite of the submission (callgrind)"
printf "%-11s %-7s %8s %8s %8s %8s\n" scene way total own driver libc
sprites_of() { case $1 in mixed1000) echo 1000 ;; *) echo 5000 ;; esac; }
for scene in mixed1000 mixed5000 single5000; do
  for way in module hand sdl2 sfml; do
    case $way in
      module) fn=MeasuredModuleFrame; cmd=("$BIN" --only module) ;;
      hand) fn=MeasuredHandFrame; cmd=("$BIN" --only hand) ;;
      sdl2) fn=MeasuredSdlFrame; cmd=("$BUILD/bin/bench_sdl2") ;;
      sfml) fn=MeasuredSfmlFrame; cmd=("$BUILD/bin/bench_sfml") ;;
    esac
    valgrind --tool=callgrind --callgrind-out-file="$OUT/$scene.$way.out" --collect-atstart=no \
      --toggle-collect="*${fn}*" "${cmd[@]}" --frames 3 --scene "$scene" >/dev/null 2>&1
    read -r total own driver libc < <(python3 bench/callgrind_split.py "$OUT/$scene.$way.out" \
      $(( $(sprites_of "$scene") * 3 )) 2>/dev/null)
    printf "%-11s %-7s %8s %8s %8s %8s\n" "$scene" "$way" "$total" "$own" "$driver" "$libc"
    echo "$total $own" >"$OUT/$scene.$way.sum"
  done
  read -r mt mo <"$OUT/$scene.module.sum"
  read -r ht ho <"$OUT/$scene.hand.sum"
  python3 -c "print('%-11s ratio   total %.3f  own %.2f' % ('$scene', $mt / $ht, $mo / $ho))"
  for other in sdl2 sfml; do
    read -r ot oo <"$OUT/$scene.$other.sum"
    python3 -c "print('%-11s module / $other: total %.3f  own %.2f' % ('$scene', $mt / $ot, $mo / $oo))"
  done
done
