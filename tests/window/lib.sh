# Helpers for the real-window test scripts, sourced by them: an X server of
# their own, the game's window, screenshots and their colours, key presses
# and clicks. Window pixels are 0.8 of the 800 x 600 virtual screen.
# The sourcing script sets WORK (a scratch folder), SHOTS (where screenshots
# are kept), SHOT_PREFIX (the screenshots' name prefix) and defines fail;
# begin_test does the first and the last for it.

XVFB_PID= GAME_PID= WID= SHOT=

# Starts Xvfb on a free display (it picks the number) and exports DISPLAY.
# The display must answer: a server of another test that is being stopped
# on the same number can remove the new one's socket file as it goes, so a
# server nobody can reach is replaced (three tries).
start_x() {
  local try
  export ALSOFT_DRIVERS=null
  for try in 1 2 3; do
    rm -f "$WORK/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
    if [ -s "$WORK/display" ]; then
      export DISPLAY=":$(cat "$WORK/display")"
      for _ in 1 2 3 4 5; do
        xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        sleep 0.1
      done
    fi
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  done
  fail "Xvfb did not start"
}

# Waits for the window of the process GAME_PID (30 s at most) into WID.
find_window() {
  WID=
  for _ in $(seq 300); do
    WID=$(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | head -1) && [ -n "$WID" ] && break
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game exited early"
    sleep 0.1
  done
  [ -n "$WID" ] || fail "no game window after 30 s"
}

