// The services run by the fiscal-document component against the tax-authority double: endpoint from the
// component's table, SOAP over mutual TLS, the replies read and applied to the note and its files.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <vector>

#include "../../../support/Ambiente.h"
#include "AmbienteServicos.h"
#include "fiscal/document/NFeXmlWriter.h"
#include "fiscal/document/NFeXmlWriterTimeZone.h"
#include "fiscal/services/PdkNFeExceptions.h"
#include "fiscal/services/StatusServicoComPrazo.h"
#include "platform/dfe/SchemaValidator.h"

namespace morvela::fiscal::teste {
namespace {

using Servicos = ComDuplo;
using sefaz::Falha;

using testsupport::Mensagem;

TEST_F(Servicos, StatusEmOperacaoDeixaPedidoERespostaEEnviaSemCabecalho) {
  ASSERT_TRUE(pdk->StatusServico());
  const TNFeStatusServico& st = Ws().StatusServico();
  EXPECT_EQ(st.cStat, 107);
  EXPECT_EQ(st.xMotivo, "Servico em Operacao");
  EXPECT_EQ(st.TMed, 1);
  EXPECT_EQ(st.cUF, 43);
  EXPECT_EQ(pdk->Status(), TStatusPdkNFe::stIdle);
  EXPECT_EQ(duplo.UltimoSoapAction(), "http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4/nfeStatusServicoNF");
  const std::string envelope = duplo.UltimoEnvelope();
  EXPECT_EQ(envelope.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope ", 0), 0u) << envelope;
  EXPECT_EQ(envelope.find("Header"), std::string::npos);
  const auto pedidos = ArquivosTerminadosEm(raiz / "Docs", "-ped-sta.xml");
  const auto respostas = ArquivosTerminadosEm(raiz / "Docs", "-sta.xml");
  ASSERT_EQ(pedidos.size(), 1u);
  ASSERT_EQ(respostas.size(), 2u);  // "-ped-sta.xml" ends in "-sta.xml" too
  std::string msg;
  EXPECT_TRUE(dfe::ValidarContraSchema(LerArquivo(pedidos.front()), kSchemas + "/consStatServ_v4.00.xsd", msg)) << msg;
}

TEST_F(Servicos, GanchoDeStatusDaTelaDeVendaDevolveOCStat) {
  EXPECT_EQ(CStatStatusServico(*pdk), 107);
  duplo.DefinirFalha(Falha::RecusarConexao);
  EXPECT_THROW(CStatStatusServico(*pdk), EPdkDFeException);
}

// The terminal's clock against the authority's reply time, at the status call: the reply is stamped in the
// authority's own zone (Brasília time here) and the terminal keeps the note's zone, which may be another state's;
// the two are compared as instants, so only a clock truly off shows.
TEST_F(Servicos, ORelogioDoTerminalEComparadoAoDaSefazComoInstante) {
  struct Caso {
    const char* fusoDoTerminal;
    long desvioDaSefaz;  // seconds the double's clock is ahead of the true time
  } casos[] = {{"-03:00", 0}, {"-05:00", 0}, {"-04:00", -900}, {"-05:00", 3600}};
  const TTimeZoneConf antes = ConfiguracaoFusoHorario();
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.fusoDoTerminal) + " " + std::to_string(c.desvioDaSefaz));
    ConfiguracaoFusoHorario() = {TTimeZoneModoDeteccao::tzManual, c.fusoDoTerminal};
    sefaz::ChavesServico chaves;
    chaves.desvioRelogioSegundos = c.desvioDaSefaz;
    servicos.DefinirChaves(chaves);
    ASSERT_TRUE(pdk->StatusServico());
    const auto desvio = DesvioRelogioDaSefaz(*pdk);
    ASSERT_TRUE(desvio);
    EXPECT_NEAR(static_cast<double>(*desvio), static_cast<double>(c.desvioDaSefaz), 60.0);
  }
  ConfiguracaoFusoHorario() = antes;
}

