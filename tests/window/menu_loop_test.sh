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
fail() { echo "FAIL ($METHOD): $*"; [ -f "$WORK/game.log" ] && cat "$WORK/game.log"; exit 1; }

# --- Pictures ------------------------------------------------------------------
# Mean colour "r g b" (0..255) of a box of the last screenshot, and one pixel.
mean() { convert "$SHOT" -crop "$3x$4+$1+$2" +repage -format '%[fx:int(255*mean.r)] %[fx:int(255*mean.g)] %[fx:int(255*mean.b)]' info:; }
pixel() { convert "$SHOT" -format "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info:; }
# The screens, told apart by what only they show (window pixels of 640 x 480):
# main list: the two panels cover the screen, so the upper right is the
#   brown panel over the artwork (little blue);
# difficulty list: the panels are out (meadow and sky at the upper right)
#   and the scoreboard's dark green slate stands right of the list;
# options: the selected "Back" row's red bar near the top (where the list
#   settles when opened from the menu) with the white arrow in its icon box
#   (the backdrop's colour cycles, and is black under the pause menu);
# play: the face-down cards, blue, in the middle;
# pause menu: a black screen but for the red quit button at the left.
is_main() { read -r r g b < <(mean 400 140 220 120); [ "$b" -lt 50 ] && [ "$r" -gt $((b + 40)) ]; }
is_difficulty() {
  read -r r g b < <(mean 400 140 220 120); [ "$g" -gt 120 ] && [ "$b" -gt 60 ] || return 1
  read -r r g b < <(pixel 540 340); [ "$g" -gt $((r + 25)) ] && [ "$g" -lt 140 ] && [ "$b" -lt "$g" ]
}
is_options() {
  read -r r g b < <(pixel 400 102); [ "$r" -gt 150 ] && [ "$g" -lt 90 ] && [ "$b" -lt 90 ] || return 1
  has_back_arrow
}
has_back_arrow() { read -r r g b < <(mean 165 91 30 12); [ "$r" -gt 220 ] && [ "$g" -gt 220 ] && [ "$b" -gt 220 ]; }
is_play() { read -r r g b < <(mean 110 45 90 90); [ "$b" -gt $((r + 50)) ]; }
is_pause() {
  read -r r g b < <(mean 200 0 440 480); [ $((r + g + b)) -lt 150 ] || return 1
  read -r r g b < <(mean 22 110 56 56); [ "$r" -gt 150 ] && [ "$r" -gt $((g + 60)) ]
}
# Takes screenshots until the screen is `state` (at most `seconds`); keeps
# the last as menu_<method>_<name>.png.
SHOT=
wait_for() {
  local state=$1 name=$2 seconds=${3:-10}
  SHOT="$SHOTS/menu_${METHOD}_$name.png"
  for _ in $(seq $((seconds * 5))); do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting for $name"
    import -window "$WID" "$SHOT"
    "is_$state" && return 0
    sleep 0.2
  done
  fail "no $name screen after $seconds s (see $SHOT)"
}

# The volume sliders of the options screen (list as opened from the menu):
# the "#" marks the value among eleven dots 22 virtual units (17.6 window
# pixels) apart. hash_x <row's window y> prints the window x of the centre
# of the widest run of white columns in the row's slider strip: the "#".
SFX_Y=288 MUSIC_Y=381 DOT=17.6
hash_x() {
  convert "$SHOT" -crop 220x37+236+$(($1 - 24)) +repage -fx 'min(r,min(g,b))>0.85' -colorspace gray \
      -filter box -resize 220x1! -depth 8 gray:- | od -An -v -tu1 -w1 |
    awk '{ if ($1 >= 60) { if (!run) s = NR - 1; run++ } else { if (run > best) { best = run; bs = s } run = 0 } }
         END { if (run > best) { best = run; bs = s } if (best >= 8) print 236 + bs + best / 2; else print -1 }'
}
# wait_for_slider <name> <row's window y> <x before> <steps>: screenshots
# until the row's "#" stands <steps> dots from where it was.
wait_for_slider() {
  local name=$1 y=$2 before=$3 steps=$4 x=
  SHOT="$SHOTS/menu_${METHOD}_$name.png"
  for _ in $(seq 25); do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting for $name"
    import -window "$WID" "$SHOT"
    x=$(hash_x "$y")
    [ "$(awk -v a="$before" -v b="$x" -v d=$DOT 'BEGIN { s = (b - a) / d; printf "%d", s < 0 ? s - 0.5 : s + 0.5 }')" = "$steps" ] &&
      has_back_arrow && return 0
    sleep 0.2
  done
  fail "$name: the slider's # is at x $x, expected $steps dots from $before (see $SHOT)"
}

# --- Input ---------------------------------------------------------------------
# Each press is held across several updates, then released.
key() { for k in "$@"; do xdotool keydown "$k"; sleep 0.1; xdotool keyup "$k"; sleep 0.15; done; }
# Window pixels are 0.8 of the 800 x 600 virtual screen.
click() { xdotool mousemove --window "$WID" "$1" "$2"; sleep 0.05; xdotool mousedown 1; sleep 0.1; xdotool mouseup 1; sleep 0.15; }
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
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
[ -s "$WORK/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$WORK/display")"
export ALSOFT_DRIVERS=null
if [ "$METHOD" = pad ]; then
  cc -O1 -shared -fPIC -o "$WORK/fakejoy.so" "$HERE/fakejoy.c" -ldl
  mkdir "$WORK/input"
  mkfifo "$WORK/input/event0"
  exec 5<>"$WORK/input/event0"
  export FAKEJOY_DIR="$WORK/input" LD_PRELOAD="$WORK/fakejoy.so"
  # In the AddressSanitizer build the shim comes before the sanitizer's
  # runtime in the library list; the shim only forwards, so that order is fine.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
fi
(cd "$WORK" && exec "$GAME") >"$WORK/game.log" 2>&1 &
GAME_PID=$!
unset LD_PRELOAD
WID=
for _ in $(seq 300); do
  WID=$(xdotool search --onlyvisible --name '^Quelbrook$' 2>/dev/null | head -1) && [ -n "$WID" ] && break
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game exited early"
  sleep 0.1
done
[ -n "$WID" ] || fail "no window titled Quelbrook after 30 s"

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
  wait_for play play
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
  wait_for play play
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
  wait_for play play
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
for _ in $(seq 50); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$GAME_PID" 2>/dev/null && fail "the game is still running after \"Quit\""
status=0
wait "$GAME_PID" || status=$?
GAME_PID=
[ "$status" = 0 ] || fail "exit status $status, expected 0"
echo "$METHOD: menu, options, difficulty list, play, pause, options, quit game, quit program (status 0); screenshots in $SHOTS"
