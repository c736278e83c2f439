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
# Playing blind: the board is the 4 x 4 grid of the game's layout (card
# centres 110.4 window pixels apart from 154.4, 93.6). The character is
# steered by dragging the mouse (the drag is a virtual stick, so a drag held
# for n updates moves it a known distance) and its cell is confirmed from
# the screenshot: the face-down card under it lights up yellow. A card is
# turned with the action key; the character then steps aside and the face is
# cut out of the screenshot. Faces are compared with the ones seen before
# (a memory player's memory), so a known pair is turned on purpose. After a
# mismatch the character stands at the left edge, facing right, and fires.
# A match shows as the score (green digits at the top) changing while both
# cards fly off; a hit as the score changing while only creatures can score.
# A game lost before both happened (the lives under the score run out) is
# followed by another Easy game, three at most.
#
# Usage: e2e_test.sh <shots folder> build <game executable>
#        e2e_test.sh <shots folder> installed <build folder>
#   build:     the game runs in a fresh working folder (its state file there);
#   installed: `cmake --install` of the game into a fresh prefix, started through
#              the installed launcher with a fresh XDG_DATA_HOME (its state
#              file in $XDG_DATA_HOME/quelbrook).
# Screenshots are kept as <shots>/e2e_<layout>_<nn>_<stage>.png.
set -euo pipefail
SHOTS=$1
LAYOUT=$2
TARGET=$3
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d)
SHOT_PREFIX=e2e_${LAYOUT}_
cleanup() {  # each step whatever the one before did (the game may be gone already)
  set +e
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
  kept
  rm -rf "$WORK"
  true
}
trap cleanup EXIT
trap 'exit 1' INT TERM
fail() { echo "FAIL ($LAYOUT): $*"; [ -f "$WORK/game.log" ] && cat "$WORK/game.log"; exit 1; }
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
  ;;
*) fail "unknown layout $LAYOUT" ;;
esac

launch() {
  (cd "$START" && exec "$GAME_CMD") >"$WORK/game.log" 2>&1 &
  GAME_PID=$!
  find_window
}

# --- The board (window pixels) and the character (virtual units) ---------------------
cx() { awk -v c="$1" 'BEGIN { printf "%d", 154.4 + 110.4 * c }'; }
cy() { awk -v r="$1" 'BEGIN { printf "%d", 93.6 + 110.4 * r }'; }
# The character's point is over card (c, r) when it lies within half a card
# left or right of the card's centre and up to one card spacing above it:
# the middle of that cell is (193 + 138c, 48 + 138r) in virtual units.
tx() { echo $((193 + 138 * $1)); }
ty() { echo $((48 + 138 * $1)); }
PX=32 PY=300  # where the character starts, then where it is reckoned to be

# cells: for each card (c = 0..3 outer, r = 0..3 inner) "c r L R": blue
# minus red of a strip just inside the card's left and right edges. A
# face-down card's back is blue (over 50); the yellow light of the card
# under the character makes both strips about equal. The character (70
# pixels wide) can hide one strip of a card, never both.
cells() {
  local args=() c r x y
  for c in 0 1 2 3; do
    for r in 0 1 2 3; do
      x=$(cx $c) y=$(cy $r)
      args+=('(' -clone 0 -crop "7x80+$((x - 46))+$((y - 40))" +repage ')')
      args+=('(' -clone 0 -crop "7x80+$((x + 39))+$((y - 40))" +repage ')')
    done
  done
  convert "$SHOT" "${args[@]}" -delete 0 -format '%[fx:int(255*(mean.b-mean.r))]\n' info: |
    awk '{ v[NR - 1] = $1 } END { for (i = 0; i < 16; i++) print int(i / 4), i % 4, v[2 * i], v[2 * i + 1] }'
}
# lit: the card lit under the character, "c r", or nothing. Only cards
# believed face down count (a face-up front is not blue either).
lit() {
  cells | while read -r c r L R; do
    [ "${STATE[$((c * 4 + r))]}" = down ] || continue
    if [ "$L" -lt 30 ] && [ "$R" -lt 30 ]; then echo "$c $r"; fi
  done | head -1
}

