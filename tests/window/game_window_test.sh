#!/usr/bin/env bash
# Starts the real game on its own Xvfb with a window manager, checks its
# window, takes a screenshot of the loading screen and checks that it shows
# a picture (not a blank or single-colour frame), then asks the window to
# close (as the close button does) and expects exit status 0.
# Usage: game_window_test.sh <game executable> <screenshot path>
set -euo pipefail
GAME=$1
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh"
OUT=$2
begin_test

start_x
start_wm
run_game "$WORK" "$GAME"

size=$(window_size)
[ "$size" = "640x480" ] || fail "window is $size, expected 640x480"

# The loading screen is the logo over a plain backdrop: a blank, cleared or
# never-swapped frame has a handful of colours at most, and the middle of
# the window shows the logo, not the backdrop of the corner. Its first frames
# come later on a loaded machine, so screenshots are taken until one shows
# it (the main menu, should loading already be over, does not count).
loading_shown() {
  colours=$(convert "$SHOT" -format '%k' info:)
  corner=$(convert "$SHOT" -format '%[pixel:p{4,4}]' info:)
  middle=$(convert "$SHOT" -format '%[pixel:p{320,240}]' info:)
  [ "$colours" -ge 64 ] && [ "$middle" != "$corner" ] && ! is_main
}
end=$((SECONDS + 30))
until shoot && loading_shown; do
  if [ $SECONDS -gt $end ]; then
    convert "$SHOT" "$OUT"
    [ "$colours" -ge 64 ] || fail "the screenshot has $colours colours: no picture drawn"
    [ "$middle" != "$corner" ] || fail "the middle of the window is the backdrop colour $corner: no logo"
    fail "the main menu came up without a loading screen being seen"
  fi
  sleep 0.1
done
convert "$SHOT" "$OUT"

wmctrl -c Quelbrook
expect_exit_0 "the close request"
echo "window $size, $colours colours, closed with status 0, screenshot $OUT"
