#!/usr/bin/env bash
# Load run of the score service beside nginx, in one run on loopback:
#   1. builds quelbrook-scores (RelWithDebInfo) in $BUILD (default build-scores-bench/);
#   2. starts nginx serving a static file as large as the service's answer, the
#      service on a fresh SQLite file and the service on a throwaway PostgreSQL
#      cluster (on a Unix socket), the HTTP servers on 127.0.0.1;
#   3. runs wrk against each for SECONDS, in ROUNDS rounds where the cases take
#      turns: nginx's static file, valid submissions (a new player each, built
#      like the game builds them by submit.lua) and rejected ones (a wrong
#      closing tag) on each backend;
#   4. prints requests/s, p50 and p99 latency and the errors per case (its
#      median round), then counts the stored rows of every valid round and
#      checks that none is lost.
# Every request opens its own connection ("Connection: close"), as the game
# does (HTTP/1.0, one request per connection), nginx included.
#
# Usage: bench/score_service/run.sh [SECONDS] [WORKERS]
#   SECONDS per case and round (default 10); WORKERS = nginx's worker
#   processes = the service's PostgreSQL sessions (default 2).
# Environment: BUILD (build folder, default build-scores-bench/); SERVICE (a
#   quelbrook-scores to run instead of building one; the keyword and game
#   number are still read from $BUILD); PORT_BASE (default 58700);
#   CONNECTIONS (wrk connections, default 16); THREADS (the service's request
#   threads, default $CONNECTIONS: a thread waits for its submission's
#   transaction, and the submissions waiting together are written in one;
#   nginx serves every connection from its WORKERS processes without
#   waiting); ROUNDS (default 3, at most 9).
# Needs wrk, nginx-light, PostgreSQL, sqlite3 and curl (tools/setup.sh
# installs them). Exits non-zero when a valid submission got an error or a
# stored row is missing or wrong.
set -euo pipefail
cd "$(dirname "$0")/../.."
SECONDS_PER_CASE=${1:-10}
WORKERS=${2:-2}
BUILD=${BUILD:-build-scores-bench}
PORT_BASE=${PORT_BASE:-58700}
CONNECTIONS=${CONNECTIONS:-16}
THREADS=${THREADS:-$CONNECTIONS}
ROUNDS=${ROUNDS:-3}
WRK_THREADS=1
LUA=bench/score_service/submit.lua

for tool in wrk nginx sqlite3 psql curl; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing (tools/setup.sh installs it)" >&2; exit 1; }
done

if [ -z "${SERVICE:-}" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELBROOK_BUILD_TESTS=OFF \
    -DQUELBROOK_BUILD_BENCH=OFF >/dev/null
  cmake --build "$BUILD" --target quelbrook-scores >/dev/null
  SERVICE=$BUILD/bin/quelbrook-scores
fi
# The game's own keyword and number, from the build settings.
QUELBROOK_BENCH_GAME=$(sed -n 's/^#define QUELBROOK_GAME_NUMBER \([0-9]*\)$/\1/p' "$BUILD/generated/build_config.h")
QUELBROOK_BENCH_KEYWORD=$(sed -n 's/^#define QUELBROOK_SCRAMBLE_KEYWORD "\(.*\)"$/\1/p' "$BUILD/generated/build_config.h")
export QUELBROOK_BENCH_GAME QUELBROOK_BENCH_KEYWORD
export QUELBROOK_SCORES_KEYWORD=$QUELBROOK_BENCH_KEYWORD

NGINX_PORT=$PORT_BASE
SQLITE_PORT=$((PORT_BASE + 1))
PG_SERVICE_PORT=$((PORT_BASE + 2))

WORK=$(mktemp -d /tmp/qscores-bench.XXXXXX)
PIDS=()
PG_BIN=
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -n "$PG_BIN" ] && [ -f "$WORK/pg/data/postmaster.pid" ]; then
    runuser -u postgres -- "$PG_BIN/pg_ctl" -D "$WORK/pg/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT

wait_port() {  # wait_port PORT: until something answers on 127.0.0.1:PORT
  for _ in $(seq 100); do
    curl -gs -o /dev/null "http://127.0.0.1:$1/" && return 0
    sleep 0.1
  done
  echo "run.sh: nothing listens on port $1" >&2
  exit 1
}

