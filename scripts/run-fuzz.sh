#!/usr/bin/env bash
# Builds the NF-e reader's libFuzzer target with clang in its own build folder
# and runs it over the seeds for a bounded time (FUZZ_SECONDS, default 60).
# New inputs go to the build folder; a crash leaves its input there and fails.
# `run-fuzz.sh [--build | --run] [BUILD]`: --build only builds the target, --run only
# fuzzes with a target built so; both by default.
set -euo pipefail
phase=all
case "${1:-}" in
  --build | --run) phase=${1#--}; shift ;;
esac
BUILD=${1:-build-fuzz}
SECONDS_LIMIT=${FUZZ_SECONDS:-60}
JOBS=${JOBS:-$(nproc)}
cd "$(dirname "$0")/.."
command -v clang++ >/dev/null || { echo "clang++ is needed for the fuzz target (scripts/install-deps.sh)" >&2; exit 1; }
# In unity batches, as the other builds: the library the target links leaves the reader's sources out of
# its batches in this build (tests/fiscal/document/fuzz/CMakeLists.txt), as the target compiles them itself.
if [ "$phase" != run ]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DMORVELA_PCH=OFF >/dev/null
  cmake --build "$BUILD" -j "$JOBS" --target fuzz_nfe_reader
fi
[ "$phase" != build ] || exit 0
seeds=tests/fiscal/document/fuzz
work="$BUILD/tests/fiscal/document/fuzz/fuzz_nfe_reader_corpus"
mkdir -p "$work"
echo "== NF-e reader fuzzed for ${SECONDS_LIMIT} s"
"$BUILD/tests/fiscal/document/fuzz/fuzz_nfe_reader" -max_total_time="$SECONDS_LIMIT" -timeout=5 -rss_limit_mb=1024 \
  -print_final_stats=1 -dict="$seeds/nfe.dict" -artifact_prefix="$BUILD/tests/fiscal/document/fuzz/" \
  "$work" "$seeds/seeds"
