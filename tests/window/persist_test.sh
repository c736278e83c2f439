#!/usr/bin/env bash
# The settings survive a restart, in a real window under Xvfb, by the mouse
# alone: the music volume is set to 3 on the options screen (SFX stays at its
# default 7), "Back" closes the screen (which saves the state file
# ./.vornixstate in the working folder), F4 ends the program; started again
# in the same folder, the options screen shows Music at 3 and SFX at 7.
# Each volume is read from the screenshot: the "#" among the slider's dots.
# The screenshots stay in <shots>/persist_*.png.
# Usage: persist_test.sh <game executable> <shots folder>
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

# --- Pictures (window pixels; 0.8 of the 800 x 600 virtual screen) -------------
SHOT=
mean() { convert "$SHOT" -crop "$3x$4+$1+$2" +repage -format '%[fx:int(255*mean.r)] %[fx:int(255*mean.g)] %[fx:int(255*mean.b)]' info:; }
pixel() { convert "$SHOT" -format "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info:; }
# As in menu_loop_test.sh: the main list, the options screen as opened from
# the menu ("Back" selected: its red bar and white arrow).
is_main() { read -r r g b < <(mean 400 140 220 120); [ "$b" -lt 50 ] && [ "$r" -gt $((b + 40)) ]; }
is_options() {
  read -r r g b < <(pixel 400 102); [ "$r" -gt 150 ] && [ "$g" -lt 90 ] && [ "$b" -lt 90 ] || return 1
  read -r r g b < <(mean 165 91 30 12); [ "$r" -gt 220 ] && [ "$g" -gt 220 ] && [ "$b" -gt 220 ]
}
wait_for() {  # wait_for <state> <name> [seconds]
  local state=$1 name=$2 seconds=${3:-10}
  SHOT="$SHOTS/persist_$name.png"
  for _ in $(seq $((seconds * 5))); do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting for $name"
    import -window "$WID" "$SHOT"
    "is_$state" && return 0
    sleep 0.2
  done
  fail "no $name screen after $seconds s (see $SHOT)"
}
# The sliders: window x of the "#" in the strip of the row centred at window
# y $1 (SFX 288, Music 381); the dots are 17.6 window pixels apart.
hash_x() {
  convert "$SHOT" -crop 220x37+236+$(($1 - 24)) +repage -fx 'min(r,min(g,b))>0.85' -colorspace gray \
      -filter box -resize 220x1! -depth 8 gray:- | od -An -v -tu1 -w1 |
    awk '{ if ($1 >= 60) { if (!run) s = NR - 1; run++ } else { if (run > best) { best = run; bs = s } run = 0 } }
         END { if (run > best) { best = run; bs = s } if (best >= 8) print 236 + bs + best / 2; else print -1 }'
}
# Music's value minus SFX's, in dots, read from the last screenshot.
music_minus_sfx() {
  awk -v m="$(hash_x 381)" -v s="$(hash_x 288)" 'BEGIN { if (m < 0 || s < 0) { print "none"; exit }
    d = (m - s) / 17.6; printf "%d", d < 0 ? d - 0.5 : d + 0.5 }'
}

# --- Input ---------------------------------------------------------------------------
click() { xdotool mousemove --window "$WID" "$1" "$2"; sleep 0.05; xdotool mousedown 1; sleep 0.15; xdotool mouseup 1; sleep 0.15; }

# --- Launch --------------------------------------------------------------------------------
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
[ -s "$WORK/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$WORK/display")"
export ALSOFT_DRIVERS=null
mkdir "$WORK/home"

launch() {  # the game in the same working folder each time
  (cd "$WORK/home" && exec "$GAME") >"$WORK/game.log" 2>&1 &
  GAME_PID=$!
  WID=
  for _ in $(seq 300); do
    WID=$(xdotool search --onlyvisible --name '^Quelbrook$' 2>/dev/null | head -1) && [ -n "$WID" ] && break
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game exited early"
    sleep 0.1
  done
  [ -n "$WID" ] || fail "no window titled Quelbrook after 30 s"
  wait_for main "$1_main_menu" 15
}
open_options() {
  click 184 384; click 184 384        # "Options": the first click selects, the second opens
  wait_for options "$1_options"
}
quit() {
  xdotool key F4
  for _ in $(seq 50); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
  local status=0
  wait "$GAME_PID" || status=$?
  GAME_PID=
  [ "$status" = 0 ] || fail "exit status $status after F4, expected 0"
}

# --- First run: Music 7 -> 3 ----------------------------------------------------------------
launch first
open_options first
[ "$(music_minus_sfx)" = 0 ] || fail "at the first start Music and SFX differ by $(music_minus_sfx) dots (see $SHOT)"
click 298 381                         # the Music row's fourth dot: selects the row and sets 3
click 320 102; click 320 102          # "Back": selects it, then closes the screen and saves
wait_for main first_main_menu_again
[ -s "$WORK/home/.vornixstate" ] || fail "no state file in the working folder after \"Back\""
quit

# --- Second run: Music still 3 -----------------------------------------------------------------
launch second
open_options second
[ "$(music_minus_sfx)" = -4 ] ||
  fail "after a restart Music stands $(music_minus_sfx) dots from SFX, expected -4 (Music 3, SFX 7; see $SHOT)"
quit
echo "the music volume set in the options survives a restart (state file ./.vornixstate)"
