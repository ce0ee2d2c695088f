#!/usr/bin/env bash
# compare-node.sh BUILD: times the component's pipeline and, on the same unsigned notes, the signature of
# infNFe with the Node ecosystem's xml-crypto (enveloped, C14N 1.0, RSA-SHA1), installed from the npm registry
# into a temporary folder. Nothing is left behind.
set -euo pipefail
BUILD=${1:?build folder}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
MORVELA_BENCH_EXPORT="$work" "$BUILD/bench/morvela-bench" --group=bench_fiscal_component
(cd "$work" && npm install --silent --no-audit --no-fund xml-crypto@6 @xmldom/xmldom >/dev/null)
openssl pkcs12 -in "$work/cliente.pfx" -nodes -nocerts -passin pass:senha-teste -out "$work/chave.pem" 2>/dev/null
openssl pkcs12 -in "$work/cliente.pfx" -nokeys -clcerts -passin pass:senha-teste -out "$work/cert.pem" 2>/dev/null
cat > "$work/assinar.js" <<'JS'
const fs = require('fs');
const { SignedXml } = require('xml-crypto');
const dir = process.argv[2];
const key = fs.readFileSync(dir + '/chave.pem');
const cert = fs.readFileSync(dir + '/cert.pem').toString()
  .replace(/-----[^-]+-----/g, '').replace(/\s+/g, '');
for (const itens of [20, 100]) {
  const xml = fs.readFileSync(`${dir}/nota${itens}.xml`, 'utf8');
  const sign = () => {
    const sig = new SignedXml({ privateKey: key, publicCert: cert });
    sig.canonicalizationAlgorithm = 'http://www.w3.org/TR/2001/REC-xml-c14n-20010315';
    sig.signatureAlgorithm = 'http://www.w3.org/2000/09/xmldsig#rsa-sha1';
    sig.addReference({
      xpath: "//*[local-name(.)='infNFe']",
      transforms: ['http://www.w3.org/2000/09/xmldsig#enveloped-signature',
                   'http://www.w3.org/TR/2001/REC-xml-c14n-20010315'],
      digestAlgorithm: 'http://www.w3.org/2000/09/xmldsig#sha1',
    });
    sig.computeSignature(xml, { location: { reference: "//*[local-name(.)='NFe']", action: 'append' } });
    return sig.getSignedXml();
  };
  for (let i = 0; i < 50; i++) sign();
  const n = 500;
  const t0 = process.hrtime.bigint();
  for (let i = 0; i < n; i++) sign();
  const ms = Number(process.hrtime.bigint() - t0) / 1e6 / n;
  console.log(`xml-crypto assinatura, ${itens} itens: ${ms.toFixed(3)} ms`);
}
JS
node "$work/assinar.js" "$work"
