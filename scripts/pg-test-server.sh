#!/usr/bin/env bash
# A private PostgreSQL 15 for the tests: a cluster in DIR, listening on a free
# port of 127.0.0.1 only, trusting loopback connections but for the
# instructor's role of "zorban-content classroom init", whose password the
# server checks (SCRAM) as a school's would. Run as root (as CI does), the
# server runs as the unprivileged user "nobody".
#
#   pg-test-server.sh start DIR   prints HOST:PORT:DATABASE:USER once it answers
#   pg-test-server.sh stop DIR [immediate]
#
# A second start of the same DIR keeps its data and its port (a restart).
# The tests kill processes, not machines: fsync is off unless PG_TEST_FSYNC=on
# (benchmarks want the figures of a real server).
set -euo pipefail

PG_BIN=${PG_BIN:-/usr/lib/postgresql/15/bin}
DATABASE=zorban_test
ROLE=zorban

command=${1:-}
dir=${2:-}
[ -n "$command" ] && [ -n "$dir" ] || {
  echo "usage: $0 start|stop DIR [immediate]" >&2
  exit 2
}

as_server() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u nobody -- "$@"
  else
    "$@"
  fi
}

# A port nothing listens on: /proc/net/tcp lists listening sockets (state 0A)
# with their port in hex.
free_port() {
  local port hex
  for _ in $(seq 1 200); do
    port=$((20000 + RANDOM % 40000))
    hex=$(printf '%04X' "$port")
    if ! awk -v hex="$hex" '$4 == "0A" && substr($2, index($2, ":") + 1) == hex { found = 1 }
                            END { exit !found }' /proc/net/tcp /proc/net/tcp6 2>/dev/null; then
      echo "$port"
      return
    fi
  done
  echo "no free port found" >&2
  exit 1
}

start() {
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown nobody "$dir"
  if [ ! -f "$dir/data/PG_VERSION" ]; then
    as_server "$PG_BIN/initdb" -D "$dir/data" -U "$ROLE" --auth=trust -E UTF8 --locale=C.UTF-8 \
      >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
  fi
  # The first matching line decides.
  as_server sh -c "cat >'$dir/data/pg_hba.conf'" <<'EOF'
local all all trust
host all zorban_instructor 127.0.0.1/32 scram-sha-256
host all all 127.0.0.1/32 trust
host all all ::1/128 trust
EOF
  [ -f "$dir/port" ] || free_port >"$dir/port"
  local port
  port=$(cat "$dir/port")
  # Sockets in DIR: the system's socket folder belongs to the system's server.
  as_server "$PG_BIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses=127.0.0.1 -p $port -k $dir/data -c max_connections=200 -c fsync=${PG_TEST_FSYNC:-off}" \
    start >/dev/null || { tail -20 "$dir/server.log" >&2; exit 1; }
  if ! as_server "$PG_BIN/psql" -h 127.0.0.1 -p "$port" -U "$ROLE" -d postgres -Atqc \
    "SELECT 1 FROM pg_database WHERE datname = '$DATABASE'" | grep -q 1; then
    as_server "$PG_BIN/createdb" -h 127.0.0.1 -p "$port" -U "$ROLE" "$DATABASE"
  fi
  echo "127.0.0.1:$port:$DATABASE:$ROLE"
}

stop() {
  [ -f "$dir/data/postmaster.pid" ] || return 0
  as_server "$PG_BIN/pg_ctl" -D "$dir/data" -m "${1:-fast}" -w stop >/dev/null
}

case "$command" in
  start) start ;;
  stop) stop "${3:-fast}" ;;
  *)
    echo "usage: $0 start|stop DIR [immediate]" >&2
    exit 2
    ;;
esac
