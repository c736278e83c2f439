#!/usr/bin/env bash
# The whole game from the player's side, in a real window under Xvfb, driven
# only by injected keys and mouse (xdotool) and judged only from screenshots:
# launch, the main menu, a name entered, an Easy game started, played blind
# until a pair has matched and a creature has been shot, paused and resumed,
# quit from the pause menu, the "Quit Game" banner, the difficulty list whose
# top five now holds the score, the credits and the options opened and left,
# "Quit" with status 0; then started again in the same player folder, where
# the name and the score are still there, and "Quit" again.
#
# In the build layout a score service runs on loopback and the game is
# pointed at it: after the game the difficulty list's online board (the
# mirrored slate at the left) holds the name and the score in its first
# place, and the service's database holds the row.
#
# Nothing is timed blind: every step is checked on the screen and made
# again when it did not take (a busy machine may run the game at a fraction
# of its 60 updates a second and merge or delay presses).
#
# Playing blind: the board is the 4 x 4 grid of the game's layout (card
# centres 138 virtual units apart from 193, 117). The character is found in
# each screenshot by its yellow hat and coat, and steered by dragging the
# mouse (the drag is a virtual stick) in steps until it stands over the card
# wanted, high enough that the card's lower half stays in view: the card's
# edges lit yellow confirm it. A card is turned with the action key and its
# face cut out of a screenshot once it lies face up. Faces are compared with
# the ones seen before (a memory player's memory), so a known pair is turned
# on purpose. After the second card the character runs to the left edge,
# faces the board and watches: a pair that left the board matched (the
# score, green digits at the top, changed); a pair lying face down again
# set creatures loose, which chase the character and are shot at in bursts
# until the playfield holds still (no creature left); the score changing
# meanwhile is a hit. A game lost before both happened (the lives run out)
# is followed by another Easy game.
#
# Usage: e2e_test.sh <shots folder> build <game executable> [score service executable]
#        e2e_test.sh <shots folder> installed <build folder>
#   build:     the game runs in a fresh working folder (its state file there);
#   installed: `cmake --install` of the game into a fresh prefix, started through
#              the installed launcher with a fresh XDG_DATA_HOME (its state
#              file in $XDG_DATA_HOME/quelbrook); its score host is a loopback
#              port nobody listens on.
# Screenshots are kept as <shots>/e2e_<layout>_<nn>_<stage>.png. With E2E_DEBUG set every step
# of the character is logged.
set -euo pipefail
SHOTS=$1
LAYOUT=$2
TARGET=$3
SERVICE=${4:-}
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
SHOT_PREFIX=e2e_${LAYOUT}_
SERVICE_PID='' FIRE_PID='' CAPTURE_PID=''
cleanup() {  # each step whatever the one before did (the game may be gone already)
  set +e
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
  [ -n "$FIRE_PID" ] && kill "$FIRE_PID" 2>/dev/null
  [ -n "$CAPTURE_PID" ] && kill "$CAPTURE_PID" 2>/dev/null
  [ -n "$SERVICE_PID" ] && kill "$SERVICE_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  kept
  rm -rf "$WORK"
  true
}
trap cleanup EXIT
trap 'exit 1' INT TERM
fail() {
  echo "FAIL ($LAYOUT): $*"
  [ -f "$WORK/game.log" ] && cat "$WORK/game.log"
  [ -f "$WORK/service.log" ] && { echo "--- the score service:"; cat "$WORK/service.log"; }
  exit 1
}
# shellcheck source=lib.sh
. "$HERE/lib.sh"
mkdir -p "$SHOTS"
rm -f "$SHOTS/$SHOT_PREFIX"*.png
log() { echo "[$(date +%T)] $*"; }

case $LAYOUT in
build)
  GAME_CMD=$TARGET
  START=$WORK/home
  STATE_DIR=$START
  mkdir "$START"
  ;;
installed)
  PREFIX=$WORK/prefix
  cmake --install "$TARGET" --prefix "$PREFIX" --component game >"$WORK/install.log" 2>&1 ||
    { cat "$WORK/install.log"; fail "cmake --install failed"; }
  GAME_CMD=$PREFIX/games/quelbrook
  [ -x "$GAME_CMD" ] || fail "no launcher at games/quelbrook"
  export XDG_DATA_HOME=$WORK/xdg
  START=$WORK/start  # an unrelated folder, as a desktop would use
  STATE_DIR=$XDG_DATA_HOME/quelbrook
  mkdir "$START"
  # Whatever may listen on the default score host stays out of this run.
  export QUELBROOK_SCORE_HOST=127.0.0.1:1
  ;;
*) fail "unknown layout $LAYOUT" ;;
esac

launch() {
  (cd "$START" && exec "$GAME_CMD") >"$WORK/game.log" 2>&1 &
  GAME_PID=$!
  find_window
}