TEST_F(Servicos, AutorizacaoSincronaGuardaONfeProcValido) {
  NotaFiscal& nota = CarregarNota();
  ASSERT_TRUE(pdk->Enviar("42", false, true));
  EXPECT_EQ(Ws().Enviar().cStat, 100);
  EXPECT_EQ(Ws().Enviar().Protocolo.size(), 15u);
  EXPECT_EQ(nota.NFe().procNFe.nProt, Ws().Enviar().Protocolo);
  EXPECT_EQ(nota.NFe().procNFe.chNFe, testpki::ChaveNfceExemplo({}));
  EXPECT_TRUE(nota.Confirmada());
  const std::string proc = nota.XMLOriginal();
  EXPECT_EQ(proc.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" xmlns=", 0), 0u) << proc;
  EXPECT_EQ(proc.find("<?xml", 5), std::string::npos);
  std::string msg;
  EXPECT_TRUE(dfe::ValidarContraSchema(proc, kSchemas + "/procNFe_v4.00.xsd", msg)) << msg;
  // The signed note inside is byte for byte the one sent.
  const std::string assinada = nota.XMLAssinado();
  EXPECT_NE(proc.find(assinada.substr(assinada.find("<NFe"))), std::string::npos);
  const auto salvos = ArquivosTerminadosEm(raiz / "NFe", "-nfe.xml");
  ASSERT_EQ(salvos.size(), 1u);
  EXPECT_EQ(LerArquivo(salvos.front()), proc);
  // Request named by the batch, reply by the receipt.
  EXPECT_EQ(ArquivosTerminadosEm(raiz / "Docs", "42-env-lot.xml").size(), 1u);
  // The synchronous reply carries no receipt: named by the batch.
  EXPECT_EQ(ArquivosTerminadosEm(raiz / "Docs", "42-pro-lot.xml").size(), 1u);
  // The note and the copies of the exchange hold the buyer's data: readable and writable by their owner only.
  for (const auto& arquivo : {salvos.front(), ArquivosTerminadosEm(raiz / "Docs", "42-env-lot.xml").front()})
    EXPECT_EQ(std::filesystem::status(arquivo).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << arquivo;
}

TEST_F(Servicos, StatusDaAutorizacaoSincronaNoLogTrazAChaveDoProtocolo) {
  CarregarNota();
  std::vector<std::string> linhas;
  pdk->OnGerarLog = [&](const std::string& linha, bool& tratado) {
    linhas.push_back(linha);
    tratado = true;
  };
  ASSERT_TRUE(pdk->Enviar("42", false, true));
  pdk->OnGerarLog = nullptr;
  const std::string chave = testpki::ChaveNfceExemplo({});
  const auto status = std::find_if(linhas.begin(), linhas.end(),
                                   [](const std::string& l) { return l.find("Status Código: 100") != l.npos; });
  ASSERT_NE(status, linhas.end());
  EXPECT_NE(status->find("\r\nchNFe: " + chave + " \r\n"), std::string::npos) << *status;
}

// "Visualizar Mensagem" on: the service's closing message, which no log hook handled, goes to the message box
// the program gives; off, or handled by the log hook, no box.
TEST_F(Servicos, VisualizarMostraAMensagemDoServicoNaCaixa) {
  const struct {
    bool visualizar, logTrata;
    bool caixa;
  } casos[] = {{true, false, true}, {false, false, false}, {true, true, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.visualizar) + std::to_string(c.logTrata));
    std::vector<std::string> caixas;
    pdk->OnExibirMensagem = [&](const std::string& m) { caixas.push_back(m); };
    pdk->OnGerarLog = [&](const std::string&, bool& tratado) { tratado = c.logTrata; };
    pdk->Configuracoes().WebServices().SetVisualizar(c.visualizar);
    ASSERT_TRUE(pdk->StatusServico());
    pdk->OnGerarLog = nullptr;
    pdk->OnExibirMensagem = nullptr;
    if (!c.caixa) {
      EXPECT_TRUE(caixas.empty());
      continue;
    }
    ASSERT_EQ(caixas.size(), 1u) << "the closing message only, not the opening one";
    EXPECT_NE(caixas[0].find("107"), std::string::npos) << caixas[0];
  }
}

