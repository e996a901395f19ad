#!/usr/bin/env bash
# A throwaway PostgreSQL server for the score store's tests, in a fresh
# directory, reachable only through a Unix socket in that directory.
#   pg-throwaway.sh start <dir>   prints the connection string
#   pg-throwaway.sh stop <dir>
# PostgreSQL refuses to run as root: run as root, the script makes a system
# user of its own for the server (no login, no home). Exits 3 when the
# server's programs are not installed.
set -euo pipefail
cmd=${1:?start or stop}
dir=${2:?directory}
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ] || [ ! -x "$bin/pg_ctl" ]; then
  echo "PostgreSQL server programs not installed" >&2
  exit 3
fi
pguser=$(id -un)
run=()
if [ "$(id -u)" -eq 0 ]; then
  pguser=zanderly-pgtest
  if ! id "$pguser" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$pguser"
  fi
  run=(runuser -u "$pguser" --)
fi
case "$cmd" in
  start)
    mkdir -p "$dir"
    [ ${#run[@]} -eq 0 ] || chown "$pguser" "$dir"
    "${run[@]}" "$bin/initdb" -D "$dir/data" -A trust -U "$pguser" --no-sync -E UTF8 >"$dir/initdb.log" 2>&1
    "${run[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
      -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off" start >/dev/null
    echo "host=$dir dbname=postgres user=$pguser"
    ;;
  stop)
    [ -d "$dir/data" ] && "${run[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    ;;
  *) echo "start or stop" >&2; exit 2 ;;
esac