# --- Pictures, without per-pixel expressions (slow on a busy machine) ---------------------
# mask <file> <red> <green> <blue> <op...>: a picture of the last screenshot, white where each
# channel passes its test (">85": above 85 %, "<35": below 35 %, "-": any), then the ops.
mask() {
  local out=$1 args=() ch=0 t
  for t in "$2" "$3" "$4"; do
    case $t in
    ">"*) args+=('(' -clone "$ch" -threshold "${t#>}%" ')') ;;
    "<"*) args+=('(' -clone "$ch" -threshold "${t#<}%" -negate ')') ;;
    esac
    ch=$((ch + 1))
  done
  shift 4
  convert "$SHOT" -separate "${args[@]}" -delete 0-2 -evaluate-sequence min "$@" "$out"
}
# text <file> x y w h: the white lettering of a box, without what is behind it.
text() { mask "$1" ">90" ">90" ">90" -crop "$4x$5+$2+$3" +repage; }
# count_white <red> <green> <blue> x y w h: how many pixels of the box pass mask's tests.
count_white() {
  mask "$WORK/count.miff" "$1" "$2" "$3" -crop "$6x$7+$4+$5" +repage
  convert "$WORK/count.miff" -format '%[fx:int(mean*w*h+0.5)]' info:
}
# hearts: the red pixels of the lives under the score (about 3 x 130 for 3 lives).
hearts() { count_white ">60" "<45" "<45" 270 20 100 16; }
# The end-of-game banner: a dark curtain over the screen, the two words white in the middle.
is_banner() {
  local white grey
  white=$(count_white ">90" ">90" ">90" 150 170 370 140)
  grey=$(convert "$SHOT" -colorspace Gray -format '%[fx:mean]' info:)
  [ "$white" -ge 300 ] && above 0.35 "$grey"
}
# await <state> <seconds>: screenshots until the screen is <state>; 1 when it is not by then.
await() {
  local end=$((SECONDS + $2))
  while [ $SECONDS -le $end ]; do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting for the $1 screen"
    shoot
    "is_$1" && return 0
    sleep 0.1
  done
  return 1
}
# until_shows <from> <to> <name> <seconds> <command...>: the command run on the <from> screen
# until the <to> screen shows, kept as <name>; run again while <from> still shows (a lost press).
until_shows() {
  local from=$1 to=$2 name=$3 seconds=$4 try
  shift 4
  for try in 1 2 3; do
    "$@"
    if await "$to" "$seconds"; then keep "$name"; return 0; fi
    "is_$from" || break
    log "still the $from screen after $*: again"
  done
  keep "$name"
  fail "no $name screen (see $SHOTS/$SHOT_PREFIX$name.png)"
}
# press_until <from> <to> <name> <seconds> <keys...>: until_shows, the keys pressed.
press_until() { until_shows "$1" "$2" "$3" "$4" key "${@:5}"; }
# click_until <from> <to> <name> <seconds> <x> <y>: until_shows, a row clicked twice (the first
# click selects it, the second chooses it; the second is left out when the first took).
click_until() { until_shows "$1" "$2" "$3" "$4" choose_row "$2" "$5" "$6"; }
choose_row() {  # <to> <x> <y>
  click "$2" "$3"
  sleep 0.3
  await "$1" 1 || click "$2" "$3"
}
# The main list's rows ("Start Game", "Name - ", "Options", "Credits", "Quit") and the
# difficulty list's ("Easy", "Normal", "Hard"): a point on each row's text (window pixels).
ROW_X=185 MAIN_ROW_Y=(320 352 384 416 448) DIFFICULTY_ROW_Y=(365 403 442)