// The position rule the retransmission of stored sales cuts the key and protocol with (1-based).
struct Posicoes {
  size_t chave, recibo, protocolo;
};

class Duplicidade : public ComDuplo, public ::testing::WithParamInterface<TPdkTipoAmbiente> {};

TEST_P(Duplicidade, Rejeicao204TrazChaveEProtocoloNasPosicoesFixas) {
  const bool producao = GetParam() == TPdkTipoAmbiente::taProducao;
  if (producao) {
    servicos.DefinirAmbiente("1");
    pdk->Configuracoes().WebServices().SetAmbiente(TPdkTipoAmbiente::taProducao);
  }
  CarregarNota().NFe().Ide.tpAmb = GetParam();
  ASSERT_TRUE(pdk->Enviar("1", false, true));
  const std::string nProt = Ws().Enviar().Protocolo;

  pdk->NotasFiscais().Clear();
  CarregarNota().NFe().Ide.tpAmb = GetParam();
  const std::string texto = Mensagem([&] { pdk->Enviar("2", false, true); });
  EXPECT_EQ(Ws().Enviar().cStat, 204) << texto;
  const Posicoes p = producao ? Posicoes{75, 126, 149} : Posicoes{38, 0, 90};
  ASSERT_GE(texto.size(), p.protocolo + 14) << texto;
  EXPECT_EQ(texto.substr(p.chave - 1, 44), testpki::ChaveNfceExemplo({})) << texto;
  EXPECT_EQ(texto.substr(p.protocolo - 1, 15), nProt) << texto;
  if (producao) {
    const std::string recibo = texto.substr(p.recibo - 1, 15);
    EXPECT_EQ(recibo.find_first_not_of("0123456789"), std::string::npos) << texto;
  }
  EXPECT_EQ(pdk->NotasFiscais().Items(0).NFe().procNFe.nProt, "");  // the refused note keeps no protocol
}

INSTANTIATE_TEST_SUITE_P(Ambientes, Duplicidade,
                         ::testing::Values(TPdkTipoAmbiente::taHomologacao, TPdkTipoAmbiente::taProducao));

TEST_F(Servicos, MesmoNumeroComOutraChaveEh539) {
  CarregarNota();
  ASSERT_TRUE(pdk->Enviar("1", false, true));
  pdk->NotasFiscais().Clear();
  CarregarNota({.cNF = "87654321"});
  const std::string texto = Mensagem([&] { pdk->Enviar("2", false, true); });
  EXPECT_EQ(Ws().Enviar().cStat, 539);
  EXPECT_NE(texto.find("[chNFe:" + testpki::ChaveNfceExemplo({}) + "]"), std::string::npos) << texto;
}

struct CasoFalha {
  const char* nome;
  Falha falha;
  const char* inicio;  // start of the message the caller sees
  const char* contem;  // also in it ("" when nothing more is fixed)
  bool tempoEsgotado;
};

class FalhasDeTransporte : public ComDuplo, public ::testing::WithParamInterface<CasoFalha> {};

