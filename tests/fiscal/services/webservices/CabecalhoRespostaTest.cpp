// The head every reply carries, read by the one reader into each reply reader: the same fields from each reply
// kind, the environment read strictly or leniently as each reply kind has always been read, and the status
// lines the services' texts begin with.
#include <gtest/gtest.h>

#include "fiscal/services/outros/DistribuicaoDFe.h"
#include "fiscal/services/webservices/ServiceReplies.h"
#include "fiscal/services/webservices/ServiceRequests.h"

namespace morvela::fiscal::teste {
namespace {

// The head fields of a reply, written where that reply kind carries them.
std::string Cabeca(const std::string& tpAmb, bool comUF = true, bool comRecebimento = true) {
  // The reason carries an entity and accents, so a reader that skips unescaping or garbles UTF-8
  // shows. The flags leave out fields that a reply kind does not carry.
  return "<tpAmb>" + tpAmb + "</tpAmb><verAplic>SVRS202612</verAplic><cStat>999</cStat><xMotivo>Motivo &amp; " +
         "acentuação</xMotivo>" + (comUF ? "<cUF>43</cUF>" : "") +
         (comRecebimento ? "<dhRecbto>2026-12-15T10:20:30-03:00</dhRecbto>" : "");
}

// The `versao` written here is the one the test expects back as 4.00.
std::string Raiz(const std::string& nome, const std::string& conteudo) {
  return "<" + nome + " xmlns=\"" + kNameSpaceNFe + "\" versao=\"4.00\">" + conteudo + "</" + nome + ">";
}

// A reply kind and what its reader is expected to deliver. `ler` builds the reply around the given
// environment, parses it and hands back the head with the reader's own success flag.
struct CasoCabecalho {
  const char* nome;
  std::function<bool(const std::string& tpAmb, TCabecalhoResposta& lido)> ler;
  // True when an unknown environment makes the whole read fail.
  bool ambienteEstrito;
  // What the reader yields, not what the text holds: the authorisation and receipt cases are given
  // a `dhRecbto` too, yet their readers are expected to leave it at zero.
  bool temUF, temRecebimento;
};

class LeitorDoCabecalho : public ::testing::TestWithParam<CasoCabecalho> {};

// Each kind is read twice, first with environment 2 and then with 7, which no layout defines.
TEST_P(LeitorDoCabecalho, MesmosCamposEmCadaResposta) {
  const CasoCabecalho& c = GetParam();
  TCabecalhoResposta lido;
  ASSERT_TRUE(c.ler("2", lido));
  EXPECT_EQ(lido.versao, "4.00");
  EXPECT_EQ(lido.tpAmb, TPdkTipoAmbiente::taHomologacao);
  EXPECT_EQ(lido.verAplic, "SVRS202612");
  EXPECT_EQ(lido.cStat, 999);
  EXPECT_EQ(lido.xMotivo, "Motivo & acentuação");
  // A state code that is not read stays 0, as in the distribution case, whose text has none.
  EXPECT_EQ(lido.cUF, c.temUF ? 43 : 0);
  EXPECT_EQ(lido.dhRecbto != 0, c.temRecebimento);
  // Pins the text exactly: the environment goes out as its number, and each line ends in a blank
  // followed by CR LF.
  EXPECT_EQ(lido.TextoStatus(),
            "Versão Layout: 4.00 \r\nAmbiente: 2 \r\nVersão Aplicativo: SVRS202612 \r\nStatus Código: 999 \r\n"
            "Status Descrição: Motivo & acentuação \r\n");
  // An environment the layout does not know: the reply fails where it is read strictly, else reads production.
  TCabecalhoResposta desconhecido;
  // Read into a fresh head, so nothing from the first read can pass for a result of this one. With
  // 7, the status and authorisation readers return false, while the other four return true and
  // report production.
  EXPECT_EQ(c.ler("7", desconhecido), !c.ambienteEstrito);
  if (!c.ambienteEstrito) EXPECT_EQ(desconhecido.tpAmb, TPdkTipoAmbiente::taProducao);
}

// Serves the readers that take their text in `XmlRetorno`. The reader comes by value, so each call
// parses with a new one.
template <class R>
bool LerComo(R r, const std::string& texto, TCabecalhoResposta& lido) {
  r.XmlRetorno = texto;
  const bool ok = r.LerXml();
  // Copied even when the read failed; the caller decides by the returned flag.
  lido = r.Cabecalho();
  return ok;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, LeitorDoCabecalho,
    ::testing::Values(CasoCabecalho{"Status",
                                    [](const std::string& a, TCabecalhoResposta& l) {
                                      return LerComo(TRetConsStatServ(), Raiz("retConsStatServ", Cabeca(a)), l);
                                    },
                                    true, true, true},
                      CasoCabecalho{"Autorizacao",
                                    [](const std::string& a, TCabecalhoResposta& l) {
                                      return LerComo(TretEnvDFe(), Raiz("retEnviNFe", Cabeca(a)), l);
                                    },
                                    true, true, false},
                      CasoCabecalho{"Recibo",
                                    [](const std::string& a, TCabecalhoResposta& l) {
                                      // Cannot go through `LerComo`: this reader takes its text in
                                      // `Leitor.Arquivo`, its method is spelled `LerXML`, and it
                                      // is built with the document's prefix, which matches the
                                      // `NFe` ending of the root's name.
                                      TRetConsReciDFe r("NFe");
                                      r.Leitor.Arquivo =
                                          Raiz("retConsReciNFe", Cabeca(a) + "<nRec>431000000000001</nRec>");
                                      const bool ok = r.LerXML();
                                      l = r.Cabecalho();
                                      return ok;
                                    },
                                    false, true, false},
                      CasoCabecalho{"Consulta",
                                    [](const std::string& a, TCabecalhoResposta& l) {
                                      return LerComo(TRetConsSitNFe(), Raiz("retConsSitNFe", Cabeca(a)), l);
                                    },
                                    false, true, true},
                      CasoCabecalho{"Inutilizacao",
                                    [](const std::string& a, TCabecalhoResposta& l) {
                                      // Here the head sits inside `infInut` rather than directly
                                      // under the root, and must still be read the same.
                                      return LerComo(
                                          TRetInutNFe(),
                                          Raiz("retInutNFe", "<infInut Id=\"ID1\">" + Cabeca(a) + "</infInut>"), l);
                                    },
                                    false, true, true},
                      CasoCabecalho{"Distribuicao",
                                    [](const std::string& a, TCabecalhoResposta& l) {
                                      // Both flags are off, so neither the state nor the receipt
                                      // time is written, and both are expected as zero.
                                      return LerComo(TRetDistDFeInt(), Raiz("retDistDFeInt", Cabeca(a, false, false)),
                                                     l);
                                    },
                                    false, false, false}),
    [](const auto& i) { return std::string(i.param.nome); });

// `Clear` empties the head but takes the environment and state from its arguments, so a cleared
// reply still tells where it belongs.
TEST(CabecalhoResposta, ClearDeixaAmbienteEUFDados) {
  // The fields set here start with values other than those expected after `Clear`, so one that it
  // forgot would show; the state goes from 35 to 43, which proves it is replaced and not kept.
  TCabecalhoResposta c{.versao = "4.00", .verAplic = "X", .cStat = 100, .xMotivo = "ok", .cUF = 35, .dhRecbto = 1};
  c.Clear(TPdkTipoAmbiente::taHomologacao, 43);
  EXPECT_EQ(c.versao, "");
  EXPECT_EQ(c.verAplic, "");
  EXPECT_EQ(c.cStat, 0);
  EXPECT_EQ(c.xMotivo, "");
  EXPECT_EQ(c.tpAmb, TPdkTipoAmbiente::taHomologacao);
  EXPECT_EQ(c.cUF, 43);
  EXPECT_EQ(c.dhRecbto, 0);
}

}  // namespace
}  // namespace morvela::fiscal::teste