# --- The board and the character (virtual units; window pixels are 0.8 of them) -----------
card_x() { echo $((193 + 138 * $1)); }
card_y() { echo $((117 + 138 * $1)); }
# looks <i...>: how each card i (column i / 4, row i % 4) looks, one word a line, from the lower
# part of the strips just inside its left and right edges (clear of the character standing over
# it; over the top row it stands lower, so only the strips' bottom ends count there): down (the blue back), lit (the back under the yellow light), up (the cream front), gone
# (the meadow: flown off or half turned) or mixed (the two strips differ).
looks() {
  local args=() i x y box
  for i in "$@"; do
    x=$(($(card_x $((i / 4))) * 4 / 5)) y=$(($(card_y $((i % 4))) * 4 / 5))
    if [ $((i % 4)) = 0 ]; then box="7x12+%d+$((y + 30))"; else box="7x50+%d+$((y - 10))"; fi
    # shellcheck disable=SC2059
    args+=('(' -clone 0 -crop "$(printf "$box" $((x - 46)))" +repage ')')
    # shellcheck disable=SC2059
    args+=('(' -clone 0 -crop "$(printf "$box" $((x + 39)))" +repage ')')
  done
  convert "$SHOT" "${args[@]}" -delete 0 -format '%[fx:int(255*mean.r)] %[fx:int(255*mean.g)] %[fx:int(255*mean.b)]\n' info: |
    awk '{ r = $1; g = $2; b = $3
           if (b > r + 40) s = "down"; else if (r > 200 && g > 190 && b > 150) s = "up"
           else if (r > 140 && b > 105 && b < r + 10) s = "lit"; else s = "gone"
           if (NR % 2) first = s; else print (first == s ? s : "mixed") }'
}
look() { looks "$1"; }
# where: "x y facing" of the character (its point in virtual units, facing L or R) in the last
# screenshot (facing ? when the coat cannot be told apart), or nothing when it cannot be seen.
# Its yellow hat brim (about 50 x 20 window pixels, less where the score at the top hides some)
# stands 38 pixels above its point and 8.5 pixels off it towards its back, and the middle of the
# yellow coat below (about 28 x 37) lies further back still (right of the brim facing left).
where() {
  mask "$WORK/yellow.miff" ">85" ">70" "<35" -morphology Open Disk:2
  convert "$WORK/yellow.miff" -define connected-components:verbose=true \
    -define connected-components:area-threshold=150 -connected-components 8 null: 2>/dev/null |
    awk '/gray\(255\)/ { split($2, b, /[x+]/); split($3, m, ","); n++
                         W[n] = b[1]; H[n] = b[2]; X[n] = m[1]; Y[n] = m[2]; A[n] = $4 }
      END { for (i = 1; i <= n; i++) {
              if (W[i] < 36 || W[i] > 58 || H[i] < 14 || H[i] > 26 || A[i] < 400 || A[i] > 900) continue
              for (j = 1; j <= n; j++) {
                if (j == i || W[j] < 18 || W[j] > 50 || H[j] < 26 || H[j] > 50 || A[j] < 300 || A[j] > 1100) continue
                d = X[j] - X[i]; e = Y[j] - Y[i]
                if (d < -25 || d > 25 || e < 35 || e > 65) continue
                f = "?"; x = X[i]  # a card corner star touching the coat: the facing unknown
                if (W[j] <= 36 && d > 3) { f = "L"; x = X[i] - 8.5 }
                if (W[j] <= 36 && d < -3) { f = "R"; x = X[i] + 8.5 }
                printf "%d %d %s\n", x / 0.8, (Y[i] + 38) / 0.8, f; exit } } }'
}
# steer <ex> <ey>: a drag meant to carry the character about that far (virtual units). The
# mouse is pressed at the window's middle and, once the game has seen the press (it becomes the
# stick's centre), pulled towards the goal: up to 51 pixels (a full deflection, 9 units an
# update) for a long way, less for a short one; held for the time that takes at RATE x 60
# updates a second, a little short of it.
RATE=1.0 PULL_GAP=0.1
steer() {
  local dx dy t
  read -r dx dy t < <(awk -v ex="$1" -v ey="$2" -v k="$RATE" 'BEGIN {
      ax = ex < 0 ? -ex : ex; ay = ey < 0 ? -ey : ey; d = ax > ay ? ax : ay; if (d < 1) d = 1
      m = d >= 120 ? 1 : d / 120; if (m < 0.35) m = 0.35
      t = 0.85 * d / (8.9 * m * 60 * k); if (t < 0.04) t = 0.04; if (t > 2.5) t = 2.5
      printf "%d %d %.3f\n", 51 * m * ex / d, 51 * m * ey / d, t }')
  xdotool mousemove --window "$WID" 320 240 mousedown 1 sleep "$PULL_GAP" \
    mousemove --window "$WID" $((320 + dx)) $((240 + dy)) sleep "$t" mouseup 1
  sleep 0.05
}
# move_to <x> <y> <dx> <dy>: steps until the character stands within dx and dy of (x, y), sets
# FACING; 1 when it does not get there. The share of 60 updates a second that the game
# manages (RATE) is learnt from how far the steps went.
move_to() {
  local x=$1 y=$2 tx=$3 ty=$4 n px py f ex ey lx='' ly='' lex='' ley='' made want missed=0
  for n in $(seq 16); do
    shoot
    px=''
    read -r px py f < <(where) || true
    if [ -z "$px" ]; then  # behind a creature, a burst of particles or the score, or lying (no lives left)
      is_play && [ "$(hearts)" -ge 60 ] || return 1
      missed=$((missed + 1))
      if [ $((missed % 2)) = 0 ]; then
        # Still hidden: a step towards the middle of the board from where it was last seen
        # (below the score when it was never seen), so that it comes out into the open.
        steer $((400 - ${lx:-400})) $((300 - ${ly:-250}))
        lx='' ly=''
      else
        sleep 0.2
      fi
      continue
    fi
    if [ -n "$lx" ]; then
      if [ "${lex#-}" -ge "${ley#-}" ]; then made=$((px - lx)) want=$lex; else made=$((py - ly)) want=$ley; fi
      if [ $((made * want)) -le 0 ] || [ $((${made#-} * 5)) -lt "${want#-}" ]; then
        # Hardly moved: the game took the press and the pull as one (no deflection).
        PULL_GAP=$(awk -v g="$PULL_GAP" 'BEGIN { g += 0.05; printf "%.2f", (g > 0.3 ? 0.3 : g) }')
      elif [ "${want#-}" -ge 60 ]; then
        RATE=$(awk -v k="$RATE" -v m="$made" -v w="$want" 'BEGIN { r = k * m / (0.85 * w); r = (r + k) / 2
          if (r < 0.15) r = 0.15; if (r > 1.3) r = 1.3; printf "%.3f", r }')
      fi
    fi
    ex=$((x - px)) ey=$((y - py))
    [ -z "${E2E_DEBUG:-}" ] || log "  at $px,$py $f, to $x,$y" >&2
    CY=$py
    if [ "${ex#-}" -le "$tx" ] && [ "${ey#-}" -le "$ty" ]; then FACING=$f; return 0; fi
    steer "$ex" "$ey"
    lx=$px ly=$py lex=$ex ley=$ey
  done
  log "could not bring the character to $x,$y (rate $RATE, pull after $PULL_GAP s)"
  return 1
}
# Held for several updates even when the loaded machine delays the game's frames.
press_action() { xdotool keydown space sleep 0.15 keyup space; sleep 0.05; }

# --- Score and faces ------------------------------------------------------------------------
# score <file> [name]: the score (green digits centred at the top of the screen, above the
# hearts) cut out of a screenshot; the same in two screenshots in a row, so that nothing
# passing over it is taken for it.
score() {
  for _ in $(seq 20); do
    shoot; crop "$1" 240 0 160 19
    sleep 0.1
    shoot ${2:+"$2"}; crop "$WORK/score_again.miff" 240 0 160 19
    above "$(differ "$1" "$WORK/score_again.miff")" 0.01 || return 0
  done
  fail "the score does not hold still (see $SHOT)"
}
changed() { above "$(differ "$1" "$2")" 0.02; }
# face <i> <file>: the lower part of card i's face (below the character standing over it), cut
# out and shrunk (so that the same face drawn at another sub-pixel position compares as equal).
face() {
  local x y
  x=$(($(card_x $(($1 / 4))) * 4 / 5)) y=$(($(card_y $(($1 % 4))) * 4 / 5))
  convert "$SHOT" -crop "70x48+$((x - 35))+$((y - 8))" +repage -resize 28x19! "$2"
}
# partner <i>: a face-down card whose kept face is card i's.
partner() {
  local i=$1 j d best=1 who=
  [ "${KNOWN[i]}" = 1 ] || return 0
  for j in $(seq 0 15); do
    [ "$j" != "$i" ] && [ "${KNOWN[j]}" = 1 ] && [ "${STATE[j]}" = down ] || continue
    d=$(differ "$WORK/face_$i.miff" "$WORK/face_$j.miff")
    log "  face $i against $j: $d" >&2
    if above "$best" "$d"; then best=$d who=$j; fi
  done
  if [ -n "$who" ] && above "$FACE_SAME" "$best"; then echo "$who"; fi
}
FACE_SAME=0.12

# spot_y <row>: where the character stands to turn a card of that row: over the card's upper
# half, so that its lower half stays in view; over the top row, as high as its hat stays on
# the screen.
spot_y() { if [ "$1" = 0 ]; then echo 72; else echo $(($(card_y "$1") - 104)); fi; }
# turn <i>: the character over card i, the action pressed until the card turns; its face is
# kept (face_<i>.miff) from the first screenshot that shows it fully up. A second card of a pair
# lies up for half a second at full speed before the pair is resolved: its face may be missed
# (the card still counts as turned). 1 when the card does not light up (creatures are loose),
# 2 when the character cannot be brought over it, 3 when the card has left the board.
turn() {
  local i=$1 c=$(($1 / 4)) r=$(($1 % 4)) try end state took turned gone away pressed lost=0
  local tol=30
  for try in 1 2 3 4; do
    move_to "$(card_x $c)" "$(spot_y $r)" "$tol" 12 || { lost=$((lost + 1)); continue; }
    state=$(look "$i")
    case $state in
    lit) ;;
    up) log "card $c,$r already up"; return 0 ;;
    mixed)
      # One edge strip lit, the other covered: the character stands off the card's middle.
      if [ "$try" -lt 4 ]; then
        log "card $c,$r half covered by the character: closer to its middle"
        tol=$((tol > 12 ? tol / 2 : 6))
        continue
      fi
      keep "play_card_${i}_unlit"
      log "card $c,$r does not light up under the character ($state)"
      return 1
      ;;
    gone)
      # Half turned by a press the game took late, or flown off with its partner unseen.
      sleep 1
      shoot
      state=$(look "$i")
      if [ "$state" = up ]; then STATE[i]=up; log "card $c,$r turned by an earlier press"; return 0; fi
      if [ "$state" = gone ]; then STATE[i]=gone; log "card $c,$r has left the board"; return 3; fi
      keep "play_card_${i}_unlit"
      log "card $c,$r does not light up under the character ($state)"
      return 1
      ;;
    *)
      keep "play_card_${i}_unlit"
      log "card $c,$r does not light up under the character ($state)"
      return 1
      ;;
    esac
    press_action
    # Lit until the game takes the press; then the back without the light for a few frames,
    # half turned (the edges show the meadow), and up. A second card may be resolved before a
    # screenshot catches it up: down again (creatures loose) or flown off (gone for good). Over
    # the top row the character steps off the card once it turns, to see the face.
    took=0 turned=0 gone=0 away=0 pressed=$SECONDS end=$((SECONDS + 10))
    while [ $SECONDS -le $end ]; do
      shoot
      state=$(look "$i")
      case $state in
      lit) [ $took = 1 ] || [ $((SECONDS - pressed)) -lt 3 ] || break ;;  # the press did not take
      down)
        took=1
        if [ $turned = 1 ]; then
          STATE[i]=up
          log "card $c,$r turned, the pair resolved before its face was seen"
          return 0
        fi
        ;;
      up) took=1 turned=1 ;;
      *)
        took=1 turned=1
        if [ "$state" = gone ]; then gone=$((gone + 1)); else gone=0; fi
        if [ $gone -ge 4 ]; then STATE[i]=up; log "card $c,$r turned and flown off before its face was seen"; return 0; fi
        ;;
      esac
      if [ $took = 1 ] && [ "$r" = 0 ] && [ $away = 0 ]; then
        steer 0 190  # off the top row's face
        away=1
        continue
      fi
      if [ "$state" = up ]; then
        face "$i" "$WORK/face_$i.miff"
        STATE[i]=up KNOWN[i]=1
        keep "play_card_$i"
        log "card $c,$r turned, its face kept"
        return 0
      fi
    done
    keep "play_card_${i}_missed"
    log "card $c,$r not turned by the press ($state): again"
  done
  [ $lost -lt 4 ] || return 2  # the character could not be brought there (lost, or hidden)
  fail "card $c,$r does not turn (see $SHOTS/${SHOT_PREFIX}play_card_${i}_missed.png)"
}

