#!/usr/bin/env bash
# dia-duas-caixas.sh [SIZE] [BUILD]: the random shop day on two terminals at once (tests/dia/DuasCaixas.h), on a
# Firebird server of its own on loopback, started first and stopped afterwards whatever happens. SIZE is "10m"
# (rounds of 30 sales per terminal, MORVELA_DUAS_CAIXAS_VENDAS, until ten minutes passed) or a number of sales per
# terminal (two rounds of that many: one ending with both closing reports, one starting with both terminals
# receiving the same titles); default 10m. Either terminal is killed now and then (SIGKILL, started again on its
# home), and so is the server itself while both terminals sell (SIGKILL, started again on the same folder and port).
# One line per terminal and round: "duas caixas, rodada R, PDV 00N (LOGIN, semente S, fechamento|títulos):
# V vendas, A ações, K kills, X violações, Y recusas (plan FILE)", each refusal ("refused: the program's message"),
# the supervisor's line "across both: X violações, S kills do servidor", then the sums per terminal.
# MORVELA_DUAS_CAIXAS_SEMENTE sets the first seed; MORVELA_DIA_EXCLUIR leaves action kinds out (default: the known
# faults of the day of one terminal).
set -euo pipefail
SIZE=${1:-10m}
BUILD=${2:-build}
cd "$(dirname "$0")/.."
cmake --build "$BUILD" -j "${JOBS:-4}" --target tests_dia morvela-dbtool make-test-pki >/dev/null
export QT_QPA_PLATFORM=offscreen
case "$SIZE" in
*m)
  export MORVELA_DUAS_CAIXAS_MINUTOS=${SIZE%m}
  export MORVELA_DUAS_CAIXAS_VENDAS=${MORVELA_DUAS_CAIXAS_VENDAS:-30}
  ;;
*)
  export MORVELA_DUAS_CAIXAS_MINUTOS=0
  export MORVELA_DUAS_CAIXAS_VENDAS=$SIZE
  ;;
esac
server_dir=$(mktemp -d "${TMPDIR:-/tmp}/morvela-fbserver-XXXXXX")
password=$(head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n')
cleanup() {
  scripts/firebird-test-server.sh stop "$server_dir" || true
  rm -rf "$server_dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# The server's port, from 30500 up: runs started at the same moment each take a port of their own.
. scripts/porta-do-servidor-de-teste.sh
inicia_servidor_de_teste "$server_dir" "$password"
echo "== two terminals on the Firebird server on 127.0.0.1/$port"
# The run's status is the test program's (pipefail: a violation fails it), not the filter's.
status=0
MORVELA_TEST_DB_SERVER="127.0.0.1/$port" MORVELA_TEST_DB_PASSWORD="$password" MORVELA_TEST_DB_SERVER_DIR="$server_dir" \
  "$BUILD/tests/tests_dia" --gtest_filter='DuasCaixas.*' 2>&1 | grep -v '^This plugin does not support' || status=$?
exit "$status"
