#!/usr/bin/env bash
# The two overlays of the main menu that the loop test does not open, in a
# real window under Xvfb, by keys: the name-entry screen (a letter stepped
# up in the first box, then Enter finishes, which saves the state file) and
# the credits (any button leaves). Each screen is recognised from its
# screenshot before the next key; the screenshots are kept as
# <shots>/overlay_<state>.png. The program must end with status 0 by "Quit".
# Usage: overlays_test.sh <game executable> <shots folder>
set -euo pipefail
GAME=$1
SHOTS=$2
SHOT_PREFIX=overlay_
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib.sh
. "$HERE/lib.sh"
begin_test
mkdir -p "$SHOTS"

start_x
run_game "$WORK" "$GAME"
wait_for main main_menu 15

# --- Name entry -----------------------------------------------------------------------
key Down Return                       # the name row
wait_for name_entry name_entry
key Up                                # the first letter steps up
sleep 0.3
shoot name_entry_stepped
[ -e "$WORK/.vornixstate" ] && fail "the state file was written before the name was finished"
key Return                            # finishes and saves
wait_for main main_menu_after_name
[ -s "$WORK/.vornixstate" ] || fail "finishing the name did not save the state file"

# --- Credits -----------------------------------------------------------------------------
key Down Down Return                  # from the name row to "Credits"
wait_for credits credits
sleep 2
shoot credits_later
is_credits || fail "the credits closed by themselves (see $SHOTS/${SHOT_PREFIX}credits_later.png)"
key x                                 # button 2 leaves
wait_for main main_menu_after_credits

# --- The end -------------------------------------------------------------------------------
key Down Return                       # "Quit"
expect_exit_0 '"Quit"'
echo "name entry (stepped, finished, saved), credits (shown, left), quit (status 0); screenshots in $SHOTS"