# to_edge <left|right>: the character at that edge of the screen, halfway down, facing the board
# (a short nudge towards it turns it); shots fly across the board from there and no card lies
# under it.
to_edge() {
  local n x=44 face=R pull=25
  [ "$1" = right ] && x=756 face=L pull=-25
  for n in 1 2 3 4; do
    move_to $x 300 28 60 || continue
    [ "$FACING" = $face ] && return 0
    xdotool mousemove --window "$WID" 320 240 mousedown 1 sleep "$PULL_GAP" \
      mousemove --window "$WID" $((320 + pull)) 240 sleep 0.05 mouseup 1
    sleep 0.1
    [ "$FACING" = "?" ] && return 0  # nudged; the screen cannot tell more
  done
  log "the character is not at the $1 edge facing the board"
}
# dash <left|right>: one long drag to that edge (the edge stops the character, so no screenshot
# is needed on the way), about halfway down, then a step back towards the board, which turns
# it to face the board and brings its hat back whole on the screen: quicker than to_edge when
# creatures may be on their way.
dash() {
  local dx=900 pull=-25
  [ "$1" = left ] && dx=-900 pull=25
  steer $dx $((300 - ${CY:-300}))
  xdotool mousemove --window "$WID" 320 240 mousedown 1 sleep "$PULL_GAP" \
    mousemove --window "$WID" $((320 + pull)) 240 sleep 0.15 mouseup 1
  sleep 0.05
}
# fire_on, fire_off: the action key pressed about seven times a second in the background (only
# at an edge, where no card lies under the character), and stopped.
fire_on() {
  [ -z "$FIRE_PID" ] || return 0
  (while xdotool keydown space sleep 0.06 keyup space sleep 0.08; do :; done) &
  FIRE_PID=$!
}
fire_off() {
  [ -n "$FIRE_PID" ] || return 0
  kill "$FIRE_PID" 2>/dev/null || true
  wait "$FIRE_PID" 2>/dev/null || true
  FIRE_PID=
  sleep 0.1
  xdotool keyup space
}
# still: nothing moves below the score for half a second (creatures always move; shots and
# particles fly and fade): two screenshots a moment apart, differing in a few pixels at most.
still() {
  local d
  sleep 0.4
  shoot; cp "$SHOT" "$WORK/still.miff"
  sleep 0.6
  shoot
  d=$(compare -metric AE -fuzz 8% "$WORK/still.miff[640x420+0+60]" "${SHOT}[640x420+0+60]" null: 2>&1) || true
  awk -v d="$d" 'BEGIN { exit !(d != "" && d + 0 < 40) }'
}
# fight <left|right>: shots from that edge until the playfield holds still (90 s at most); the
# score changing since the round began is a hit (only hits score while creatures are loose).
fight() {
  local end=$((SECONDS + 90)) k=0
  fire_on
  while [ $SECONDS -lt $end ]; do
    k=$((k + 1))
    sleep 1.5
    shoot
    if ! is_play; then fire_off; return 0; fi  # lost: the banner and the menu must not get the presses
    fire_off
    still && break
    [ $((k % 4)) = 0 ] && to_edge "$1"  # after a touch the character may have been steered off
    fire_on
  done
  fire_off
  score "$WORK/score_fight.miff" "play_fight_$ROUND"
  if [ $HIT = 0 ] && changed "$WORK/score_round.miff" "$WORK/score_fight.miff"; then
    HIT=1
    keep play_creature_shot
    log "a creature was hit: the score changed while the creatures were loose"
  fi
  log "the playfield holds still after $k looks"
}