TEST_P(FalhasDeTransporte, ChegamAoChamadorComoDocumentado) {
  const CasoFalha& c = GetParam();
  // Only the held reply is to expire; the other failures answer (or refuse) at once.
  const int tempo = c.tempoEsgotado ? sefaz::kTempoQueExpiraMs : sefaz::kTempoFolgadoMs;
  pdk->Configuracoes().WebServices().SetTimeOut(tempo);
  pdk->SSL().SetTimeOut(tempo);
  duplo.DefinirFalha(c.falha, sefaz::SefazDuplo::kAteLiberar);
  bool tempoEsgotado = false;
  std::string texto;
  try {
    pdk->StatusServico();
    FAIL() << "sem exceção";
  } catch (const EPdkDFeExceptionTimeOut& e) {
    tempoEsgotado = true;
    texto = e.what();
  } catch (const EPdkDFeException& e) {
    texto = e.what();
  }
  EXPECT_EQ(tempoEsgotado, c.tempoEsgotado) << texto;
  EXPECT_EQ(texto.rfind(c.inicio, 0), 0u) << texto;
  EXPECT_NE(texto.find(c.contem), std::string::npos) << texto;
  EXPECT_EQ(Ws().StatusServico().cStat, 0);
  EXPECT_EQ(pdk->Status(), TStatusPdkNFe::stIdle);
  duplo.DefinirFalha(Falha::Nenhuma);
  pdk->Configuracoes().WebServices().SetTimeOut(sefaz::kTempoFolgadoMs);
  pdk->SSL().SetTimeOut(sefaz::kTempoFolgadoMs);
  EXPECT_TRUE(pdk->StatusServico());  // the next call works again
}

