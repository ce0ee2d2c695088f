#!/usr/bin/env bash
# Runs every test through CTest.
set -euo pipefail
BUILD=${1:-build}
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" --timeout 600
