#!/usr/bin/env bash
# The options screen's switches act on the real program, set through the
# menus by injected input only, in a real window under Xvfb (1024 x 768, no
# window manager) with OpenAL Soft writing what it plays to a wave file:
#  - "Framerate [F1]" on shows the rate line at the lower left, off hides it;
#  - "Fullscreen [F11]" (by the action key, and by a click now that the row
#    is selected) and the F11 key turn the window into the screen's size and
#    back into 640 x 480;
#  - "Music" at 10 plays the tune of a started game clearly, at 0 silently
#    (the level of the last seconds of play in the capture, with sox).
# The screenshots stay in <shots>/options_act_*.png.
# Usage: options_act_test.sh <game executable> <shots folder>
set -euo pipefail
GAME=$1
SHOTS=$2
SHOT_PREFIX=options_act_
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh"
begin_test
mkdir -p "$SHOTS"
KEY_HOLD=0.2  # long enough for an update to see each press on a busy machine

# The rate line ("Update 60 - Render ..." at half size, white) sits at
# virtual (16, jscrh - 32): these are the white pixels of its strip, where
# the options screen otherwise shows only its dim backdrop.
rate_line_pixels() {
  convert "$SHOT" -crop 300x20+8+456 +repage -fx 'min(r,min(g,b))>0.85' -format '%[fx:int(mean*w*h)]' info:
}
is_rate_line_on() { [ "$(rate_line_pixels)" -gt 150 ]; }
is_rate_line_off() { [ "$(rate_line_pixels)" -lt 20 ]; }
# wait_for_size WxH what: the window (the full-screen flip may make a new
# one) reaches the size.
wait_for_size() {
  local size=
  for _ in $(seq 50); do
    find_game_window
    size=$(window_size)
    [ "$size" = "$1" ] && return 0
    sleep 0.1
  done
  fail "$2: the window is $size, expected $1"
}

start_x
unset ALSOFT_DRIVERS

# launch <name>: the game in its own working folder (its own state file),
# OpenAL Soft writing the mix to <work>/<name>.wav; waits for the main menu.
launch() {
  mkdir "$WORK/$1"
  printf '[general]\ndrivers = wave\n[wave]\nfile = %s\n' "$WORK/$1.wav" >"$WORK/$1.conf"
  run_game "$WORK/$1" env ALSOFT_CONF="$WORK/$1.conf" "$GAME"
  wait_for main "$1_main_menu" 15
}
# quit_game: F4 ends the program with status 0.
quit_game() {
  key F4
  expect_exit_0 F4
}
# play_level <wav>: RMS level of the last 2 s but half a second of the
# capture (44100 Hz stereo 32-bit float; the header may be left unfinished).
play_level() {
  local size start
  size=$(stat -c %s "$1")
  start=$(awk -v s="$size" 'BEGIN { printf "%.2f", s / 352800 - 2.5 }')
  sox -V1 "$1" -n trim "$start" 2 remix 1 stat 2>&1 | awk '/RMS +amplitude/ { print $3 }'
}
# start_game: "Start Game", "Normal", a few seconds of the tune.
start_game() {
  key Up Up Return
  wait_for difficulty "$1_difficulty"
  key Return
  wait_for new_game "$1_play"
  sleep 3.5
}

# --- Run 1: the frame-rate line, full screen, music at 10 ------------------------------------
launch loud
key Down Down Return                 # "Options"
wait_for options options
key Down Down Down Down Down Down Down   # to "Framerate [F1]", the last row
sleep 0.5
shoot framerate_off
is_rate_line_off ||
  fail "a rate line before the switch is on ($(rate_line_pixels) white pixels, see $SHOTS/${SHOT_PREFIX}framerate_off.png)"
key Return
wait_for rate_line_on framerate_on 5
key Return
wait_for rate_line_off framerate_off_again 5

key Up Up Up Up Up Up                # to "Fullscreen [F11]"
key Return
wait_for_size 1024x768 "the Fullscreen row by the action key"
shoot fullscreen
key F11
wait_for_size 640x480 "F11"
# Leave and open the options again: the list settles with the row, still
# selected, at virtual y 244; a click on it flips.
key Escape
wait_for main main_menu_windowed
key Return
sleep 1
shoot options_again
is_options_any_row || fail "no options screen (see $SHOTS/${SHOT_PREFIX}options_again.png)"
click 320 195
wait_for_size 1024x768 "a click on the selected Fullscreen row"
key F11
wait_for_size 640x480 "F11 again"
shoot windowed_again

key Down Down Right Right Right      # "Music": 7 -> 10
key Escape
wait_for main loud_main_menu_again
start_game loud
quit_game
loud=$(play_level "$WORK/loud.wav")

# --- Run 2: music at 0 --------------------------------------------------------------------
launch quiet
key Down Down Return                 # "Options"
wait_for options quiet_options
key Down Down Down Return            # "Music": the action key jumps 7 -> 0
key Escape
wait_for main quiet_main_menu_again
start_game quiet
quit_game
quiet=$(play_level "$WORK/quiet.wav")

echo "music at 10: RMS $loud; at 0: RMS $quiet"
awk -v l="$loud" -v q="$quiet" 'BEGIN { exit !(l > 0.01 && q < 0.0005) }' ||
  fail "music at 10 should be clearly heard (RMS above 0.01) and at 0 silent (below 0.0005)"
echo "options act: frame-rate line on and off, full screen by the row, a click and F11 and back, music 10 versus 0"
