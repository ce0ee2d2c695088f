#!/usr/bin/env bash
# Checks that the tree's C++ files are in the tree's format (make format-check), then runs every test
# through CTest (the database on the embedded engine) and, side by side with it, the database tests
# (label "db") once more against a Firebird server of our own on loopback, which is stopped afterwards
# whatever happens. Each line of a pass is marked [embedded] or [server]; a failed pass's whole output
# is printed again at the end, and the run fails when either pass fails. In CI (CI=true), or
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
# the doubles), so the two passes run side by side: the embedded pass over every test, and the database
# tests (label "db") once more through a Firebird server of our own on loopback, started first and
# stopped afterwards whatever happens. Each pass runs three units per two cores (TEST_JOBS sets the
# embedded pass's, SERVER_TEST_JOBS the server pass's): four per core in all was a few seconds faster on
# 2 cores, but brings the whole-program start-up waits closest to their limits.
jobs=${TEST_JOBS:-$(( $(nproc) * 3 / 2 ))}
[ "$jobs" -ge 1 ] || jobs=1
server_jobs=${SERVER_TEST_JOBS:-$jobs}

server_dir=$(mktemp -d "${TMPDIR:-/tmp}/morvela-fbserver-XXXXXX")
password=$(head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n')
passes=()
cleanup() {
  local pid
  for pid in "${passes[@]}"; do kill "$pid" 2>/dev/null || true; done
  scripts/firebird-test-server.sh stop "$server_dir" || true
  rm -rf "$server_dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# The server's port, from 30500 up: runs started at the same moment each take a port of their own.
. scripts/porta-do-servidor-de-teste.sh
inicia_servidor_de_teste "$server_dir" "$password"

# The server pass runs from a folder of its own that takes in the build's tests, so each pass keeps its
# own Testing/ (log, failed list, the timings ctest orders the next run by).
server_tests="$BUILD/server-pass"
mkdir -p "$server_tests"
printf 'subdirs("%s")\n' "$(cd "$BUILD" && pwd)" > "$server_tests/CTestTestfile.cmake"

# Each pass writes its log in the server folder; its lines are shown as they come, marked with the pass.
pass() {
  local name=$1
  shift
  # The log exists before either process starts: tail gives up on a file that is not there yet.
  : > "$server_dir/$name.log"
  "$@" > "$server_dir/$name.log" 2>&1 < /dev/null &
  passes+=($!)
  tail -n +1 -f --pid="$!" "$server_dir/$name.log" | sed -u "s/^/[$name] /" &
}
echo "== every test on the embedded engine [embedded], and the database tests through the Firebird server on 127.0.0.1/$port [server], side by side"
pass embedded ctest --test-dir "$BUILD" --output-on-failure -j "$jobs" --timeout 600
MORVELA_TEST_DB_SERVER="127.0.0.1/$port" MORVELA_TEST_DB_PASSWORD="$password" \
  pass server ctest --test-dir "$server_tests" --output-on-failure -j "$server_jobs" --timeout 600 -L '^db$'
embedded=0
server=0
wait "${passes[0]}" || embedded=$?
wait "${passes[1]}" || server=$?
passes=()
wait
# A failed pass's whole output once more, unmixed with the other's.
for name in embedded server; do
  [ "${!name}" -eq 0 ] && continue
  echo "== the $name pass failed (ctest status ${!name}); its output:"
  cat "$server_dir/$name.log"
done
result() { [ "$1" -eq 0 ] && echo passed || echo FAILED; }
echo "== embedded pass: $(result $embedded); server pass: $(result $server)"
[ "$embedded" -eq 0 ] && [ "$server" -eq 0 ] || exit 1

if [ "${CI:-}" = true ] || [ "${MORVELA_CHECKS:-}" = full ]; then
  trap - EXIT INT TERM
  cleanup
  # Every benchmark has already run once on small data above (the bench_runs_once.* tests).
  scripts/run-sanitized-tests.sh "$BUILD-asan"
  scripts/run-fuzz.sh "$BUILD-fuzz"
fi
