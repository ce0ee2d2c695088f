/*
 * Reads the bytes into a copy of a prepared note and, when the reader refuses them, compares that
 * copy with the untouched original. Each broken expectation goes to Violacao, which prints to
 * stderr and does not return.
 */
#include "NFeXmlReaderFuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fiscal/document/NFeXmlReader.h"

namespace morvela::fiscal::test {

namespace {

[[noreturn]] void Violacao(const char* oque, const char* detalhe) {
  std::fprintf(stderr, "leitor NF-e: %s: %s\n", oque, detalhe);
  std::abort();
}

// What the note holds before every read: one item, a payment, a protocol.
TNFe NotaAnterior() {
  TNFe nfe;
  nfe.Det.Add().Prod.xProd = "ANTERIOR";
  nfe.pag.Add().vPag = Currency::FromCents(100);
  nfe.procNFe.nProt = "1";
  return nfe;
}

}  // namespace

int LerEntradaFuzz(const std::uint8_t* dados, std::size_t tamanho) {
  static const TNFe kAnterior = NotaAnterior();
  TNFe nfe = kAnterior;
  TNFeXmlReader leitor(&nfe);
  leitor.Arquivo.assign(reinterpret_cast<const char*>(dados), tamanho);
  try {
    if (!leitor.LerXml()) Violacao("LerXml devolveu false", "");
  } catch (const EPdkException& e) {
    if (std::string(e.what()).empty()) Violacao("exceção sem mensagem", "");
    if (!(nfe == kAnterior)) Violacao("leitura falhou e alterou a nota", e.what());
    return 0;
  } catch (const std::exception& e) {
    Violacao("exceção fora da família EPdkException", e.what());
  }
  // A successful read adds to the note instead of replacing its items, so the old first item must
  // still be in front.
  if (nfe.Det.Count() < 1 || nfe.Det[0].Prod.xProd != "ANTERIOR") Violacao("itens anteriores perdidos", "");
  return 1;
}

}  // namespace morvela::fiscal::test
