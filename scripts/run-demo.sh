#!/usr/bin/env bash
# run-demo.sh BUILD HOME: runs the program on the demo home with the tax-authority double beside it on
# loopback (stopped when the program ends). Without the double the till works offline.
set -uo pipefail
BUILD=${1:?build folder}
HOME_DIR=$(realpath -m "${2:?demo home folder}")
shift 2
double="$BUILD/tools/sefaz-double/sefaz-double"
pid=
if [ -x "$double" ] && [ -f "$HOME_DIR/sefaz-double.port" ]; then
  "$double" --cert "$HOME_DIR/pki/servidor.pem" --key "$HOME_DIR/pki/servidor-key.pem" --ca "$HOME_DIR/pki/ca.pem" \
    --schemas "$(cat "$HOME_DIR/sefaz-double.schemas")" --port "$(cat "$HOME_DIR/sefaz-double.port")" \
    --ambiente 2 >"$HOME_DIR/sefaz-double.log" 2>&1 &
  pid=$!
  trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null' EXIT
fi
MORVELA_HOME="$HOME_DIR" "$BUILD/src/app/morvela-pdv" "$@"