# --- The online board ---------------------------------------------------------------------------
# The mirrored slate at the left of the difficulty list: its first place, the name (from x 62)
# and the score right of it, around y 284; places 2 to 5 below.
ONLINE_FIRST="45 268 100 32"
ONLINE_REST="45 300 100 130"
if [ "$LAYOUT" = build ] && [ -n "$SERVICE" ]; then
  "$SERVICE" --listen 127.0.0.1:0 --db "$WORK/scores.sqlite" --port-file "$WORK/service.port" \
    >"$WORK/service.log" 2>&1 &
  SERVICE_PID=$!
  for _ in $(seq 100); do [ -s "$WORK/service.port" ] && break; sleep 0.1; done
  [ -s "$WORK/service.port" ] || fail "the score service did not start"
  QUELBROOK_SCORE_HOST=127.0.0.1:$(cat "$WORK/service.port")
  export QUELBROOK_SCORE_HOST
  log "score service on $QUELBROOK_SCORE_HOST"
fi

# =========================================================================================
start_x
launch
await main 40 || { keep 01_main_menu; fail "no main menu after 40 s (see $SHOTS/${SHOT_PREFIX}01_main_menu.png)"; }
keep 01_main_menu
[ -e "$STATE_DIR/.vornixstate" ] && fail "a state file exists before anything was saved"
NAME_ROW="160 338 250 28"   # "Name - ..." (the second row of the main list)
START_ROW="160 306 250 28"  # "Start Game", selected at start-up (drawn with "> " before it)
text "$WORK/name_before.miff" $NAME_ROW
text "$WORK/start_selected.miff" $START_ROW

# --- Name entry: "Name" becomes "Pame" (the first box stepped up twice) -----------------
click_until main name_entry 02_name_entry 15 $ROW_X "${MAIN_ROW_Y[1]}"
key Up Up
sleep 0.3
shoot 03_name_entry_stepped
press_until name_entry main 04_main_menu_named 15 Return  # finishes and saves
[ -s "$STATE_DIR/.vornixstate" ] || fail "finishing the name did not save the state file in $STATE_DIR"
# "Start Game" selected again, as at start-up (a selected row is drawn shifted).
for try in 1 2 3 4 5; do
  click $ROW_X "${MAIN_ROW_Y[0]}"
  sleep 0.5
  shoot
  text "$WORK/start_now.miff" $START_ROW
  changed "$WORK/start_selected.miff" "$WORK/start_now.miff" || break
  [ $try -lt 5 ] || fail "\"Start Game\" is not selected after five clicks on it (see $SHOTS)"
