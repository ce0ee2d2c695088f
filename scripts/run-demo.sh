#!/usr/bin/env bash
# run-demo.sh BUILD HOME: runs the program on the demo home with the tax-authority double beside it on
# loopback (stopped when the program ends), once the double listens. The double keeps what it authorised, cancelled
# and voided in HOME/sefaz-double.estado, so the next run's double answers as the same authority. Without the double the till works offline;
# when the double cannot start (its port taken by another program, or another failure) one line says so and
# the program starts all the same.
set -uo pipefail
BUILD=${1:?build folder}
HOME_DIR=$(realpath -m "${2:?demo home folder}")
shift 2
double="$BUILD/tools/sefaz-double/sefaz-double"
pid=
if [ -x "$double" ] && [ -f "$HOME_DIR/sefaz-double.port" ]; then
  port=$(cat "$HOME_DIR/sefaz-double.port")
  log="$HOME_DIR/sefaz-double.log"
  : >"$log"  # emptied before the start, so the wait below never reads the last run's lines
  "$double" --cert "$HOME_DIR/pki/servidor.pem" --key "$HOME_DIR/pki/servidor-key.pem" --ca "$HOME_DIR/pki/ca.pem" \
    --schemas "$(cat "$HOME_DIR/sefaz-double.schemas")" --port "$port" --ambiente 2 \
    --estado "$HOME_DIR/sefaz-double.estado" >"$log" 2>&1 &
  pid=$!
  trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null' EXIT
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
MORVELA_HOME="$HOME_DIR" "$BUILD/src/app/morvela-pdv" "$@"