# --- PostgreSQL: a throwaway cluster on a Unix socket in $WORK, durable (fsync on) but with
# synchronous_commit off, which loses at most the last moment of commits on
# a crash of the machine, never corrupts: the same promise as SQLite's WAL with
# synchronous=NORMAL that the SQLite store uses.
for d in /usr/lib/postgresql/*/bin; do [ -x "$d/initdb" ] && PG_BIN=$d; done
[ -n "$PG_BIN" ] || { echo "run.sh: PostgreSQL is not installed" >&2; exit 1; }
mkdir -p "$WORK/pg"
AS_PG=()
if [ "$(id -u)" = 0 ]; then
  chown postgres "$WORK" "$WORK/pg"
  AS_PG=(runuser -u postgres --)
fi
"${AS_PG[@]}" "$PG_BIN/initdb" -D "$WORK/pg/data" -A trust -U quel >"$WORK/pg/initdb.log" 2>&1 ||
  { cat "$WORK/pg/initdb.log" >&2; exit 1; }
"${AS_PG[@]}" "$PG_BIN/pg_ctl" -D "$WORK/pg/data" -l "$WORK/pg/log" -w -t 30 \
  -o "-k $WORK/pg -c listen_addresses= -c synchronous_commit=off" start >/dev/null ||
  { cat "$WORK/pg/log" >&2; exit 1; }
PG_CONNINFO="host=$WORK/pg user=quel dbname=postgres"

# --- The service, on each backend. The per-address rate limit is raised far
# above the load (every request comes from 127.0.0.1) but stays switched on.
LIMIT=(--rate-limit 1000000 --burst 1000000)
"$SERVICE" --listen "127.0.0.1:$SQLITE_PORT" --db "$WORK/scores.sqlite" --threads "$THREADS" "${LIMIT[@]}" \
  >"$WORK/sqlite-service.log" 2>&1 &
PIDS+=($!)
QUELBROOK_SCORES_POSTGRES=$PG_CONNINFO "$SERVICE" --listen "127.0.0.1:$PG_SERVICE_PORT" --threads "$THREADS" \
  --connections "$WORKERS" "${LIMIT[@]}" >"$WORK/pg-service.log" 2>&1 &
PIDS+=($!)
wait_port "$SQLITE_PORT"
wait_port "$PG_SERVICE_PORT"

# --- Cases. run_case NAME URL MODE RUN [PATH] -> RESULT line in $WORK/NAME.result
run_case() {
  local name=$1 url=$2 mode=$3 run=$4 path=${5:-/}
  wrk -t"$WRK_THREADS" -c"$CONNECTIONS" -d"${SECONDS_PER_CASE}s" --timeout 5s -H "Connection: close" \
    -s "$LUA" "$url" -- "$mode" "$run" "$path" >"$WORK/$name.out" 2>&1 || { cat "$WORK/$name.out" >&2; exit 1; }
  grep '^RESULT ' "$WORK/$name.out" | tail -n 1 >"$WORK/$name.result"
  [ -s "$WORK/$name.result" ] || { cat "$WORK/$name.out" >&2; exit 1; }
}
field() { sed -n "s/.* $2=\([^ ]*\).*/\1/p" "$WORK/$1.result"; }

# Warm-up: fills each top five (so every answer has its full size) and the caches.
SAVED_SECONDS=$SECONDS_PER_CASE
SECONDS_PER_CASE=2
run_case warm-sqlite "http://127.0.0.1:$SQLITE_PORT" valid 1
run_case warm-pg "http://127.0.0.1:$PG_SERVICE_PORT" valid 1
SECONDS_PER_CASE=$SAVED_SECONDS

# --- nginx, serving the service's own answer as a static file.
mkdir -p "$WORK/www"
curl -gs -o "$WORK/www/answer" "http://127.0.0.1:$SQLITE_PORT$(field warm-sqlite sample)"
head -c 12 "$WORK/www/answer" | grep -q '^OnlineScores' || { echo "run.sh: no answer from the service" >&2; exit 1; }
ANSWER_BYTES=$(stat -c %s "$WORK/www/answer")
cat >"$WORK/nginx.conf" <<CONF
worker_processes $WORKERS; error_log $WORK/nginx-error.log; pid $WORK/nginx.pid; daemon off;
events { worker_connections 1024; }
http { access_log off; client_body_temp_path $WORK; proxy_temp_path $WORK; fastcgi_temp_path $WORK;
  uwsgi_temp_path $WORK; scgi_temp_path $WORK;
  server { listen 127.0.0.1:$NGINX_PORT; root $WORK/www; location / { default_type text/plain; } } }