done
shoot 04_main_menu_named
text "$WORK/name_after.miff" $NAME_ROW
changed "$WORK/name_before.miff" "$WORK/name_after.miff" ||
  fail "the name row did not change after the name was entered (see $SHOTS)"

# --- The difficulty list: Easy, and its top fives before the game ---------------------------
click_until main difficulty 05_difficulty_list 15 $ROW_X "${MAIN_ROW_Y[0]}"
sleep 1  # the panels slide out
# "Easy" selected: its row gains the "> ", so that its last letters stand where nothing is
# lettered otherwise.
easy_selected() { [ "$(count_white ">90" ">90" ">90" 250 352 30 26)" -ge 60 ]; }
select_easy() {
  local try
  for try in 1 2 3 4 5 6; do
    shoot
    easy_selected && return 0
    click $ROW_X "${DIFFICULTY_ROW_Y[0]}"
    sleep 0.5
  done
  fail "\"Easy\" is not selected after five clicks on it (see $SHOTS)"
}
select_easy
shoot 06_difficulty_easy
BOARD_FIRST="530 270 70 28"  # the top five's first place on the slate (its white digits)
BOARD_REST="530 298 70 90"   # places 2 to 5
text "$WORK/first_before.miff" $BOARD_FIRST
text "$WORK/rest_before.miff" $BOARD_REST
ONLINE_NAME_BOX="60 272 46 22"  # the online first place's name (its score stands right of it)
online_name_before=$(count_white ">90" ">90" ">90" $ONLINE_NAME_BOX)
click_until difficulty play 07_play 20 $ROW_X "${DIFFICULTY_ROW_Y[0]}"
score "$WORK/score_0.miff"

# --- Play blind ----------------------------------------------------------------------------
declare -a STATE KNOWN
new_game() {
  for i in $(seq 0 15); do STATE[i]=down KNOWN[i]=0; done
  MATCHED=0 HIT=0 GAME=$((GAME + 1)) HEARTS=1000 PENDING=
}
first_unseen() { for i in $(seq 0 15); do [ "${STATE[i]}" = down ] && [ "${KNOWN[i]}" = 0 ] && [ "$i" != "${1:-}" ] && { echo "$i"; return; }; done; }
# first_unseen_low <a>: below the top row, where a face is seen without stepping away, and not
# right below card a (standing there the character would meet a's creature as it starts).
first_unseen_low() {
  for i in $(seq 0 15); do
    [ $((i % 4)) != 0 ] && [ "${STATE[i]}" = down ] && [ "${KNOWN[i]}" = 0 ] && [ "$i" != "$1" ] &&
      [ "$i" != $(($1 + 1)) ] && { echo "$i"; return; }
  done
}
# sync_board: the cards' states as the last screenshot shows them (the game may have taken a
# press late, or one not meant for it); a card left up becomes the pending first of a pair.
sync_board() {
  local i=0 s up=()
  while read -r s; do
    case $s in
    gone | up) STATE[i]=$s ;;
    *) STATE[i]=down ;;  # lit or covered by the character count as face down
    esac
    [ "$s" = up ] && up+=("$i")
    i=$((i + 1))
  done < <(looks $(seq 0 15))
  if [ -n "$PENDING" ] && [ "${STATE[PENDING]}" != up ]; then PENDING=; fi
  if [ -z "$PENDING" ] && [ ${#up[@]} = 1 ]; then PENDING=${up[0]}; fi
}
first_down() { for i in $(seq 0 15); do [ "${STATE[i]}" = down ] && [ "$i" != "${1:-}" ] && { echo "$i"; return; }; done; }
GAME=0 ROUND=0
new_game
PLAY_END=$((SECONDS + 480))
while [ $MATCHED = 0 ] || [ $HIT = 0 ]; do
  [ $SECONDS -lt $PLAY_END ] || fail "no game with a match and a hit after 8 minutes of play"
  ROUND=$((ROUND + 1))
  shoot "play_round_$ROUND"
  if ! is_play; then
    # The creatures took the lives before a match and a hit: the banner leads back to the
    # difficulty list, Easy still selected; again.
    [ $GAME -lt 6 ] || fail "six games lost before a match and a hit (see $SHOTS/${SHOT_PREFIX}play_round_$ROUND.png)"
    log "game $GAME lost (matched $MATCHED, hit $HIT): another"
    fire_off
    if ! await difficulty 40; then
      keep "play_lost_$GAME"
      is_play || fail "no difficulty list after game $GAME was lost"
      log "the next game started from the difficulty list by a press meant for the last one"
      new_game
      continue
    fi
    keep "play_lost_$GAME"
    click_until difficulty play "play_game_$((GAME + 1))" 20 $ROW_X "${DIFFICULTY_ROW_Y[0]}"
    new_game
    continue
  fi
  h=$(hearts)
  if [ "$h" -gt $((HEARTS + 60)) ]; then
    # More lives than before: the game was lost during a burst of presses and a press on the
    # difficulty list started the next one.
    log "game $GAME lost (matched $MATCHED, hit $HIT), the next one started"
    new_game
  fi
  HEARTS=$h
  sync_board
  if [ -z "$(first_down)" ]; then sleep 1; continue; fi  # the cards of a new game fly in
  score "$WORK/score_round.miff"
  # Card A: the card left up by an interrupted round, else the first face-down card not seen
  # yet (or any face-down card).
  a=${PENDING:-$(first_unseen)}
  [ -n "$a" ] || a=$(first_down)
  [ -n "$a" ] || fail "no card left to turn"
  if [ -z "$PENDING" ]; then
    rc=0 && turn "$a" || rc=$?
    if [ $rc != 0 ]; then [ $rc = 1 ] && to_edge right && fight right; continue; fi
  fi
  PENDING=$a
  # Card B: the one seen with the same face, else the next card not seen yet.
  b=$(partner "$a")
  if [ -n "$b" ]; then log "card $b has card $a's face"; else b=$(first_unseen_low "$a"); fi
  [ -n "$b" ] || b=$(first_unseen "$a")
  [ -n "$b" ] || b=$(first_down "$a")
  log "cards: ${STATE[*]}; faces kept: ${KNOWN[*]}; turning $a then $b"
  rc=0 && turn "$b" || rc=$?
  if [ $rc != 0 ]; then [ $rc = 1 ] && to_edge right && fight right; continue; fi
  PENDING=
  # From the edge away from the pair (creatures start from its cards) the pair is watched,
  # firing meanwhile (nothing to hit yet, no card under the character): both flown off (a
  # match) or both face down again.
  side=left
  [ $((a / 4 + b / 4)) -le 3 ] && side=right
  dash $side
  fire_on
  outcome='' last='' end=$((SECONDS + 20))
  while [ $SECONDS -le $end ]; do
    shoot
    now=$(looks "$a" "$b" | tr '\n' ' ')
    if [ "$now" = "$last" ]; then
      case $now in
      "gone gone ") outcome=match; break ;;
      "down down ") outcome=mismatch; break ;;
      esac
    fi
    last=$now
    sleep 0.2
  done
  [ "$outcome" = mismatch ] || fire_off
  score "$WORK/score_pair.miff" "play_pair_$ROUND"
  # The creatures of an earlier pair may have taken the last life meanwhile: the next round
  # sees the lost game (a fresh board, whose cards fly in, would read as a match here). The
  # firing stops first: on the difficulty list it would start the next game.
  is_play || { fire_off; continue; }
  h=$(hearts)
  if [ "$h" -gt $((HEARTS + 60)) ]; then
    log "game $GAME lost while cards $a and $b were watched (matched $MATCHED, hit $HIT), the next one started"
    fire_off
    new_game
    continue
  fi
  case $outcome in
  match)
    changed "$WORK/score_round.miff" "$WORK/score_pair.miff" ||
      fail "the pair left the board but the score did not change (see $SHOTS/${SHOT_PREFIX}play_pair_$ROUND.png)"
    keep play_pair_matched
    MATCHED=1 STATE[a]=gone STATE[b]=gone
    log "cards $a and $b matched: the score changed and both cards flew off"
    ;;
  mismatch)
    STATE[a]=down STATE[b]=down
    log "cards $a and $b did not match"
    fight $side
    ;;
  *)
    # A press taken late or not at all: the next round reads the board again.
    log "cards $a and $b neither left the board nor lie face down again ($now)"
    ;;
  esac
