#!/usr/bin/env bash
# dia-aleatorio.sh [SEEDS] [SALES] [BUILD]: a long random shop day on the whole program (tests/dia), offscreen, with
# the doubles of the tax authority and the card provider, every action kind played (known faults included), and
# one line per seed: "dia aleatório, semente N: S vendas, A ações, K kills, V violações; Q orçamentos, M mesas,
# E entregas, R recebimentos, F F10 (plan FILE)" (K: the program's lives a SIGKILL ended, between sales or inside
# one, each followed by a start on the same home with the interrupted sale taken back or cancelled; Q..F: the side
# roads the seed's plan took), then the sums. MORVELA_DIA_EXCLUIR=KILL plays the days without kills.
# SEEDS is "1-10" or "3,7,12" (default 1-10), SALES the sales per seed (default 200). A violation is shrunk to the
# shortest plan that still shows it (MORVELA_DIA_ENCOLHER tries, default 40 here) and printed with its file; a plan
# file replays with MORVELA_DIA_PLANO=FILE build/tests/tests_dia --gtest_filter='DiaAleatorio.VendasSemeadas*'.
set -euo pipefail
SEEDS=${1:-1-10}
SALES=${2:-200}
BUILD=${3:-build}
cd "$(dirname "$0")/.."
cmake --build "$BUILD" -j "${JOBS:-4}" --target tests_dia morvela-dbtool make-test-pki >/dev/null
export QT_QPA_PLATFORM=offscreen
MORVELA_DIA_SEMENTES="$SEEDS" MORVELA_DIA_VENDAS="$SALES" MORVELA_DIA_EXCLUIR="${MORVELA_DIA_EXCLUIR-}" \
  MORVELA_DIA_ENCOLHER="${MORVELA_DIA_ENCOLHER:-40}" \
  "$BUILD/tests/tests_dia" --gtest_filter='DiaAleatorio.VendasSemeadas*' 2>&1 | grep -v '^This plugin does not support'
