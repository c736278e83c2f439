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
SHOT=$2
begin_test

start_x
start_wm
run_game "$WORK" "$GAME"

size=$(window_size)
[ "$size" = "640x480" ] || fail "window is $size, expected 640x480"

sleep 0.7   # into the loading screen, which lasts about a second before the menu
import -window "$WID" "$SHOT"
# The loading screen is the logo over a plain backdrop: a blank, cleared or
# never-swapped frame has a handful of colours at most, and the middle of
# the window shows the logo, not the backdrop of the corner.
colours=$(convert "$SHOT" -format '%k' info:)
corner=$(convert "$SHOT" -format '%[pixel:p{4,4}]' info:)
middle=$(convert "$SHOT" -format '%[pixel:p{320,240}]' info:)
[ "$colours" -ge 64 ] || fail "the screenshot has $colours colours: no picture drawn"
[ "$middle" != "$corner" ] || fail "the middle of the window is the backdrop colour $corner: no logo"

wmctrl -c Quelbrook
expect_exit_0 "the close request"
echo "window $size, $colours colours, closed with status 0, screenshot $SHOT"
