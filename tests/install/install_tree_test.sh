#!/usr/bin/env bash
# The installed game: `cmake --install` of a built tree into a fresh prefix,
# then checks of what a desktop needs (the desktop entry and the AppStream
# metainfo pass their validators, the icon the entry names exists at every
# hicolor size, the program finds its data folder through the link beside
# it), and a run through the launcher from an unrelated folder under Xvfb:
# the game runs in "$XDG_DATA_HOME/quelbrook" (made by the launcher), reaches
# the main menu, and leaving the options screen writes its state file there
# and nowhere else; F4 ends it with status 0. The score service, when built,
# is installed with a systemd unit that runs it, and starts from there.
# Usage: install_tree_test.sh <build folder> <screenshot folder>
set -euo pipefail
BUILD=$1
SHOTS=$2
SHOT_PREFIX=
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../window/lib.sh
. "$HERE/../window/lib.sh"
begin_test
mkdir -p "$SHOTS"

# --- The tree ------------------------------------------------------------------
PREFIX=$WORK/prefix
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; fail "cmake --install failed"; }

LAUNCHER=$PREFIX/games/quelbrook
PROGRAM=$PREFIX/libexec/quelbrook/quelbrook
[ -x "$LAUNCHER" ] || fail "no launcher at games/quelbrook"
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
# The tree check validates the metainfo and finds the desktop entry it launches.
appstreamcli validate-tree --no-net --pedantic "$PREFIX" >"$WORK/appstream.log" 2>&1 \
  || { cat "$WORK/appstream.log"; fail "appstreamcli validate-tree: $METAINFO"; }
ID=$(basename "$DESKTOP" .desktop)
grep -q "<launchable type=\"desktop-id\">$ID.desktop</launchable>" "$METAINFO" \
  || fail "the metainfo does not launch $ID.desktop"
EXEC=$(sed -n 's/^Exec=//p' "$DESKTOP")
[ "$EXEC" = "$LAUNCHER" ] || fail "the desktop entry runs \"$EXEC\", not the installed launcher"
ICON=$(sed -n 's/^Icon=//p' "$DESKTOP")
for size in 16 32 48 64 128 256; do
  png=$PREFIX/share/icons/hicolor/${size}x${size}/apps/$ICON.png
  [ -f "$png" ] || fail "no $size x $size icon $ICON.png"
  got=$(identify -format '%wx%h' "$png")
  [ "$got" = "${size}x${size}" ] || fail "the $size x $size icon is $got"
done

# --- The score service, when the build has it -----------------------------------------
if [ -x "$BUILD/bin/quelbrook-scores" ]; then
  UNIT=$PREFIX/lib/systemd/system/quelbrook-scores.service
  [ -f "$UNIT" ] || fail "no systemd unit for the score service"
  read -r service args < <(sed -n 's/^ExecStart=//p' "$UNIT")
  [ "$service" = "$PREFIX/sbin/quelbrook-scores" ] || fail "the unit runs $service"
  [ -x "$service" ] || fail "no score service at sbin/quelbrook-scores"
  if command -v systemd-analyze >/dev/null; then
    systemd-analyze verify --man=no "$UNIT" || fail "systemd-analyze verify: $UNIT"
  fi
  # The installed service starts with the unit's options (another address
  # and database) and answers HTTP.
  db_option=$(sed -n 's/.*--db \([^ ]*\).*/\1/p' <<<"$args")
  [ "$db_option" = /var/lib/quelbrook-scores/scores.db ] || fail "the unit keeps the database in \"$db_option\""
  "$service" --listen 127.0.0.1:0 --db "$WORK/scores.db" --port-file "$WORK/port" >"$WORK/service.log" 2>&1 &
  SERVICE_PID=$!
  STOP_PIDS=("$SERVICE_PID")
  for _ in $(seq 100); do [ -s "$WORK/port" ] && break; sleep 0.05; done
  [ -s "$WORK/port" ] || { cat "$WORK/service.log"; fail "the installed score service did not start"; }
  code=$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$(cat "$WORK/port")/Scores.php?Game=1")
  kill "$SERVICE_PID"; wait "$SERVICE_PID" 2>/dev/null || true; STOP_PIDS=()
  [ "$code" != 000 ] || fail "the installed score service does not answer"
fi

# --- The launcher alone, with a stand-in program that reports its folder ------------
STUB=$WORK/stub
mkdir -p "$STUB/games" "$STUB/libexec/quelbrook" "$STUB/home" "$STUB/elsewhere/bin"
cp "$LAUNCHER" "$STUB/games/quelbrook"
printf '#!/bin/sh\necho "$PWD $*"\n' >"$STUB/libexec/quelbrook/quelbrook"
chmod +x "$STUB/libexec/quelbrook/quelbrook"
ln -s ../../games/quelbrook "$STUB/elsewhere/bin/quelbrook"  # a link in another folder
# case: XDG_DATA_HOME ("-" unset) | command | the folder the program must run in
while IFS='|' read -r xdg command expected; do
  got=$(cd "$STUB/elsewhere" && if [ "$xdg" = - ]; then unset XDG_DATA_HOME; else export XDG_DATA_HOME=$xdg; fi
        HOME=$STUB/home "$command" a "b c" 2>&1) || got="$got (status $?)"
  [ "$got" = "$expected a b c" ] || fail "launcher with XDG_DATA_HOME=$xdg, $command: got \"$got\", expected \"$expected a b c\""
  [ -d "$expected" ] || fail "the launcher did not make $expected"
done <<CASES
$STUB/xdg|$STUB/games/quelbrook|$STUB/xdg/quelbrook
-|$STUB/games/quelbrook|$STUB/home/.local/share/quelbrook
|$STUB/games/quelbrook|$STUB/home/.local/share/quelbrook
relative/xdg|$STUB/games/quelbrook|$STUB/home/.local/share/quelbrook
$STUB/xdg|$STUB/elsewhere/bin/quelbrook|$STUB/xdg/quelbrook
CASES

# --- A run through the launcher -----------------------------------------------------
start_x
export XDG_DATA_HOME=$WORK/xdg
mkdir "$WORK/start"
# Started by the desktop entry's command in an unrelated folder, as a desktop does.
run_game "$WORK/start" "$EXEC"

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
expect_exit_0 F4
echo "installed tree valid; the launcher ran the game in \$XDG_DATA_HOME/quelbrook, state file there, status 0; screenshots in $SHOTS"
