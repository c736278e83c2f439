#!/usr/bin/env bash
# The whole loop of the program in a real window under Xvfb, driven by one
# kind of input alone: from launch to the main menu, a Normal game started
# through the difficulty list, a few seconds of play, the pause menu, the
# game quit from it (its banner leads back to the difficulty list), back to
# the main list and "Quit", which must end the program with status 0. Every
# run also opens the options screen from the main menu and from the pause
# menu's cog and leaves it; the mouse and pad runs move a volume slider each
# time (checked in the screenshot) and leave by the "Back" row.
# Each state is recognised from a screenshot before the next input is sent;
# the screenshots are kept as <shots>/menu_<method>_<state>.png.
# Usage: menu_loop_test.sh <game executable> <keys|mouse|pad> <shots folder>
set -euo pipefail
GAME=$1
METHOD=$2
SHOTS=$3
HERE=$(cd "$(dirname "$0")" && pwd)
SHOT_PREFIX=menu_${METHOD}_
# shellcheck source=lib.sh
. "$HERE/lib.sh"
begin_test "$METHOD"
mkdir -p "$SHOTS"

# wait_for_slider <name> <row's window y> <x before> <steps>: screenshots
# until the row's "#" stands <steps> dots from where it was, on the options
# screen; the last is kept as <name>.
wait_for_slider() {
  local name=$1 y=$2 before=$3 steps=$4 x=
  for _ in $(seq 25); do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting for $name"
    shoot
    x=$(hash_x "$y")
    if [ "$(dots_between "$before" "$x")" = "$steps" ] && is_options_any_row; then keep "$name"; return 0; fi
    sleep 0.2
  done
  keep "$name"
  fail "$name: the slider's # is at x $x, expected $steps dots from $before (see $SHOTS/$SHOT_PREFIX$name.png)"
}

# --- Input ---------------------------------------------------------------------
# The fake pad's FIFO is held open by the script (read-write, so opening it
# never waits); each report is written straight to it as linux input_event
# records (16 bytes of time, left 0, then type, code and value, little
# endian) and a SYN_REPORT. No interpreter per event: they start slowly on a
# busy machine.
bytes_le() {  # bytes_le VALUE COUNT: printf escapes of the value's low COUNT bytes
  local v=$1 n=$2 s= b i
  for ((i = 0; i < n; i++)); do printf -v b '\\x%02x' $(((v >> (8 * i)) & 255)); s+=$b; done
  printf %s "$s"
}
declare -A EV=([SYN]=0 [KEY]=1 [ABS]=3)
pad() {  # pad TYPE CODE VALUE ...: one report on the fake pad
  local data=
  while [ $# -ge 3 ]; do
    data+="$(bytes_le 0 16)$(bytes_le "${EV[$1]}" 2)$(bytes_le $(($2)) 2)$(bytes_le "$3" 4)"
    shift 3
  done
  printf "$data$(bytes_le 0 24)" >&5 || fail "the pad's FIFO cannot be written"
}
BTN_B=0x131 BTN_X=0x133 BTN_MODE=0x13c ABS_X=0x00 ABS_Y=0x01
button() { pad KEY "$1" 1; sleep 0.12; pad KEY "$1" 0; sleep 0.15; }
# The left stick pushed one way and let go; the default settings invert
# its y, so a push to +1 reads as up.
stick_up() { pad ABS $ABS_Y 32767; sleep 0.12; pad ABS $ABS_Y 0; sleep 0.15; }
stick_down() { pad ABS $ABS_Y -32768; sleep 0.12; pad ABS $ABS_Y 0; sleep 0.15; }
stick_left() { pad ABS $ABS_X -32768; sleep 0.12; pad ABS $ABS_X 0; sleep 0.15; }
stick_right() { pad ABS $ABS_X 32767; sleep 0.12; pad ABS $ABS_X 0; sleep 0.15; }

# --- Launch -----------------------------------------------------------------------
start_x
GAME_CMD=("$GAME")
if [ "$METHOD" = pad ]; then
  cc -O1 -shared -fPIC -o "$WORK/fakejoy.so" "$HERE/fakejoy.c" -ldl
  mkdir "$WORK/input"
  mkfifo "$WORK/input/event0"
  exec 5<>"$WORK/input/event0"
  export FAKEJOY_DIR="$WORK/input"
  GAME_CMD=(env LD_PRELOAD="$WORK/fakejoy.so" "$GAME")  # the shim under the game alone
  # In the AddressSanitizer build the shim comes before the sanitizer's
  # runtime in the library list; the shim only forwards, so that order is fine.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
fi
run_game "$WORK" "${GAME_CMD[@]}"

wait_for main main_menu 15

# --- The loop ------------------------------------------------------------------------
case $METHOD in
keys)
  key Down Down Return                # "Options"
  wait_for options options
  key Escape
  wait_for main main_menu_again
  key Up Up Return                    # "Start Game"
  wait_for difficulty difficulty_list
  key Return                          # "Normal", selected on arrival
  wait_for new_game play
  xdotool keydown Right; sleep 1; xdotool keyup Right
  key space Down space; sleep 1.5
  key Escape
  wait_for pause pause_menu
  key Down Return                     # the options cog
  wait_for options options_from_pause
  key Return                          # "Back", selected on arrival
  wait_for pause pause_after_options
  key Up Up Return                    # the quit button
  wait_for difficulty difficulty_after_game 15
  key Escape
  wait_for main main_list_before_quit
  key Down Down Down Down Return      # "Quit"
  ;;
