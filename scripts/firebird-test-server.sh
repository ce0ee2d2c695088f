#!/usr/bin/env bash
# A private Firebird server for the database tests, on loopback only.
#   firebird-test-server.sh start DIR PORT PASSWORD   builds DIR (config, security db) and starts the server;
#                                                     exit status 3 when PORT is taken (the server is stopped)
#   firebird-test-server.sh stop DIR                  stops it
# It runs as the current user with its own firebird.conf, security database and
# lock folder, so it needs no system service and touches nothing outside DIR.
set -euo pipefail
FB_ROOT=/usr/lib/x86_64-linux-gnu/firebird/3.0
[ -d "$FB_ROOT" ] || FB_ROOT=$(dirname "$(dirname "$(readlink -f "$(command -v isql-fb)")")")/lib/firebird/3.0

# True when process PID listens on 127.0.0.1:PORT itself (another program holding the port answers a
# connection just as well, so an open port alone proves nothing).
listens_on() {
  local pid=$1 hex inode
  hex=$(printf '0100007F:%04X' "$2")
  for inode in $(awk -v a="$hex" '$2 == a && $4 == "0A" { print $10 }' /proc/net/tcp); do
    ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "socket:\[$inode\]" && return 0
  done
  return 1
}

cmd=${1:?start|stop}
dir=${2:?folder}

case "$cmd" in
start)
  port=${3:?port}
  password=${4:?password}
  mkdir -p "$dir/lock"
  rm -f "$dir/security3.fdb" "$dir/server.pid"
  for item in plugins intl UDF firebird.msg plugins.conf fbtrace.conf; do
    [ -e "$FB_ROOT/$item" ] && ln -sfn "$FB_ROOT/$item" "$dir/$item"
  done
  cat > "$dir/firebird.conf" <<CONF
RemoteBindAddress = 127.0.0.1
RemoteServicePort = $port
ServerMode = Super
DefaultDbCachePages = 256
SecurityDatabase = $dir/security3.fdb
AuthServer = Srp
AuthClient = Srp
UserManager = Srp
WireCrypt = Enabled
DatabaseAccess = Full
IpcName = morvela_test_$port
CONF
  printf 'security.db = %s/security3.fdb\n' "$dir" > "$dir/databases.conf"
  export FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock"
  # The security database with the one user the tests log in as.
  isql-fb -q -user SYSDBA > "$dir/isql.log" 2>&1 <<SQL
CREATE DATABASE '$dir/security3.fdb';
CREATE USER SYSDBA PASSWORD '$password' USING PLUGIN Srp;
COMMIT;
SQL
  if grep -qiE "error|failed" "$dir/isql.log"; then cat "$dir/isql.log" >&2; exit 1; fi
  # The server's threads share one core, the last this script may use: the engine releases memory often, and
  # with its threads spread over several cores each release interrupts the others to flush their address
  # caches (a fifth of the server's CPU time measured on 2 cores).
  pin=()
  if command -v taskset > /dev/null; then
    last_cpu=$(taskset -pc $$ | sed 's/.*[-,: ]//')
    pin=(taskset -c "$last_cpu")
  fi
  "${pin[@]}" /usr/sbin/firebird > "$dir/server.log" 2>&1 &
  pid=$!
  echo $pid > "$dir/server.pid"
  for _ in $(seq 1 100); do
    listens_on "$pid" "$port" && exit 0
    if ! kill -0 "$pid" 2>/dev/null; then
      # It stopped: a port taken before it could bind is told apart from other failures.
      if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then rm -f "$dir/server.pid"; exit 3; fi
      cat "$dir/server.log" >&2
      exit 1
    fi
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && ! listens_on "$pid" "$port"; then
      # Someone else answers on the port (our server does not, and keeps trying to bind).
      "$0" stop "$dir"
      exit 3
    fi
    sleep 0.1
  done
  echo "firebird-test-server: server did not open port $port" >&2
  exit 1
  ;;
stop)
  [ -f "$dir/server.pid" ] || exit 0
  pid=$(cat "$dir/server.pid")
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  rm -f "$dir/server.pid"
  ;;
*)
  echo "usage: $0 start DIR PORT PASSWORD | stop DIR" >&2
  exit 2
  ;;
esac
