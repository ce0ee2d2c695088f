#!/usr/bin/env bash
# Runs every benchmark group the build lists (build/bench/benchmarks.txt: a group
# and its program a line), each in a process of its own, with repetitions and
# aggregates, then prints one table: each figure beside the floor measured in
# the same run, and their ratio.
#   scripts/run-benchmarks.sh [BUILD]          full run (REPETITIONS, default 5)
#   scripts/run-benchmarks.sh --smoke [BUILD]  each benchmark once on small data
#   --only NAME (before BUILD)                 only the benchmark group NAME of the list
set -euo pipefail
smoke=0
only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --smoke) smoke=1; shift ;;
    --only) only=$2; shift 2 ;;
    *) break ;;
  esac
done
BUILD=${1:-build}
cd "$(dirname "$0")/.."
list="$BUILD/bench/benchmarks.txt"
[ -f "$list" ] || { echo "no benchmark list at $list: configure and build first" >&2; exit 1; }
out=$(mktemp -d "${TMPDIR:-/tmp}/morvela-bench-XXXXXX")
trap 'rm -rf "$out"' EXIT

if [ "$smoke" = 1 ]; then
  export MORVELA_BENCH_SMOKE=1
  args=(--benchmark_min_time=0 --benchmark_repetitions=1)
else
  args=(--benchmark_min_time="${MIN_TIME:-0.2}" --benchmark_repetitions="${REPETITIONS:-5}"
        --benchmark_report_aggregates_only=true)
fi

status=0
n=0
while IFS=$'\t' read -r group exe; do
  [ -n "$group" ] || continue
  [ -z "$only" ] || [ "$group" = "$only" ] || continue
  n=$((n + 1))
  if [ ! -x "$exe" ]; then
    echo "benchmark not built: $exe" >&2
    status=1
    continue
  fi
  echo "== $group"
  if ! "$exe" --group="$group" "${args[@]}" --benchmark_out="$out/$n.json" --benchmark_out_format=json; then
    echo "benchmark failed: $group" >&2
    status=1
  fi
done < "$list"
[ "$n" -gt 0 ] || { echo "the build lists no benchmark${only:+ named $only}" >&2; exit 1; }

# Debian's own interpreter when there is one: a version manager's shim first on PATH (pyenv) costs about half a
# second of CPU a call, and each benchmark's smoke test makes one.
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
"$python" scripts/bench-summary.py "$BUILD" "$out"/*.json || status=1
exit $status
