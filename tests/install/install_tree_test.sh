#!/usr/bin/env bash
# The installed game: `cmake --install` of a built tree into a fresh prefix,
# then checks of what a desktop needs (the desktop entry and the AppStream
# metainfo pass their validators, the icon the entry names exists at every
# hicolor size, the program finds its data folder through the link beside
# it), and a run through the launcher from an unrelated folder under Xvfb:
# the game runs in "$XDG_DATA_HOME/quelbrook" (made by the launcher), reaches
# the main menu, and leaving the options screen writes its state file there
# and nowhere else; F4 ends it with status 0.
# Usage: install_tree_test.sh <build folder> <screenshot folder>
set -euo pipefail
BUILD=$1
SHOTS=$2
WORK=$(mktemp -d)
XVFB_PID= GAME_PID=
cleanup() {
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

# --- The tree ------------------------------------------------------------------
PREFIX=$WORK/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; fail "cmake --install failed"; }

LAUNCHER=$PREFIX/bin/quelbrook
PROGRAM=$PREFIX/libexec/quelbrook/quelbrook
[ -x "$LAUNCHER" ] || fail "no launcher at bin/quelbrook"
[ -x "$PROGRAM" ] || fail "no program at libexec/quelbrook/quelbrook"
[ -L "$PREFIX/libexec/quelbrook/data" ] || fail "libexec/quelbrook/data is not a link"
[ "$(readlink -f "$PREFIX/libexec/quelbrook/data")" = "$PREFIX/share/quelbrook/data" ] \
  || fail "libexec/quelbrook/data does not lead to share/quelbrook/data"
# Every file of the build's data folder is installed, byte for byte.
(cd "$BUILD/bin/data" && find . -type f | sort) >"$WORK/built"
(cd "$PREFIX/share/quelbrook/data" && find . -type f | sort) >"$WORK/installed"
diff -u "$WORK/built" "$WORK/installed" || fail "the installed data folder differs from the build's"
(cd "$BUILD/bin/data" && find . -type f -exec cmp -s {} "$PREFIX/share/quelbrook/data/{}" \; -o -type f -print) >"$WORK/changed"
[ ! -s "$WORK/changed" ] || fail "installed data files differ: $(cat "$WORK/changed")"

DESKTOP=$(ls "$PREFIX"/share/applications/*.desktop)
METAINFO=$(ls "$PREFIX"/share/metainfo/*.metainfo.xml)
desktop-file-validate "$DESKTOP" || fail "desktop-file-validate: $DESKTOP"
appstreamcli validate --no-net --pedantic "$METAINFO" >"$WORK/appstream.log" 2>&1 \
  || { cat "$WORK/appstream.log"; fail "appstreamcli validate: $METAINFO"; }
ID=$(basename "$DESKTOP" .desktop)
grep -q "<launchable type=\"desktop-id\">$ID.desktop</launchable>" "$METAINFO" \
  || fail "the metainfo does not launch $ID.desktop"
grep -qx "Exec=quelbrook" "$DESKTOP" || fail "the desktop entry does not run the launcher by name"
ICON=$(sed -n 's/^Icon=//p' "$DESKTOP")
for size in 16 32 48 64 128 256; do
  png=$PREFIX/share/icons/hicolor/${size}x${size}/apps/$ICON.png
  [ -f "$png" ] || fail "no $size x $size icon $ICON.png"
  got=$(identify -format '%wx%h' "$png")
  [ "$got" = "${size}x${size}" ] || fail "the $size x $size icon is $got"
done

# --- A run through the launcher -----------------------------------------------------
is_main() {  # the main list: the brown panel over the upper right, little blue
  read -r r g b < <(convert "$SHOT" -crop 220x120+400+140 +repage \
    -format '%[fx:int(255*mean.r)] %[fx:int(255*mean.g)] %[fx:int(255*mean.b)]' info:)
  [ "$b" -lt 50 ] && [ "$r" -gt $((b + 40)) ]
}
is_options() {  # the selected "Back" row's red bar near the top
  read -r r g b < <(convert "$SHOT" -format '%[fx:int(255*p{400,102}.r)] %[fx:int(255*p{400,102}.g)] %[fx:int(255*p{400,102}.b)]' info:)
  [ "$r" -gt 150 ] && [ "$g" -lt 90 ] && [ "$b" -lt 90 ]
}
SHOT=
wait_for() {  # state name seconds
  SHOT="$SHOTS/$2.png"
  for _ in $(seq $(($3 * 5))); do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended while waiting for $2"
    import -window "$WID" "$SHOT"
    "is_$1" && return 0
    sleep 0.2
  done
  fail "no $2 screen after $3 s (see $SHOT)"
}
key() { for k in "$@"; do xdotool keydown "$k"; sleep 0.1; xdotool keyup "$k"; sleep 0.15; done; }

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
[ -s "$WORK/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$WORK/display")"
export ALSOFT_DRIVERS=null
export XDG_DATA_HOME=$WORK/xdg
mkdir "$WORK/start"
# Started by its name from PATH in an unrelated folder, as a desktop does.
(cd "$WORK/start" && PATH="$PREFIX/bin:$PATH" exec quelbrook) >"$WORK/game.log" 2>&1 &
GAME_PID=$!
WID=
for _ in $(seq 300); do
  WID=$(xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | head -1) && [ -n "$WID" ] && break
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game exited early"
  sleep 0.1
done
[ -n "$WID" ] || fail "no game window after 30 s"

# The launcher replaced itself with the program, which runs in the player's folder.
[ "$(readlink "/proc/$GAME_PID/exe")" = "$PROGRAM" ] || fail "the running program is $(readlink "/proc/$GAME_PID/exe")"
[ "$(readlink "/proc/$GAME_PID/cwd")" = "$XDG_DATA_HOME/quelbrook" ] \
  || fail "the game runs in $(readlink "/proc/$GAME_PID/cwd"), not in $XDG_DATA_HOME/quelbrook"

wait_for main main_menu 15
key Down Down Return                # "Options"
wait_for options options 10
key Escape                          # leaving the options saves the settings
wait_for main main_menu_again 10
[ -s "$XDG_DATA_HOME/quelbrook/.vornixstate" ] || fail "no state file in $XDG_DATA_HOME/quelbrook"
[ -z "$(find "$WORK/start" "$PREFIX" -name .vornixstate)" ] || fail "a state file landed outside the player's folder"

key F4
for _ in $(seq 50); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$GAME_PID" 2>/dev/null && fail "the game is still running after F4"
status=0
wait "$GAME_PID" || status=$?
GAME_PID=
[ "$status" = 0 ] || fail "exit status $status, expected 0"
echo "installed tree valid; the launcher ran the game in \$XDG_DATA_HOME/quelbrook, state file there, status 0; screenshots in $SHOTS"
