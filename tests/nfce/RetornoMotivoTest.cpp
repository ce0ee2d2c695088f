// The two tables of the authority's reason texts: which codes each holds, the
// prefix rule and the rows that tell them apart.
#include <gtest/gtest.h>

#include "nfce/RetornoMotivo.h"

namespace morvela::nfce {
namespace {

// Every code from 0 to 2000 is looked up in both tables. A code that a table lacks gives an empty
// string, so counting the non-empty answers gives the number of codes with a text, and a row added
// or dropped changes a count below.
TEST(RetornoMotivo, CodigosDeCadaTabela) {
  int venda = 0, reimpressao = 0;
  for (int c = 0; c <= 2000; ++c) {
    const std::string v = RetornoMotivoNfe(c);
    const std::string r = RetornoMotivoNfeReimpressao(c);
    if (!v.empty()) ++venda;
    if (!r.empty()) ++reimpressao;
    // Prefixed rows carry their own code.
    if (v.rfind("Motivo: ", 0) == 0) {
      // rfind with position 0 matches at the start alone, so this is a starts-with test: for 204
      // the text must open with "Motivo: 204 -> ", which catches a row filed under another code.
      EXPECT_EQ(v.rfind("Motivo: " + std::to_string(c) + " -> ", 0), 0u) << c;
    }
    if (r.rfind("Motivo: ", 0) == 0) {
      EXPECT_EQ(r.rfind("Motivo: " + std::to_string(c) + " -> ", 0), 0u) << c;
    }
    const bool prefixoVenda = v.rfind("Motivo: ", 0) == 0;
    if (!v.empty()) {
      // The prefix rule of the sale table holds both ways: texts up to 635 carry the prefix except
      // 321, and those above do not, as 704 shows. The reprint table is not held to it, since its
      // 483 is bare.
      EXPECT_EQ(prefixoVenda, c <= 635 && c != 321) << c << ": " << v;
    }
  }
  EXPECT_EQ(venda, 427) << "428 codes, 999 with an empty text";
  EXPECT_EQ(reimpressao, 386);
}

// Texts are compared whole, so 214 differs between the tables by one capital letter and 704 must
// keep its double space. An empty string stands for a code without a text in that table.
TEST(RetornoMotivo, LinhasQueDistinguemAsTabelas) {
  struct Caso {
    int cStat;
    const char* venda;
    const char* reimpressao;
  };
  const Caso casos[] = {
      {0, "", ""},
      {100, "Motivo: 100 -> Autorizado o uso da NF-e.", "Motivo: 100 -> Autorizado o uso da NF-e."},
      {204, "Motivo: 204 -> Rejeição: Duplicidade de NF-e.", "Motivo: 204 -> Rejeição: Duplicidade de NF-e."},
      {214, "Motivo: 214 -> Rejeição: Tamanho da Mensagem excedeu o limite estabelecido.",
       "Motivo: 214 -> Rejeição: Tamanho da mensagem excedeu o limite estabelecido."},
      {464, "Motivo: 464 -> Rejeição: Código de hash no qr-code difere do calculado.", ""},
      {539, "Motivo: 539 -> Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso.",
       "Motivo: 539 -> Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso."},
      {635, "Motivo: 635 -> Rejeição: NF-e com mesmo número e série já transmitida e aguardando processamento",
       "Motivo: 635 -> Rejeição: NF-e com mesmo número e série já transmitida e aguardando processamento"},
      {483, "", "Valor do Desconto maior que valor do produto"},
      {704, "Rejeição: NFe ou NFCe emitido com Data ou  hora atrasada", "NFC-e com Data-Hora de emissão atrasada"},
      {780, "", "Total da NFC-e superior ao valor limite estabelecido pela SEFAZ [Limite]"},
      {807, "", "NFC-e com grupo de ICMS para a UF do destinatário"},
      {999, "", "Erro não catalogado"},
      {1000, "Rejeição: Município do fato gerador do IBS informado indevidamente", ""},
      {1075, "", ""},
      {1177, "Rejeição: Total da CBS estornada difere da soma dos itens", ""},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(RetornoMotivoNfe(c.cStat), c.venda) << c.cStat;
    EXPECT_EQ(RetornoMotivoNfeReimpressao(c.cStat), c.reimpressao) << c.cStat;
  }
  EXPECT_FALSE(RetornoMotivoNfe(1120).empty());
  EXPECT_TRUE(RetornoMotivoNfeReimpressao(1120).empty());
}

}  // namespace
}  // namespace morvela::nfce