# --- Pictures ------------------------------------------------------------------
# Mean colour "r g b" (0..255) of a box x y w h of the last screenshot, and one pixel.
mean() { convert "$SHOT" -crop "$3x$4+$1+$2" +repage -format '%[fx:int(255*mean.r)] %[fx:int(255*mean.g)] %[fx:int(255*mean.b)]' info:; }
pixel() { convert "$SHOT" -format "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info:; }
# crop <file> x y w h: a box of the last screenshot kept as a picture.
crop() { convert "$SHOT" -crop "$4x$5+$2+$3" +repage "$1"; }
# differ <a> <b>: the root mean square difference (0..1) of two pictures of one size.
differ() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'; }
# above <a> <b>: a > b for decimal numbers.
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
# The screens, told apart by what only they show:
# main list: the two panels cover the screen, so the upper right is the
#   brown panel over the artwork (little blue);
is_main() { local r g b; read -r r g b < <(mean 400 140 220 120); [ "$b" -lt 50 ] && [ "$r" -gt $((b + 40)) ]; }
# difficulty list: the panels are out (meadow and sky at the upper right)
#   and the scoreboard's dark green slate stands right of the list;
is_difficulty() {
  local r g b
  read -r r g b < <(mean 400 140 220 120); [ "$g" -gt 120 ] && [ "$b" -gt 60 ] || return 1
  read -r r g b < <(pixel 540 340); [ "$g" -gt $((r + 25)) ] && [ "$g" -lt 140 ] && [ "$b" -lt "$g" ]
}
# options: the selected "Back" row's red bar near the top with the white
#   arrow in its icon box (the backdrop's colour cycles);
is_options() {
  local r g b
  read -r r g b < <(pixel 400 102); [ "$r" -gt 150 ] && [ "$g" -lt 90 ] && [ "$b" -lt 90 ] || return 1
  read -r r g b < <(mean 165 91 30 12); [ "$r" -gt 220 ] && [ "$g" -gt 220 ] && [ "$b" -gt 220 ]
}
# play: the board of cards, mostly blue backs (a pair or two may be gone);
is_play() { local r g b; read -r r g b < <(mean 100 40 440 440); [ "$b" -gt $((r + 30)) ]; }
# pause menu: a black screen but for the red quit button at the left;
is_pause() {
  local r g b
  read -r r g b < <(mean 200 0 440 480); [ $((r + g + b)) -lt 150 ] || return 1
  read -r r g b < <(mean 22 110 56 56); [ "$r" -gt 150 ] && [ "$r" -gt $((g + 60)) ]
}
# name entry: the cursor box (box 0, lifted) is green and the empty box 6
#   orange, both see-through over the cycling backdrop;
is_name_entry() {
  local rc gc bc ro go bo
  read -r rc gc bc < <(mean 154 217 5 18)
  read -r ro go bo < <(mean 310 231 15 15)
  [ "$gc" -gt $((go + 30)) ] && [ "$bc" -gt "$bo" ] && [ "$ro" -gt "$rc" ]
}
# credits: the game's corner icon at the upper left, its blue card opaque.
is_credits() { local r g b; read -r r g b < <(mean 40 115 30 14); [ "$b" -gt 140 ] && [ "$b" -gt $((r + 60)) ]; }
# options with any row selected: the white arrow in the "Back" row's icon box;
is_options_any_row() { local r g b; read -r r g b < <(mean 165 91 30 12); [ "$r" -gt 220 ] && [ "$g" -gt 220 ] && [ "$b" -gt 220 ]; }
# a game just begun: the board's top-left card face down (blue).
is_new_game() { local r g b; read -r r g b < <(mean 110 45 90 90); [ "$b" -gt $((r + 50)) ]; }

# The volume sliders of the options screen (the list as opened from the
# menu): the "#" marks the value among eleven dots 22 virtual units (DOT
# window pixels) apart, on the rows centred at window y SFX_Y and MUSIC_Y.
SFX_Y=288 MUSIC_Y=381 DOT=17.6
# hash_x <row's window y>: the window x of the centre of the widest run of
# white columns in the row's slider strip (the "#"), -1 if there is none.
hash_x() {
  convert "$SHOT" -crop 220x37+236+$(($1 - 24)) +repage -fx 'min(r,min(g,b))>0.85' -colorspace gray \
      -filter box -resize 220x1! -depth 8 gray:- | od -An -v -tu1 -w1 |
    awk '{ if ($1 >= 60) { if (!run) s = NR - 1; run++ } else { if (run > best) { best = run; bs = s } run = 0 } }
         END { if (run > best) { best = run; bs = s } if (best >= 8) print 236 + bs + best / 2; else print -1 }'
}
# dots_between <x> <x'>: how many dots x' stands right of x (negative: left), rounded.
dots_between() { awk -v a="$1" -v b="$2" -v d=$DOT 'BEGIN { s = (b - a) / d; printf "%d", s < 0 ? s - 0.5 : s + 0.5 }'; }

# shoot [name]: a screenshot of the window into $WORK/shot.miff (quick to
# write and read), made the last one (SHOT); with a name it is also kept as
# <shots>/<prefix><name>.png, written in the background.
KEEP_N=0 KEEP_PIDS=()
shoot() {
  SHOT=$WORK/shot.miff
  import -silent -window "$WID" "$SHOT"
  [ $# -eq 0 ] || keep "$1"
}
keep() {
  KEEP_N=$((KEEP_N + 1))
  cp "$SHOT" "$WORK/keep_$KEEP_N.miff"
  (convert "$WORK/keep_$KEEP_N.miff" "$SHOTS/$SHOT_PREFIX$1.png"; rm -f "$WORK/keep_$KEEP_N.miff") &
  KEEP_PIDS+=($!)
}
# Waits for the screenshots still being written (before WORK goes).
kept() { [ ${#KEEP_PIDS[@]} -eq 0 ] || wait "${KEEP_PIDS[@]}" 2>/dev/null; KEEP_PIDS=(); }
# wait_for <state> <name> [seconds]: screenshots until the screen is <state>;
# the last is kept as <name>.
wait_for() {
  local state=$1 name=$2 seconds=${3:-10} end
  end=$((SECONDS + seconds))
  while [ $SECONDS -le $end ]; do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting for $name"
    shoot
    if "is_$state"; then keep "$name"; return 0; fi
    sleep 0.1
  done
  keep "$name"
  fail "no $name screen after $seconds s (see $SHOTS/$SHOT_PREFIX$name.png)"
}

# --- Input ---------------------------------------------------------------------
# Each press is held across several updates (KEY_HOLD, CLICK_HOLD seconds), then released.
KEY_HOLD=0.1 CLICK_HOLD=0.1
key() { for k in "$@"; do xdotool keydown "$k"; sleep "$KEY_HOLD"; xdotool keyup "$k"; sleep 0.15; done; }
click() { xdotool mousemove --window "$WID" "$1" "$2"; sleep 0.05; xdotool mousedown 1; sleep "$CLICK_HOLD"; xdotool mouseup 1; sleep 0.15; }

# Waits up to 5 s for the game to end by itself; its status must be 0.
expect_exit_0() {
  for _ in $(seq 50); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$GAME_PID" 2>/dev/null && fail "the game is still running after $1"
  local status=0
  wait "$GAME_PID" || status=$?
  GAME_PID=
  [ "$status" = 0 ] || fail "exit status $status after $1, expected 0"
}

# --- A script's frame ------------------------------------------------------------
WM_PID= STOP_PIDS=()
# begin_test [tag]: a scratch folder WORK, and fail <message>, which prints
# "FAIL (tag): message" and the game's output (<work>/game.log) and exits 1.
# On exit, whatever state each is in: the game, the processes in STOP_PIDS,
# the window manager and the X server stop, the kept screenshots are
# written and WORK goes.
begin_test() {
  FAIL_TAG=${1:-}
  WORK=$(mktemp -d)
  trap end_test EXIT
  trap 'exit 1' INT TERM
  fail() {
    echo "FAIL${FAIL_TAG:+ ($FAIL_TAG)}: $*"
    if [ -s "$WORK/game.log" ]; then echo "--- the game's output:"; cat "$WORK/game.log"; fi
    exit 1
  }
}
end_test() {
  set +e
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
  for pid in "${STOP_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  kept
  rm -rf "$WORK"
  true
}

# Starts a window manager (openbox) on the X server and waits for it.
start_wm() {
  openbox --sm-disable >/dev/null 2>&1 &
  WM_PID=$!
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && return 0; sleep 0.05; done
  fail "the window manager did not start"
}

# run_game <folder> <command> [args]: the game started in <folder> (as
# GAME_PID, its output in <work>/game.log); waits for its window.
run_game() {
  local folder=$1
  shift
  (cd "$folder" && exec "$@") >"$WORK/game.log" 2>&1 &
  GAME_PID=$!
  find_game_window
}
# find_window, and the window must be titled "Quelbrook".
find_game_window() {
  find_window
  local title
  title=$(xdotool getwindowname "$WID" 2>/dev/null) || true
  [ "$title" = Quelbrook ] || fail "the game's window is titled \"$title\", not Quelbrook"
}
# The window's size "WxH".
window_size() { xwininfo -id "$WID" 2>/dev/null | awk '/^ *Width:/ { w = $2 } /^ *Height:/ { h = $2 } END { print w "x" h }'; }
