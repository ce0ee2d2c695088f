#!/usr/bin/env bash
# demo-fiscal.sh BUILD HOME: gives the demo home HOME a working fiscal set-up when it has none yet: a test
# certificate made now (CA, server and an e-CNPJ A1 of the demo company, never committed), the endpoint
# replacement file PdkNFeServicos.ini naming the tax-authority double on loopback, and the PDV.ini keys of the
# certificate, CSC, folders and trusted CA. The double's port is MORVELA_SEFAZ_PORT when set, else a loopback
# port that no program answers on now, from MORVELA_SEFAZ_PORTS (FIRST-LAST, default 18400-18999);
# `scripts/run-demo.sh` starts the double on the port kept in HOME/sefaz-double.port.
set -euo pipefail
BUILD=${1:?build folder}
HOME_DIR=$(realpath -m "${2:?demo home folder}")
ROOT=$(cd "$(dirname "$0")/.." && pwd)
[ -d "$HOME_DIR/pki" ] && exit 0

pki_tool="$BUILD/tools/dfe-test-support/make-test-pki"
# Without the tool the home has no fiscal set-up and the till works offline.
[ -x "$pki_tool" ] || { echo "demo-fiscal: $pki_tool not built; no fiscal set-up (the till works offline)" >&2; exit 0; }
# The folder of the official NF-e schema packages: MORVELA_SCHEMAS_DIR when set, else the one the build was
# configured with (CMake cache MORVELA_SCHEMAS_DIR), else ../shared/schemas beside the tree.
pacotes=${MORVELA_SCHEMAS_DIR:-}
if [ -z "$pacotes" ] && [ -f "$BUILD/CMakeCache.txt" ]; then
  pacotes=$(sed -n 's/^MORVELA_SCHEMAS_DIR:[A-Z]*=//p' "$BUILD/CMakeCache.txt")
fi
[ -n "$pacotes" ] || pacotes=$(realpath -m "$ROOT/../shared/schemas")
schemas=$(realpath -m "$pacotes")/PL_010_V1.30
if ! compgen -G "$schemas/*.xsd" >/dev/null; then
  echo "demo-fiscal: no NF-e schemas (*.xsd) in $schemas; the till will say so and keep its notes unsent until" \
    "PDV.ini [Geral] PathSchemas names them (set MORVELA_SCHEMAS_DIR to the folder of the schema packages and" \
    "make the demo home again)" >&2
fi
# shellcheck source=porta-livre.sh
. "$ROOT/scripts/porta-livre.sh"
port=$(porta_da_casa demo-fiscal MORVELA_SEFAZ_PORT MORVELA_SEFAZ_PORTS 18400-18999 "tax-authority double") || exit 1
senha=$(head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n')

# What a run that was stopped left behind: its own temporary certificate folder and PDV.ini.
rm -rf "$HOME_DIR"/pki.tmp.* "$HOME_DIR"/PDV.ini.tmp.*
work="$HOME_DIR/pki.tmp.$$"
ini="$HOME_DIR/PDV.ini"
novo="$ini.tmp.$$"
trap 'rm -rf "$work" "$novo"' EXIT
saida=$("$pki_tool" "$work" "$senha")
serie=$(sed -n 's/.*(serie \([0-9A-F]*\),.*/\1/p' <<<"$saida")
mkdir -p "$HOME_DIR/Certificados"
cp "$work/cliente.pfx" "$HOME_DIR/Certificados/demo-a1.pfx"
chmod 600 "$HOME_DIR/Certificados/demo-a1.pfx" "$work"/*key.pem

url="https://127.0.0.1:$port/ws"
rotas="NfeStatusServico_4.00=$url/NFeStatusServico4
NfeAutorizacao_4.00=$url/NFeAutorizacao4
NfeRetAutorizacao_4.00=$url/NFeRetAutorizacao4
NfeConsultaProtocolo_4.00=$url/NFeConsultaProtocolo4
NfeInutilizacao_4.00=$url/NFeInutilizacao4
RecepcaoEvento_4.00=$url/NFeRecepcaoEvento4"
qr="URL-QRCode=https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx
URL-ConsultaNFCe=www.sefaz.rs.gov.br/nfce/consulta"
printf '[NFCe_RS_H]\n%s\n%s\n\n[NFe_RS_H]\n%s\n' "$rotas" "$qr" "$rotas" > "$HOME_DIR/PdkNFeServicos.ini"
echo "$port" > "$HOME_DIR/sefaz-double.port"
echo "$schemas" > "$HOME_DIR/sefaz-double.schemas"

# The keys are set in a copy beside PDV.ini that then takes its place: a stop leaves the old file or the new one,
# never half of one, and a run after a stop sets the same keys again instead of adding them once more.
t=$'\t'
chaves="Certificado${t}NumSerie${t}$serie
Certificado${t}Senha${t}$senha
Geral${t}ModeloDF${t}1
Geral${t}VersaoDF${t}3
Geral${t}SerieCupom${t}1
Geral${t}NumPDV${t}001
Geral${t}PathSchemas${t}$schemas
CONFIG${t}CscId${t}1
CONFIG${t}CscNumero${t}0123456789ABCDEF0123456789ABCDEF
Arquivos${t}PathNFe${t}$HOME_DIR/NFe
WebService${t}ArquivoCA${t}$HOME_DIR/pki/ca.pem"
fonte=$ini
[ -f "$ini" ] || fonte=/dev/null
awk -f "$ROOT/scripts/ini-merge.awk" - "$fonte" "$fonte" <<<"$chaves" >"$novo"
if [ -f "$ini" ]; then chmod --reference="$ini" "$novo"; fi
sync "$novo"
mv -f "$novo" "$ini"
# Last: the certificate folder in place marks the set-up complete.
mv "$work" "$HOME_DIR/pki"
trap - EXIT
echo "Demo fiscal set-up ready: certificate $serie, tax-authority double on 127.0.0.1:$port"
