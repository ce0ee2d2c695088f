#!/usr/bin/env bash
# run-demo.sh BUILD HOME: runs the program on the demo home with the tax-authority double beside it on
# loopback (stopped when the program ends), once the double listens. The double keeps what it authorised, cancelled
# and voided in HOME/sefaz-double.estado, so the next run's double answers as the same authority, and blocks for an hour a
# sender that repeats one rejection (656), as the authority does. Without the double the till works offline;
# when the double cannot start (its port taken by another program, or another failure) one line says so and
# the program starts all the same.
set -uo pipefail
BUILD=${1:?build folder}
HOME_DIR=$(realpath -m "${2:?demo home folder}")
shift 2
double="$BUILD/tools/sefaz-double/sefaz-double"
pid=
tef_pid=
smart_pid=
smart_stdin=
printer_pid=
stop_doubles() {
  local p
  for p in $pid $tef_pid $smart_pid $smart_stdin $printer_pid; do kill "$p" 2>/dev/null || true; done
  for p in $pid $tef_pid $smart_pid $smart_stdin $printer_pid; do wait "$p" 2>/dev/null || true; done
}
trap stop_doubles EXIT
if [ -x "$double" ] && [ -f "$HOME_DIR/sefaz-double.port" ]; then
  port=$(cat "$HOME_DIR/sefaz-double.port")
  log="$HOME_DIR/sefaz-double.log"
  : >"$log"  # emptied before the start, so the wait below never reads the last run's lines
  "$double" --cert "$HOME_DIR/pki/servidor.pem" --key "$HOME_DIR/pki/servidor-key.pem" --ca "$HOME_DIR/pki/ca.pem" \
    --schemas "$(cat "$HOME_DIR/sefaz-double.schemas")" --port "$port" --ambiente 2 --bloqueio-656 \
    --estado "$HOME_DIR/sefaz-double.estado" >"$log" 2>&1 &
  pid=$!
  # The double prints its URLs once it listens and ends at once when it cannot; five seconds at most.
  for ((i = 0; i < 100; i++)); do
    grep -q '^https://' "$log" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if ! kill -0 "$pid" 2>/dev/null; then
    status=0
    wait "$pid" || status=$?
    pid=
    if [ "$status" -eq 3 ]; then
      echo "run-demo: port $port of the tax-authority double is taken by another program; the till works offline (free the port, or delete $HOME_DIR to make the demo home again on a free port)" >&2
    else
      echo "run-demo: the tax-authority double did not start (see $log); the till works offline" >&2
    fi
  fi
fi
# The card road (scripts/demo-cartoes.sh made it): the file provider's double on the exchange folder, and the
# SmartTEF double on the port kept in HOME/smarttef-double.port (Config.ini [SMARTTEF] URL names it); a home made
# before the port was kept gets a free port at each start, written to [SMARTTEF] URL. Without them a card payment
# is refused by the till as it would be by a provider that does not answer.
tef_double="$BUILD/tools/tef-double/tef-double"
if [ -d "$HOME_DIR/TEF" ] && [ -x "$tef_double" ]; then
  "$tef_double" "$HOME_DIR/TEF" "$HOME_DIR/tef-double.log" >/dev/null 2>&1 &
  tef_pid=$!
fi
smart_double="$BUILD/tools/smarttef-double/smarttef-double"
if [ -d "$HOME_DIR/TEF" ] && [ -x "$smart_double" ]; then
  # The double runs until its standard input closes: a sleeper holds it open and is stopped with it.
  exec 7< <(exec sleep 2147483647)
  smart_stdin=$!
  smart_out="$HOME_DIR/smarttef-double.out"
  : >"$smart_out"
  smart_port=
  [ -f "$HOME_DIR/smarttef-double.port" ] && smart_port=$(cat "$HOME_DIR/smarttef-double.port")
  "$smart_double" "$HOME_DIR/smarttef" "$HOME_DIR/smarttef-double.log" ${smart_port:+--porta "$smart_port"} \
    <&7 >"$smart_out" 2>&1 &
  smart_pid=$!
  exec 7<&-
  for ((i = 0; i < 100; i++)); do
    grep -q '^https://' "$smart_out" 2>/dev/null && break
    kill -0 "$smart_pid" 2>/dev/null || break
    sleep 0.05
  done
  url=$(sed -n 's/^\(https:[^ ]*\).*/\1/p' "$smart_out" | head -n 1)
  if ! kill -0 "$smart_pid" 2>/dev/null; then
    status=0
    wait "$smart_pid" || status=$?
    smart_pid=
    if [ "$status" -eq 3 ]; then
      echo "run-demo: port $smart_port of the SmartTEF double is taken by another program; SmartTEF payments will" \
        "not be answered (free the port, or delete $HOME_DIR to make the demo home again on a free port)" >&2
    else
      echo "run-demo: the SmartTEF double did not start (see $smart_out); SmartTEF payments will not be answered" >&2
    fi
  elif [ -n "$smart_port" ]; then
    :  # Config.ini [SMARTTEF] URL names this port since the home was made
  elif [ -n "$url" ]; then
    ini="$HOME_DIR/Config.ini"
    novo="$ini.tmp.$$"
    awk -f "$(dirname "$0")/ini-merge.awk" - "$ini" "$ini" <<<"SMARTTEF"$'\t'"URL"$'\t'"$url" >"$novo" &&
      chmod --reference="$ini" "$novo" && mv -f "$novo" "$ini"
  else
    echo "run-demo: the SmartTEF double did not start (see $smart_out); SmartTEF payments will not be answered" >&2
  fi
fi
# The card slips' printer (Config.ini [PosPrinter_API] Porta names its port): the receipt-printer double, which
# writes each slip it receives, decoded, to HOME/printer-double.log.
printer_double="$BUILD/tools/printer-double/printer-double"
if [ -f "$HOME_DIR/printer-double.port" ] && [ -x "$printer_double" ]; then
  printer_port=$(cat "$HOME_DIR/printer-double.port")
  printer_log="$HOME_DIR/printer-double.log"
  : >"$printer_log"
  "$printer_double" --porta "$printer_port" >"$printer_log" 2>&1 &
  printer_pid=$!
  for ((i = 0; i < 100; i++)); do
    grep -q '^Impressora de teste em' "$printer_log" 2>/dev/null && break
    kill -0 "$printer_pid" 2>/dev/null || break
    sleep 0.05
  done
  if ! kill -0 "$printer_pid" 2>/dev/null; then
    wait "$printer_pid" 2>/dev/null
    printer_pid=
    echo "run-demo: the receipt-printer double did not start on port $printer_port (see $printer_log); card slips" \
      "stay in the TEF panel's printout area" >&2
  fi
fi
MORVELA_HOME="$HOME_DIR" "$BUILD/src/app/morvela-pdv" "$@"
