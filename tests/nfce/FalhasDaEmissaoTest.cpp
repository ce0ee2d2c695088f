// Faults of the authority, the disk and the operator's voiding against the NFC-e emitter and the tax-authority
// double, one row each: every case ends with each number on one note only (and marked used), every authorised
// note stored whole in its month's file, no DANFCe of a note that can never be authorised, and a message that
// names the cause.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "EmissaoTeste.h"
#include "cash/InutilizacaoNumeracao.h"
#include "fiscal/services/StatusServicoComPrazo.h"
#include "nfce/emissao/PastasNFCe.h"
#include "platform/db/Generators.h"
#include "platform/ui/ScriptedDialogs.h"

namespace morvela::nfce::test {
namespace {

using Desfecho = ResultadoEmissao::Desfecho;
namespace ft = fiscal::teste;

class FalhasDaEmissao : public EmissaoContraODuplo {
 protected:
  void SetUp() override {
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char nome[] = "test_nfce_falhas";
      static char* argv[] = {nome, nullptr};
      new QCoreApplication(argc, argv);
    }
    EmissaoContraODuplo::SetUp();
  }

  // Each number is on one note only, and every number a note carries is marked used; every authorised order's
  // note is stored whole; no DANFCe was printed of a note that can never be authorised (a denied, refused or
  // renumbered attempt). Empty when all holds.
  std::string Invariantes() {
    std::string falhas;
    std::map<std::int64_t, int> donos;
    std::set<std::string> impossiveis;
    db::Query q(Db());
    q.SQL.Add("SELECT NUMERO, STATUS, NRONOTA FROM PEDIDOS WHERE NRONOTA IS NOT NULL ORDER BY NUMERO");
    q.Open();
    std::vector<std::pair<int, std::string>> pedidos;
    for (; !q.Eof(); q.Next()) {
      const std::int64_t n = q.FieldByName("NRONOTA").AsInt64();
      const std::string status = q.FieldByName("STATUS").AsString();
      if (status != "CANCELADA") ++donos[n];
      pedidos.push_back({q.FieldByName("NUMERO").AsInteger(), status});
      if (StatusNumero(Db(), n) != "S") falhas += "número " + std::to_string(n) + " não marcado usado; ";
    }
    q.Close();
    for (const auto& [n, quantos] : donos)
      if (quantos > 1) falhas += "número " + std::to_string(n) + " em " + std::to_string(quantos) + " pedidos; ";
    for (const auto& [pedido, status] : pedidos) {
      if (status == "ENVIADA")
        if (const std::string c = ConfereNota(pedido); !c.empty())
          falhas += "pedido " + std::to_string(pedido) + ": " + c + "; ";
      for (const RegistroEmissao& t : Emissor().Jornal().DoPedido(pedido))
        if (t.etapa == EtapaEmissao::Denegada || t.etapa == EtapaEmissao::Rejeitada ||
            t.etapa == EtapaEmissao::Duplicada)
          impossiveis.insert(t.chave);
    }
    for (const std::string& d : impressoes.danfces)
      if (impossiveis.contains(d.substr(0, 44))) falhas += "DANFCe de uma nota que não será autorizada: " + d + "; ";
    return falhas;
  }

  // A message (shown or logged) holding `texto`.
  bool Disse(const std::string& texto) {
    for (const auto* lista : {&relator.mensagens, &relator.logs})
      for (const std::string& m : *lista)
        if (m.find(texto) != std::string::npos) return true;
    return false;
  }

  std::int64_t ProximoDoGerador() { return db::GenId(Db(), numeracao->GeneratorNFCE(), 0) + 1; }

  // The fiscal menu's voiding, as the operator types it, in this terminal's series.
  cash::ResultadoInutilizacao InutilizaPeloMenu(std::int64_t inicial, std::int64_t final) {
    ui::ScriptedDialogs script;
    ui::ScopedDialogs escopo(script);
    for (const QString& r : {QString("2026"), QString("65"), QString("1"), QString::number(inicial),
                             QString::number(final), QString("Numeracao pulada por falha do sistema")})
      script.answerInput(r);
    cash::ContextoInutilizacao c;
    c.codigoEmpresa = 1;
    c.serieTerminal = "1";
    c.anoAtual = 2026;
    c.pdv = 1;
    const auto r = cash::ExecutaInutilizacao(Db(), *pdk, c);
    for (const QString& m : script.messages()) relator.mensagens.push_back(m.toStdString());
    return r;
  }

