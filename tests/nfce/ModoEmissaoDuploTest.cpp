// The emission mode asked of the tax-authority double on loopback through the
// fiscal component, with the service up and down.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "AmbienteServicos.h"
#include "fiscal/services/PastaSchemas.h"
#include "fiscal/services/webservices/TWebServices.h"
#include "sale/lifecycle/InicioVenda.h"

namespace morvela::nfce::test {
namespace {

using ModoContraODuplo = fiscal::teste::ComDuplo;

sale::EstadoStatusServico Modo(fiscal::TPdkNFe& pdk) {
  return sale::Modo_on_offline(
      true, [&] { return fiscal::CStatStatusServico(pdk); }, [&] { return fiscal::FalhaPastaSchemas(pdk); });
}

TEST_F(ModoContraODuplo, ServicoNoArEmissaoOnline) {
  const sale::EstadoStatusServico m = Modo(*pdk);
  EXPECT_TRUE(m.online);
  EXPECT_FALSE(m.mensagem.has_value());
}

TEST_F(ModoContraODuplo, ServicoForaDoArEmissaoOfflineComAviso) {
  duplo.DefinirFalha(sefaz::Falha::RecusarConexao);
  const sale::EstadoStatusServico m = Modo(*pdk);
  EXPECT_FALSE(m.online);
  ASSERT_TRUE(m.mensagem.has_value());
  EXPECT_EQ(*m.mensagem,
            "Não foi possível comunicar com a SEFAZ: as notas vão para contingência offline (Emissão Offline) e "
            "serão transmitidas quando ela responder.");
  ASSERT_TRUE(m.log.has_value());
  EXPECT_EQ(m.log->rfind("Procedure modo_on_offline  / ", 0), 0u);
  // The service comes back: the next sale is issued online again.
  duplo.DefinirFalha(sefaz::Falha::Nenhuma);
  EXPECT_TRUE(Modo(*pdk).online);
}

// The copies of the exchange cannot be written (the disk full, their folder taken by a file): only the copies are
// lost, the authority answered, so the till stays online and no box says the authority is unreachable; the log
// names the local disk.
TEST_F(ModoContraODuplo, CopiaDaTrocaSemDiscoMantemOnline) {
  const auto bloqueio = raiz / "copias";
  { std::ofstream(bloqueio) << "bloqueio"; }
  pdk->Configuracoes().Arquivos().SetPathSalvar((bloqueio / "Docs").string());
  pdk->Configuracoes().Geral().SetSalvar(true);
  pdk->Configuracoes().WebServices().SetSalvar(true);
  std::vector<std::string> log;
  pdk->OnGerarLog = [&log](const std::string& m, bool& tratado) {
    log.push_back(m);
    tratado = false;
  };
  const sale::EstadoStatusServico m = Modo(*pdk);
  EXPECT_TRUE(m.online);
  EXPECT_FALSE(m.mensagem.has_value()) << *m.mensagem;
  std::size_t doDisco = 0;
  for (const std::string& l : log) doDisco += l.find("falha ao gravar no disco deste computador") != std::string::npos;
  EXPECT_GE(doDisco, 1u);
}

TEST_F(ModoContraODuplo, ServicoRespondeOutroStatusEmissaoOffline) {
  // The double answers 252 to a request for the other environment.
  pdk->Configuracoes().WebServices().SetAmbiente(fiscal::TPdkTipoAmbiente::taProducao);
  pdk->Configuracoes().WebServices().LerParams();
  const sale::EstadoStatusServico m = Modo(*pdk);
  EXPECT_FALSE(m.online);
  EXPECT_FALSE(m.mensagem.has_value()) << *m.mensagem;
}

// A reply that cannot be read (a whole HTML page answered 200, random bytes, a bare envelope): the box says
// what failed in one short line, and the body goes to the log bounded.
TEST_F(ModoContraODuplo, RespostaIlegivelNaoVaiInteiraParaACaixa) {
  const std::string pagina = "<html><body>" + std::string(7 * 1024 * 1024, 'x') + "</body></html>";
  // Split literals: "\x00b" would read as one hex escape.
  const char binario[] =
      "\x01\xFF"
      "\x00"
      "binario\n\r";
  const std::string corpos[] = {pagina, std::string(binario, sizeof binario - 1) + std::string(4000, '\x7F'),
                                "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"/>"};
  std::vector<std::string> log;
  pdk->OnGerarLog = [&](const std::string& l, bool&) { log.push_back(l); };
  for (const std::string& corpo : corpos) {
    SCOPED_TRACE(corpo.size());
    log.clear();
    pdk->OnTransmit = [&](const std::string&, const std::string&, const std::string&, const std::string&,
                          std::string& resposta, int& http, int& interno) {
      resposta = corpo;
      http = 200;
      interno = 0;
    };
    const sale::EstadoStatusServico m = Modo(*pdk);
    EXPECT_FALSE(m.online);
    ASSERT_TRUE(m.mensagem.has_value());
    EXPECT_EQ(m.mensagem->find('\n'), std::string::npos) << *m.mensagem;
    EXPECT_LT(m.mensagem->size(), 700u) << *m.mensagem;
    EXPECT_NE(m.mensagem->find("Erro ao obter resposta do webservice."), std::string::npos) << *m.mensagem;
    ASSERT_TRUE(m.log.has_value());
    EXPECT_LT(m.log->size(), 20u * 1024u);
    std::size_t noLog = 0;
    for (const std::string& l : log) noLog += l.size();
    EXPECT_GT(noLog, 0u);
    EXPECT_LT(noLog, 64u * 1024u);
  }
}

}  // namespace
}  // namespace morvela::nfce::test
