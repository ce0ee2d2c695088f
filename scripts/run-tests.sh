#!/usr/bin/env bash
# Checks that the tree's C++ files are in the tree's format (make format-check), then runs every test
# through CTest (the database on the embedded engine) and, side by side with it, the database tests
# (label "db") once more against a Firebird server of our own on loopback, which is stopped afterwards
# whatever happens. Each line of a pass is marked [embedded] or [server]; a failed pass's whole output
# is printed again at the end, and the run fails when either pass fails. In CI (CI=true), or
# with MORVELA_CHECKS=full, it then also builds and runs the tests with the
# address and undefined-behaviour sanitizers and fuzzes the NF-e reader with
# clang for a bounded minute (each in a build folder of its own beside BUILD). Those two
# builds are made while the two passes run, at the lowest CPU priority (the passes mostly wait
# on disk writes and child processes, and take the CPU first when they want it), and what is left
# of them after the passes at the normal one where the user may raise it again; the fuzzing
# minute runs beside the sanitized tests.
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

full_checks=false
if [ "${CI:-}" = true ] || [ "${MORVELA_CHECKS:-}" = full ]; then full_checks=true; fi

server_dir=$(mktemp -d "${TMPDIR:-/tmp}/morvela-fbserver-XXXXXX")
password=$(head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n')
passes=()
shown=()
# The sanitizer and fuzz builds' process group, while they run.
checks_build=""
stop_checks_build() {
  [ -z "$checks_build" ] || kill -- "-$checks_build" 2>/dev/null || true
  checks_build=""
}
cleanup() {
  local pid
  for pid in "${passes[@]}"; do kill "$pid" 2>/dev/null || true; done
  scripts/firebird-test-server.sh stop "$server_dir" || true
  rm -rf "$server_dir"
}
trap 'cleanup; stop_checks_build' EXIT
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
  shown+=($!)
}
checks_log="$BUILD/checks-build.log"
if $full_checks; then
  # In a session of its own (its process group is stopped with the run), at nice 19.
  setsid nice -n 19 bash -c 'scripts/run-sanitized-tests.sh --build "$1-asan" && scripts/run-fuzz.sh --build "$1-fuzz"' \
    _ "$BUILD" > "$checks_log" 2>&1 < /dev/null &
  checks_build=$!
  echo "== the sanitizer and fuzz builds started beside the passes at low priority (log: $checks_log)"
fi
echo "== every test on the embedded engine [embedded], and the database tests through the Firebird server on 127.0.0.1/$port [server], side by side"
pass embedded ctest --test-dir "$BUILD" --output-on-failure -j "$jobs" --timeout 600
MORVELA_TEST_DB_SERVER="127.0.0.1/$port" MORVELA_TEST_DB_PASSWORD="$password" \
  pass server ctest --test-dir "$server_tests" --output-on-failure -j "$server_jobs" --timeout 600 -L '^db$'
embedded=0
server=0
wait "${passes[0]}" || embedded=$?
wait "${passes[1]}" || server=$?
passes=()
# The passes' last lines shown (not the builds beside them).
wait "${shown[@]}"
# A failed pass's whole output once more, unmixed with the other's.
for name in embedded server; do
  [ "${!name}" -eq 0 ] && continue
  echo "== the $name pass failed (ctest status ${!name}); its output:"
  cat "$server_dir/$name.log"
done
result() { [ "$1" -eq 0 ] && echo passed || echo FAILED; }
echo "== embedded pass: $(result $embedded); server pass: $(result $server)"
[ "$embedded" -eq 0 ] && [ "$server" -eq 0 ] || exit 1

if $full_checks; then
  trap stop_checks_build EXIT
  cleanup
  # What is left of the two builds goes on at the normal priority where this user may give it back (as root, the
  # usual CI container): at nice 19 it would wait on every other process of a shared machine, not only the passes.
  # Every process of the builds' session, as Ninja starts each compiler in a process group of its own.
  renice -n 0 -p $(ps -o pid= -s "$checks_build" 2>/dev/null) >/dev/null 2>&1 || true
  built=0
  wait "$checks_build" || built=$?
  checks_build=""
  echo "== the sanitizer and fuzz builds (made beside the passes): $(result $built)"
  cat "$checks_log"
  [ "$built" -eq 0 ] || exit 1
  # Every benchmark has already run once on small data above (the bench_runs_once.* tests).
  # The fuzzing minute beside the sanitized tests (which mostly wait), its output shown after theirs.
  fuzz_log="$BUILD-fuzz/fuzz.log"
  scripts/run-fuzz.sh --run "$BUILD-fuzz" > "$fuzz_log" 2>&1 < /dev/null &
  fuzz=$!
  trap 'kill "$fuzz" 2>/dev/null || true' EXIT
  sanitized=0
  scripts/run-sanitized-tests.sh --run "$BUILD-asan" || sanitized=$?
  fuzzed=0
  wait "$fuzz" || fuzzed=$?
  trap - EXIT
  cat "$fuzz_log"
  echo "== sanitized tests: $(result $sanitized); fuzzing: $(result $fuzzed)"
  [ "$sanitized" -eq 0 ] && [ "$fuzzed" -eq 0 ] || exit 1
fi
