// The reprint screen's rules against a real database and the tax-authority double: the list filters and
// the locator, the resend of a stored sale, the contingency batch with a rejected note and a note the
// authority already holds (204), the consumer's document, and a stop in the middle of the batch.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include "EmissaoTeste.h"
#include "nfce/RetornoMotivo.h"
#include "nfce/cancelamento/ApresentadorLocalizaNFCe.h"
#include "nfce/emissao/NotaNesteComputador.h"
#include "nfce/emissao/PastasNFCe.h"
#include "nfce/emissao/ReenvioEmCurso.h"
#include "nfce/reprint/AdicionaCPF.h"
#include "nfce/reprint/ApresentadorReimpressao.h"
#include "nfce/reprint/DetalhesPedido.h"
#include "nfce/reprint/ListaReimpressao.h"
#include "nfce/reprint/OfflinePendentes.h"
#include "nfce/reprint/RetransmissaoNFCe.h"
#include "platform/db/UnitOfWork.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/support/Ambiente.h"

namespace morvela::nfce::test {
namespace {

using namespace reprint;
using Desfecho = ResultadoEmissao::Desfecho;
namespace ft = fiscal::teste;

using testsupport::Env;

void Executa(db::Database& db, const std::string& sql) {
  db::Query q(db);
  q.SQL.Add(sql);
  q.ExecSQL();
  db.Commit();
}

db::Date Hoje() { return db::DatePart(db::AgoraLocal()); }

class Reimpressao : public EmissaoContraODuplo {
 protected:
  void SetUp() override {
    EmissaoContraODuplo::SetUp();
    ctx.EdtNomeOper = "CAIXA";
    retransmissao = std::make_unique<RetransmissaoNFCe>(Db(), *pdk, Emissor(), relator, ctx);
  }
  // A paid sale issued offline: its order number.
  int VendaOffline(int itens = 2) {
    config.emissaoOffline = true;
    const int pedido = GravaVendaPaga(Db(), itens);
    const ResultadoEmissao r = Emissor().EnviarNFCe(Venda(pedido));
    EXPECT_EQ(r.desfecho, Desfecho::Contingencia) << r.mensagem;
    config.emissaoOffline = false;
    return pedido;
  }
  std::filesystem::path Contingencia(int pedido) {
    const PedidoFiscal p = LePedido(Db(), pedido);
    const auto a = retransmissao->ArquivoContingencia(ChaveDe(p.CHAVEACESSO), Hoje());
    return a ? *a : std::filesystem::path();
  }
  // After [F5]: the journal attempt of the order's offline note is authorised, with the order's key, number
  // and protocol, and names the nfeProc file it holds (no longer the contingency file).
  void ConfereJornalAutorizado(int pedido) {
    const PedidoFiscal p = LePedido(Db(), pedido);
    const auto jornal = Emissor().Jornal().DoPedido(pedido);
    ASSERT_FALSE(jornal.empty()) << pedido;
    const RegistroEmissao& r = jornal.back();
    EXPECT_EQ(r.etapa, EtapaEmissao::Autorizada) << NomeEtapa(r.etapa);
    EXPECT_EQ(r.tpEmis, 9);
    EXPECT_EQ(r.chave, p.CHAVEACESSO);
    EXPECT_EQ(r.numero, p.NRONOTA);
    EXPECT_FALSE(r.protocolo.empty());
    EXPECT_EQ(r.protocolo, p.PROTOCOLO);
    EXPECT_NE(r.xml.find("<nfeProc"), std::string::npos);
    EXPECT_EQ(ft::Campo(r.xml, "nProt"), p.PROTOCOLO);
    ASSERT_TRUE(std::filesystem::is_regular_file(r.arquivo)) << r.arquivo;
    EXPECT_NE(std::filesystem::path(r.arquivo).parent_path().filename(), "Contingencia");
    EXPECT_EQ(ft::LerArquivo(r.arquivo), r.xml);
    const auto arquivos = ft::ArquivosTerminadosEm(raiz / "NFe" / "NFCe", p.CHAVEACESSO + "-nfe.xml");
    ASSERT_EQ(arquivos.size(), 1u);
    EXPECT_EQ(std::filesystem::canonical(arquivos[0]), std::filesystem::canonical(r.arquivo));
  }
  ContextoRetransmissao ctx;
  std::unique_ptr<RetransmissaoNFCe> retransmissao;
};

TEST(ChecaDocumentoTabela, ComprimentoComoDigitadoEDataFixa) {
  const db::Date antes{std::chrono::year{2025}, std::chrono::October, std::chrono::day{31}};
  const db::Date depois = kInicioSomenteCPF;
  struct Caso {
    const char* texto;
    db::Date dia;
    const char* mensagem;  // "" accepted
    const char* guardado;  // what is stored when accepted
  } casos[] = {
      {"52998224725", antes, "", "52998224725"},
      {"52998224726", antes, "CPF Inválido", ""},
      {"11222333000181", antes, "", "11222333000181"},
      {"11222333000182", antes, "CNPJ Inválido", ""},
      {"12ABC34501DE35", antes, "", "12ABC34501DE35"},  // an alphanumeric CNPJ keeps its letters
      // A CPF or CNPJ typed with its punctuation is that document.
      {"123.456.789-01", antes, "CPF Inválido", ""},
      {"529.982.247-25", antes, "", "52998224725"},
      {"11.222.333/0001-81", antes, "", "11222333000181"},
      {"12.abc.345/01de-35", antes, "", "12ABC34501DE35"},
      {"123456789012", antes, "", "123456789012"},
      {"1234567890", antes, "Informação Inválida", ""},
      {"52998224725", depois, "", "52998224725"},
      {"529.982.247-25", depois, "", "52998224725"},
      {"529.982.247-26", depois, "CPF Inválido", ""},
      {"11.222.333/0001-81", depois, "Não é CPF - Somente CPFs podem ser informados", ""},
      {"11222333000181", depois, "Não é CPF - Somente CPFs podem ser informados", ""},
      {"52998224726", depois, "CPF Inválido", ""},
  };
  for (const auto& c : casos) {
    const ChecagemDocumento r = ChecaDocumento(c.texto, c.dia);
    EXPECT_EQ(r.mensagem, c.mensagem) << c.texto;
    EXPECT_EQ(r.aceito, std::string(c.mensagem).empty()) << c.texto;
    if (r.aceito) {
      EXPECT_EQ(r.digitos, c.guardado) << c.texto;
    }
  }
}

// A receipt of titles issues no note: the list's key column says so instead of standing empty; a sale shows its key.
TEST(ChaveDaLista, UmRecebimentoDeContasDizQueNaoTemNota) {
  LinhaReimpressao recebimento;
  recebimento.STATUS = "ENVIADA";
  recebimento.FINALIDADE_NOTA = "PAGAMENTO";
  EXPECT_EQ(ChaveNaLista(recebimento), "Recebimento de contas - sem NFC-e");
  LinhaReimpressao venda = recebimento;
  venda.FINALIDADE_NOTA = "VENDA";
  venda.CHAVEACESSO = "43261211444777000161650010000000011000000010";
  EXPECT_EQ(ChaveNaLista(venda), venda.CHAVEACESSO);
}

TEST_F(Reimpressao, FiltrosDaListaELocalizador) {
  struct Pedido {
    const char* status;
    const char* tipodoc;
    const char* finalidade;
    int pdv;
  } pedidos[] = {
      {"ENVIADA", "Nfce", "VENDA", 1}, {"ENVIADA", "NFe", "VENDA", 1},  {"NÃO ENVIADA", "", "VENDA", 1},
      {"OFFLINE", "Nfce", "VENDA", 1}, {"PEDIDO", "", "VENDA", 1},      {"ENVIADA", "Nfce", "PAGAMENTO", 1},
      {"PEDIDO-NFE", "", "VENDA", 1},  {"ENVIADA", "Nfce", "VENDA", 2},
  };
  std::vector<int> numeros;
  for (const auto& p : pedidos) {
    const int n = GravaVendaPaga(Db(), 1);
    numeros.push_back(n);
    db::Query q(Db());
    q.SQL.Add("update PEDIDOS set STATUS = :S, TIPODOC = :T, FINALIDADE_NOTA = :F, PDV = :P, EMITE_NFE = 'S',");
    q.SQL.Add("  CODIGO_EMPRESA = 1 where NUMERO = :N");
    q.ParamByName("S").AsString(p.status);
    q.ParamByName("T").AsString(p.tipodoc);
    q.ParamByName("F").AsString(p.finalidade);
    q.ParamByName("P").AsInteger(p.pdv);
    q.ParamByName("N").AsInteger(n);
    q.ExecSQL();
    Db().Commit();
  }
  auto lista = [&](FiltroPedidos f) {
    ParametrosLista p;
    p.pdv = NumeroTerminal("001");
    p.dataInicial = p.dataFinal = Hoje();
    p.filtro = f;
    std::vector<int> r;
    for (const auto& l : ConsultaLista(Db(), p)) r.push_back(l.NUMERO);
    return r;
  };
  const auto& n = numeros;
  EXPECT_EQ(lista(FiltroPedidos::Todas), (std::vector<int>{n[5], n[4], n[3], n[2], n[1], n[0]}));
  EXPECT_EQ(lista(FiltroPedidos::Enviadas), (std::vector<int>{n[5], n[0]}));
  EXPECT_EQ(lista(FiltroPedidos::NaoEnviadas), (std::vector<int>{n[2]}));
  EXPECT_EQ(lista(FiltroPedidos::OffLine), (std::vector<int>{n[3]}));
  EXPECT_EQ(lista(FiltroPedidos::Pedidos), (std::vector<int>{n[4]}));
  EXPECT_EQ(lista(FiltroPedidos::Pagamentos), (std::vector<int>{n[5]}));

  // Each row's change is its own order's first positive TROCO, 0 without one.
  Executa(Db(), "update CAIXA set TROCO = 3.25 where COD_PEDIDO = " + std::to_string(n[0]));
  Executa(Db(), "update CAIXA set TROCO = 1.5 where COD_PEDIDO = " + std::to_string(n[7]));
  ParametrosLista todas;
  todas.dataInicial = todas.dataFinal = Hoje();
  for (const auto& l : ConsultaLista(Db(), todas))
    EXPECT_EQ(l.TROCO_CALC, l.NUMERO == n[0] ? Currency::ParsePlain("3.25") : Currency::Zero()) << l.NUMERO;

  std::vector<LinhaReimpressao> linhas(3);
  linhas[0].NUMERO = 125;
  linhas[1].NUMERO = 12;
  linhas[2].NUMERO = 7;
  EXPECT_EQ(LocalizaPedido(linhas, "12"), std::optional<std::size_t>(0));
  EXPECT_EQ(LocalizaPedido(linhas, "7"), std::optional<std::size_t>(2));
  EXPECT_EQ(LocalizaPedido(linhas, "9"), std::nullopt);
  EXPECT_EQ(LocalizaPedido(linhas, ""), std::nullopt);
}

TEST_F(Reimpressao, ReenvioDeUmaVendaNaoEnviadaTomaNumeroDoServicoEDocumentoLimpo) {
  const int pedido = GravaVendaPaga(Db(), 3);
  Executa(Db(),
          "update PEDIDOS set STATUS = 'NÃO ENVIADA', CPF_CNPJ = '111.444.777-35', EMITE_NFE = 'S', "
          "CODIGO_EMPRESA = 1 where NUMERO = " +
              std::to_string(pedido));
  const ResultadoEmissao r = retransmissao->ReenviaPedido(pedido);
  ASSERT_EQ(r.desfecho, Desfecho::Autorizada) << r.mensagem;
  const PedidoFiscal p = LePedido(Db(), pedido);
  EXPECT_EQ(p.STATUS, "ENVIADA");
  EXPECT_EQ(p.NRONOTA, r.numeroNota);
  EXPECT_EQ(StatusNumero(Db(), r.numeroNota), "S");
  const auto arquivos = ft::ArquivosTerminadosEm(raiz / "NFe" / "NFCe", r.chave + "-nfe.xml");
  ASSERT_EQ(arquivos.size(), 1u);
  const std::string xml = ft::LerArquivo(arquivos[0]);
  EXPECT_NE(xml.find("<CPF>11144477735</CPF>"), std::string::npos);
  EXPECT_EQ(xml.find("<vTroco>-"), std::string::npos);
  EXPECT_EQ(ConfereNota(pedido), "");
}

// The sale's note carries the pick-up ticket drawn for it; the note of a stored order sent again says it is a
// resend, names the operator logged in now and draws no ticket.
TEST_F(Reimpressao, SenhaNaNotaDaVendaEReimpressaoNaNotaReenviada) {
  int sorteios = 0;
  config.CB_Emite_Senha = true;
  config.gera_senha = [&] { return std::to_string(16 + ++sorteios); };
  const int venda = GravaVendaPaga(Db(), 2), guardada = GravaVendaPaga(Db(), 2);
  const ResultadoEmissao r = Emissor().EnviarNFCe(Venda(venda));
  ASSERT_EQ(r.desfecho, Desfecho::Autorizada) << r.mensagem;
  Executa(Db(),
          "update PEDIDOS set STATUS = 'NÃO ENVIADA', EMITE_NFE = 'S' where NUMERO = " + std::to_string(guardada));
  const ResultadoEmissao reenvio = retransmissao->ReenviaPedido(guardada);
  ASSERT_EQ(reenvio.desfecho, Desfecho::Autorizada) << reenvio.mensagem;
  EXPECT_EQ(sorteios, 1);
  const auto infCpl = [&](const std::string& chave) {
    const auto arquivos = ft::ArquivosTerminadosEm(raiz / "NFe" / "NFCe", chave + "-nfe.xml");
    return arquivos.size() == 1 ? ft::Campo(ft::LerArquivo(arquivos[0]), "infCpl") : std::string("<sem arquivo>");
  };
  const std::string daVenda = infCpl(r.chave), reenviada = infCpl(reenvio.chave);
  EXPECT_NE(daVenda.find("Fonte: IBPT SENHA: 17 / "), std::string::npos) << daVenda;
  EXPECT_EQ(reenviada.rfind("PDV: 001 \\ Operador: CAIXA - Valor aproximado tributos R$ ", 0), 0u) << reenviada;
  // (The component writes the text without accents when set to.)
  EXPECT_TRUE(reenviada.ends_with("%) Fonte: IBPT/ Reimpressão") || reenviada.ends_with("%) Fonte: IBPT/ Reimpressao"))
      << reenviada;
  EXPECT_EQ(reenviada.find("SENHA"), std::string::npos) << reenviada;
  EXPECT_EQ(reenviada.find("Vendedor"), std::string::npos) << reenviada;
}

TEST_F(Reimpressao, ReenvioRecusadoDevolveONumeroPeloServico) {
  const int pedido = GravaVendaPaga(Db(), 1);
  Executa(Db(), "update PEDIDOS set STATUS = 'NÃO ENVIADA', EMITE_NFE = 'S' where NUMERO = " + std::to_string(pedido));
  // Production against a double serving homologation: refused with 252.
  config.rgTipoAmb = 0;
  pdk->Configuracoes().WebServices().SetAmbiente(fiscal::TPdkTipoAmbiente::taProducao);
  pdk->Configuracoes().WebServices().LerParams();
  relator.mensagens.clear();
  relator.logs.clear();
  const ResultadoEmissao r = retransmissao->ReenviaPedido(pedido);
  EXPECT_EQ(r.desfecho, Desfecho::NaoEnviada);
  // The rebuild's own words, with the reprint screen's reason of 252, shown and logged alike.
  const std::string inicio = " Erro no envio Sincrono Re-Impressão - Nota não enviada! Motivo: ";
  const std::string fim = "Erro: CÓDIGO STATUS: 252" + RetornoMotivoNfeReimpressao(252);
  ASSERT_EQ(relator.mensagens.size(), 1u);
  EXPECT_EQ(relator.mensagens[0].rfind(inicio, 0), 0u) << relator.mensagens[0];
  EXPECT_TRUE(relator.mensagens[0].ends_with(fim)) << relator.mensagens[0];
  EXPECT_EQ(r.mensagem, relator.mensagens[0]);
  EXPECT_NE(std::find(relator.logs.begin(), relator.logs.end(), relator.mensagens[0]), relator.logs.end());
  // Sent again in a batch that prints nothing: the words of that send.
  retransmissao->DefineImpressao(false);
  relator.mensagens.clear();
  const ResultadoEmissao semImpressao = retransmissao->ReenviaPedido(pedido);
  retransmissao->DefineImpressao(true);
  EXPECT_EQ(semImpressao.desfecho, Desfecho::NaoEnviada);
  ASSERT_EQ(relator.mensagens.size(), 1u);
  EXPECT_EQ(relator.mensagens[0].rfind(" Erro no envio Sincrono Re-Impressão offline/preview - ", 0), 0u)
      << relator.mensagens[0];
  const auto tentativas = Emissor().Jornal().DoPedido(pedido);
  ASSERT_FALSE(tentativas.empty());
  EXPECT_EQ(StatusNumero(Db(), tentativas.back().numero), "N");
  EXPECT_EQ(LePedido(Db(), pedido).STATUS, "NÃO ENVIADA");
}

// [F3] sends every terminal's unsent orders, each by one terminal at a time: an order another live terminal is
// sending now (here its claim, taken through a connection of its own) is left to it, named, and nothing is sent
// for it; once that terminal has stopped, its claim left behind, the order is sent, and with a note once. An order
// no longer unsent is not sent again.
TEST_F(Reimpressao, NaoEnviadaQueOutroTerminalTransmiteFicaComEle) {
  const int pedido = GravaVendaPaga(Db(), 1);
  // Refused by the authority (the terminal set to production, the authority serving homologation): unsent.
  const auto ambiente = [&](bool producao) {
    config.rgTipoAmb = producao ? 0 : 1;
    pdk->Configuracoes().WebServices().SetAmbiente(producao ? fiscal::TPdkTipoAmbiente::taProducao
                                                            : fiscal::TPdkTipoAmbiente::taHomologacao);
    pdk->Configuracoes().WebServices().LerParams();
  };
  ambiente(true);
  Emissor().EnviarNFCe(Venda(pedido));
  ASSERT_EQ(LePedido(Db(), pedido).STATUS, "NÃO ENVIADA");
  ambiente(false);
  Executa(Db(), "update PEDIDOS set PDV = 2 where NUMERO = " + std::to_string(pedido));

  auto outro = std::make_unique<db::Database>();
  outro->Connect(banco->Params());
  ASSERT_FALSE(TomaReenvio(*outro, pedido, 2).has_value());
  const int requisicoes = duplo.RequisicoesRecebidas();
  const std::size_t tentativas = Emissor().Jornal().DoPedido(pedido).size();
  const ResultadoLote r = retransmissao->TransmiteNaoEnviadas(Hoje(), Hoje());
  EXPECT_EQ(r.total, 1);
  EXPECT_EQ(r.enviadas, 0);
  ASSERT_EQ(r.mensagens.size(), 1u);
  EXPECT_NE(r.mensagens[0].find("está sendo transmitido pelo PDV 002"), std::string::npos) << r.mensagens[0];
  EXPECT_EQ(duplo.RequisicoesRecebidas(), requisicoes);
  EXPECT_EQ(Emissor().Jornal().DoPedido(pedido).size(), tentativas);
  EXPECT_EQ(LePedido(Db(), pedido).STATUS, "NÃO ENVIADA");

  // The other terminal stops with the order still taken: the next [F3] sends it.
  outro.reset();
  const int autorizadas = servicos.Autorizadas();
  const ResultadoLote depois = retransmissao->TransmiteNaoEnviadas(Hoje(), Hoje());
  EXPECT_EQ(depois.enviadas, 1) << (depois.mensagens.empty() ? std::string() : depois.mensagens[0]);
  const PedidoFiscal p = LePedido(Db(), pedido);
  EXPECT_EQ(p.STATUS, "ENVIADA");
  EXPECT_EQ(servicos.Autorizadas(), autorizadas + 1);
  EXPECT_EQ(ConfereNota(pedido), "");

  // Sent: asked again, it is not sent a second time.
  const int antes = duplo.RequisicoesRecebidas();
  const ResultadoEmissao outraVez = retransmissao->ReenviaPedido(pedido);
  EXPECT_NE(outraVez.desfecho, Desfecho::Autorizada);
  EXPECT_NE(outraVez.mensagem.find("já está ENVIADA"), std::string::npos) << outraVez.mensagem;
  EXPECT_EQ(duplo.RequisicoesRecebidas(), antes);
  EXPECT_EQ(servicos.Autorizadas(), autorizadas + 1);
  EXPECT_EQ(LePedido(Db(), pedido).NRONOTA, p.NRONOTA);
}

// The claim of an order is a unit of work of its own: taken in the middle of the caller's open work, it neither
// commits that work nor goes with it when the work is undone; and it reads the terminals attached now, not as the
// caller's transaction saw them before (here the claim's holder has stopped since).
TEST_F(Reimpressao, ReservaDoPedidoNaoGravaNemDesfazOTrabalhoAberto) {
  const int pedido = GravaVendaPaga(Db(), 1);
  auto outro = std::make_unique<db::Database>();
  outro->Connect(banco->Params());
  ASSERT_FALSE(TomaReenvio(*outro, pedido, 2).has_value());
  const auto anexados = [&] {
    db::Query q(Db());
    q.SQL.Add("select count(*) from MON$ATTACHMENTS");
    q.Open();
    return q.Fields(0).AsInteger();
  };
  {
    db::UnitOfWork trabalho(Db());
    const int comOutro = anexados();
    outro.reset();
    EXPECT_EQ(anexados(), comOutro);  // the caller's transaction still sees the stopped terminal attached
    db::Query q(Db());
    q.SQL.Add("update PEDIDOS set OBSERVACAO = 'TRABALHO ABERTO' where NUMERO = :N");
    q.ParamByName("N").AsInteger(pedido);
    q.ExecSQL();
    EXPECT_FALSE(TomaReenvio(Db(), pedido, 1).has_value());
  }
  auto terceiro = std::make_unique<db::Database>();
  terceiro->Connect(banco->Params());
  db::Query q(*terceiro);
  q.SQL.Add("select p.OBSERVACAO, r.PDV from PEDIDOS p join REENVIO_NFCE r on r.NUM_PED = p.NUMERO");
  q.SQL.Add("where p.NUMERO = :N");
  q.ParamByName("N").AsInteger(pedido);
  q.Open();
  ASSERT_FALSE(q.IsEmpty());
  EXPECT_NE(q.FieldByName("OBSERVACAO").AsString(), "TRABALHO ABERTO");
  EXPECT_EQ(q.FieldByName("PDV").AsInteger(), 1);
  q.Close();
  LargaReenvio(Db(), pedido);
  q.Open();
  EXPECT_TRUE(q.IsEmpty());
}

TEST_F(Reimpressao, LoteOfflineComUmaRecusadaEUmaJaAutorizada204) {
  const int a = VendaOffline(), b = VendaOffline(), c = VendaOffline();
  const PedidoFiscal pa = LePedido(Db(), a);
  // b's file is altered after signing: the authority refuses its signature.
  const auto arquivoB = Contingencia(b);
  ASSERT_FALSE(arquivoB.empty());
  std::string xb = ft::LerArquivo(arquivoB);
  const auto i = xb.find("<xProd>");
  ASSERT_NE(i, std::string::npos);
  xb.insert(i + 7, "X");
  { std::ofstream(arquivoB, std::ios::binary) << xb; }
  // a reaches the authority once, then its order is put back as if the update never happened.
  const auto arquivoA = Contingencia(a);
  const std::string xa = ft::LerArquivo(arquivoA);
  ResultadoLote r1 = retransmissao->TransmiteOffline();
  EXPECT_EQ(r1.enviadas, 2);
  EXPECT_EQ(r1.erros, 1);
  Executa(Db(), "update PEDIDOS set STATUS = 'OFFLINE', PROTOCOLO = NULL where NUMERO = " + std::to_string(a));
  { std::ofstream(arquivoA, std::ios::binary) << xa; }
  const int autorizadasAntes = servicos.Autorizadas();
  relator.logs.clear();
  ResultadoLote r2 = retransmissao->TransmiteOffline();
  EXPECT_EQ(r2.enviadas, 1);  // a, by the 204 and the consultation
  {
    // The duplicate answer is logged with the reprint form's text of 204, then the key, receipt and protocol
    // the consultation gave.
    const PedidoFiscal p = LePedido(Db(), a);
    std::vector<std::string> linhas;
    for (const std::string& l : relator.logs)
      if (l.rfind("Erro 3802:", 0) == 0) linhas.push_back(l);
    ASSERT_EQ(linhas.size(), 2u);
    const std::string inicio = "Erro 3802: Código: 204 Procedure Envio de Cupom OFFLINE - Nota não enviada! Motivo: " +
                               RetornoMotivoNfeReimpressao(204) + " // ";
    EXPECT_EQ(linhas[0].rfind(inicio, 0), 0u) << linhas[0];
    db::Query recibo(Db());
    recibo.SQL.Add("select RECIBO from PEDIDOS where NUMERO = :PCOD");
    recibo.ParamByName("PCOD").AsInteger(a);
    recibo.Open();
    EXPECT_EQ(linhas[1], "Erro 3802: CÓDIGO STATUS:204/Chave:" + p.CHAVEACESSO +
                             "/Recibo:" + recibo.FieldByName("RECIBO").AsString() + "/Protocolo:" + p.PROTOCOLO);
  }
  EXPECT_EQ(r2.erros, 0);              // b, refused before, is not sent again unchanged:
  EXPECT_EQ(r2.recusadas.size(), 1u);  // it waits for the operator
  EXPECT_EQ(servicos.Autorizadas(), autorizadasAntes);
  for (int pedido : {a, c}) {
    const PedidoFiscal p = LePedido(Db(), pedido);
    EXPECT_EQ(p.STATUS, "ENVIADA") << pedido;
    EXPECT_EQ(p.CONTINGENCIA, "S");
    EXPECT_FALSE(p.PROTOCOLO.empty());
    EXPECT_TRUE(Contingencia(pedido).empty());
    // The month's file is the note with its protocol, in the configured folder.
    const auto arquivos = ft::ArquivosTerminadosEm(raiz / "NFe" / "NFCe", p.CHAVEACESSO + "-nfe.xml");
    ASSERT_EQ(arquivos.size(), 1u) << pedido;
    EXPECT_NE(ft::LerArquivo(arquivos[0]).find("<nfeProc"), std::string::npos);
    EXPECT_EQ(ConfereNota(pedido), "") << pedido;
  }
  EXPECT_EQ(LePedido(Db(), a).NRONOTA, pa.NRONOTA);
  EXPECT_EQ(LePedido(Db(), b).STATUS, "OFFLINE");
  EXPECT_FALSE(Contingencia(b).empty());
  // The journal follows the orders: a and c authorised with their nfeProc, b still an offline note.
  ConfereJornalAutorizado(a);
  ConfereJornalAutorizado(c);
  const auto jb = Emissor().Jornal().DoPedido(b);
  ASSERT_EQ(jb.size(), 1u);
  EXPECT_EQ(jb[0].etapa, EtapaEmissao::Contingencia);
  EXPECT_TRUE(jb[0].protocolo.empty());
  EXPECT_EQ(std::filesystem::path(jb[0].arquivo), Contingencia(b));
  // Nothing is left for the next start to finish.
  EXPECT_TRUE(Emissor().RecuperaEmissoes().empty());
}

// The online note never reached the authority (no connection) and the sale went offline under its number;
// [F5] authorises the offline note: the journal holds it as the sale's note and the online attempt as never
// received, so the next start asks nothing about it.
TEST_F(Reimpressao, LoteOfflineAutorizaANotaQueSubstituiuAOnlineNuncaRecebida) {
  const int pedido = GravaVendaPaga(Db(), 2);
  duplo.DefinirFalha(sefaz::Falha::RecusarConexao);
  const ResultadoEmissao emitida = Emissor().EnviarNFCe(Venda(pedido));
  ASSERT_EQ(emitida.desfecho, Desfecho::Contingencia) << emitida.mensagem;
  duplo.DefinirFalha(sefaz::Falha::Nenhuma);
  auto jornal = Emissor().Jornal().DoPedido(pedido);
  ASSERT_EQ(jornal.size(), 2u);
  ASSERT_EQ(jornal[0].etapa, EtapaEmissao::Substituida);

  const ResultadoLote r = retransmissao->TransmiteOffline();
  EXPECT_EQ(r.erros, 0) << (r.mensagens.empty() ? "" : r.mensagens[0]);
  EXPECT_EQ(servicos.Autorizadas(), 1);
  EXPECT_EQ(LePedido(Db(), pedido).STATUS, "ENVIADA");
  ConfereJornalAutorizado(pedido);
  jornal = Emissor().Jornal().DoPedido(pedido);
  EXPECT_EQ(jornal[0].etapa, EtapaEmissao::NaoRecebida) << NomeEtapa(jornal[0].etapa);
  const int consultasAntes = duplo.RequisicoesRecebidas();
  EXPECT_TRUE(Emissor().RecuperaEmissoes().empty());
  EXPECT_EQ(duplo.RequisicoesRecebidas(), consultasAntes) << "the start-up asks nothing about the sale";
  EXPECT_EQ(LePedido(Db(), pedido).CONTINGENCIA, "S");
}

// The online note went unanswered but the authority authorised it; the sale went offline under the same
// number. [F5] gets 539 for the offline note: the order keeps the authorised online note, the offline one is
// set aside, and the batch counts the order as sent.
TEST_F(Reimpressao, LoteOffline539FicaComANotaOnlineAutorizada) {
  pdk->Configuracoes().WebServices().SetTimeOut(sefaz::kTempoQueExpiraMs);
  pdk->SSL().SetTimeOut(sefaz::kTempoQueExpiraMs);
  const int pedido = GravaVendaPaga(Db(), 2);
  duplo.DefinirFalha(sefaz::Falha::Atraso, sefaz::SefazDuplo::kAteLiberar);
  const ResultadoEmissao emitida = Emissor().EnviarNFCe(Venda(pedido));
  ASSERT_EQ(emitida.desfecho, Desfecho::Contingencia) << emitida.mensagem;
  // The held transmission and consultation are served now: the authority authorises the online note.
  duplo.DefinirFalha(sefaz::Falha::Nenhuma);
  ASSERT_TRUE(duplo.EsperarAtendidas(2));
  pdk->Configuracoes().WebServices().SetTimeOut(sefaz::kTempoFolgadoMs);
  pdk->SSL().SetTimeOut(sefaz::kTempoFolgadoMs);
  ASSERT_EQ(servicos.Autorizadas(), 1);
  const auto arquivoOffline = Contingencia(pedido);
  ASSERT_FALSE(arquivoOffline.empty());

  const ResultadoLote r = retransmissao->TransmiteOffline();
  EXPECT_EQ(r.erros, 0) << (r.mensagens.empty() ? "" : r.mensagens[0]);
  EXPECT_EQ(r.enviadas, 1);
  EXPECT_EQ(servicos.Autorizadas(), 1);
  const auto jornal = Emissor().Jornal().DoPedido(pedido);
  ASSERT_EQ(jornal.size(), 2u);
  EXPECT_EQ(jornal[0].etapa, EtapaEmissao::Autorizada);
  EXPECT_EQ(jornal[1].etapa, EtapaEmissao::Descartada);
  const PedidoFiscal p = LePedido(Db(), pedido);
  EXPECT_EQ(p.STATUS, "ENVIADA");
  EXPECT_EQ(p.CHAVEACESSO, jornal[0].chave);
  EXPECT_FALSE(p.PROTOCOLO.empty());
  EXPECT_FALSE(std::filesystem::exists(arquivoOffline));
  const auto descartada = ft::ArquivosTerminadosEm(raiz / "NFe", jornal[1].chave + "-nfe.xml");
  ASSERT_EQ(descartada.size(), 1u);
  EXPECT_EQ(descartada[0].parent_path().filename(), "Descartadas");
  const auto online = ft::ArquivosTerminadosEm(raiz / "NFe" / "NFCe", ChaveDe(jornal[0].chave) + "-nfe.xml");
  ASSERT_EQ(online.size(), 1u);
  EXPECT_NE(ft::LerArquivo(online[0]).find("<nfeProc"), std::string::npos);
  EXPECT_EQ(ConfereNota(pedido), "");
}

// The authority denies an offline note when [F5] sends it (the customer's irregular standing): the order keeps the
// denial with its protocol and its number stays used, the nfeProc goes to the denied notes and the contingency file
// leaves the queue, so the next [F5] has nothing left to send; the batch tells the operator why.
TEST_F(Reimpressao, LoteOfflineDenegadaGuardaADenegacaoESaiDaFila) {
  sefaz::ChavesServico chaves;
  chaves.destinatariosIrregulares = {"39053344705"};
  servicos.DefinirChaves(chaves);
  config.emissaoOffline = true;
  const int pedido = GravaVendaPaga(Db(), 2);
  DadosVenda d = Venda(pedido);
  d.cliente.documento = "390.533.447-05";
  ASSERT_EQ(Emissor().EnviarNFCe(d).desfecho, Desfecho::Contingencia);
  config.emissaoOffline = false;
  const PedidoFiscal antes = LePedido(Db(), pedido);
  const auto arquivoOffline = Contingencia(pedido);
  ASSERT_FALSE(arquivoOffline.empty());

  const ResultadoLote r = retransmissao->TransmiteOffline();
  EXPECT_EQ(r.total, 1);
  EXPECT_EQ(r.enviadas, 0);
  ASSERT_EQ(r.erros, 1);
  EXPECT_NE(r.mensagens[0].find("Uso Denegado"), std::string::npos) << r.mensagens[0];
  EXPECT_NE(r.mensagens[0].find("302"), std::string::npos) << r.mensagens[0];
  EXPECT_EQ(servicos.Denegadas(), 1);
  const PedidoFiscal p = LePedido(Db(), pedido);
  EXPECT_EQ(p.STATUS, "DENEGADA");
  EXPECT_EQ(p.NRONOTA, antes.NRONOTA);
  EXPECT_EQ(ChaveDe(p.CHAVEACESSO), ChaveDe(antes.CHAVEACESSO));
  EXPECT_FALSE(p.PROTOCOLO.empty());
  EXPECT_EQ(p.MOTIVO.rfind("Uso Denegado", 0), 0u) << p.MOTIVO;
  EXPECT_EQ(StatusNumero(Db(), p.NRONOTA), "S");
  const auto jornal = Emissor().Jornal().DoPedido(pedido);
  ASSERT_FALSE(jornal.empty());
  EXPECT_EQ(jornal.back().etapa, EtapaEmissao::Denegada) << NomeEtapa(jornal.back().etapa);
  EXPECT_EQ(jornal.back().protocolo, p.PROTOCOLO);
  EXPECT_FALSE(std::filesystem::exists(arquivoOffline));
  const auto denegadas = ft::ArquivosTerminadosEm(raiz / "NFe" / "NFCe", ChaveDe(p.CHAVEACESSO) + "-nfe.xml");
  ASSERT_EQ(denegadas.size(), 1u);
  EXPECT_EQ(denegadas[0].parent_path().filename(), "Denegadas");
  const std::string xml = ft::LerArquivo(denegadas[0]);
  EXPECT_NE(xml.find("<nProt>" + p.PROTOCOLO + "</nProt>"), std::string::npos);
  std::string erro;
  EXPECT_TRUE(pdk->SSL().Validar(xml, kSchemasReforma + "/procNFe_v4.00.xsd", erro)) << erro;
  EXPECT_TRUE(Emissor().RecuperaEmissoes().empty());

  const int requisicoes = duplo.RequisicoesRecebidas();
  const ResultadoLote outra = retransmissao->TransmiteOffline();
  EXPECT_EQ(outra.total, 0);
  EXPECT_EQ(duplo.RequisicoesRecebidas(), requisicoes);
}

// The authority refuses an offline note (here its environment, the authority serving production now) and blocks a
// sender that repeats one rejection (656). Two [F5]s on the screen send the refused note once: the order keeps the
// reason, shown in the list, and the note waits for the operator. Sent again at the operator's word, the same
// refusal meets the block: the order still reads the refusal, and the batch stops there, so a note issued since is
// neither sent into the block nor taken for refused; it goes once the block is over.
TEST_F(Reimpressao, OfflineRecusadaGuardaOMotivoEEsperaOOperador) {
  sefaz::ChavesServico chaves;
  chaves.bloqueioRejeicaoRepetida = true;
  servicos.DefinirChaves(chaves);
  const int pedido = VendaOffline(1);
  servicos.DefinirAmbiente("1");
  ParametrosLista parametros;
  parametros.dataInicial = parametros.dataFinal = Hoje();
  ApresentadorReimpressao tela(Db(), *pdk, *retransmissao, relator, parametros, {});
  tela.Abre();
  ui::ScriptedDialogs dialogos;
  ui::ScopedDialogs escopo(dialogos);
  // Each send is one request; a refused note asks nothing more.
  const auto envios = [&] { return duplo.RequisicoesRecebidas(); };
  const auto motivoNaLista = [&](int numero) {
    for (const LinhaReimpressao& l : tela.Linhas())
      if (l.NUMERO == numero) return l.MOTIVO;
    return std::string("<fora da lista>");
  };
  const std::string recusa = "Recusada na transmissão offline - cStat 252";

  const int antes = envios();
  tela.TransmiteOffline();  // nothing refused yet: no question
  dialogos.answerConfirm(false);
  tela.TransmiteOffline();  // the operator does not send the refused note again
  EXPECT_EQ(envios(), antes + 1);
  PedidoFiscal p = LePedido(Db(), pedido);
  EXPECT_EQ(p.STATUS, "OFFLINE");
  EXPECT_EQ(p.MOTIVO.rfind(recusa, 0), 0u) << p.MOTIVO;
  EXPECT_EQ(motivoNaLista(pedido), p.MOTIVO);
  ASSERT_FALSE(dialogos.calls().empty());
  EXPECT_NE(dialogos.calls().back().text.indexOf(QString::fromStdString(recusa)), -1)
      << dialogos.calls().back().text.toStdString();
  EXPECT_NE(dialogos.messages().join("|").indexOf("aguardando correção"), -1)
      << dialogos.messages().join("|").toStdString();

  // A note issued since, then the refused one sent again at the operator's word: the block.
  const int depois = VendaOffline(1);
  dialogos.clear();
  dialogos.answerConfirm(true);
  tela.TransmiteOffline();
  EXPECT_EQ(envios(), antes + 2);  // the refused note only; the other is not sent into the block
  p = LePedido(Db(), pedido);
  EXPECT_EQ(p.STATUS, "OFFLINE");
  EXPECT_EQ(p.MOTIVO.rfind(recusa, 0), 0u) << p.MOTIVO;
  EXPECT_EQ(LePedido(Db(), depois).STATUS, "OFFLINE");
  EXPECT_EQ(LePedido(Db(), depois).MOTIVO, "");
  EXPECT_NE(dialogos.messages().join("|").indexOf("656"), -1) << dialogos.messages().join("|").toStdString();
  // 656 is only in the reprint form's table: the log gives its text, not the sale form's empty one.
  ASSERT_TRUE(RetornoMotivoNfe(656).empty());
  ASSERT_FALSE(RetornoMotivoNfeReimpressao(656).empty());
  bool logado = false;
  for (const std::string& l : relator.logs)
    logado = logado || l.rfind(
                           "Erro 3812: CÓDIGO STATUS:656 Procedure Envio de Cupom OFFLINE - Nota não enviada! "
                           "Motivo:" +
                               RetornoMotivoNfeReimpressao(656) + " /// ",
                           0) == 0;
  EXPECT_TRUE(logado);

  // The block over and the authority back to the notes' environment: the next [F5] sends the waiting note; the
  // refused one still waits for the operator.
  servicos.Limpar();
  servicos.DefinirAmbiente("2");
  dialogos.clear();
  dialogos.answerConfirm(false);
  tela.TransmiteOffline();
  EXPECT_EQ(LePedido(Db(), depois).STATUS, "ENVIADA");
  ConfereJornalAutorizado(depois);
  EXPECT_EQ(LePedido(Db(), pedido).STATUS, "OFFLINE");
  EXPECT_EQ(motivoNaLista(pedido).rfind(recusa, 0), 0u) << motivoNaLista(pedido);
}

// The lists by status find exactly their orders, through the index of pending statuses: the offline notes ([F5],
// the closing's count) and the unsent sales ([F3]); an authorised sale and a paid one waiting for its note carry
// no key in it. The reprint screen's lists, by terminal and day, read the (DATAPED, PDV) index.
TEST_F(Reimpressao, ListasPorStatusLidasPeloIndiceDosPendentes) {
  const int offline = VendaOffline(1);
  auto& ws = pdk->Configuracoes().WebServices();
  const auto producao = [&](bool sim) {
    config.rgTipoAmb = sim ? 0 : 1;
    ws.SetAmbiente(sim ? fiscal::TPdkTipoAmbiente::taProducao : fiscal::TPdkTipoAmbiente::taHomologacao);
    ws.LerParams();
  };
  producao(true);  // refused 252 by the double, which serves homologation: not sent
  const int naoEnviada = GravaVendaPaga(Db(), 1);
  ASSERT_EQ(Emissor().EnviarNFCe(Venda(naoEnviada)).desfecho, Desfecho::NaoEnviada);
  producao(false);
  const int enviada = GravaVendaPaga(Db(), 1);
  ASSERT_EQ(Emissor().EnviarNFCe(Venda(enviada)).desfecho, Desfecho::Autorizada);
  const int aEmitir = GravaVendaPaga(Db(), 1);

  const auto numeros = [](const std::vector<NotaOfflinePendente>& notas) {
    std::vector<int> r;
    for (const auto& n : notas) r.push_back(n.NUMERO);
    return r;
  };
  EXPECT_EQ(numeros(TodasNotasOfflinePendentes(Db())), std::vector<int>{offline});
  EXPECT_EQ(numeros(NotasOfflinePendentes(Db(), 1, 1)), std::vector<int>{offline});
  for (const bool doTerminal : {true, false}) {
    db::Query q(Db());
    q.SQL.Add(ConsultaNotasOffline(doTerminal));
    EXPECT_NE(q.Plan().find("INDEX (IDX_PEDIDOS_STATUS_PENDENTE)"), std::string::npos) << q.Plan();
  }
  {
    // Between two days: the engine reads the pending statuses' index, the days' one or both, never every order.
    db::Query q(Db());
    q.SQL.Add(ConsultaPedidosDoStatus());
    const std::string plano = q.Plan();
    EXPECT_TRUE(plano.find("IDX_PEDIDOS_STATUS_PENDENTE") != std::string::npos ||
                plano.find("IDX_PEDIDOS_DATAPED_PDV") != std::string::npos)
        << plano;
    EXPECT_EQ(plano.find("NATURAL"), std::string::npos) << plano;
  }
  for (const RegraFiltro& regra : RegrasFiltro()) {
    db::Query q(Db());
    q.SQL.Add(ConsultaDaLista(regra));
    EXPECT_NE(q.Plan().find("INDEX (IDX_PEDIDOS_DATAPED_PDV"), std::string::npos) << regra.texto << "\n" << q.Plan();
  }

  const ResultadoLote r = retransmissao->TransmiteNaoEnviadas(Hoje(), Hoje());
  EXPECT_EQ(r.total, 1);
  EXPECT_EQ(LePedido(Db(), naoEnviada).STATUS, "ENVIADA");
  EXPECT_EQ(LePedido(Db(), aEmitir).STATUS, "");
  EXPECT_EQ(LePedido(Db(), offline).STATUS, "OFFLINE");
}

// [F5] sends the offline notes of every terminal of the database: a stopped terminal's are not left behind.
TEST_F(Reimpressao, LoteOfflineDeTodosOsTerminais) {
  const int a = VendaOffline(1), outro = VendaOffline(1);
  Executa(Db(), "update PEDIDOS set PDV = 2 where NUMERO = " + std::to_string(outro));
  const ResultadoLote r = retransmissao->TransmiteOffline();
  EXPECT_EQ(r.total, 2);
  EXPECT_EQ(LePedido(Db(), a).STATUS, "ENVIADA");
  EXPECT_EQ(LePedido(Db(), outro).STATUS, "ENVIADA");
}

// An offline note of an earlier day is still this terminal's to transmit: it is counted and told with its
// age, the screen opened by the closing starts on its day, and [F5] sends it whatever the screen's range;
// another terminal's offline note is not this terminal's count, yet [F5] sends it too.
TEST_F(Reimpressao, NotasOfflineDeQualquerDiaContadasComAIdadeETransmitidasPeloF5) {
  const int ontem = VendaOffline(1), deHoje = VendaOffline(1), outro = VendaOffline(1);
  const int enviada = GravaVendaPaga(Db(), 1);
  ASSERT_EQ(Emissor().EnviarNFCe(Venda(enviada)).desfecho, Desfecho::Autorizada);
  const std::string O = std::to_string(ontem);
  Executa(Db(), "update PEDIDOS set PDV = 2 where NUMERO = " + std::to_string(outro));
  Executa(Db(), "update PEDIDOS set EMITE_NFE = 'S'");
  Executa(Db(), "update PEDIDOS set DATAPED = current_date - 1, DATASAIDA = current_date - 1 where NUMERO = " + O);
  Executa(Db(), "update EMISSAO_NFCE set CRIADA_EM = dateadd(hour, -26, current_timestamp) where NUM_PED = " + O);

  const auto pendentes = NotasOfflinePendentes(Db(), 1, 1);
  std::vector<int> numeros;
  for (const auto& n : pendentes) numeros.push_back(n.NUMERO);
  EXPECT_EQ(numeros, (std::vector<int>{ontem, deHoje}));
  const db::DateTime agora = db::AgoraLocal();
  ASSERT_EQ(pendentes.size(), 2u);
  EXPECT_LT(std::chrono::abs(agora - std::chrono::hours(26) - pendentes[0].emitida), std::chrono::minutes(5));
  EXPECT_LT(std::chrono::abs(agora - pendentes[1].emitida), std::chrono::minutes(5));
  const std::string aviso = AvisoPrazoOffline(pendentes, agora);
  EXPECT_EQ(aviso.rfind("2 cupom(ns) OFFLINE deste PDV a transmitir; o mais antigo (pedido " + O + ")", 0), 0u)
      << aviso;
  EXPECT_NE(aviso.find(", há 26 hora(s)."), std::string::npos) << aviso;
  EXPECT_NE(aviso.find("O prazo de 24 horas para a transmissão já venceu"), std::string::npos) << aviso;

  ParametrosLista parametros;
  ApresentadorReimpressao tela(Db(), *pdk, *retransmissao, relator, parametros, {});
  tela.AbreParaTransmissao();
  EXPECT_EQ(tela.Parametros().dataInicial, db::Date(std::chrono::sys_days(Hoje()) - std::chrono::days(1)));
  EXPECT_EQ(tela.Parametros().dataFinal, Hoje());
  bool listada = false;
  for (const auto& l : tela.Linhas()) listada = listada || l.NUMERO == ontem;
  EXPECT_TRUE(listada);

  // The screen's range is today only: [F5] sends yesterday's note too.
  tela.Abre();
  ui::ScriptedDialogs dialogos;
  ui::ScopedDialogs escopo(dialogos);
  tela.TransmiteOffline();
  EXPECT_TRUE(dialogos.messages().isEmpty()) << dialogos.messages().join("|").toStdString();
  EXPECT_EQ(LePedido(Db(), ontem).STATUS, "ENVIADA");
  EXPECT_EQ(LePedido(Db(), deHoje).STATUS, "ENVIADA");
  EXPECT_EQ(LePedido(Db(), outro).STATUS, "ENVIADA");
  ConfereJornalAutorizado(ontem);
  EXPECT_TRUE(NotasOfflinePendentes(Db(), 1, 1).empty());
  EXPECT_TRUE(AvisoPrazoOffline({}, agora).empty());
}

TEST(AvisoPrazoOffline, IdadeEPrazoDaMaisAntiga) {
  const auto em = [](int dia, int hora, int minuto) {
    return db::MakeDateTime(db::Date{std::chrono::year{2026}, std::chrono::December, std::chrono::day(dia)},
                            std::chrono::hours(hora) + std::chrono::minutes(minuto));
  };
  struct Caso {
    db::DateTime emitida, agora;
    const char* idade;
    const char* prazo;
  } casos[] = {
      {em(16, 9, 5), em(16, 9, 35), "há 30 minuto(s).", "Prazo para a transmissão: até 17/12/2026 às 09:05."},
      {em(15, 10, 0), em(16, 9, 59), "há 23 hora(s).", "Prazo para a transmissão: até 16/12/2026 às 10:00."},
      {em(15, 10, 0), em(16, 10, 0), "há 24 hora(s).", "O prazo de 24 horas para a transmissão já venceu"},
      {em(13, 8, 0), em(16, 10, 0), "há 74 hora(s).", "O prazo de 24 horas para a transmissão já venceu"},
  };
  for (const Caso& c : casos) {
    NotaOfflinePendente mais, menos;
    mais.NUMERO = 7;
    mais.emitida = c.emitida;
    menos.NUMERO = 5;  // a lower order issued later (a resend at start-up) is not the oldest
    menos.emitida = c.agora;
    const std::string aviso = AvisoPrazoOffline({menos, mais}, c.agora);
    EXPECT_NE(aviso.find("(pedido 7)"), std::string::npos) << aviso;
    EXPECT_NE(aviso.find(c.idade), std::string::npos) << aviso;
    EXPECT_NE(aviso.find(c.prazo), std::string::npos) << aviso;
  }
}

TEST_F(Reimpressao, ArquivoDoMesDoPedidoOuDoMesDaChave) {
  // A sale of 23:55 on the 31st whose note is dated the 1st: found in the month its key bears.
  const std::string chave = "43260411222333000181650010000000011000000010";
  const auto pasta = raiz / "NFe" / "NFCe" / "202604" / "contingencia";
  std::filesystem::create_directories(pasta);
  { std::ofstream(pasta / (chave + "-nfe.xml")) << "<NFe/>"; }
  const db::Date dia31{std::chrono::year{2026}, std::chrono::March, std::chrono::day{31}};
  const auto a = ArquivoDaNota(raiz / "NFe", true, chave, dia31);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->parent_path(), pasta);
  EXPECT_FALSE(ArquivoDaNota(raiz / "NFe", false, chave, dia31));
}

// Two terminals on one database, each with its own NF-e folder: the other terminal's [F5] sends this terminal's
// offline note and keeps the authorised file on its own disk. Here, the reprint ([F11]), the PDF ([F4]) and the
// cancellation read the authorised note from the emission journal, written to this computer's folder; the DANFCe
// printed is the authorised note with its protocol, and it is not printed again at the next start.
TEST_F(Reimpressao, NotaOfflineQueOutroTerminalTransmitiuEReimpressaEmPdfECanceladaAqui) {
  const int pedido = VendaOffline(1);
  Executa(Db(), "update PEDIDOS set EMITE_NFE = 'S', CODIGO_EMPRESA = 1 where NUMERO = " + std::to_string(pedido));
  auto& arquivos = pdk->Configuracoes().Arquivos();
  const std::filesystem::path daqui = arquivos.PathNFe(), doOutro = raiz / "OutroComputador" / "NFe";
  arquivos.SetPathNFe(doOutro.string());
  ASSERT_EQ(retransmissao->TransmiteOffline().erros, 0);
  arquivos.SetPathNFe(daqui.string());
  const PedidoFiscal p = LePedido(Db(), pedido);
  ASSERT_EQ(p.STATUS, "ENVIADA");
  const std::string chave = ChaveDe(p.CHAVEACESSO);
  ASSERT_TRUE(ProcuraArquivoNFCe(doOutro, PastaNFCe::Autorizada, chave, Hoje()));
  ASSERT_FALSE(ProcuraArquivoNFCe(daqui, PastaNFCe::Autorizada, chave, Hoje()));

  ui::ScriptedDialogs dialogos;
  ui::ScopedDialogs escopo(dialogos);
  std::vector<std::string> impressas;
  std::filesystem::path pastaDoPdf;
  ServicosReimpressao s;
  s.imprimeDANFCe = [&](fiscal::NotaFiscal& nota) { impressas.push_back(nota.NFe().procNFe.nProt); };
  s.geraPDF = [&](fiscal::NotaFiscal& nota, const std::filesystem::path& pasta) {
    EXPECT_EQ(nota.NFe().procNFe.nProt, p.PROTOCOLO);
    pastaDoPdf = pasta;
  };
  ParametrosLista parametros;
  ApresentadorReimpressao tela(Db(), *pdk, *retransmissao, relator, parametros, s);
  tela.Abre();
  tela.DefineTextoCupom(std::to_string(pedido));
  tela.Executa(AcaoReimpressao::Reimpressao);
  EXPECT_TRUE(dialogos.messages().isEmpty()) << dialogos.messages().join("|").toStdString();
  EXPECT_EQ(impressas, std::vector<std::string>{p.PROTOCOLO});
  const auto aqui = ProcuraArquivoNFCe(daqui, PastaNFCe::Autorizada, chave, Hoje());
  ASSERT_TRUE(aqui);
  const auto jornal = Emissor().Jornal().PorChave(chave);
  ASSERT_TRUE(jornal);
  EXPECT_EQ(ft::LerArquivo(*aqui), jornal->xml);
  EXPECT_TRUE(jornal->impressa) << "printed here: not printed again at the next start";
  tela.Executa(AcaoReimpressao::PDF);
  EXPECT_TRUE(dialogos.messages().isEmpty()) << dialogos.messages().join("|").toStdString();
  EXPECT_EQ(pastaDoPdf, aqui->parent_path());

  // The cancellation of that note, its file here removed first: found through the journal again, and cancelled.
  std::filesystem::remove(*aqui);
  cancelamento::AmbienteLocaliza a;
  a.banco = &Db();
  a.pdk = pdk.get();
  a.pathNFe = daqui;
  a.filtro.codigoEmpresa = 1;
  a.filtro.pdv = 1;
  a.estorno.usuario = a.EdtNomeOper = "CAIXA";
  a.estorno.insumosNoCupom = true;
  cancelamento::ApresentadorLocalizaNFCe cancela(std::move(a));
  cancela.Abre();
  for (std::size_t i = 0; i < cancela.Linhas().size(); ++i)
    if (cancela.Linhas()[i].NUMERO == pedido) cancela.SetAtual(static_cast<int>(i));
  ASSERT_GE(cancela.Atual(), 0);
  dialogos.answerConfirm(true);
  cancela.F11();
  ASSERT_TRUE(cancela.PainelVisivel()) << dialogos.messages().join(" | ").toStdString();
  cancela.JustificativaMudou("Cliente desistiu da compra");
  cancela.F2();
  EXPECT_EQ(LePedido(Db(), pedido).STATUS, "CANCELADA") << dialogos.messages().join(" | ").toStdString();
}

TEST_F(Reimpressao, AdicionarCPFSoNoPedidoSelecionadoESemNotaAssinada) {
  const int aberto = GravaVendaPaga(Db(), 1), offline = VendaOffline(1);
  Executa(Db(), "update PEDIDOS set STATUS = 'NÃO ENVIADA' where NUMERO = " + std::to_string(aberto));
  EXPECT_EQ(GravaDocumento(Db(), aberto, "52998224725"), ResultadoCPF::Gravado);
  EXPECT_EQ(GravaDocumento(Db(), offline, "52998224725"), ResultadoCPF::Recusado);
  EXPECT_EQ(GravaDocumento(Db(), 999999, "52998224725"), ResultadoCPF::PedidoNaoEncontrado);
  EXPECT_FALSE(RecusaPorStatus("OFFLINE").empty());
  EXPECT_FALSE(RecusaPorStatus("ENVIADA").empty());
  EXPECT_TRUE(RecusaPorStatus("NÃO ENVIADA").empty());
  db::Query q(Db());
  q.SQL.Add("select NUMERO, CPF_CNPJ from PEDIDOS where NUMERO in (:A, :B) order by NUMERO");
  q.ParamByName("A").AsInteger(aberto);
  q.ParamByName("B").AsInteger(offline);
  q.Open();
  EXPECT_EQ(q.FieldByName("CPF_CNPJ").AsString(), "52998224725");
  q.Next();
  EXPECT_NE(q.FieldByName("CPF_CNPJ").IsNull() ? "" : q.FieldByName("CPF_CNPJ").AsString(), "52998224725");
}

TEST_F(Reimpressao, TeclaDeBotaoDesabilitadoNaoAge) {
  const int pedido = GravaVendaPaga(Db(), 1);
  Executa(Db(), "update PEDIDOS set STATUS = 'NÃO ENVIADA', EMITE_NFE = 'S', CODIGO_EMPRESA = 1 where NUMERO = " +
                    std::to_string(pedido));
  ui::ScriptedDialogs dialogos;
  ui::ScopedDialogs escopo(dialogos);
  ParametrosLista p;
  ServicosReimpressao s;
  s.emissaoOnline = [] { return true; };
  ApresentadorReimpressao a(Db(), *pdk, *retransmissao, relator, p, s);
  a.Abre();
  a.DefineTextoCupom(std::to_string(pedido));
  a.Habilita(AcaoReimpressao::EnviarNFCe, false);
  EXPECT_TRUE(a.Tecla(Qt::Key_F12));
  EXPECT_EQ(LePedido(Db(), pedido).STATUS, "NÃO ENVIADA");
  a.Habilita(AcaoReimpressao::EnviarNFCe, true);
  EXPECT_TRUE(a.Tecla(Qt::Key_F12));
  EXPECT_EQ(LePedido(Db(), pedido).STATUS, "ENVIADA");
  // "[F4] -  PDF" has the key its caption names; like a click, it does nothing while its button is disabled.
  a.Habilita(AcaoReimpressao::PDF, false);
  const auto chamadas = dialogos.calls().size();
  EXPECT_TRUE(a.Tecla(Qt::Key_F4));
  EXPECT_EQ(dialogos.calls().size(), chamadas);
}

// [F6]: the lines with their product's codes, the cash rows with operator and kind, the labels of the first
// row of each query; the delivery labels from the order's delivery row where the terminal has that table.
TEST_F(Reimpressao, DetalhesDoPedidoLinhasPagamentosERotulos) {
  const int pedido = GravaVendaPaga(Db(), 2);
  const std::string n = std::to_string(pedido);
  Executa(Db(),
          "update PEDIDOS set VL_DESCONTO = 1.5, CODVENDEDOR = 40, HORASAIDA = '10:20:30', STATUS = "
          "'NÃO ENVIADA' where NUMERO = " +
              n);
  Executa(Db(), "insert into VENDEDOR (CODIGO, VENDEDOR, TIPOVENDEDOR) values (40, 'ANA', 'V')");
  Executa(Db(),
          "insert into USUARIOS (USU_CODIGO, USU_NOMECOMPLETO, USU_LOGIN, COD_OPERADOR) values (90, 'CAIXA "
          "UM', 'CX1', 77)");
  Executa(Db(), "update CAIXA set TROCO = 2, NUM_NSU = '778899', COD_OPERADOR = 77 where COD_PEDIDO = " + n);
  DetalhesPedido d = LeDetalhesPedido(Db(), pedido);
  TextosDetalhes t = TextosDoDetalhe(d, true);
  EXPECT_EQ(t.titulo, "Relação de Produtos do Pedido nº: " + n);
  EXPECT_EQ(t.status, "Status Pedido: NÃO ENVIADA");
  EXPECT_TRUE(TextosDoDetalhe(d, false).status.empty());
  ASSERT_EQ(t.linhas.size(), 2u);
  EXPECT_EQ(t.linhas[0][0], "1");
  EXPECT_EQ(t.linhas[0][3], "1,000");
  EXPECT_EQ(t.linhas[0][7], "3,50");
  EXPECT_EQ(t.linhas[1][7], "4,25");
  for (const auto& l : t.linhas) EXPECT_EQ(l.size(), ColunasLinhasDetalhe().size());
  ASSERT_FALSE(t.pagamentos.empty());
  EXPECT_EQ(t.pagamentos[0][0], "CAIXA UM");
  EXPECT_FALSE(t.pagamentos[0][1].empty());
  EXPECT_EQ(t.pagamentos[0][2], "7,75");
  EXPECT_EQ(t.pagamentos[0][3], "2,00");
  EXPECT_EQ(t.pagamentos[0][4], "778899");
  ASSERT_EQ(t.rotulos.size(), 8u);
  EXPECT_EQ(t.rotulos[1], "Hora:      10:20:30");
  EXPECT_EQ(t.rotulos[2], "Desconto:  1,50");
  EXPECT_EQ(t.rotulos[3], "Vendedor:  ANA");
  EXPECT_EQ(t.rotulos[4], "Nº Tele_Entrega: ");
  EXPECT_EQ(t.rotulos[6], "R$ da Tele:      0,00");

  Executa(Db(), "insert into MOTOBOY (CODIGO, NOME_MOTOBOY) values (3, 'ZECA DA MOTO')");
  Executa(Db(), "insert into TELE_ENTREGA (ID_TELE, PED_CODIGO, COD_MOTOBOY, VALOR_TELE, NOME_CLIENTE) values (55, " +
                    n + ", 3, 8, 'MARIA')");
  t = TextosDoDetalhe(LeDetalhesPedido(Db(), pedido), false);
  EXPECT_EQ(t.rotulos[4], "Nº Tele_Entrega: 55");
  EXPECT_EQ(t.rotulos[5], "Motoboy:         ZECA DA MOTO");
  EXPECT_EQ(t.rotulos[6], "R$ da Tele:      8,00");
  EXPECT_EQ(t.rotulos[7], "Nome Cliente:    MARIA");

  // Through the screen: [F6] hands the texts of the selected order to the window.
  ui::ScriptedDialogs dialogos;
  ui::ScopedDialogs escopo(dialogos);
  Executa(Db(), "update PEDIDOS set EMITE_NFE = 'S', CODIGO_EMPRESA = 1 where NUMERO = " + n);
  std::vector<TextosDetalhes> mostrados;
  ServicosReimpressao s;
  s.mostraDetalhes = [&](const TextosDetalhes& x) { mostrados.push_back(x); };
  ApresentadorReimpressao a(Db(), *pdk, *retransmissao, relator, {}, s);
  a.Abre();
  a.DefineTextoCupom(n);
  EXPECT_TRUE(a.Tecla(Qt::Key_F6));
  ASSERT_EQ(mostrados.size(), 1u);
  EXPECT_EQ(mostrados[0].titulo, t.titulo);
  EXPECT_TRUE(mostrados[0].status.empty());
}

// ---- a stop in the middle of the contingency batch ------------------------------------------------------

TEST(LoteOfflineInterrompidoFilho, TransmiteEMorre) {
  db::Database banco;
  fiscal::TPdkNFe pdk;
  if (!ConectaFilhoContraODuplo("MORVELA_REIMP", banco, pdk)) GTEST_SKIP() << "the child of LoteOfflineInterrompido";
  RelatorTeste relator;
  NumeracaoNFCe numeracao(banco, "TERMINAL-TESTE", relator);
  ConfiguracaoEmissao config;
  Impressoes impressoes;
  auto emissor = NovoEmissor(banco, pdk, numeracao, relator, config, impressoes);
  RetransmissaoNFCe r(banco, pdk, *emissor, relator, {});
  int enviadas = 0;
  const int morreEm = std::atoi(Env("MORVELA_REIMP_NOTA"));
  r.aoPassar = [&](const char* passo) {
    if (std::string(passo) == "enviada" && ++enviadas == morreEm) std::raise(SIGKILL);
  };
  r.TransmiteOffline();
  FAIL() << "never killed";
}

class LoteOfflineInterrompido : public Reimpressao, public ::testing::WithParamInterface<int> {};

TEST_P(LoteOfflineInterrompido, CadaNotaAutorizadaUmaVezSemNovoNumero) {
  std::vector<int> pedidos{VendaOffline(), VendaOffline(), VendaOffline()};
  std::vector<PedidoFiscal> antes;
  for (int p : pedidos) antes.push_back(LePedido(Db(), p));
  const bool morto =
      FilhoContraODuploMorreComSigkill(*banco, "MORVELA_REIMP", raiz, tabela, "LoteOfflineInterrompidoFilho.*",
                                       {{"MORVELA_REIMP_NOTA", std::to_string(GetParam())}});
  ASSERT_TRUE(morto);
  EXPECT_EQ(servicos.Autorizadas(), GetParam());

  // Started again: the batch runs once more.
  const ResultadoLote r = retransmissao->TransmiteOffline();
  EXPECT_EQ(r.erros, 0) << (r.mensagens.empty() ? "" : r.mensagens[0]);
  EXPECT_EQ(servicos.Autorizadas(), 3);
  for (std::size_t i = 0; i < pedidos.size(); ++i) {
    const PedidoFiscal d = LePedido(Db(), pedidos[i]);
    EXPECT_EQ(d.STATUS, "ENVIADA");
    EXPECT_EQ(d.NRONOTA, antes[i].NRONOTA);
    EXPECT_EQ("NFe" + d.CHAVEACESSO, antes[i].CHAVEACESSO);
    EXPECT_TRUE(Contingencia(pedidos[i]).empty());
    EXPECT_EQ(ft::ArquivosTerminadosEm(raiz / "NFe" / "NFCe", d.CHAVEACESSO + "-nfe.xml").size(), 1u);
    ConfereJornalAutorizado(pedidos[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(NaNota, LoteOfflineInterrompido, ::testing::Values(1, 2, 3));

}  // namespace
}  // namespace morvela::nfce::test
