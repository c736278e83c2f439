#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite:
#   1. the normal build, every test; then the end-to-end game runs in the real
#      window (label e2e), one at a time with nothing else running beside them;
#   2. AddressSanitizer + UndefinedBehaviorSanitizer, every test but the e2e runs
#      (the soak plays the game under the sanitizers instead);
#   3. ThreadSanitizer, the tests labelled "threads";
#   4. each fuzz target for a short while (FUZZ_SECONDS, default 20; 0 skips).
# Without a display it starts its own Xvfb; OpenAL Soft runs on its null backend.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

JOBS=${JOBS:-$(nproc)}
XVFB_PID=
cleanup() { [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null; true; }
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  displayfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
  XVFB_PID=$!
  for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.05; done
  [ -s "$displayfile" ] || { echo "Xvfb did not start"; exit 1; }
  export DISPLAY=":$(cat "$displayfile")"
  rm -f "$displayfile"
fi
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp"

configure() { # dir, extra args...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DQUELBROOK_WERROR=ON "$@" >/dev/null
}

echo "== normal build"
configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$JOBS"
(cd build && ctest --output-on-failure -j "$JOBS" -LE e2e)
# Screenshots of every stage: build/e2e_shots.
(cd build && ctest --output-on-failure -L e2e)

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
configure build-asan -DCMAKE_BUILD_TYPE=Debug -DQUELBROOK_SANITIZE=address,undefined -DQUELBROOK_BUILD_BENCH=OFF
cmake --build build-asan -j "$JOBS"
# llvmpipe's worker threads can upset LeakSanitizer's exit scan; one thread suffices here.
(cd build-asan && LP_NUM_THREADS=0 ctest --output-on-failure -j "$JOBS" -LE e2e)

echo "== ThreadSanitizer (threaded code)"
configure build-tsan -DCMAKE_BUILD_TYPE=Debug -DQUELBROOK_SANITIZE=thread -DQUELBROOK_BUILD_BENCH=OFF
cmake --build build-tsan -j "$JOBS"
(cd build-tsan && ctest --output-on-failure -j "$JOBS" -L threads --no-tests=ignore)

if [ "${FUZZ_SECONDS:-20}" != 0 ]; then
  echo "== fuzz targets, ${FUZZ_SECONDS:-20}s each"
  tools/fuzz.sh "${FUZZ_SECONDS:-20}"
fi
echo "All tests passed."