# drag <dx> <dy> <seconds>: the mouse pressed at the window's middle, then
# pulled 51 pixels (63.75 units, a stick deflection of 0.98) along each
# non-zero direction, held, released. The press and the pull are a frame
# apart so that the press point becomes the stick's centre.
drag() {
  xdotool mousemove --window "$WID" 320 240 mousedown 1 sleep 0.04 \
    mousemove --window "$WID" $((320 + 51 * $1)) $((240 + 51 * $2)) sleep "$3" mouseup 1
  sleep 0.05
}
SPEED=8.859  # units per update at that deflection
# The share of 60 updates a second that the game manages: a loaded machine
# runs it slower (it does not catch up), so the walks are reckoned in this
# share and it is learnt from where the walks end.
RATE=1.0
# walk <axis x|y> <units>: moves the character by about that distance.
walk() {
  local d=$2 t
  [ "${d#-}" -lt 4 ] && return 0
  t=$(awk -v d="${d#-}" -v v=$SPEED -v k="$RATE" 'BEGIN { printf "%.3f", d / v / 60 / k }')
  if [ "$1" = x ]; then
    drag $((d > 0 ? 1 : -1)) 0 "$t"
    PX=$((PX + d)); [ $PX -lt 16 ] && PX=16; [ $PX -gt 784 ] && PX=784
  else
    drag 0 $((d > 0 ? 1 : -1)) "$t"
    PY=$((PY + d)); [ $PY -lt 16 ] && PY=16; [ $PY -gt 584 ] && PY=584
  fi
  return 0
}
# learn <planned> <made>: a walk of <planned> units went <made>: the rate follows.
learn() {
  [ "${1#-}" -ge 250 ] || return 0
  RATE=$(awk -v k="$RATE" -v p="$1" -v m="$2" 'BEGIN { r = k * m / p; r = (r + k) / 2
    if (r < 0.25) r = 0.25; if (r > 1.2) r = 1.2; printf "%.3f", r }')
  log "walk rate now $RATE of 60 updates a second"
}
# corner: the character held against the top-left corner, a known place.
corner() { drag -1 -1 1.6; PX=16 PY=16; }

# goto <c> <r>: walks over card (c, r) until the screenshot shows it lit.
goto() {
  local c=$1 r=$2 lc lr x0 y0 dx dy
  for attempt in 1 2 3 4 5 6; do
    x0=$PX y0=$PY dx=$(($(tx "$c") - PX)) dy=$(($(ty "$r") - PY))
    walk x $dx
    walk y $dy
    shoot
    is_play || { keep play_ended; fail "the play ended (see $SHOTS/${SHOT_PREFIX}play_ended.png)"; }
    read -r lc lr < <(lit; echo) || true
    if [ "$lc" = "$c" ] && [ "$lr" = "$r" ]; then return 0; fi
    if [ -n "$lc" ]; then  # over another card: now the place is known
      log "walk to $c,$r: over $lc,$lr instead (reckoned $PX,$PY)"
      PX=$(tx "$lc") PY=$(ty "$lr")
      if [ "${dx#-}" -ge "${dy#-}" ]; then learn $dx $((PX - x0)); else learn $dy $((PY - y0)); fi
    else  # nothing lit: over a gone or face-up card, or creatures are loose
      log "walk to $c,$r: no card lit (reckoned $PX,$PY)"
      if [ "$CREATURES" = 1 ]; then fire_at_creatures left; fi
      corner
    fi
  done
  keep play_walk_failed
  fail "could not walk over card $c,$r (see $SHOTS/${SHOT_PREFIX}play_walk_failed.png)"
}
# Held for several updates even when the loaded machine delays the game's frames.
press_action() { xdotool keydown space sleep 0.15 keyup space; sleep 0.05; }

