#!/usr/bin/env bash
# demo-home.sh BUILD HOME: creates the demo home HOME when it does not exist yet:
# Config.ini pointing at HOME/PDV.FDB, a PDV.ini placeholder and the embedded
# terminal database with its schema and demo data.
set -euo pipefail
BUILD=${1:?build folder}
HOME_DIR=$(realpath -m "${2:?demo home folder}")
# The fiscal set-up (test certificate, the double's endpoints) is added to a home that lacks it.
[ -e "$HOME_DIR" ] && exec "$(dirname "$0")/demo-fiscal.sh" "$BUILD" "$HOME_DIR"

tool="$BUILD/tools/dbtool/morvela-dbtool"
[ -x "$tool" ] || { echo "demo-home: $tool not built" >&2; exit 1; }

work="$HOME_DIR.tmp.$$"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work"
db="$HOME_DIR/PDV.FDB"

cat > "$work/Config.ini" <<INI
[BANCOS]
PDV=$db
SERVIDOR_PDV=
PORTA_PDV=3050
VOXA=$HOME_DIR/VOXA.FDB
Servidor_VOXA=
SENHA_BANCO=
DATA_REFORMA=01/10/2025
[IMPRESSORAS]
; 1 = reports and slips are report layouts on the printer ENDERECO_IMPRESSORA_PDV (a CUPS printer name; empty:
; the default printer), so every printout can also be previewed.
TIPOIMP=1
ENDERECO_IMPRESSORA_PDV=
[IMPRESSAO]
; 1 = shown on screen instead of printed: the demo needs no printer. 0 sends them to the printer above.
PREVIEW_CUPOM=1
PREVIEW_FECHAMENTO=1
PREVIEW_LANCAIXA=1
PREVIEW_REIMPRE=1
PREVIEW_PEDIDOS=1
PREVIEW_ORCAMENTO=1
[SERVICO]
; The demo's service password (the company form); the program stores it protected on first use.
SENHA_SERVICO=SERVICO
INI

cat > "$work/PDV.ini" <<'INI'
; Fiscal-document settings of this terminal (certificate, environment, CSC ...)
; are written here by the settings panel.
[Emitente]
CODIGO=1
[WebService]
UF=RS
; 1 = homologation: the demo never issues real documents.
Ambiente=1
; 1 = the date-times carry the emitter's state offset (RS: -03:00), also on a machine kept in UTC.
TimeZone.Modo=1
INI

# The database is created in the final place's name, so build it in the work
# folder and move the whole folder at once: an interrupted run leaves no half home.
MORVELA_DB_USER=SYSDBA "$tool" create-demo "$work/PDV.FDB"
# A back office beside it (VOXA.FDB), which the terminal loads its catalogue from at start-up.
MORVELA_DB_USER=SYSDBA "$tool" create-backoffice-demo "$work/VOXA.FDB" "$work/PDV.FDB"
mv "$work" "$HOME_DIR"
trap - EXIT
echo "Demo home ready: $HOME_DIR"
exec "$(dirname "$0")/demo-fiscal.sh" "$BUILD" "$HOME_DIR"
