#!/bin/bash
# Stops the cluster pg_start.sh made and removes its folder.
# Usage: pg_stop.sh STATE_DIR
set -uo pipefail
state=$1
[ -f "$state/cluster" ] || exit 0
cluster=$(cat "$state/cluster")
as_server=()
[ "$(id -u)" = 0 ] && as_server=(runuser -u postgres --)
for d in /usr/lib/postgresql/*/bin; do
  [ -x "$d/pg_ctl" ] && bindir=$d
done
"${as_server[@]}" "$bindir/pg_ctl" -D "$cluster/data" -m immediate -w stop >/dev/null 2>&1
case "$cluster" in /tmp/qpg.*) rm -rf "$cluster" ;; esac
rm -f "$state/cluster" "$state/conninfo"