# --- Score and faces ------------------------------------------------------------------------
# score <file> [name]: the score (green digits centred at the top of the
# screen, above the hearts) cut out of a screenshot; the same in two
# screenshots in a row, so that nothing passing over it is taken for it.
score() {
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    shoot; crop "$1" 240 0 160 19
    sleep 0.1
    shoot ${2:+"$2"}; crop "$WORK/score_again.miff" 240 0 160 19
    above "$(differ "$1" "$WORK/score_again.miff")" 0.01 || return 0
  done
  fail "the score does not hold still (see $SHOT)"
}
changed() { above "$(differ "$1" "$2")" 0.02; }
# hearts: the red pixels of the lives under the score (about 3 x 130 for 3 lives).
hearts() { convert "$SHOT" -crop 100x16+270+20 +repage -fx 'r>0.6 && g<0.45 && b<0.45' -format '%[fx:int(mean*w*h)]' info:; }
# face <c> <r> <file>: the middle of the card, cut out and shrunk (so that
# the same face drawn at another sub-pixel position compares as equal).
face() { convert "$SHOT" -crop "70x70+$(($(cx "$1") - 35))+$(($(cy "$2") - 35))" +repage -resize 24x24! "$3"; }
is_face_up() {  # both strips inside the card's edges show the cream front (open to full width)
  local x y r g b left
  x=$(cx "$1") y=$(cy "$2")
  for left in $((x - 46)) $((x + 39)); do
    read -r r g b < <(mean "$left" $((y - 40)) 7 80)
    [ "$r" -gt 200 ] && [ "$g" -gt 190 ] && [ "$b" -gt 150 ] || return 1
  done
}
# is_gone <c> <r>: neither strip inside the card's edges shows the blue back
# or the cream front (the meadow shows through, or the character stands there).
is_gone() {
  local x y r g b left
  x=$(cx "$1") y=$(cy "$2")
  for left in $((x - 46)) $((x + 39)); do
    read -r r g b < <(mean "$left" $((y - 40)) 7 80)
    [ "$b" -gt $((r + 30)) ] && return 1
    [ "$r" -gt 200 ] && [ "$g" -gt 190 ] && [ "$b" -gt 150 ] && return 1
  done
  return 0
}
# turn <c> <r> <left|right> [other card]: walks over the card, turns it,
# steps aside horizontally (200 units that way) and cuts its face out of a
# screenshot taken once the card lies fully face up (23 updates after the
# press; it stays up at least 31 more). A card still face down was not
# turned (a press lost on a slow machine) and is turned again, unless the
# other card of the pair has already gone back (the pair was resolved
# before the screenshot).
turn() {
  local c=$1 r=$2 away=$3 other=${4:-} i=$(($1 * 4 + $2)) try
  for try in 1 2 3; do
    goto "$c" "$r"
    press_action
    if [ "$away" = left ]; then walk x -220; else walk x 220; fi
    shoot
    if is_face_up "$c" "$r"; then
      face "$c" "$r" "$WORK/face_$i.miff"
      STATE[i]=up KNOWN[i]=1
      keep "play_card_$i"
      log "card $c,$r turned, its face kept"
      return 0
    fi
    if [ -n "$other" ] && ! is_face_up $((other / 4)) $((other % 4)); then
      STATE[i]=up
      keep "play_card_${i}_late"
      log "card $c,$r turned, the pair resolved before its face was seen"
      return 0
    fi
    keep "play_card_${i}_missed"
    log "card $c,$r still face down after the press: again"
  done
  fail "card $c,$r does not turn (see $SHOTS/${SHOT_PREFIX}play_card_${i}_missed.png)"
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

# stand <left|right>: the character goes to that edge of the screen (held
# twice as long as reckoned: the edge stops it), halfway down, and faces the
# board (a short step towards it turns it).
stand() {
  if [ "$1" = right ]; then
    walk x $((2 * (800 - PX))); PX=784
    walk y $((300 - PY))
    drag -1 0 0.12; PX=$((PX - 20))
  else
    walk x $((2 * (-PX - 40))); PX=16
    walk y $((300 - PY))
    drag 1 0 0.12; PX=$((PX + 20))
  fi
}
# fire <presses>: the action key pressed that many times, seven a second.
# Shots fly only while creatures are loose, and no card lies under the
# character at the edges, so the presses do nothing else.
fire() {
  local presses=()
  for _ in $(seq "$1"); do presses+=(keydown space sleep 0.07 keyup space sleep 0.07); done
  xdotool "${presses[@]}"
}
# fire_at_creatures <left|right>: the creatures chase the character, so it
# waits for them at that edge firing for a while; the score is read between
# bursts: with no pair up only hits score.
fire_at_creatures() {
  local k
  stand "$1"
  for k in 1 2; do
    is_play || break  # lost: the banner and the menu must not get the presses
    fire 20
    score "$WORK/score_after_fire.miff" "play_fire_${ROUND}_$k"
    if [ $HIT = 0 ] && changed "$WORK/score_before_fire.miff" "$WORK/score_after_fire.miff"; then
      HIT=1
      keep play_creature_shot
      log "a creature was hit: the score changed while firing"
    fi
  done
  CREATURES=0
}

# The end-of-game banner: a dark curtain over the screen, the two words
# white in the middle.
is_banner() {
  local white grey
  white=$(convert "$SHOT" -crop 370x140+150+170 +repage -fx 'r>0.9 && g>0.9 && b>0.9' -format '%[fx:int(mean*w*h)]' info:)
  grey=$(convert "$SHOT" -colorspace Gray -format '%[fx:mean]' info:)
  log "banner? white $white, grey $grey" >&2
  [ "$white" -ge 300 ] && above 0.35 "$grey"
}

# =========================================================================================
start_x
launch
wait_for main 01_main_menu 20
[ -e "$STATE_DIR/.vornixstate" ] && fail "a state file exists before anything was saved"
NAME_ROW="160 338 250 28"  # "Name - ..." (the second row of the main list)
# text <file> x y w h: the white lettering of a box, without what is behind it.
text() { convert "$SHOT" -crop "$4x$5+$2+$3" +repage -fx 'r>0.9 && g>0.9 && b>0.9' "$1"; }
text "$WORK/name_before.miff" $NAME_ROW

# --- Name entry: "Name" becomes "Pame" (the first box stepped up twice) -----------------
key Down Return
wait_for name_entry 02_name_entry
key Up Up
sleep 0.3
shoot 03_name_entry_stepped
key Return  # finishes and saves
wait_for main 04_main_menu_named
[ -s "$STATE_DIR/.vornixstate" ] || fail "finishing the name did not save the state file in $STATE_DIR"
key Up      # "Start Game" selected, as at start-up (the selected row is drawn shifted)
sleep 0.3
shoot 04_main_menu_named
text "$WORK/name_after.miff" $NAME_ROW
changed "$WORK/name_before.miff" "$WORK/name_after.miff" ||
  fail "the name row did not change after the name was entered (see $SHOTS)"

# --- The difficulty list: Easy, and its top five before the game ---------------------------
key Return  # "Start Game"
wait_for difficulty 05_difficulty_list
key Up  # "Easy"
sleep 0.3
shoot 06_difficulty_easy
BOARD_FIRST="478 265 90 30"  # the top five's first place on the slate (its white digits)
BOARD_REST="478 295 90 90"   # places 2 to 5
text "$WORK/first_before.miff" $BOARD_FIRST
text "$WORK/rest_before.miff" $BOARD_REST
key Return
wait_for play 07_play 10
score "$WORK/score_0.miff"

# --- Play blind ----------------------------------------------------------------------------
declare -a STATE KNOWN
new_game() {
  for i in $(seq 0 15); do STATE[i]=down KNOWN[i]=0; done
  MATCHED=0 HIT=0 CREATURES=0 PX=32 PY=300 GAME=$((GAME + 1)) HEARTS=1000
}
GAME=0 ROUND=0 HEARTS=1000
new_game
PLAY_END=$((SECONDS + 200))
while [ $MATCHED = 0 ] || [ $HIT = 0 ]; do
  [ $SECONDS -lt $PLAY_END ] || fail "no game with a match and a hit after 200 s of play"
  ROUND=$((ROUND + 1))
  # The character in the corner, clear of the score, which is read now.
  corner
  score "$WORK/score_pair_before.miff" "play_round_$ROUND"
  h=$(hearts)
  if is_play && [ "$h" -gt $((HEARTS + 60)) ]; then
    # More lives than before: the game was lost during a burst of presses
    # and a press on the difficulty list started the next one.
    [ $GAME -lt 3 ] || fail "three games lost before a match and a hit"
    log "game $GAME lost (matched $MATCHED, hit $HIT), the next one started"
    new_game
  fi
  HEARTS=$h
  if ! is_play; then
    # The creatures took the lives before a match and a hit: the banner
    # leads back to the difficulty list, Easy still selected; again.
    [ $GAME -lt 3 ] || fail "three games lost before a match and a hit (see $SHOTS/${SHOT_PREFIX}play_round_$ROUND.png)"
    log "game $GAME lost (matched $MATCHED, hit $HIT): another"
    wait_for difficulty "play_lost_$GAME" 15
    key Return
    wait_for play "play_game_$((GAME + 1))" 10
    new_game
    continue
  fi
  # Card A: the first face-down card not seen yet (or any face-down card).
  a=
  for i in $(seq 0 15); do [ "${STATE[i]}" = down ] && [ "${KNOWN[i]}" = 0 ] && { a=$i; break; }; done
  if [ -z "$a" ]; then for i in $(seq 0 15); do [ "${STATE[i]}" = down ] && { a=$i; break; }; done; fi
  [ -n "$a" ] || fail "no card left to turn"
  away=left; [ $((a / 4)) -le 1 ] && away=right
  turn $((a / 4)) $((a % 4)) $away
  # Card B: the one seen with the same face, else the next card not seen yet.
  b=$(partner "$a")
  if [ -n "$b" ]; then
    log "card $b has card $a's face"
  else
    for i in $(seq 0 15); do [ "${STATE[i]}" = down ] && [ "${KNOWN[i]}" = 0 ] && { b=$i; break; }; done
  fi
  if [ -z "$b" ]; then for i in $(seq 0 15); do [ "${STATE[i]}" = down ] && { b=$i; break; }; done; fi
  log "cards: ${STATE[*]}; faces kept: ${KNOWN[*]}; turning $a then $b"
  # The creatures of a mismatch start from the two cards: the character
  # steps aside, goes on to the far side at once and fires while the pair
  # is compared (31 updates after both lie face up): a match flies off and
  # scores, a mismatch turns back and lets the creatures loose.
  side=right; [ $((a / 4 + b / 4)) -ge 3 ] && side=left
  turn $((b / 4)) $((b % 4)) $side "$a"
  stand "$side"
  fire 36
  score "$WORK/score_pair_after.miff" "play_pair_$ROUND"
  is_play || continue  # lost (the next round sees it)
  if is_gone $((a / 4)) $((a % 4)) && is_gone $((b / 4)) $((b % 4)); then
    changed "$WORK/score_pair_before.miff" "$WORK/score_pair_after.miff" ||
      fail "the pair left the board but the score did not change (see $SHOTS/${SHOT_PREFIX}play_pair_$ROUND.png)"
    keep play_pair_matched
    MATCHED=1 STATE[a]=gone STATE[b]=gone
    log "cards $a and $b matched: the score changed and both cards flew off"
  else
    STATE[a]=down STATE[b]=down
    CREATURES=1
    log "cards $a and $b did not match"
    if [ $HIT = 0 ] && changed "$WORK/score_pair_before.miff" "$WORK/score_pair_after.miff"; then
      HIT=1
      keep play_creature_shot
      log "a creature was hit: the score changed after a mismatch"
    fi
    cp "$WORK/score_pair_before.miff" "$WORK/score_before_fire.miff"
    fire_at_creatures "$side"
  fi
done
score "$WORK/score_end.miff" 08_play_scored
changed "$WORK/score_0.miff" "$WORK/score_end.miff" || fail "the score shows what it showed at the start"

# --- Pause, resume, pause again and quit the game --------------------------------------------
key Escape
wait_for pause 09_paused
key Escape
wait_for play 10_resumed
key Escape
wait_for pause 11_paused_again
sleep 0.5    # the button column slides in
click 51 138 # the quit button
wait_for banner 12_banner 5
wait_for difficulty 13_scoreboard_after_game 15
sleep 1  # the panels slide out
shoot 13_scoreboard_after_game
text "$WORK/first_after.miff" $BOARD_FIRST
text "$WORK/rest_after.miff" $BOARD_REST
changed "$WORK/first_before.miff" "$WORK/first_after.miff" ||
  fail "the top five's first place shows what it showed before the game (see $SHOTS)"
changed "$WORK/rest_before.miff" "$WORK/rest_after.miff" &&
  fail "the top five's places 2 to 5 changed after one game (see $SHOTS)"

# --- Credits, options, quit ----------------------------------------------------------------------
key Escape
wait_for main 14_main_menu_after_game
key Down Down Down Return  # "Credits"
wait_for credits 15_credits
key x                      # button 2 leaves
wait_for main 16_main_menu_after_credits
key Up Return              # "Options"
wait_for options 17_options
key Escape
wait_for main 18_main_menu_after_options
key Down Down Return       # "Quit"
expect_exit_0 '"Quit"'
[ -s "$STATE_DIR/.vornixstate" ] || fail "no state file in $STATE_DIR"
if [ "$LAYOUT" = installed ]; then
  [ -z "$(find "$START" "$PREFIX" -name .vornixstate)" ] || fail "a state file landed outside the player's folder"
fi

# --- Started again: the name and the score are kept ----------------------------------------------
launch
wait_for main 19_restarted_main_menu 20
text "$WORK/name_again.miff" $NAME_ROW
changed "$WORK/name_after.miff" "$WORK/name_again.miff" &&
  fail "after a restart the name row differs from the name entered (see $SHOTS)"
key Return  # "Start Game"
wait_for difficulty 20_restarted_difficulty_list
key Up      # "Easy"
sleep 0.3
shoot 21_restarted_scoreboard
text "$WORK/first_again.miff" $BOARD_FIRST
text "$WORK/rest_again.miff" $BOARD_REST
# The first place is the game's score: nearer the picture after the game
# (where it wobbled, as the newest entry) than the empty place before it.
above "$(differ "$WORK/first_before.miff" "$WORK/first_again.miff")" \
  "$(differ "$WORK/first_after.miff" "$WORK/first_again.miff")" ||
  fail "after a restart the top five's first place is not the game's score (see $SHOTS)"
changed "$WORK/first_before.miff" "$WORK/first_again.miff" ||
  fail "after a restart the top five is empty again (see $SHOTS)"
changed "$WORK/rest_before.miff" "$WORK/rest_again.miff" &&
  fail "after a restart the top five's places 2 to 5 changed (see $SHOTS)"
key Escape
wait_for main 22_restarted_main_list
key Down Down Down Down Return  # "Quit"
expect_exit_0 '"Quit" after the restart'
kept
echo "$LAYOUT: menu, name, Easy game (a pair matched, a creature shot), pause, resume, quit game, banner, score" \
  "filed, credits, options, quit (status 0); restarted with the name and score kept; screenshots in $SHOTS"
