#!/usr/bin/env bash
# A private Firebird server for the database tests, on loopback only.
#   firebird-test-server.sh start DIR PORT PASSWORD   builds DIR (config, security db) and starts the server
#   firebird-test-server.sh stop DIR                  stops it
# It runs as the current user with its own firebird.conf, security database and
# lock folder, so it needs no system service and touches nothing outside DIR.
set -euo pipefail
FB_ROOT=/usr/lib/x86_64-linux-gnu/firebird/3.0
[ -d "$FB_ROOT" ] || FB_ROOT=$(dirname "$(dirname "$(readlink -f "$(command -v isql-fb)")")")/lib/firebird/3.0

cmd=${1:?start|stop}
dir=${2:?folder}

case "$cmd" in
start)
  port=${3:?port}
  password=${4:?password}
  mkdir -p "$dir/lock"
  for item in plugins intl UDF firebird.msg plugins.conf fbtrace.conf; do
    [ -e "$FB_ROOT/$item" ] && ln -sfn "$FB_ROOT/$item" "$dir/$item"
  done
  cat > "$dir/firebird.conf" <<CONF
RemoteBindAddress = 127.0.0.1
RemoteServicePort = $port
ServerMode = Super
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
  /usr/sbin/firebird > "$dir/server.log" 2>&1 &
  echo $! > "$dir/server.pid"
  for _ in $(seq 1 100); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then exit 0; fi
    kill -0 "$(cat "$dir/server.pid")" 2>/dev/null || { cat "$dir/server.log" >&2; exit 1; }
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
