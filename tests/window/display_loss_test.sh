#!/usr/bin/env bash
# The display going away under a running game: starts the real game on an
# Xvfb of its own, lets the loading screen fill the sound slots, stops the X
# server and expects one clear line, a non-zero status that is not a crash
# or an abort, and a working folder holding nothing but what was there
# before (no state file written or left half-way).
# Usage: display_loss_test.sh <game executable>
set -euo pipefail
GAME=$1
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh"
begin_test

start_x
mkdir "$WORK/run"
run_game "$WORK/run" "$GAME"

sleep 2   # the loading screen loads its images and sounds into the framework's slots
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before the display went away"
kill "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null || true
XVFB_PID=

for _ in $(seq 150); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$GAME_PID" 2>/dev/null && fail "the game still runs 15 s after the display went away"
status=0
wait "$GAME_PID" || status=$?
GAME_PID=

# 128 + n is a death by signal n (134: abort, 139: segfault).
[ "$status" != 0 ] || fail "exit status 0: the loss of the display passed for a normal end"
[ "$status" -lt 128 ] || [ "$status" = 255 ] || fail "exit status $status: the game died by a signal"
grep -qx 'Quelbrook: lost the connection to the display' "$WORK/game.log" ||
  fail "no line telling that the display was lost"
if grep -Eq 'AddressSanitizer|runtime error:|malloc|free\(\)|corrupt' "$WORK/game.log"; then
  fail "memory fault while ending"
fi
left=$(ls -A "$WORK/run")
[ -z "$left" ] || fail "files left in the working folder: $left"
echo "display lost: status $status, $(grep -c . "$WORK/game.log") line(s) of output"
