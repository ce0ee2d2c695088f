#!/usr/bin/env bash
# Checks that the tree's C++ files are in the tree's format (make format-check), then runs every test
# through CTest (the database on the embedded engine), then the
# database tests (label "db") once more against a Firebird server of our own on
# loopback, which is stopped afterwards whatever happens. In CI (CI=true), or
# with MORVELA_CHECKS=full, it then also builds and runs the tests with the
# address and undefined-behaviour sanitizers and fuzzes the NF-e reader with
# clang for a bounded minute (each in a build folder of its own beside BUILD).
set -euo pipefail
BUILD=${1:-build}
cd "$(dirname "$0")/.."
echo "== format check (clang-format over the tree's C++ files)"
make --no-print-directory format-check
export QT_QPA_PLATFORM=offscreen
# Most units spend most of their time waiting (the database engine's disk writes, child processes,
# the doubles): on 2 cores the run used about a quarter of the CPU with one unit per core, so ctest
# runs two units per core (TEST_JOBS overrides; at four per core the program-start benchmark's
# 20 s wait for the program's first line ran out).
jobs=${TEST_JOBS:-$(($(nproc) * 2))}
ctest --test-dir "$BUILD" --output-on-failure -j "$jobs" --timeout 600

server_dir=$(mktemp -d "${TMPDIR:-/tmp}/morvela-fbserver-XXXXXX")
password=$(head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n')
cleanup() {
  scripts/firebird-test-server.sh stop "$server_dir" || true
  rm -rf "$server_dir"
}
trap cleanup EXIT INT TERM
# The server's port, from 30500 up: runs started at the same moment each take a port whose lock file no
# other run holds (held until this script ends), and a port another program holds is passed over, since the
# server tells when it could not listen on it itself.
port_locks="${TMPDIR:-/tmp}/morvela-test-ports-$(id -u)"
mkdir -p "$port_locks"
port=30500
while :; do
  [ "$port" -lt 30600 ] || { echo "no free port for the test server" >&2; exit 1; }
  exec 9>"$port_locks/$port.lock"
  if flock -n 9; then
    status=0
    scripts/firebird-test-server.sh start "$server_dir" "$port" "$password" || status=$?
    [ "$status" -eq 0 ] && break
    [ "$status" -eq 3 ] || exit "$status"
  fi
  exec 9>&-
  port=$((port + 1))
done
echo "== database tests through the Firebird server on 127.0.0.1/$port"
MORVELA_TEST_DB_SERVER="127.0.0.1/$port" MORVELA_TEST_DB_PASSWORD="$password" \
  ctest --test-dir "$BUILD" --output-on-failure -j "$jobs" --timeout 600 -L '^db$'

if [ "${CI:-}" = true ] || [ "${MORVELA_CHECKS:-}" = full ]; then
  trap - EXIT INT TERM
  cleanup
  # Every benchmark has already run once on small data above (the bench_runs_once.* tests).
  scripts/run-sanitized-tests.sh "$BUILD-asan"
  scripts/run-fuzz.sh "$BUILD-fuzz"
fi
