#!/usr/bin/env bash
# demo-cartoes.sh BUILD HOME: gives the demo home HOME its card road when it has none yet: cards through the TEF
# library on the file provider's double (TIPO_TEF 2, Config.ini [TEF_API] naming the exchange folder HOME/TEF),
# and the SmartTEF double's set-up (one SmartPOS, the double's demo credentials, Config.ini [SMARTTEF] ARQUIVO_CA)
# for when the company form's "TEF" is set to "Smart TEF". The SmartTEF double's port is chosen here as the
# tax-authority double's is (MORVELA_SMARTTEF_PORT when set, else a loopback port nothing listens on now, from
# 19000-19599 or the range MORVELA_SMARTTEF_PORTS names), kept in HOME/smarttef-double.port and written to
# Config.ini [SMARTTEF] URL. The card slips go to the receipt-printer double, on a port chosen the same way
# (MORVELA_PRINTER_PORT, else from 19600-19799 or MORVELA_PRINTER_PORTS), kept in HOME/printer-double.port and
# written to Config.ini [PosPrinter_API] Porta; `scripts/run-demo.sh` starts the three doubles. Run with the program closed (the embedded
# database is held while it runs).
set -euo pipefail
BUILD=${1:?build folder}
HOME_DIR=$(realpath -m "${2:?demo home folder}")
ROOT=$(cd "$(dirname "$0")/.." && pwd)
# The exchange folder in place marks the set-up complete.
[ -d "$HOME_DIR/TEF" ] && exit 0
tool="$BUILD/tools/dbtool/morvela-dbtool"
[ -x "$tool" ] || { echo "demo-cartoes: $tool not built; the demo home takes no cards" >&2; exit 0; }
# shellcheck source=porta-livre.sh
. "$ROOT/scripts/porta-livre.sh"
porta_smart=$(porta_da_casa demo-cartoes MORVELA_SMARTTEF_PORT MORVELA_SMARTTEF_PORTS 19000-19599 "SmartTEF double") ||
  exit 1
porta_impressora=$(porta_da_casa demo-cartoes MORVELA_PRINTER_PORT MORVELA_PRINTER_PORTS 19600-19799 \
  "receipt-printer double") || exit 1
MORVELA_DB_USER=SYSDBA "$tool" demo-cards "$HOME_DIR/PDV.FDB" >/dev/null

ini="$HOME_DIR/Config.ini"
novo="$ini.tmp.$$"
trap 'rm -f "$novo"' EXIT
t=$'\t'
chaves="TEF_API${t}GP${t}11
TEF_API${t}EnderecoServidor${t}$HOME_DIR/TEF
TEF_API${t}ConfirmarAutomaticamente${t}1
TEF_API${t}ImpressaoViaCliente${t}2
SMARTTEF${t}URL${t}https://127.0.0.1:$porta_smart
SMARTTEF${t}ARQUIVO_CA${t}$HOME_DIR/smarttef/ca.pem
PosPrinter_API${t}Porta${t}tcp:127.0.0.1:$porta_impressora"
awk -f "$ROOT/scripts/ini-merge.awk" - "$ini" "$ini" <<<"$chaves" >"$novo"
chmod --reference="$ini" "$novo"
sync "$novo"
mv -f "$novo" "$ini"
trap - EXIT
echo "$porta_smart" >"$HOME_DIR/smarttef-double.port"
echo "$porta_impressora" >"$HOME_DIR/printer-double.port"
# Last: the exchange folder in place marks the set-up complete.
mkdir -p "$HOME_DIR/TEF"
echo "Demo card road ready: TEF through the provider's double on $HOME_DIR/TEF (TIPO_TEF 2); SmartTEF's double" \
  "set up on 127.0.0.1:$porta_smart; card slips to the receipt-printer double on 127.0.0.1:$porta_impressora"
