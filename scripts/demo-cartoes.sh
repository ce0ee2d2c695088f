#!/usr/bin/env bash
# demo-cartoes.sh BUILD HOME: gives the demo home HOME its card road when it has none yet: cards through the TEF
# library on the file provider's double (TIPO_TEF 2, Config.ini [TEF_API] naming the exchange folder HOME/TEF),
# and the SmartTEF double's set-up (one SmartPOS, the double's demo credentials, Config.ini [SMARTTEF] ARQUIVO_CA)
# for when the company form's "TEF" is set to "Smart TEF". `scripts/run-demo.sh` starts both doubles; it writes
# the SmartTEF double's address ([SMARTTEF] URL) at each start, as the double takes a free port each time.
# Run with the program closed (the embedded database is held while it runs).
set -euo pipefail
BUILD=${1:?build folder}
HOME_DIR=$(realpath -m "${2:?demo home folder}")
ROOT=$(cd "$(dirname "$0")/.." && pwd)
# The exchange folder in place marks the set-up complete.
[ -d "$HOME_DIR/TEF" ] && exit 0
tool="$BUILD/tools/dbtool/morvela-dbtool"
[ -x "$tool" ] || { echo "demo-cartoes: $tool not built; the demo home takes no cards" >&2; exit 0; }
MORVELA_DB_USER=SYSDBA "$tool" demo-cards "$HOME_DIR/PDV.FDB" >/dev/null

ini="$HOME_DIR/Config.ini"
novo="$ini.tmp.$$"
trap 'rm -f "$novo"' EXIT
t=$'\t'
chaves="TEF_API${t}GP${t}11
TEF_API${t}EnderecoServidor${t}$HOME_DIR/TEF
TEF_API${t}ConfirmarAutomaticamente${t}1
TEF_API${t}ImpressaoViaCliente${t}2
SMARTTEF${t}ARQUIVO_CA${t}$HOME_DIR/smarttef/ca.pem"
awk -f "$ROOT/scripts/ini-merge.awk" - "$ini" "$ini" <<<"$chaves" >"$novo"
chmod --reference="$ini" "$novo"
sync "$novo"
mv -f "$novo" "$ini"
trap - EXIT
mkdir -p "$HOME_DIR/TEF"
echo "Demo card road ready: TEF through the provider's double on $HOME_DIR/TEF (TIPO_TEF 2); SmartTEF's double set up"