CONF
nginx -c "$WORK/nginx.conf" -p "$WORK" &
PIDS+=($!)
wait_port "$NGINX_PORT"
[ "$(curl -gs "http://127.0.0.1:$NGINX_PORT/answer" | wc -c)" = "$ANSWER_BYTES" ] ||
  { echo "run.sh: nginx does not serve the answer" >&2; exit 1; }

echo "== Score service load: $ROUNDS rounds of $SECONDS_PER_CASE s per case, wrk -t$WRK_THREADS -c$CONNECTIONS, a new connection"
echo "   per request, nginx workers = PostgreSQL sessions = $WORKERS, service threads = $THREADS, answer $ANSWER_BYTES bytes, $(nproc) cores"
CASES=(nginx sqlite-valid sqlite-rejected pg-valid pg-rejected)
# The cases take turns, round after round, so that a change in the machine's
# load falls on all of them alike. Valid round r uses the ids of run 10 + r.
for r in $(seq "$ROUNDS"); do
  run_case "nginx.$r" "http://127.0.0.1:$NGINX_PORT" static 0 /answer
  run_case "sqlite-valid.$r" "http://127.0.0.1:$SQLITE_PORT" valid $((10 + r))
  run_case "sqlite-rejected.$r" "http://127.0.0.1:$SQLITE_PORT" rejected 99
  run_case "pg-valid.$r" "http://127.0.0.1:$PG_SERVICE_PORT" valid $((10 + r))
  run_case "pg-rejected.$r" "http://127.0.0.1:$PG_SERVICE_PORT" rejected 99
done
# Each case's figures are those of its median round (by requests/s).
for c in "${CASES[@]}"; do
  for r in $(seq "$ROUNDS"); do echo "$(field "$c.$r" rps) $r"; done | sort -n >"$WORK/$c.rounds"
  median=$(sed -n "$(( (ROUNDS + 1) / 2 ))p" "$WORK/$c.rounds" | cut -d' ' -f2)
  cp "$WORK/$c.$median.result" "$WORK/$c.result"
done

errors_of() { echo $(($(field "$1" connect) + $(field "$1" read) + $(field "$1" write) + $(field "$1" timeout))); }
NGINX_RPS=$(field nginx rps)
printf "%-16s %9s %8s %9s %9s %7s %8s   %s\n" case "req/s" "x nginx" "p50 ms" "p99 ms" errors "non-2xx" "req/s of each round"
for c in "${CASES[@]}"; do
  awk -v c="$c" -v rps="$(field "$c" rps)" -v ng="$NGINX_RPS" -v p50="$(field "$c" p50_us)" \
    -v p99="$(field "$c" p99_us)" -v e="$(errors_of "$c")" -v n="$(field "$c" non2xx)" \
    -v rounds="$(for r in $(seq "$ROUNDS"); do printf "%s " "$(field "$c.$r" rps)"; done)" \
    'BEGIN { printf "%-16s %9d %8.2f %9.2f %9.2f %7d %8d   %s\n", c, rps, rps / ng, p50 / 1000, p99 / 1000, e, n, rounds }'
done

# --- Nothing lost: in every valid round, every player whose submission was
# written before the last CONNECTIONS requests (those may still have been in
# flight when wrk stopped) has its three rows, each with the score it sent;
# no row has another score; no valid submission got an error.
# Ids are "2026" run(2) thread(2) counter(9); one wrk thread, so thread 01.
FAILED=0
check_rows() {  # check_rows RESULT RUN SQL-RUNNER
  local name=$1 run=$2 query=$3
  local sent answered bound stats errors non2xx
  sent=$(field "$name" sent)
  answered=$(field "$name" requests)
  non2xx=$(field "$name" non2xx)
  errors=$(errors_of "$name")
  bound=$((sent - CONNECTIONS))
  stats=$($query "SELECT count(*), count(DISTINCT user_id),
      coalesce(sum(CASE WHEN score = CAST(substr(user_id, 9) AS INTEGER) % 100000 + game_type
                         AND events = game_type THEN 0 ELSE 1 END), 0),
      count(DISTINCT CASE WHEN CAST(substr(user_id, 9) AS INTEGER) <= $bound THEN user_id END)
    FROM best_scores WHERE substr(user_id, 1, 6) = '2026$run'")
  IFS='|' read -r rows players wrong early <<<"$stats"
  local missing=$((bound - early))
  echo "$name: $rows rows of $players players; $sent submitted, $answered answered, $non2xx non-2xx," \
    "$errors socket errors; missing of the first $bound: $missing; wrong rows: $wrong"
  if [ "$missing" != 0 ] || [ "$wrong" != 0 ] || [ "$non2xx" != 0 ] || [ "$errors" != 0 ] ||
     [ "$players" -lt "$answered" ] || [ "$players" -gt "$sent" ] || [ "$rows" != $((players * 3)) ]; then
    FAILED=1
  fi
}
sqlite_query() { sqlite3 -separator '|' "$WORK/scores.sqlite" "$1"; }
pg_query() { psql -X -A -t -F '|' "$PG_CONNINFO" -c "$1"; }
echo
echo "== Stored rows after the run"
for r in $(seq "$ROUNDS"); do
  check_rows "sqlite-valid.$r" $((10 + r)) sqlite_query
  check_rows "pg-valid.$r" $((10 + r)) pg_query
  for c in sqlite-rejected pg-rejected; do
    [ "$(field "$c.$r" non2xx)" = "$(field "$c.$r" requests)" ] || { echo "$c.$r: a rejected submission was accepted"; FAILED=1; }
  done
done
[ "$FAILED" = 0 ] && echo "no errors, nothing lost" || echo "FAILED: errors or lost rows (see above)"
exit "$FAILED"