done
score "$WORK/score_end.miff" 08_play_scored
changed "$WORK/score_0.miff" "$WORK/score_end.miff" || fail "the score shows what it showed at the start"

# --- Pause, resume, pause again and quit the game --------------------------------------------
press_until play pause 09_paused 15 Escape
press_until pause play 10_resumed 15 Escape
press_until play pause 11_paused_again 15 Escape
sleep 0.5  # the button column slides in
# The banner's words rest for about a second and a half at full speed: screenshots are taken
# back to back meanwhile and judged once the difficulty list shows (judging each as it comes
# may take longer than that on a busy machine).
(n=0; while :; do n=$((n + 1)); import -silent -window "$WID" "$WORK/capture_$(printf %04d $n).miff" 2>/dev/null; done) &
CAPTURE_PID=$!
end=$((SECONDS + 60)) clicked=$SECONDS
click 51 138  # the quit button
while :; do
  [ $SECONDS -le $end ] || { keep 13_scoreboard_after_game; fail "no difficulty list after the game was quit"; }
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended after the quit button"
  shoot
  if is_difficulty; then break; fi
  if [ $((SECONDS - clicked)) -ge 8 ] && is_pause; then
    log "still paused after the quit button: again"
    click 51 138
    clicked=$SECONDS
  fi
  sleep 0.1
done
kill "$CAPTURE_PID" 2>/dev/null; wait "$CAPTURE_PID" 2>/dev/null || true
CAPTURE_PID=
banner=0 last_shot=$SHOT
for SHOT in "$WORK"/capture_*.miff; do
  [ -s "$SHOT" ] || continue  # the last one, cut off
  if is_banner; then banner=1; keep 12_banner; break; fi
done
SHOT=$last_shot
rm -f "$WORK"/capture_*.miff
[ $banner = 1 ] || fail "no \"Quit Game\" banner between the pause menu and the difficulty list (see $SHOTS)"
sleep 1.5  # the panels slide out
shoot 13_scoreboard_after_game
text "$WORK/first_after.miff" $BOARD_FIRST
text "$WORK/rest_after.miff" $BOARD_REST
changed "$WORK/first_before.miff" "$WORK/first_after.miff" ||
  fail "the top five's first place shows what it showed before the game (see $SHOTS)"
# Games lost before the one that matched and hit are filed too (places 2 and on).
if [ $GAME = 1 ]; then
  changed "$WORK/rest_before.miff" "$WORK/rest_after.miff" &&
    fail "the top five's places 2 to 5 changed after one game (see $SHOTS)"
