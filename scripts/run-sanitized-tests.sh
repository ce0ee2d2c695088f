#!/usr/bin/env bash
# Builds the test programs once more with the address and undefined-behaviour
# sanitizers (MORVELA_SANITIZE) in their own build folder and runs their tests
# there on the embedded engine. Optimised lightly (-O1) and with line tables
# only (-g1), without the benchmarks: most of the cost of this run is compiling.
# The program's libraries, the tools and the doubles are instrumented; the test
# code is not (tests/CMakeLists.txt): the errors looked for are the program's.
# Left out of this build and pass, as they drive what the normal passes drive and
# reach no library the rest does not: the whole-program and wiring units
# (tests/app), the random shop day and its kept plans (tests/dia), and the units
# that drive Qt screens (label gui), all of them run in the normal passes; and
# the docs checks (label docs: Python over the tree's texts, the same in any build);
# and the units that kill a child process and check what the next start finds
# (names ending in _crash, left out of this build by cmake/MorvelaHelpers.cmake;
# the interrupted emission, built because other units start its child, and left
# out of this pass): they test what is on disk after a kill, and the code their
# children run is what the other units of their folders run.
# `run-sanitized-tests.sh [--build | --run] [BUILD]`: --build only configures and
# builds, --run only runs the tests of a build made so; both by default.
set -euo pipefail
phase=all
case "${1:-}" in
  --build | --run) phase=${1#--}; shift ;;
esac
BUILD=${1:-build-asan}
JOBS=${JOBS:-$(nproc)}
cd "$(dirname "$0")/.."
if [ "$phase" != run ]; then
  cmake -S . -B "$BUILD" -G Ninja -DMORVELA_SANITIZE=ON -DMORVELA_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1" >/dev/null
  # Only the test programs and the tools the demo home below needs: not the program itself, its wiring or the doubles
  # no test starts.
  cmake --build "$BUILD" -j "$JOBS" --target morvela_test_programs morvela-dbtool make-test-pki
fi
[ "$phase" != build ] || exit 0
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/sanitizer/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
echo "== tests built with the address and undefined-behaviour sanitizers"
# Under ctest LeakSanitizer's tracer dies (signal 11) at the exit of units whose cases all
# passed, again on a second run, so ctest runs with the address and undefined-behaviour checks
# and without the leak check. The NFC-e note unit is run on its own, outside ctest, where the
# same run is checked for leaks as usual.
# Three units per two cores, as the normal passes: the units wait on disk writes and child processes here too.
SANITIZED_TEST_JOBS=${SANITIZED_TEST_JOBS:-$(( JOBS * 3 / 2 ))}
[ "$SANITIZED_TEST_JOBS" -ge 1 ] || SANITIZED_TEST_JOBS=1
ASAN_OPTIONS=${ASAN_OPTIONS_CTEST:-detect_leaks=0:abort_on_error=0:detect_stack_use_after_return=0} \
  ctest --test-dir "$BUILD" --output-on-failure -j "$SANITIZED_TEST_JOBS" --timeout 900 -LE '^docs$' \
    -E '^test_nfce_nota$|^test_nfce_emissao_interrompida'
echo "== test_nfce_nota, started directly"
(cd "$BUILD/tests/nfce" && ../tests_nfce --morvela_unit=test_nfce_nota)
# The demo home built by the sanitizer build's own tools (morvela-dbtool, make-test-pki), with the
# leak check on: what test_app_percurso runs under ctest.
echo "== the demo home by the sanitized tools, leak check on"
demo=$(mktemp -d "${TMPDIR:-/tmp}/morvela-asan-home-XXXXXX")
trap 'rm -rf "$demo"' EXIT
scripts/demo-home.sh "$BUILD" "$demo/home" >/dev/null
