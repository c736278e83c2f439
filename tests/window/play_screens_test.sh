#!/usr/bin/env bash
# Screenshots of play from the real window: play_screens (a test program
# that starts an Easy game straight after loading and lets the bot play it
# with the arrow keys) stops at three frames and this script takes each from
# the window with ImageMagick's import:
#   play.png  creatures loose and a shot in flight,
#   bare.png  the same frame replayed without the creatures and shots,
#   over.png  the end-of-game banner.
# Checks: play.png is a picture (many colours); around every creature and
# the shot play.png differs from bare.png, while a corner away from them is
# the same; over.png is darker than play.png (the curtain) and shows white
# lettering where the banner's words rest.
# Usage: play_screens_test.sh <play_screens executable> <folder for the PNGs>
set -euo pipefail
PROGRAM=$1
OUT=$2
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh"
begin_test
mkdir -p "$OUT"

start_x
mkfifo "$WORK/to_game" "$WORK/from_game"
(cd "$WORK" && exec "$PROGRAM" <"$WORK/to_game" >"$WORK/from_game" 2>"$WORK/game.err") &
GAME_PID=$!
exec 7>"$WORK/to_game" 8<"$WORK/from_game"

# Waits for the program's next stop line (60 s at most).
next_stop() {
  read -r -t 60 -u 8 LINE || fail "no stop line from the program (it said: $(cat "$WORK/game.err"))"
  echo "stop: $LINE"
}
# The window as it stands, kept as <out>/<name>.png; the program goes on.
shot() { import -window "$WID" "$OUT/$1.png"; echo >&7; }
# mean absolute difference (0..1) of the two images inside a box w x h centred on x,y
box_difference() {
  local geometry="$4x$5+$(($2 - $4 / 2))+$(($3 - $5 / 2))"
  convert "$OUT/play.png" "$OUT/bare.png" -crop "$geometry" +repage -compose difference -composite \
    -format '%[fx:mean]' info:
}

next_stop
[[ $LINE == play* ]] || fail "expected the play stop, got: $LINE"
find_game_window
PLAY_LINE=$LINE
shot play
next_stop
[ "$LINE" = bare ] || fail "expected the bare stop, got: $LINE"
shot bare
next_stop
[[ $LINE == over* ]] || fail "expected the banner stop, got: $LINE"
read -r _ WX1 WY1 WX2 WY2 <<<"$LINE"
shot over

# The program then lets the banner end and the game return to the menu.
status=0
wait "$GAME_PID" || status=$?
GAME_PID=
exec 7>&-
[ "$status" = 0 ] || fail "the program ended with status $status: $(cat "$WORK/game.err")"

# play.png is a picture, not a blank or cleared frame.
colours=$(convert "$OUT/play.png" -format '%k' info:)
[ "$colours" -ge 256 ] || fail "play.png has $colours colours"

# Every creature and the shot are drawn where the rules put them: the
# picture differs from the bare replay around each of them ...
read -r -a items <<<"${PLAY_LINE#play }"
for ((i = 0; i < ${#items[@]}; i += 3)); do
  kind=${items[i]} x=${items[i + 1]} y=${items[i + 2]}
  size=40; [ "$kind" = shot ] && size=16
  d=$(box_difference play "$x" "$y" "$size" "$size")
  awk -v d="$d" 'BEGIN { exit !(d > 0.02) }' || fail "nothing drawn for the $kind at $x,$y (difference $d)"
  echo "$kind at $x,$y: difference $d"
done
# ... and nowhere else: the bottom-right corner (the score panel stays put) is identical.
corner=$(box_difference play 620 460 30 30)
awk -v d="$corner" 'BEGIN { exit !(d == 0) }' || fail "the bare replay differs in the corner ($corner)"

# The banner: the curtain darkens the whole picture, the words are white.
play_mean=$(convert "$OUT/play.png" -colorspace Gray -format '%[fx:mean]' info:)
over_mean=$(convert "$OUT/over.png" -colorspace Gray -format '%[fx:mean]' info:)
awk -v p="$play_mean" -v o="$over_mean" 'BEGIN { exit !(o < 0.75 * p) }' ||
  fail "the banner frame is not darker (play $play_mean, banner $over_mean)"
for word in "$WX1 $WY1" "$WX2 $WY2"; do
  read -r x y <<<"$word"
  white=$(convert "$OUT/over.png" -crop "160x60+$((x - 80))+$((y - 30))" +repage -fx 'r>0.9 && g>0.9 && b>0.9' \
    -format '%[fx:int(mean*w*h)]' info:)
  [ "$white" -ge 40 ] || fail "no white lettering at $x,$y ($white white pixels)"
  echo "banner word at $x,$y: $white white pixels"
done
echo "play.png $colours colours, mean grey play $play_mean, banner $over_mean; pictures in $OUT"
