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
SHOT_PREFIX=persist_
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh"
begin_test
mkdir -p "$SHOTS"
CLICK_HOLD=0.15

# Music's value minus SFX's, in dots, read from the last screenshot.
music_minus_sfx() {
  local music sfx
  music=$(hash_x "$MUSIC_Y")
  sfx=$(hash_x "$SFX_Y")
  if [ "$music" = -1 ] || [ "$sfx" = -1 ]; then echo none; else dots_between "$sfx" "$music"; fi
}

launch() {  # the game in the same working folder each time
  run_game "$WORK/home" "$GAME"
  wait_for main "$1_main_menu" 15
}
open_options() {
  click 184 384; click 184 384        # "Options": the first click selects, the second opens
  wait_for options "$1_options"
}
quit() {
  xdotool key F4
  expect_exit_0 F4
}

start_x
mkdir "$WORK/home"

# --- First run: Music 7 -> 3 ----------------------------------------------------------------
launch first
open_options first
[ "$(music_minus_sfx)" = 0 ] ||
  fail "at the first start Music and SFX differ by $(music_minus_sfx) dots (see $SHOTS/${SHOT_PREFIX}first_options.png)"
click 298 "$MUSIC_Y"                  # the Music row's fourth dot: selects the row and sets 3
click 320 102; click 320 102          # "Back": selects it, then closes the screen and saves
wait_for main first_main_menu_again
[ -s "$WORK/home/.vornixstate" ] || fail "no state file in the working folder after \"Back\""
quit

# --- Second run: Music still 3 -----------------------------------------------------------------
launch second
open_options second
[ "$(music_minus_sfx)" = -4 ] ||
  fail "after a restart Music stands $(music_minus_sfx) dots from SFX, expected -4 (Music 3, SFX 7; see $SHOTS/${SHOT_PREFIX}second_options.png)"
quit
echo "the music volume set in the options survives a restart (state file ./.vornixstate)"
