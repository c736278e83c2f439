#!/usr/bin/env bash
# Starts the real game on its own Xvfb with a window manager, checks its
# window, takes a screenshot of the loading screen and checks that it shows
# a picture (not a blank or single-colour frame), then asks the window to
# close (as the close button does) and expects exit status 0.
# Usage: game_window_test.sh <game executable> <screenshot path>
set -euo pipefail
GAME=$1
SHOT=$2
WORK=$(mktemp -d)
XVFB_PID= WM_PID= GAME_PID=
cleanup() {
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
  true
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" 2>/dev/null &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$WORK/display")"
openbox --sm-disable >/dev/null 2>&1 &
WM_PID=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.05; done

export ALSOFT_DRIVERS=null
(cd "$WORK" && exec "$GAME") >"$WORK/game.log" 2>&1 &
GAME_PID=$!
WID=
for _ in $(seq 300); do
  WID=$(xdotool search --onlyvisible --name '^Quelbrook$' 2>/dev/null | head -1) && [ -n "$WID" ] && break
  kill -0 "$GAME_PID" 2>/dev/null || { echo "game exited early"; cat "$WORK/game.log"; exit 1; }
  sleep 0.1
done
[ -n "$WID" ] || { echo "no window titled Quelbrook after 30 s"; exit 1; }

size=$(xwininfo -id "$WID" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" = "640x480" ] || { echo "window is $size, expected 640x480"; exit 1; }

sleep 0.7   # into the loading screen, which lasts about a second before the menu
import -window "$WID" "$SHOT"
# The loading screen is the logo over a plain backdrop: a blank, cleared or
# never-swapped frame has a handful of colours at most, and the middle of
# the window shows the logo, not the backdrop of the corner.
colours=$(convert "$SHOT" -format '%k' info:)
corner=$(convert "$SHOT" -format '%[pixel:p{4,4}]' info:)
middle=$(convert "$SHOT" -format '%[pixel:p{320,240}]' info:)
[ "$colours" -ge 64 ] || { echo "the screenshot has $colours colours: no picture drawn"; exit 1; }
[ "$middle" != "$corner" ] || { echo "the middle of the window is the backdrop colour $corner: no logo"; exit 1; }

wmctrl -c Quelbrook
status=0
for _ in $(seq 50); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$GAME_PID" 2>/dev/null; then echo "the game did not end on the close request"; exit 1; fi
wait "$GAME_PID" || status=$?
GAME_PID=
[ "$status" = 0 ] || { echo "exit status $status, expected 0"; cat "$WORK/game.log"; exit 1; }
echo "window $size, $colours colours, closed with status 0, screenshot $SHOT"