mouse)
  click 184 384; click 184 384        # "Options": the first click selects, the second opens
  wait_for options options
  music=$(hash_x $MUSIC_Y)
  click 298 $MUSIC_Y                  # the Music row's fourth dot: selects the row and sets 3
  wait_for_slider options_music_3 $MUSIC_Y "$music" -4
  click 320 102                       # "Back": the first click selects it ...
  click 320 102                       # ... the second closes the screen
  wait_for main main_menu_again
  click 184 320; click 184 320        # "Start Game"
  wait_for difficulty difficulty_list
  click 184 403                       # "Normal"
  wait_for new_game play
  xdotool mousemove --window "$WID" 320 300 mousedown 1; sleep 0.2
  xdotool mousemove --window "$WID" 380 330; sleep 1; xdotool mouseup 1; sleep 1.5
  click 10 10                         # the pause corner
  wait_for pause pause_menu
  sleep 0.5                           # the button column slides in
  click 51 342                        # the options cog
  wait_for options options_from_pause
  sfx=$(hash_x $SFX_Y)
  click 421 $SFX_Y                    # the SFX row's last dot: 10
  wait_for_slider options_sfx_10 $SFX_Y "$sfx" 3
  click 320 102; click 320 102        # "Back"
  wait_for pause pause_after_options
  click 51 138                        # the quit button
  wait_for difficulty difficulty_after_game 15
  click 51 51                         # the back arrow
  wait_for main main_list_before_quit
  click 184 448; click 184 448        # "Quit"
  ;;
pad)
  stick_down; stick_down; button $BTN_B   # "Options"
  wait_for options options
  music=$(hash_x $MUSIC_Y)
  stick_down; stick_down; stick_down  # to "Music"
  stick_right                         # 7 -> 8
  wait_for_slider options_music_8 $MUSIC_Y "$music" 1
  stick_up; stick_up; stick_up; button $BTN_B   # "Back"
  wait_for main main_menu_again
  stick_up; stick_up; button $BTN_B   # "Start Game"
  wait_for difficulty difficulty_list
  button $BTN_B                       # "Normal"
  wait_for new_game play
  pad ABS $ABS_X 32767; sleep 1; pad ABS $ABS_X 0; sleep 1.5
  button $BTN_MODE                    # pause
  wait_for pause pause_menu
  stick_down; button $BTN_B           # from "resume" to the options cog
  wait_for options options_from_pause
  sfx=$(hash_x $SFX_Y)
  stick_down; stick_down              # to "SFX"
  stick_left                          # 7 -> 6
  wait_for_slider options_sfx_6 $SFX_Y "$sfx" -1
  stick_up; stick_up; button $BTN_B   # "Back"
  wait_for pause pause_after_options
  stick_up; stick_up; button $BTN_B   # the quit button
  wait_for difficulty difficulty_after_game 15
  button $BTN_X                       # back
  wait_for main main_list_before_quit
  stick_down; stick_down; stick_down; stick_down
  pad KEY $BTN_B 1                    # "Quit": the program ends on the press
  ;;
*) fail "unknown input method" ;;
esac

# --- The end -----------------------------------------------------------------------------
expect_exit_0 '"Quit"'
echo "$METHOD: menu, options, difficulty list, play, pause, options, quit game, quit program (status 0); screenshots in $SHOTS"