  // The month folder of the authorised notes, taken by a file of the same name: no note file can be written there.
  std::filesystem::path BloqueiaPastaDoMes() {
    const auto pasta = raiz / "NFe" / "NFCe" / MesDaEmissao(pdk->AgoraNoFusoHorario());
    std::filesystem::create_directories(pasta.parent_path());
    std::filesystem::remove_all(pasta);
    std::ofstream(pasta) << "bloqueio";
    return pasta;
  }
};

class TabelaDeFalhas;
struct CasoDeFalha {
  const char* nome;
  void (*roda)(TabelaDeFalhas&);
};

class TabelaDeFalhas : public FalhasDaEmissao, public ::testing::WithParamInterface<CasoDeFalha> {
 public:
  using FalhasDaEmissao::BloqueiaPastaDoMes;
  using FalhasDaEmissao::Disse;
  using FalhasDaEmissao::Emissor;
  using FalhasDaEmissao::InutilizaPeloMenu;
  using FalhasDaEmissao::ProximoDoGerador;
  using FalhasDaEmissao::Venda;
  db::Database& Banco() { return Db(); }
  fiscal::TPdkNFe& Pdk() { return *pdk; }
  sefaz::ServicosNFe& Servicos() { return servicos; }
  sefaz::SefazDuplo& Duplo() { return duplo; }
  Impressoes& Impresso() { return impressoes; }
  ConfiguracaoEmissao& Config() { return config; }
  NumeracaoNFCe& Numeracao() { return *numeracao; }
  std::filesystem::path Raiz() { return raiz; }
};

TEST_P(TabelaDeFalhas, CadaNumeroUmaVezCadaNotaComArquivoENenhumDanfceInvalido) {
  GetParam().roda(*this);
  EXPECT_EQ(Invariantes(), "");
  EXPECT_TRUE(Emissor().RecuperaEmissoes().empty());
  EXPECT_EQ(Invariantes(), "");
}

// Voided through the fiscal menu: the range is used for good and the sale takes the number after it.
void NumerosInutilizadosPeloMenu(TabelaDeFalhas& t) {
  const std::int64_t primeiro = t.ProximoDoGerador();
  ASSERT_EQ(t.InutilizaPeloMenu(primeiro, primeiro + 2), cash::ResultadoInutilizacao::Efetuada);
  for (std::int64_t n = primeiro; n <= primeiro + 2; ++n) EXPECT_EQ(StatusNumero(t.Banco(), n), "S");
  for (int i = 0; i < 2; ++i) {
    const ResultadoEmissao r = t.Emissor().EnviarNFCe(t.Venda(GravaVendaPaga(t.Banco(), 1)));
    ASSERT_EQ(r.desfecho, Desfecho::Autorizada) << r.mensagem;
    EXPECT_EQ(r.numeroNota, primeiro + 3 + i);
  }
}

// Voided at the authority only (another database of the series, say): 206 spends the number and the sale goes
// on with the next; the voided numbers are never offered again.
void NumerosInutilizadosSoNaSefaz(TabelaDeFalhas& t) {
  const std::int64_t primeiro = t.ProximoDoGerador();
  ASSERT_TRUE(t.Pdk().Inutilizar(ft::Pki().cnpj, "Numeracao pulada por falha do sistema", 2026, 1,
                                 static_cast<int>(primeiro), static_cast<int>(primeiro + 1)));
  const int pedido = GravaVendaPaga(t.Banco(), 1);
  const ResultadoEmissao r = t.Emissor().EnviarNFCe(t.Venda(pedido));
  ASSERT_EQ(r.desfecho, Desfecho::Autorizada) << r.mensagem;
  EXPECT_EQ(r.numeroNota, primeiro + 2);
  EXPECT_TRUE(t.Disse("inutilizada na SEFAZ (206)"));
  EXPECT_EQ(StatusNumero(t.Banco(), primeiro), "S");
  EXPECT_EQ(StatusNumero(t.Banco(), primeiro + 1), "S");
  const ResultadoEmissao outra = t.Emissor().EnviarNFCe(t.Venda(GravaVendaPaga(t.Banco(), 1)));
  ASSERT_EQ(outra.desfecho, Desfecho::Autorizada) << outra.mensagem;
  EXPECT_EQ(outra.numeroNota, primeiro + 3);
}

// With the component's own file saving on (month and model folders), the month's folder holds authorised notes
// only: a denied note is kept among the denied ones, a refused one among the unsent ones.
void SalvarLigadoSoAutorizadasNoMes(TabelaDeFalhas& t) {
  auto& arq = t.Pdk().Configuracoes().Arquivos();
  arq.SetSalvar(true);
  arq.SetSepararPorMes(true);
  arq.SetSepararPorModelo(true);
  sefaz::ChavesServico chaves;
  chaves.destinatariosIrregulares = {"39053344705"};
  t.Servicos().DefinirChaves(chaves);
  const int negado = GravaVendaPaga(t.Banco(), 1);
  DadosVenda d = t.Venda(negado);
  d.cliente.documento = "39053344705";
  const ResultadoEmissao r = t.Emissor().EnviarNFCe(d);
  EXPECT_EQ(LePedido(t.Banco(), negado).STATUS, "DENEGADA");
  EXPECT_TRUE(t.Disse("Uso Denegado")) << r.mensagem;
  EXPECT_EQ(t.Impresso().cupons, std::vector<int>{negado});
  const ResultadoEmissao ok = t.Emissor().EnviarNFCe(t.Venda(GravaVendaPaga(t.Banco(), 1)));
  ASSERT_EQ(ok.desfecho, Desfecho::Autorizada) << ok.mensagem;
  std::vector<std::string> noMes;
  for (const auto& f : ft::ArquivosTerminadosEm(t.Raiz() / "NFe", "-nfe.xml"))
    if (f.parent_path().filename() == MesDaEmissao(t.Pdk().AgoraNoFusoHorario()) ||
        f.parent_path().filename() == "NFCe")
      noMes.push_back(f.filename().string());
  EXPECT_EQ(noMes, std::vector<std::string>{ok.chave + "-nfe.xml"});
  EXPECT_EQ(arq.SalvarApenasNFeProcessadas(), false);  // the emission put the setting back
}

// The authorised note's file could not be written (a disk full, a folder taken): the sale is authorised, the
// operator told, and the next emission writes the file.
void ArquivoNaoGravadoEscritoNaProximaVenda(TabelaDeFalhas& t) {
  const auto bloqueio = t.BloqueiaPastaDoMes();
  const int pedido = GravaVendaPaga(t.Banco(), 1);
  const ResultadoEmissao r = t.Emissor().EnviarNFCe(t.Venda(pedido));
  ASSERT_EQ(r.desfecho, Desfecho::Autorizada) << r.mensagem;
  EXPECT_NE(r.mensagem.find("Erro PDV 20305"), std::string::npos) << r.mensagem;
  EXPECT_NE(r.mensagem.find("falha ao gravar o arquivo XML"), std::string::npos) << r.mensagem;
  EXPECT_TRUE(ft::ArquivosTerminadosEm(t.Raiz() / "NFe", r.chave + "-nfe.xml").empty());
  std::filesystem::remove(bloqueio);
  const ResultadoEmissao outra = t.Emissor().EnviarNFCe(t.Venda(GravaVendaPaga(t.Banco(), 1)));
  ASSERT_EQ(outra.desfecho, Desfecho::Autorizada) << outra.mensagem;
  EXPECT_EQ(ft::ArquivosTerminadosEm(t.Raiz() / "NFe", r.chave + "-nfe.xml").size(), 1u);
}

// ... or at the next start, printed or not.
void ArquivoNaoGravadoEscritoNaInicializacao(TabelaDeFalhas& t) {
  const auto bloqueio = t.BloqueiaPastaDoMes();
  const int pedido = GravaVendaPaga(t.Banco(), 1);
  const ResultadoEmissao r = t.Emissor().EnviarNFCe(t.Venda(pedido));
  ASSERT_EQ(r.desfecho, Desfecho::Autorizada) << r.mensagem;
  ASSERT_EQ(t.Impresso().danfces.size(), 1u);
  std::filesystem::remove(bloqueio);
  const auto retomadas = t.Emissor().RecuperaEmissoes();
  ASSERT_EQ(retomadas.size(), 1u);
  EXPECT_EQ(retomadas[0].chave, r.chave);
  EXPECT_EQ(ft::ArquivosTerminadosEm(t.Raiz() / "NFe", r.chave + "-nfe.xml").size(), 1u);
  EXPECT_EQ(t.Impresso().danfces.size(), 1u);  // printed once: the start wrote the file only
  EXPECT_TRUE(t.Disse("arquivo XML gravado"));
}

// Offline, the disk takes no file (the month's folder taken): the operator is told the disk is the cause, no DANFCe
// is printed of a note that has no file, and the next start, with the disk back, writes the file, stores the
// order offline and prints the DANFCe once.
void ContingenciaSemDisco(TabelaDeFalhas& t) {
  t.Config().emissaoOffline = true;
  const auto bloqueio = t.BloqueiaPastaDoMes();
  const int pedido = GravaVendaPaga(t.Banco(), 1);
  const ResultadoEmissao r = t.Emissor().EnviarNFCe(t.Venda(pedido));
  EXPECT_NE(r.desfecho, Desfecho::Contingencia);
  EXPECT_NE(r.mensagem.find("Erro PDV 20325"), std::string::npos) << r.mensagem;
  EXPECT_NE(r.mensagem.find("falha ao gravar no disco deste computador"), std::string::npos) << r.mensagem;
  EXPECT_TRUE(t.Disse("falha ao gravar no disco deste computador"));
  EXPECT_TRUE(t.Impresso().danfces.empty());
  EXPECT_NE(LePedido(t.Banco(), pedido).STATUS, "OFFLINE");
  // Still full at the next start: nothing printed, the note kept.
  const auto aindaCheio = t.Emissor().RecuperaEmissoes();
  ASSERT_EQ(aindaCheio.size(), 1u);
  EXPECT_EQ(aindaCheio[0].desfecho, Desfecho::Pendente);
  EXPECT_TRUE(t.Impresso().danfces.empty());
  std::filesystem::remove(bloqueio);
  const auto retomadas = t.Emissor().RecuperaEmissoes();
  ASSERT_EQ(retomadas.size(), 1u);
  EXPECT_EQ(retomadas[0].desfecho, Desfecho::Contingencia) << retomadas[0].mensagem;
  const PedidoFiscal p = LePedido(t.Banco(), pedido);
  EXPECT_EQ(p.STATUS, "OFFLINE");
  EXPECT_EQ(ft::ArquivosTerminadosEm(t.Raiz() / "NFe", retomadas[0].chave + "-nfe.xml").size(), 1u);
  ASSERT_EQ(t.Impresso().danfces.size(), 1u);
  EXPECT_EQ(t.Impresso().danfces[0], retomadas[0].chave + ":consumidor");
  t.Config().emissaoOffline = false;
}

// The send's answer cannot be read and the consultation's protocol carries another digest: the note is the
// authority's authorised one on both roads (not an offline note of the same number).
void DigestDiferenteNaConsulta(TabelaDeFalhas& t) {
  sefaz::ChavesServico chaves;
  chaves.digValDiferente = true;
  t.Servicos().DefinirChaves(chaves);
  t.Duplo().DefinirFormaResposta(sefaz::ServicosNFe::kAutorizacao, sefaz::FormaResposta::SemStatus);
  const int pedido = GravaVendaPaga(t.Banco(), 1);
  const ResultadoEmissao r = t.Emissor().EnviarNFCe(t.Venda(pedido));
  ASSERT_EQ(r.desfecho, Desfecho::Autorizada) << r.mensagem;
  EXPECT_EQ(LePedido(t.Banco(), pedido).STATUS, "ENVIADA");
  EXPECT_EQ(t.Servicos().Autorizadas(), 1);
  EXPECT_TRUE(t.Disse("Erro ao obter resposta do webservice."));
}

// The online note was authorised after the till had issued the sale offline under the same number: the order
// keeps the authorised note, whose DANFCe is printed, and the operator is told the offline receipt is void.
void AutorizacaoTardia(TabelaDeFalhas& t) {
  t.Pdk().Configuracoes().WebServices().SetTimeOut(sefaz::kTempoQueExpiraMs);
  t.Pdk().SSL().SetTimeOut(sefaz::kTempoQueExpiraMs);
  const int pedido = GravaVendaPaga(t.Banco(), 1);
  t.Duplo().DefinirFalha(sefaz::Falha::Atraso, sefaz::SefazDuplo::kAteLiberar);
  const ResultadoEmissao offline = t.Emissor().EnviarNFCe(t.Venda(pedido));
  ASSERT_EQ(offline.desfecho, Desfecho::Contingencia) << offline.mensagem;
  t.Duplo().DefinirFalha(sefaz::Falha::Nenhuma);
  ASSERT_TRUE(t.Duplo().EsperarAtendidas(2));
  t.Pdk().Configuracoes().WebServices().SetTimeOut(sefaz::kTempoFolgadoMs);
  t.Pdk().SSL().SetTimeOut(sefaz::kTempoFolgadoMs);
  const auto retomadas = t.Emissor().RecuperaEmissoes();
  ASSERT_EQ(retomadas.size(), 1u);
  const PedidoFiscal p = LePedido(t.Banco(), pedido);
  EXPECT_EQ(p.STATUS, "ENVIADA");
  ASSERT_EQ(t.Impresso().danfces.size(), 2u);
  EXPECT_EQ(t.Impresso().danfces[0], offline.chave + ":consumidor");
  EXPECT_EQ(t.Impresso().danfces[1], p.CHAVEACESSO + ":consumidor");
  EXPECT_TRUE(t.Disse("o DANFCe offline entregue antes (chave " + offline.chave + ") não vale"));
}

// An unreadable reply to the voiding is said as such, never an empty box (the authority may have voided it).
void InutilizacaoSemRespostaLegivel(TabelaDeFalhas& t) {
  t.Duplo().DefinirFormaResposta(sefaz::ServicosNFe::kInutilizacao, sefaz::FormaResposta::SemStatus);
  const std::int64_t primeiro = t.ProximoDoGerador() + 10;
  EXPECT_EQ(t.InutilizaPeloMenu(primeiro, primeiro), cash::ResultadoInutilizacao::Recusada);
  EXPECT_TRUE(t.Disse("Erro ao obter resposta do webservice."));
  const ResultadoEmissao r = t.Emissor().EnviarNFCe(t.Venda(GravaVendaPaga(t.Banco(), 1)));
  ASSERT_EQ(r.desfecho, Desfecho::Autorizada) << r.mensagem;
}

// The terminal's clock an hour behind the authority's: the status call tells the difference, and the note is
// refused 704 with a message that names the clock; the number is free again and the order receipt printed.
void RelogioAtrasado(TabelaDeFalhas& t) {
  sefaz::ChavesServico chaves;
  chaves.desvioRelogioSegundos = 3600;
  t.Servicos().DefinirChaves(chaves);
  ASSERT_TRUE(t.Pdk().StatusServico());
  const auto desvio = fiscal::DesvioRelogioDaSefaz(t.Pdk());
  ASSERT_TRUE(desvio);
  EXPECT_NEAR(static_cast<double>(*desvio), 3600.0, 120.0);
  const int pedido = GravaVendaPaga(t.Banco(), 1);
  const ResultadoEmissao r = t.Emissor().EnviarNFCe(t.Venda(pedido));
  EXPECT_EQ(r.desfecho, Desfecho::NaoEnviada);
  EXPECT_NE(r.mensagem.find("Código Status: 704"), std::string::npos) << r.mensagem;
  EXPECT_NE(r.mensagem.find(kRelogioForaDoHorario), std::string::npos) << r.mensagem;
  EXPECT_EQ(t.Impresso().cupons, std::vector<int>{pedido});
  EXPECT_TRUE(t.Impresso().danfces.empty());
}

// The signing certificate has expired: no note is signed (online or offline), nothing is sent, the number stays
// in the numbering, the order is 'NÃO ENVIADA' with the cause, the order receipt is printed and no DANFCe.
void CertificadoVencido(TabelaDeFalhas& t) {
  const std::int64_t proximo = t.ProximoDoGerador();
  t.Pdk().SSL().SetArquivoPFX(ft::Pki().clienteVencidoPfx);
  t.Pdk().SSL().SetSenha(ft::Pki().senha);
  for (const bool offline : {false, true}) {
    SCOPED_TRACE(offline ? "offline" : "online");
    t.Config().emissaoOffline = offline;
    const int requisicoes = t.Duplo().RequisicoesRecebidas();
    const int pedido = GravaVendaPaga(t.Banco(), 1);
    const ResultadoEmissao r = t.Emissor().EnviarNFCe(t.Venda(pedido));
    EXPECT_EQ(r.desfecho, Desfecho::NaoEnviada);
    EXPECT_EQ(r.numeroNota, 0);
    EXPECT_NE(r.mensagem.find("Certificado digital vencido em"), std::string::npos) << r.mensagem;
    EXPECT_EQ(LePedido(t.Banco(), pedido).STATUS, "NÃO ENVIADA");
    EXPECT_TRUE(t.Emissor().Jornal().DoPedido(pedido).empty());
    EXPECT_EQ(t.Duplo().RequisicoesRecebidas(), requisicoes);
    EXPECT_EQ(t.Impresso().cupons.back(), pedido);
  }
  EXPECT_TRUE(t.Impresso().danfces.empty());
  EXPECT_EQ(t.ProximoDoGerador(), proximo);
  t.Config().emissaoOffline = false;
}

// The till stopped right after signing and starts again twenty minutes later: the authority never got the note,
// which is now too old for it (704); it is made again under its own number with the current time and authorised.
void RetomadaDepoisDeVinteMinutos(TabelaDeFalhas& t) {
  sefaz::ChavesServico chaves;
  chaves.desvioRelogioSegundos = 0;  // the authority checks the emission time against its (true) clock
  t.Servicos().DefinirChaves(chaves);
  RelatorTeste relator;
  auto antes = NovoEmissor(
      t.Banco(), t.Pdk(), t.Numeracao(), relator, t.Config(), t.Impresso(),
      [](const char* passo) {
        if (std::string(passo) == "assinada") throw std::runtime_error("parada depois de assinar");
      },
      [&t] { return t.Pdk().AgoraNoFusoHorario() - 20.0 / (24 * 60); });
  const int pedido = GravaVendaPaga(t.Banco(), 1);
  EXPECT_THROW(antes->EnviarNFCe(t.Venda(pedido)), std::runtime_error);
  const auto tentativa = t.Emissor().Jornal().DoPedido(pedido);
  ASSERT_EQ(tentativa.size(), 1u);
  ASSERT_EQ(tentativa[0].etapa, EtapaEmissao::Assinada);
  const auto retomadas = t.Emissor().RecuperaEmissoes();
  ASSERT_EQ(retomadas.size(), 1u);
  EXPECT_EQ(retomadas[0].desfecho, Desfecho::Autorizada) << retomadas[0].mensagem;
  EXPECT_EQ(retomadas[0].numeroNota, tentativa[0].numero);
  EXPECT_EQ(LePedido(t.Banco(), pedido).STATUS, "ENVIADA");
  EXPECT_EQ(t.Impresso().danfces.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, TabelaDeFalhas,
    ::testing::Values(CasoDeFalha{"NumerosInutilizadosPeloMenu", NumerosInutilizadosPeloMenu},
                      CasoDeFalha{"NumerosInutilizadosSoNaSefaz", NumerosInutilizadosSoNaSefaz},
                      CasoDeFalha{"SalvarLigadoSoAutorizadasNoMes", SalvarLigadoSoAutorizadasNoMes},
                      CasoDeFalha{"ArquivoNaoGravadoEscritoNaProximaVenda", ArquivoNaoGravadoEscritoNaProximaVenda},
                      CasoDeFalha{"ArquivoNaoGravadoEscritoNaInicializacao", ArquivoNaoGravadoEscritoNaInicializacao},
                      CasoDeFalha{"ContingenciaSemDisco", ContingenciaSemDisco},
                      CasoDeFalha{"DigestDiferenteNaConsulta", DigestDiferenteNaConsulta},
                      CasoDeFalha{"AutorizacaoTardia", AutorizacaoTardia},
                      CasoDeFalha{"InutilizacaoSemRespostaLegivel", InutilizacaoSemRespostaLegivel},
                      CasoDeFalha{"RelogioAtrasado", RelogioAtrasado},
                      CasoDeFalha{"CertificadoVencido", CertificadoVencido},
                      CasoDeFalha{"RetomadaDepoisDeVinteMinutos", RetomadaDepoisDeVinteMinutos}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace morvela::nfce::test