INSTANTIATE_TEST_SUITE_P(
    Casos, FalhasDeTransporte,
    ::testing::Values(CasoFalha{"Atraso", Falha::Atraso, "Connection Time Out", "", true},
                      CasoFalha{"Recusa", Falha::RecusarConexao,
                                "Erro Interno: 7\r\nErro HTTP: 0\r\nURL: https://127.0.0.1:", "", false},
                      CasoFalha{"RecusaTls", Falha::RecusarTls, "Erro Interno: ", "Erro HTTP: 0", false},
                      CasoFalha{"Http500", Falha::Http500, "Erro Interno: 0\r\nErro HTTP: 500\r\n",
                                "Erro interno do servidor", false},
                      CasoFalha{"Http403", Falha::Http403, "Erro Interno: 0\r\nErro HTTP: 403\r\n", "Forbidden", false},
                      CasoFalha{"CorpoVazio", Falha::CorpoVazio, "Erro ao obter resposta do webservice.", "", false},
                      CasoFalha{"SemResultado", Falha::SemResultado, "Erro ao obter resposta do webservice.\r\n<?xml",
                                "<soap:Body/>", false},
                      CasoFalha{"Malformada", Falha::RespostaMalformada,
                                "Erro ao obter resposta do webservice.\r\n<soap:Envelope", "<cStat>10", false}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Servicos, CorpoVazioNaoTemSegundaLinha) {
  duplo.DefinirFalha(Falha::CorpoVazio);
  EXPECT_EQ(Mensagem([&] { pdk->StatusServico(); }), "Erro ao obter resposta do webservice.");
}

// A refusal whose reason is missing still says what the authority answered.
TEST_F(Servicos, RecusaSemMotivoDizOCodigoDeStatus) {
  CarregarNota();
  pdk->OnTransmit = [](const std::string&, const std::string&, const std::string&, const std::string&,
                       std::string& resposta, int& http, int& interno) {
    resposta = std::string("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>") +
               "<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4\"><retEnviNFe xmlns=\"" +
               std::string(kNamespaceNFe) +
               "\" versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>X</verAplic><cStat>225</cStat>" +
               "<cUF>43</cUF></retEnviNFe></nfeResultMsg></soap:Body></soap:Envelope>";
    http = 200;
    interno = 0;
  };
  EXPECT_EQ(Mensagem([&] { pdk->Enviar("1", false, true); }), "Resposta da SEFAZ sem motivo - Código Status: 225");
  EXPECT_EQ(Ws().Enviar().cStat, 225);
}

TEST_F(Servicos, FalhaNoEnvioDeixaCStatZero) {
  CarregarNota();
  duplo.DefinirFalha(Falha::Http500);
  EXPECT_THROW(pdk->Enviar("1", false, true), EPdkDFeException);
  EXPECT_EQ(Ws().Enviar().cStat, 0);
  EXPECT_EQ(pdk->NotasFiscais().Items(0).NFe().procNFe.nProt, "");
}

TEST_F(Servicos, RetentativaPedidaPeloGanchoTemLimite) {
  int chamadas = 0;
  pdk->OnTransmitError = [&](int, int, const std::string&, const std::string&, const std::string&, bool& retentar,
                             bool&) {
    ++chamadas;
    retentar = true;
  };
  duplo.DefinirFalha(Falha::Http500);
  EXPECT_THROW(pdk->StatusServico(), EPdkDFeException);
  EXPECT_EQ(chamadas, TDFeWebService::kMaxTentativasTransmissao);
  EXPECT_EQ(duplo.RequisicoesRecebidas(), TDFeWebService::kMaxTentativasTransmissao);
}

TEST_F(Servicos, LoteSincronoRespondido103VaiAConsultaDoRecibo) {
  servicos.DefinirChaves({.respostas105 = 2, .sincronoComo103 = true});
  std::vector<std::uint32_t> esperas;
  Ws().Retorno().Aguardar = [&](std::uint32_t ms) { esperas.push_back(ms); };
  NotaFiscal& nota = CarregarNota();
  ASSERT_TRUE(pdk->Enviar("7", false, true));
  EXPECT_EQ(Ws().Enviar().cStat, 103);
  EXPECT_EQ(Ws().Enviar().Recibo().size(), 15u);
  EXPECT_EQ(Ws().Retorno().Consultas(), 3);
  EXPECT_EQ(esperas, (std::vector<std::uint32_t>{1000, 1000}));
  EXPECT_EQ(Ws().Retorno().cStat, 100);
  EXPECT_EQ(nota.NFe().procNFe.nProt, Ws().Retorno().Protocolo);
  std::string msg;
  EXPECT_TRUE(dfe::ValidarContraSchema(nota.XMLOriginal(), kSchemas + "/procNFe_v4.00.xsd", msg)) << msg;
}

TEST_F(Servicos, Lote105SemFimTerminaAposAsTentativas) {
  servicos.DefinirChaves({.respostas105 = 100, .sincronoComo103 = true});
  int esperas = 0;
  Ws().Retorno().Aguardar = [&](std::uint32_t) { ++esperas; };
  CarregarNota();
  EXPECT_EQ(Mensagem([&] { pdk->Enviar("7", false, true); }), "Lote em processamento");
  EXPECT_EQ(Ws().Retorno().Consultas(), 6);  // Tentativas (5) + 1
  EXPECT_EQ(esperas, 5);
  EXPECT_EQ(Ws().Retorno().cStat, 105);
}

// The copies of the exchange cannot be written (a full disk, a folder taken by a file): the status is asked all
// the same and the failure is logged as the local disk's, not the authority's.
TEST_F(Servicos, CopiaDaTrocaQueNaoSeGravaNaoDerrubaOStatus) {
  const auto bloqueio = raiz / "copias";
  { std::ofstream(bloqueio) << "bloqueio"; }
  pdk->Configuracoes().Arquivos().SetPathSalvar((bloqueio / "sub").string());
  pdk->Configuracoes().Geral().SetSalvar(true);
  pdk->Configuracoes().WebServices().SetSalvar(true);
  std::vector<std::string> log;
  pdk->OnGerarLog = [&log](const std::string& m, bool& tratado) {
    log.push_back(m);
    tratado = false;
  };
  ASSERT_TRUE(pdk->StatusServico());
  EXPECT_EQ(Ws().StatusServico().cStat, 107);
  bool dito = false;
  for (const std::string& m : log)
    dito = dito || m.find("falha ao gravar no disco deste computador") != std::string::npos;
  EXPECT_TRUE(dito);
}

// The authority's protocol carries another digest than the note's: on every road that takes a protocol over
// (the synchronous authorisation, the receipt query, the consultation after a lost answer) the note is completed
// as authorised, its nfeProc saved, and the difference is a notice, never a failure.
enum class Estrada { Autorizacao, Recibo, Consulta };
class DigestDiferente : public ComDuplo, public ::testing::WithParamInterface<Estrada> {};

TEST_P(DigestDiferente, MantemAAutorizacaoEAvisa) {
  const Estrada estrada = GetParam();
  servicos.DefinirChaves({.sincronoComo103 = estrada == Estrada::Recibo, .digValDiferente = true});
  Ws().Retorno().Aguardar = [](std::uint32_t) {};
  NotaFiscal& nota = CarregarNota();
  ASSERT_TRUE(pdk->Enviar("1", false, true));
  const std::string protocolo = nota.NFe().procNFe.nProt;
  ASSERT_FALSE(protocolo.empty());
  std::string aviso;
  if (estrada == Estrada::Consulta) {
    // The send's answer was lost: the note knows nothing of it and asks the authority.
    nota.NFe().procNFe = {};
    std::filesystem::remove_all(raiz / "NFe");
    ASSERT_TRUE(pdk->Consultar());
    aviso = Ws().Consulta().AvisoDigest;
  } else {
    aviso = estrada == Estrada::Recibo ? Ws().Retorno().AvisoDigest : Ws().Enviar().AvisoDigest;
  }
  EXPECT_EQ(aviso, "DigestValue do documento " + nota.NumID() + " não confere.");
  EXPECT_EQ(nota.NFe().procNFe.cStat, 100);
  EXPECT_EQ(nota.NFe().procNFe.nProt, protocolo);
  std::string msg;
  EXPECT_TRUE(dfe::ValidarContraSchema(nota.XMLOriginal(), kSchemas + "/procNFe_v4.00.xsd", msg)) << msg;
  const auto salvos = ArquivosTerminadosEm(raiz / "NFe", "-nfe.xml");
  ASSERT_EQ(salvos.size(), 1u);
  EXPECT_NE(LerArquivo(salvos.front()).find("<nProt>" + protocolo + "</nProt>"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Estradas, DigestDiferente,
                         ::testing::Values(Estrada::Autorizacao, Estrada::Recibo, Estrada::Consulta),
                         [](const auto& info) {
                           return std::string(info.param == Estrada::Autorizacao ? "Autorizacao"
                                              : info.param == Estrada::Recibo    ? "Recibo"
                                                                                 : "Consulta");
                         });

// A denied note is no authorised note: with the component's own saving on (and not only the processed notes),
// neither the authorisation's answer nor a later consultation writes its nfeProc among the notes (signing still
// writes the signed note, as it does for every note).
TEST_F(Servicos, DenegadaNaoSeGravaNemNaAutorizacaoNemNaConsulta) {
  sefaz::ChavesServico chaves;
  chaves.destinatariosIrregulares = {"39053344705"};
  servicos.DefinirChaves(chaves);
  auto& arq = pdk->Configuracoes().Arquivos();
  arq.SetSalvar(true);
  arq.SetSalvarApenasNFeProcessadas(false);
  const auto comProtocolo = [this] {
    int n = 0;
    for (const auto& f : ArquivosTerminadosEm(raiz / "NFe", "-nfe.xml"))
      if (LerArquivo(f).find("<protNFe") != std::string::npos) ++n;
    return n;
  };
  NotaFiscal& nota = CarregarNota({.cpfDestinatario = "39053344705"});
  EXPECT_THROW(pdk->Enviar("1", false, true), std::exception);
  ASSERT_EQ(nota.NFe().procNFe.cStat, 302);
  ASSERT_FALSE(nota.NFe().procNFe.nProt.empty());
  EXPECT_EQ(comProtocolo(), 0);
  nota.NFe().procNFe = {};
  pdk->Consultar();
  EXPECT_EQ(Ws().Consulta().protNFe.cStat, 302);
  EXPECT_EQ(comProtocolo(), 0);
}

TEST_F(Servicos, LoteCompactadoUsaCorpoEAcaoZip) {
  CarregarNota();
  ASSERT_TRUE(pdk->Enviar("1", false, true, true));
  EXPECT_EQ(Ws().Enviar().cStat, 100);
  EXPECT_EQ(duplo.UltimoSoapAction(), "http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4/nfeAutorizacaoLoteZIP");
  EXPECT_NE(duplo.UltimoEnvelope().find("<nfeDadosMsgZip xmlns="), std::string::npos);
}

TEST_F(Servicos, AmbienteDaNotaDiferenteDoConfiguradoNaoSai) {
  CarregarNota().NFe().Ide.tpAmb = TPdkTipoAmbiente::taProducao;
  EXPECT_THROW(pdk->Enviar("1", false, true), EPdkNFeException);
  EXPECT_EQ(duplo.RequisicoesRecebidas(), 0);
}

TEST_F(Servicos, ConsultarDevolveOQueAsConsultasDevolveram) {
  NotaFiscal& nota = CarregarNota();
  ASSERT_TRUE(pdk->Enviar("1", false, true));
  EXPECT_TRUE(pdk->Consultar());
  EXPECT_EQ(Ws().Consulta().cStat, 100);
  EXPECT_EQ(Ws().Consulta().Protocolo, nota.NFe().procNFe.nProt);
  // A key the authority does not know: 217, false (not a made-up success).
  const std::string outra = testpki::ChaveNfceExemplo({.numero = 999});
  EXPECT_FALSE(pdk->Consultar(outra));
  EXPECT_EQ(Ws().Consulta().cStat, 217);
  EXPECT_THROW(Ws().Consulta().SetNFeChave("4324031122233300018165001000000123"), EPdkNFeException);
}

TEST_F(Servicos, InutilizacaoEscreveProcInutNFePublicadoEDepois563) {
  const std::string cnpj = Pki().cnpj;
  ASSERT_TRUE(pdk->Inutilizar(cnpj, "Numeracao pulada por falha do sistema", 2026, 1, 500, 510));
  EXPECT_EQ(Ws().Inutilizacao().cStat, 102);
  const auto arquivos = ArquivosTerminadosEm(raiz / "Inu", "-procInutNFe.xml");
  ASSERT_EQ(arquivos.size(), 1u);
  const std::string texto = LerArquivo(arquivos.front());
  EXPECT_EQ(texto.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe versao=\"4.00\"", 0), 0u) << texto;
  EXPECT_EQ(texto.find("<?xml", 5), std::string::npos) << texto;
  std::string msg;
  EXPECT_TRUE(dfe::ValidarContraSchema(texto, kSchemas + "/procInutNFe_v4.00.xsd", msg)) << msg << "\n" << texto;
  EXPECT_EQ(arquivos.front().filename().string(), Ws().Inutilizacao().ID.substr(2) + "-procInutNFe.xml");

  std::filesystem::remove(arquivos.front());
  EXPECT_NE(Mensagem([&] {
              pdk->Inutilizar(cnpj, "Numeracao pulada por falha do sistema", 2026, 1, 505, 520);
            }).find("Ja existe pedido de Inutilizacao"),
            std::string::npos);
  EXPECT_EQ(Ws().Inutilizacao().cStat, 563);
  EXPECT_EQ(ArquivosTerminadosEm(raiz / "Inu", "-procInutNFe.xml").size(), 1u);  // written for 563 too
}

TEST_F(Servicos, InutilizacaoRecusadaAntesDeQualquerEnvio) {
  const std::string cnpj = Pki().cnpj;
  EXPECT_EQ(Mensagem([&] { pdk->Inutilizar(cnpj, "Curta demais 1", 2026, 1, 1, 2); }),
            "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 "
            "caracteres");
  EXPECT_EQ(Mensagem([&] { pdk->Inutilizar("11222333000182", "Justificativa suficiente", 2026, 1, 1, 2); }),
            "CNPJ: 11222333000182, inválido.");
  EXPECT_EQ(duplo.RequisicoesRecebidas(), 0);
}

}  // namespace
}  // namespace morvela::fiscal::teste
