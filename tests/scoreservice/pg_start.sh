#!/bin/bash
# Starts a throwaway PostgreSQL cluster for the score service tests: a fresh
# cluster in a temporary folder, listening only on a Unix socket in that
# folder (no TCP port to collide with), fsync off. Run as root it runs the
# server as the postgres user; otherwise as the caller.
# Usage: pg_start.sh STATE_DIR   (writes STATE_DIR/conninfo and STATE_DIR/cluster)
set -euo pipefail
state=$1
mkdir -p "$state"
rm -f "$state/conninfo" "$state/cluster"

bindir=""
for d in /usr/lib/postgresql/*/bin; do
  [ -x "$d/initdb" ] && bindir=$d
done
if [ -z "$bindir" ]; then
  echo "pg_start: PostgreSQL is not installed (tools/setup.sh installs it)" >&2
  exit 1
fi

cluster=$(mktemp -d /tmp/qpg.XXXXXX)
as_server=()
if [ "$(id -u)" = 0 ]; then
  chown postgres "$cluster"
  as_server=(runuser -u postgres --)
fi
"${as_server[@]}" "$bindir/initdb" -D "$cluster/data" -A trust -U quel --no-sync >"$cluster/initdb.log" 2>&1 || {
  cat "$cluster/initdb.log" >&2; exit 1; }
"${as_server[@]}" "$bindir/pg_ctl" -D "$cluster/data" -l "$cluster/log" -w -t 30 \
  -o "-k $cluster -c listen_addresses= -c fsync=off -c max_connections=200" start >/dev/null || {
  cat "$cluster/log" >&2; exit 1; }
echo "$cluster" > "$state/cluster"
echo "host=$cluster user=quel dbname=postgres" > "$state/conninfo"
echo "pg_start: cluster in $cluster"
