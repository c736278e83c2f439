#!/usr/bin/env bash
# The two overlays of the main menu that the loop test does not open, in a
# real window under Xvfb, by keys: the name-entry screen (a letter stepped
# up in the first box, then Enter finishes, which saves the state file) and
# the credits (any button leaves). Each screen is recognised from its
# screenshot before the next key; the screenshots are kept as
# <shots>/overlay_<state>.png. The program must end with status 0 by "Quit".
# Usage: overlays_test.sh <game executable> <shots folder>
set -euo pipefail
GAME=$1
SHOTS=$2
WORK=$(mktemp -d)
XVFB_PID= GAME_PID=
cleanup() {  # each step whatever the one before did (the game may be gone already)
  set +e
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  rm -rf "$WORK"
  true
}
trap cleanup EXIT
trap 'exit 1' INT TERM
mkdir -p "$SHOTS"
fail() { echo "FAIL: $*"; [ -f "$WORK/game.log" ] && cat "$WORK/game.log"; exit 1; }

# --- Pictures ------------------------------------------------------------------
mean() { convert "$SHOT" -crop "$3x$4+$1+$2" +repage -format '%[fx:int(255*mean.r)] %[fx:int(255*mean.g)] %[fx:int(255*mean.b)]' info:; }
# Window pixels are 0.8 of the 800 x 600 virtual screen.
# main list: the brown panel over the artwork at the upper right (little blue);
is_main() { read -r r g b < <(mean 400 140 220 120); [ "$b" -lt 50 ] && [ "$r" -gt $((b + 40)) ]; }
# name entry: the cursor box (box 0, lifted) is green and the empty box 6
#   orange, both see-through over the cycling backdrop: compared with each
#   other, the backdrop's share cancels out (left of box 0's letter; box 6);
is_name_entry() {
  read -r rc gc bc < <(mean 154 217 5 18)
  read -r ro go bo < <(mean 310 231 15 15)
  [ "$gc" -gt $((go + 30)) ] && [ "$bc" -gt "$bo" ] && [ "$ro" -gt "$rc" ]
}
# credits: the game's corner icon at the upper left, its blue card opaque
#   over the backdrop.
is_credits() { read -r r g b < <(mean 40 115 30 14); [ "$b" -gt 140 ] && [ "$b" -gt $((r + 60)) ]; }
SHOT=
wait_for() {
  local state=$1 name=$2 seconds=${3:-10}
  SHOT="$SHOTS/overlay_$name.png"
  for _ in $(seq $((seconds * 5))); do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting for $name"
    import -window "$WID" "$SHOT"
    "is_$state" && return 0
    sleep 0.2
  done
  fail "no $name screen after $seconds s (see $SHOT)"
}
key() { for k in "$@"; do xdotool keydown "$k"; sleep 0.1; xdotool keyup "$k"; sleep 0.15; done; }

# --- Launch -----------------------------------------------------------------------
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
[ -s "$WORK/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$WORK/display")"
export ALSOFT_DRIVERS=null
(cd "$WORK" && exec "$GAME") >"$WORK/game.log" 2>&1 &
GAME_PID=$!
WID=
for _ in $(seq 300); do
  WID=$(xdotool search --onlyvisible --name '^Quelbrook$' 2>/dev/null | head -1) && [ -n "$WID" ] && break
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game exited early"
  sleep 0.1
done
[ -n "$WID" ] || fail "no window titled Quelbrook after 30 s"
wait_for main main_menu 15

# --- Name entry -----------------------------------------------------------------------
key Down Return                       # the name row
wait_for name_entry name_entry
key Up                                # the first letter steps up
sleep 0.3
SHOT="$SHOTS/overlay_name_entry_stepped.png"
import -window "$WID" "$SHOT"
[ -e "$WORK/.vornixstate" ] && fail "the state file was written before the name was finished"
key Return                            # finishes and saves
wait_for main main_menu_after_name
[ -s "$WORK/.vornixstate" ] || fail "finishing the name did not save the state file"

# --- Credits -----------------------------------------------------------------------------
key Down Down Return                  # from the name row to "Credits"
wait_for credits credits
sleep 2
SHOT="$SHOTS/overlay_credits_later.png"
import -window "$WID" "$SHOT"
is_credits || fail "the credits closed by themselves (see $SHOT)"
key x                                 # button 2 leaves
wait_for main main_menu_after_credits

# --- The end -------------------------------------------------------------------------------
key Down Return                       # "Quit"
for _ in $(seq 50); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$GAME_PID" 2>/dev/null && fail "the game is still running after \"Quit\""
status=0
wait "$GAME_PID" || status=$?
GAME_PID=
[ "$status" = 0 ] || fail "exit status $status, expected 0"
echo "name entry (stepped, finished, saved), credits (shown, left), quit (status 0); screenshots in $SHOTS"