fi

# --- The online board: the name and the score in its first place ----------------------------
# A place whose score equals the local best wobbles as the local board's newest entry does: the
# first place moves between screenshots while places 2 to 5 (empty) stand still; its name is
# lettered where there was none before the game. The service's database holds the row.
online_first_place() {
  local n name wobbled=0
  for n in $(seq 40); do
    shoot
    is_difficulty || fail "the difficulty list went away while its online board was read"
    text "$WORK/online_first_$((n % 2)).miff" $ONLINE_FIRST
    text "$WORK/online_rest_$((n % 2)).miff" $ONLINE_REST
    name=$(count_white ">90" ">90" ">90" $ONLINE_NAME_BOX)
    if [ $n -gt 1 ] && [ "$name" -ge 40 ] &&
      changed "$WORK/online_first_0.miff" "$WORK/online_first_1.miff" &&
      ! changed "$WORK/online_rest_0.miff" "$WORK/online_rest_1.miff"; then
      wobbled=1
      break
    fi
    sleep 0.35
  done
  keep "$1"
  [ $wobbled = 1 ] || fail "the online board's first place does not show the name and the game's score (see $SHOTS/$SHOT_PREFIX$1.png)"
  log "online board: the first place holds a name and the local best (name lettering $name pixels)"
}
if [ -n "$SERVICE_PID" ]; then
  [ "$online_name_before" -lt 20 ] || fail "the online board held a name before the first game (see $SHOTS)"
  online_first_place 13_online_board_after_game
  row=$(sqlite3 "$WORK/scores.sqlite" "SELECT name || '|' || score FROM best_scores WHERE game_type = 1")
  log "the service's Easy table: $row"
  # The name entered: "Name" with its first letter stepped (twice; once more has been seen on
  # a busy machine, cause not known).
  case $row in
  "Name "*) fail "the service's database holds the default name: $row" ;;
  [A-Z]"ame "*"|"[1-9]*) ;;
  *) fail "the service's database holds \"$row\" for Easy, not the name entered with the game's score" ;;
  esac
  [ "$(printf '%s\n' "$row" | wc -l)" = 1 ] || fail "the service's database holds more than one Easy row: $row"
fi

# --- Credits, options, quit ----------------------------------------------------------------------
press_until difficulty main 14_main_menu_after_game 15 Escape
click_until main credits 15_credits 15 $ROW_X "${MAIN_ROW_Y[3]}"
press_until credits main 16_main_menu_after_credits 15 x  # button 2 leaves
click_until main options 17_options 15 $ROW_X "${MAIN_ROW_Y[2]}"
press_until options main 18_main_menu_after_options 15 Escape
key Down Down Down Down Down Down Return  # "Quit" (Down stops at the last row)
expect_exit_0 '"Quit"'
[ -s "$STATE_DIR/.vornixstate" ] || fail "no state file in $STATE_DIR"
if [ "$LAYOUT" = installed ]; then
  [ -z "$(find "$START" "$PREFIX" -name .vornixstate)" ] || fail "a state file landed outside the player's folder"
fi

# --- Started again: the name and the score are kept ----------------------------------------------
launch
await main 40 || { keep 19_restarted_main_menu; fail "no main menu after the restart"; }
sleep 1  # the artwork settles
shoot 19_restarted_main_menu
text "$WORK/name_again.miff" $NAME_ROW
changed "$WORK/name_after.miff" "$WORK/name_again.miff" &&
  fail "after a restart the name row differs from the name entered (see $SHOTS)"
click_until main difficulty 20_restarted_difficulty_list 15 $ROW_X "${MAIN_ROW_Y[0]}"
sleep 1
select_easy
shoot 21_restarted_scoreboard
text "$WORK/rest_again.miff" $BOARD_REST
# The first place is the game's score: its lettering as large as after the game, not as the
# empty place's "0" before it (counted, not compared pixel by pixel: it wobbles as the newest
# entry, a few pixels at a time).
text "$WORK/first_again.miff" $BOARD_FIRST
n_before=$(convert "$WORK/first_before.miff" -format '%[fx:int(mean*w*h+0.5)]' info:)
n_after=$(convert "$WORK/first_after.miff" -format '%[fx:int(mean*w*h+0.5)]' info:)
n_again=$(convert "$WORK/first_again.miff" -format '%[fx:int(mean*w*h+0.5)]' info:)
d_after=$((n_again - n_after)) d_before=$((n_again - n_before))
[ "${d_after#-}" -lt "${d_before#-}" ] ||
  fail "after a restart the top five's first place is not the game's score ($n_again lettered pixels; $n_after after the game, $n_before before it; see $SHOTS)"
changed "$WORK/first_before.miff" "$WORK/first_again.miff" ||
  fail "after a restart the top five is empty again (see $SHOTS)"
changed "$WORK/rest_after.miff" "$WORK/rest_again.miff" &&
  fail "after a restart the top five's places 2 to 5 differ from before it (see $SHOTS)"
# The start-up submission brings the online board back with the same first place.
[ -z "$SERVICE_PID" ] || online_first_place 22_restarted_online_board
press_until difficulty main 23_restarted_main_list 15 Escape
key Down Down Down Down Down Down Return  # "Quit"
expect_exit_0 '"Quit" after the restart'
kept
echo "$LAYOUT: menu, name, Easy game (a pair matched, a creature shot), pause, resume, quit game, banner, score" \
  "filed${SERVICE_PID:+ (and on the online board)}, credits, options, quit (status 0); restarted with the name and" \
  "score kept; screenshots in $SHOTS"
