// Faults of the authority, the disk and the operator's voiding against the NFC-e emitter and the tax-authority
// double, one row each: every case ends with each number on one note only (and marked used), every authorised
// note stored whole in its month's file, no DANFCe of a note that can never be authorised, and a message that
// names the cause.
#include <gtest/gtest.h>
#include <zip.h>

#include <QCoreApplication>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "EmissaoTeste.h"
#include "cash/InutilizacaoNumeracao.h"
#include "fiscal/services/StatusServicoComPrazo.h"
#include "nfce/arquivo/ApresentadorCompactaNFCe.h"
#include "nfce/cancelamento/ApresentadorLocalizaNFCe.h"
#include "nfce/emissao/PastasNFCe.h"
#include "nfce/emissao/ReenvioEmCurso.h"
#include "nfce/reprint/RetransmissaoNFCe.h"
#include "platform/db/Generators.h"
#include "platform/dfe/Certificate.h"
#include "platform/types/Clock.h"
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

  // The month's folders of authorised notes (NFCe/<yyyymm>, and the model's or the base folder when the month
  // folders are off) hold only the files of the orders' authorised notes, each an nfeProc of an authorisation.
  // Empty when all holds.
  std::string SoAutorizadasNasPastasDoMes() {
    std::set<std::string> autorizadas;
    db::Query q(Db());
    q.SQL.Add("SELECT CHAVEACESSO FROM PEDIDOS WHERE STATUS = 'ENVIADA' AND CHAVEACESSO IS NOT NULL");
    q.Open();
    for (; !q.Eof(); q.Next()) autorizadas.insert(q.FieldByName("CHAVEACESSO").AsString());
    q.Close();
    std::string falhas;
    for (const auto& f : ft::ArquivosTerminadosEm(raiz / "NFe", "-nfe.xml")) {
      const std::string pasta = f.parent_path().filename().string();
      const bool doMes = pasta.size() == 6 && pasta.find_first_not_of("0123456789") == std::string::npos;
      if (!doMes && pasta != "NFCe" && pasta != "NFe") continue;
      const std::string chave = f.filename().string().substr(0, 44);
      std::ifstream in(f);
      const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!autorizadas.contains(chave) || xml.find("<nfeProc") == std::string::npos ||
          xml.find("<cStat>100</cStat>") == std::string::npos)
        falhas += "nota não autorizada entre as autorizadas: " + f.string() + "; ";
    }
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

  // The database refuses, for the order, the writes the condition picks (`tabela` BEFORE UPDATE), as a database
  // whose disk or connection fails at that moment; Permite takes the refusal away.
  void RecusaAtualizacao(const std::string& tabela, const std::string& condicao) {
    ExecutaDDL("CREATE EXCEPTION E_TESTE_RECUSA 'gravação recusada pelo teste'");
    ExecutaDDL("CREATE TRIGGER T_TESTE_RECUSA FOR " + tabela + " BEFORE UPDATE AS BEGIN IF (" + condicao +
               ") THEN EXCEPTION E_TESTE_RECUSA; END");
  }
  void Permite() {
    ExecutaDDL("DROP TRIGGER T_TESTE_RECUSA");
    ExecutaDDL("DROP EXCEPTION E_TESTE_RECUSA");
  }
  // The database refuses once the commit of a unit of work that holds an attempt of the order (the unit that
  // numbers it), as a disk that fails at that write; the statements before it all went through.
  void RecusaCommitDaNumeracao(int pedido) {
    ExecutaDDL("CREATE SEQUENCE G_TESTE_COMMIT");
    ExecutaDDL("CREATE EXCEPTION E_TESTE_COMMIT 'gravação recusada pelo teste'");
    ExecutaDDL(
        "CREATE TRIGGER T_TESTE_COMMIT ON TRANSACTION COMMIT AS BEGIN IF (GEN_ID(G_TESTE_COMMIT, 0) = 0 AND "
        "EXISTS(SELECT 1 FROM EMISSAO_NFCE WHERE NUM_PED = " +
        std::to_string(pedido) +
        ")) THEN BEGIN IF (GEN_ID(G_TESTE_COMMIT, 1) > 0) THEN EXCEPTION E_TESTE_COMMIT; END END");
  }
  void ExecutaDDL(const std::string& sql) {
    db::Query q(Db());
    q.SQL.Add(sql);
    q.ExecSQL();
    Db().Commit();
  }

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

  // A new run of the program over the same database and folders: its own emitter, nothing kept in memory.
  void Reinicia() { emissor = NovoEmissor(Db(), *pdk, *numeracao, relator, config, impressoes); }

  // The file the reprint screen reads for the order's authorised note (empty when it finds none).
  std::filesystem::path ArquivoQueAReimpressaoAcha(int pedido, const std::string& chave) {
    db::Query q(Db());
    q.SQL.Add("SELECT DATAPED FROM PEDIDOS WHERE NUMERO = :N");
    q.ParamByName("N").AsInteger(pedido);
    q.Open();
    const db::Date dataPedido = q.FieldByName("DATAPED").AsDate();
    q.Close();
    return reprint::ArquivoDaNota(raiz / "NFe", false, chave, dataPedido).value_or(std::filesystem::path());
  }

  // The accountant's archive of the note's month, made in the month after it with every file of the folder it
  // opens: the file of that folder packed as `<key>-nfe.xml` (empty when the zip has no such entry).
  std::filesystem::path ArquivoNoZipDoMes(const std::string& chave) {
    const std::string mes = MesDaEmissao(pdk->AgoraNoFusoHorario());
    const int ano = std::stoi(mes.substr(0, 4));
    const unsigned m = static_cast<unsigned>(std::stoi(mes.substr(4, 2)));
    const db::Date seguinte = m == 12
                                  ? db::Date(std::chrono::year(ano + 1), std::chrono::month(1), std::chrono::day(1))
                                  : db::Date(std::chrono::year(ano), std::chrono::month(m + 1), std::chrono::day(1));
    ui::ScriptedDialogs script;
    ui::ScopedDialogs escopo(script);
    std::filesystem::path noZip;
    arquivo::AmbienteCompacta a;
    a.pathNFe = raiz / "NFe";
    a.hoje = [&] { return seguinte; };
    a.escolheArquivos = [&](const std::filesystem::path& pasta) {
      std::vector<std::filesystem::path> todos;
      std::error_code ec;
      for (const auto& e : std::filesystem::directory_iterator(pasta, ec))
        if (e.is_regular_file()) {
          todos.push_back(e.path());
          if (e.path().filename() == chave + "-nfe.xml") noZip = e.path();
        }
      return std::optional(todos);
    };
    a.escolhePasta = [&] {
      std::filesystem::create_directories(raiz / "Contabilidade");
      return std::optional(raiz / "Contabilidade");
    };
    arquivo::ApresentadorCompactaNFCe arquivo(std::move(a));
    arquivo.Compactar();
    int erro = 0;
    zip_t* z = zip_open(arquivo.UltimoArquivo().c_str(), ZIP_RDONLY, &erro);
    if (!z) return {};
    const bool achou = zip_name_locate(z, (chave + "-nfe.xml").c_str(), 0) >= 0;
    zip_close(z);
    return achou ? noZip : std::filesystem::path();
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

// Each case runs twice: as the emission tests set the component (its own file saving off) and with PDV.ini
// [Arquivos] Salvar=1 and the month and model folders, as a shop may set it.
class TabelaDeFalhas : public FalhasDaEmissao, public ::testing::WithParamInterface<std::tuple<CasoDeFalha, bool>> {
 public:
  using FalhasDaEmissao::ArquivoNoZipDoMes;
  using FalhasDaEmissao::ArquivoQueAReimpressaoAcha;
  using FalhasDaEmissao::BloqueiaPastaDoMes;
  using FalhasDaEmissao::Disse;
  using FalhasDaEmissao::Emissor;
  using FalhasDaEmissao::InutilizaPeloMenu;
  using FalhasDaEmissao::Permite;
  using FalhasDaEmissao::ProximoDoGerador;
  using FalhasDaEmissao::RecusaAtualizacao;
  using FalhasDaEmissao::RecusaCommitDaNumeracao;
  using FalhasDaEmissao::Reinicia;
  using FalhasDaEmissao::SoAutorizadasNasPastasDoMes;
  using FalhasDaEmissao::Venda;
  db::Database& Banco() { return Db(); }
  db::ConnectionParams ParamsDoBanco() { return banco->Params(); }
  fiscal::TPdkNFe& Pdk() { return *pdk; }
  sefaz::ServicosNFe& Servicos() { return servicos; }
  sefaz::SefazDuplo& Duplo() { return duplo; }
  Impressoes& Impresso() { return impressoes; }
  ConfiguracaoEmissao& Config() { return config; }
  NumeracaoNFCe& Numeracao() { return *numeracao; }
  RelatorTeste& Relator() { return relator; }
  std::filesystem::path Raiz() { return raiz; }
};

TEST_P(TabelaDeFalhas, CadaNumeroUmaVezCadaNotaComArquivoENenhumDanfceInvalido) {
  const auto& [caso, salvar] = GetParam();
  if (salvar) {
    auto& arq = pdk->Configuracoes().Arquivos();
    arq.SetSalvar(true);
    arq.SetSepararPorMes(true);
    arq.SetSepararPorModelo(true);
  }
  caso.roda(*this);
  EXPECT_EQ(Invariantes(), "");
  EXPECT_EQ(SoAutorizadasNasPastasDoMes(), "");
  EXPECT_TRUE(Emissor().RecuperaEmissoes().empty());
  EXPECT_EQ(Invariantes(), "");
  EXPECT_EQ(SoAutorizadasNasPastasDoMes(), "");
}

// Voided through the fiscal menu: the range is used for good, on every terminal of the database; three sales,
// on this terminal and on another one, each take a new number after it and are authorised.
void NumerosInutilizadosPeloMenu(TabelaDeFalhas& t) {
  const std::int64_t primeiro = t.ProximoDoGerador();
  ASSERT_EQ(t.InutilizaPeloMenu(primeiro, primeiro + 2), cash::ResultadoInutilizacao::Efetuada);
  for (std::int64_t n = primeiro; n <= primeiro + 2; ++n) EXPECT_EQ(StatusNumero(t.Banco(), n), "S");
  RelatorTeste relator;
  NumeracaoNFCe numeracao(t.Banco(), "TERMINAL-VIZINHO", relator);
  numeracao.Cria_Sequencia_NFCe("1");
  auto vizinho = NovoEmissor(t.Banco(), t.Pdk(), numeracao, relator, t.Config(), t.Impresso());
  std::set<std::int64_t> numeros;
  for (EmissorNFCe* emissor : {&t.Emissor(), vizinho.get(), &t.Emissor()}) {
    const ResultadoEmissao r = emissor->EnviarNFCe(t.Venda(GravaVendaPaga(t.Banco(), 1)));
    ASSERT_EQ(r.desfecho, Desfecho::Autorizada) << r.mensagem;
    EXPECT_GT(r.numeroNota, primeiro + 2);
    EXPECT_TRUE(numeros.insert(r.numeroNota).second) << r.numeroNota;
  }
  EXPECT_EQ(t.Servicos().Autorizadas(), 3);
  EXPECT_FALSE(t.Disse("(206)"));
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

// ... or at the next start, printed or not: a new run of the program (its own emitter over the same journal) writes
// it where the reprint, the cancellation and the accountant's archive look for it.
void ArquivoNaoGravadoEscritoNaInicializacao(TabelaDeFalhas& t) {
  const auto bloqueio = t.BloqueiaPastaDoMes();
  const int pedido = GravaVendaPaga(t.Banco(), 1);
  const ResultadoEmissao r = t.Emissor().EnviarNFCe(t.Venda(pedido));
  ASSERT_EQ(r.desfecho, Desfecho::Autorizada) << r.mensagem;
  ASSERT_EQ(t.Impresso().danfces.size(), 1u);
  // A start while the folder is still taken keeps the note for the next one.
  t.Reinicia();
  t.Emissor().RecuperaEmissoes();
  EXPECT_TRUE(ft::ArquivosTerminadosEm(t.Raiz() / "NFe", r.chave + "-nfe.xml").empty());
  EXPECT_EQ(t.Impresso().danfces.size(), 1u);
  std::filesystem::remove(bloqueio);
  t.Reinicia();
  const auto retomadas = t.Emissor().RecuperaEmissoes();
  ASSERT_EQ(retomadas.size(), 1u);
  EXPECT_EQ(retomadas[0].chave, r.chave);
  EXPECT_EQ(ft::ArquivosTerminadosEm(t.Raiz() / "NFe", r.chave + "-nfe.xml").size(), 1u);
  EXPECT_EQ(t.Impresso().danfces.size(), 1u);  // printed once: the start wrote the file only
  EXPECT_TRUE(t.Disse("arquivo XML gravado"));
  const std::filesystem::path lido = t.ArquivoQueAReimpressaoAcha(pedido, r.chave);
  ASSERT_FALSE(lido.empty());
  EXPECT_EQ(t.ArquivoNoZipDoMes(r.chave), lido);
  EXPECT_EQ(cancelamento::ArquivoDaNota(t.Raiz() / "NFe", r.chave), lido);
}

// Offline, the disk takes no file (the month's folder taken): the operator is told the disk is the cause, no DANFCe
// is printed of a note that has no file but the order receipt, the customer's proof, is; the next start, with the
// disk back, writes the file, stores the order offline and prints the DANFCe once.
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
  EXPECT_EQ(t.Impresso().cupons, std::vector<int>{pedido});
  EXPECT_NE(LePedido(t.Banco(), pedido).STATUS, "OFFLINE");
  // Still full at the next start: no DANFCe, the note kept, the order receipt again for the sale left pending.
  const auto aindaCheio = t.Emissor().RecuperaEmissoes();
  ASSERT_EQ(aindaCheio.size(), 1u);
  EXPECT_EQ(aindaCheio[0].desfecho, Desfecho::Pendente);
  EXPECT_TRUE(t.Impresso().danfces.empty());
  EXPECT_EQ(t.Impresso().cupons, (std::vector<int>{pedido, pedido}));
  std::filesystem::remove(bloqueio);
  const auto retomadas = t.Emissor().RecuperaEmissoes();
  ASSERT_EQ(retomadas.size(), 1u);
  EXPECT_EQ(retomadas[0].desfecho, Desfecho::Contingencia) << retomadas[0].mensagem;
  const PedidoFiscal p = LePedido(t.Banco(), pedido);
  EXPECT_EQ(p.STATUS, "OFFLINE");
  EXPECT_EQ(ft::ArquivosTerminadosEm(t.Raiz() / "NFe", retomadas[0].chave + "-nfe.xml").size(), 1u);
  ASSERT_EQ(t.Impresso().danfces.size(), 1u);
  EXPECT_EQ(t.Impresso().danfces[0], retomadas[0].chave + ":consumidor");
  EXPECT_EQ(t.Impresso().cupons.size(), 2u);
  t.Config().emissaoOffline = false;
}

// The signed online note cannot be kept (the database refuses the journal's write): nothing is sent, the operator
// is told, the order receipt is printed as the customer's proof and no DANFCe; the next start issues the note under
// its number, authorised, and prints its DANFCe.
void AssinadaNaoGuardada(TabelaDeFalhas& t) {
  const int pedido = GravaVendaPaga(t.Banco(), 1);
  const int requisicoes = t.Duplo().RequisicoesRecebidas();
  t.RecusaAtualizacao("EMISSAO_NFCE", "NEW.NUM_PED = " + std::to_string(pedido) + " AND NEW.ETAPA = 'ASSINADA'");
  const ResultadoEmissao r = t.Emissor().EnviarNFCe(t.Venda(pedido));
  t.Permite();
  EXPECT_EQ(r.desfecho, Desfecho::Pendente);
  EXPECT_NE(r.mensagem.find("Erro PDV 20309"), std::string::npos) << r.mensagem;
  EXPECT_EQ(t.Duplo().RequisicoesRecebidas(), requisicoes);
  EXPECT_EQ(t.Impresso().cupons, std::vector<int>{pedido});
  EXPECT_TRUE(t.Impresso().danfces.empty());
  t.Reinicia();
  const auto retomadas = t.Emissor().RecuperaEmissoes();
  ASSERT_EQ(retomadas.size(), 1u);
  ASSERT_EQ(retomadas[0].desfecho, Desfecho::Autorizada) << retomadas[0].mensagem;
  EXPECT_EQ(retomadas[0].numeroNota, r.numeroNota);
  EXPECT_EQ(LePedido(t.Banco(), pedido).STATUS, "ENVIADA");
  EXPECT_EQ(t.Impresso().danfces, std::vector<std::string>{retomadas[0].chave + ":consumidor"});
  EXPECT_EQ(t.Impresso().cupons, std::vector<int>{pedido});
}

// The commit that numbers the sale is refused while its note is built and signed: nothing of that note is kept or
// sent, the order is 'NÃO ENVIADA' with no number and no DANFCe, and the number is not spent; sent again, the sale
// is authorised with one note, under that number.
void NumeracaoNaoGravada(TabelaDeFalhas& t) {
  const int pedido = GravaVendaPaga(t.Banco(), 1);
  const int requisicoes = t.Duplo().RequisicoesRecebidas();
  const std::int64_t numero = t.ProximoDoGerador();
  t.RecusaCommitDaNumeracao(pedido);
  const ResultadoEmissao r = t.Emissor().EnviarNFCe(t.Venda(pedido));
  EXPECT_EQ(r.desfecho, Desfecho::NaoEnviada);
  EXPECT_EQ(r.numeroNota, 0);
  EXPECT_NE(r.mensagem.find("Erro PDV 20303"), std::string::npos) << r.mensagem;
  EXPECT_EQ(t.Duplo().RequisicoesRecebidas(), requisicoes);
  EXPECT_TRUE(t.Emissor().Jornal().DoPedido(pedido).empty());
  EXPECT_EQ(LePedido(t.Banco(), pedido).STATUS, "NÃO ENVIADA");
  EXPECT_TRUE(t.Impresso().danfces.empty());
  const ResultadoEmissao outra = t.Emissor().EnviarNFCe(t.Venda(pedido));
  ASSERT_EQ(outra.desfecho, Desfecho::Autorizada) << outra.mensagem;
  EXPECT_EQ(outra.numeroNota, numero);
  EXPECT_EQ(LePedido(t.Banco(), pedido).STATUS, "ENVIADA");
  EXPECT_EQ(t.Impresso().danfces, std::vector<std::string>{outra.chave + ":consumidor"});
}

// The till stops once the order is stored 'ENVIADA' and before the note's file reached the disk (the file is
// written beside that commit): the next start writes the file where the reprint and the archive look for it and
// prints the DANFCe, once.
void ArquivoPerdidoNaParadaDepoisDoPedido(TabelaDeFalhas& t) {
  RelatorTeste relator;
  const int pedido = GravaVendaPaga(t.Banco(), 1);
  auto antes = NovoEmissor(t.Banco(), t.Pdk(), t.Numeracao(), relator, t.Config(), t.Impresso(),
                           [&t, pedido](const char* passo) {
                             if (std::string(passo) != "gravada") return;
                             for (const auto& tentativa : t.Emissor().Jornal().DoPedido(pedido))
                               if (!tentativa.arquivo.empty()) std::filesystem::remove(tentativa.arquivo);
                             throw std::runtime_error("parada depois de gravar o pedido");
                           });
  EXPECT_THROW(antes->EnviarNFCe(t.Venda(pedido)), std::runtime_error);
  const PedidoFiscal gravado = LePedido(t.Banco(), pedido);
  ASSERT_EQ(gravado.STATUS, "ENVIADA");
  ASSERT_TRUE(ft::ArquivosTerminadosEm(t.Raiz() / "NFe" / "NFCe", gravado.CHAVEACESSO + "-nfe.xml").empty());
  EXPECT_TRUE(t.Impresso().danfces.empty());
  t.Reinicia();
  const auto retomadas = t.Emissor().RecuperaEmissoes();
  ASSERT_EQ(retomadas.size(), 1u);
  EXPECT_EQ(retomadas[0].desfecho, Desfecho::Autorizada);
  EXPECT_EQ(retomadas[0].chave, gravado.CHAVEACESSO);
  const std::filesystem::path lido = t.ArquivoQueAReimpressaoAcha(pedido, gravado.CHAVEACESSO);
  ASSERT_FALSE(lido.empty());
  EXPECT_NE(ft::LerArquivo(lido).find("<protNFe"), std::string::npos);
  EXPECT_EQ(t.ArquivoNoZipDoMes(gravado.CHAVEACESSO), lido);
  EXPECT_EQ(t.Impresso().danfces, std::vector<std::string>{gravado.CHAVEACESSO + ":consumidor"});
}

// The authority denies the note and the order cannot take the denial (the database refuses the write): the
// operator is told, the order receipt is printed as the customer's proof and no DANFCe; the next start consults
// the kept note and stores the denial, the receipt printed with it.
void DenegadaNaoGuardadaNoPedido(TabelaDeFalhas& t) {
  sefaz::ChavesServico chaves;
  chaves.destinatariosIrregulares = {"39053344705"};
  t.Servicos().DefinirChaves(chaves);
  const int pedido = GravaVendaPaga(t.Banco(), 1);
  DadosVenda d = t.Venda(pedido);
  d.cliente.documento = "39053344705";
  t.RecusaAtualizacao("PEDIDOS", "NEW.NUMERO = " + std::to_string(pedido) + " AND NEW.STATUS = 'DENEGADA'");
  const ResultadoEmissao r = t.Emissor().EnviarNFCe(d);
  t.Permite();
  EXPECT_EQ(r.desfecho, Desfecho::Pendente);
  EXPECT_NE(r.mensagem.find("Erro PDV 20319"), std::string::npos) << r.mensagem;
  EXPECT_NE(LePedido(t.Banco(), pedido).STATUS, "DENEGADA");
  EXPECT_EQ(t.Impresso().cupons, std::vector<int>{pedido});
  EXPECT_TRUE(t.Impresso().danfces.empty());
  t.Reinicia();
  t.Emissor().RecuperaEmissoes();
  EXPECT_EQ(LePedido(t.Banco(), pedido).STATUS, "DENEGADA");
  EXPECT_EQ(t.Servicos().Denegadas(), 1);
  EXPECT_EQ(t.Impresso().cupons, (std::vector<int>{pedido, pedido}));
  EXPECT_TRUE(t.Impresso().danfces.empty());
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

// The send's answer comes, its protocol with another digest: the note is the authority's authorised one, stored
// whole, and the difference is logged.
void DigestDiferenteNaAutorizacao(TabelaDeFalhas& t) {
  sefaz::ChavesServico chaves;
  chaves.digValDiferente = true;
  t.Servicos().DefinirChaves(chaves);
  const int pedido = GravaVendaPaga(t.Banco(), 1);
  const ResultadoEmissao r = t.Emissor().EnviarNFCe(t.Venda(pedido));
  ASSERT_EQ(r.desfecho, Desfecho::Autorizada) << r.mensagem;
  EXPECT_EQ(LePedido(t.Banco(), pedido).STATUS, "ENVIADA");
  EXPECT_EQ(t.Impresso().danfces, std::vector<std::string>{r.chave + ":consumidor"});
  EXPECT_EQ(t.Servicos().Autorizadas(), 1);
}

// A second till with a database of its own issues on the same series: each terminal meets the number the other
// took (539 on a key it never issued), is told the cause, and its sale goes on with the next number; at the
// authority every number is one note.
void OutroBancoNaMesmaSerie(TabelaDeFalhas& t) {
  auto outroBanco = BancoDaVenda();
  RelatorTeste relator;
  Impressoes impressoes;
  NumeracaoNFCe numeracao(outroBanco->Db(), "OUTRA-LOJA", relator);
  numeracao.Cria_Sequencia_NFCe("1");
  auto outro = NovoEmissor(outroBanco->Db(), t.Pdk(), numeracao, relator, t.Config(), impressoes);
  // The other till keeps its note files in a folder of its own.
  const auto vendeNoOutro = [&] {
    auto& arq = t.Pdk().Configuracoes().Arquivos();
    const std::string pasta = arq.PathNFe();
    arq.SetPathNFe((t.Raiz() / "OutraLoja").string());
    const ResultadoEmissao r = outro->EnviarNFCe(t.Venda(GravaVendaPaga(outroBanco->Db(), 1)));
    arq.SetPathNFe(pasta);
    return r;
  };
  const ResultadoEmissao a = t.Emissor().EnviarNFCe(t.Venda(GravaVendaPaga(t.Banco(), 1)));
  ASSERT_EQ(a.desfecho, Desfecho::Autorizada) << a.mensagem;
  const ResultadoEmissao b = vendeNoOutro();
  ASSERT_EQ(b.desfecho, Desfecho::Autorizada) << b.mensagem;
  EXPECT_EQ(b.numeroNota, a.numeroNota + 1);
  const ResultadoEmissao c = t.Emissor().EnviarNFCe(t.Venda(GravaVendaPaga(t.Banco(), 1)));
  ASSERT_EQ(c.desfecho, Desfecho::Autorizada) << c.mensagem;
  EXPECT_EQ(c.numeroNota, b.numeroNota + 1);
  EXPECT_EQ(t.Servicos().Autorizadas(), 3);
  const auto disse = [](const RelatorTeste& r, const std::string& chave) {
    for (const std::string& m : r.mensagens)
      if (m.find("Erro PDV 20322") != std::string::npos &&
          m.find("outro terminal emite nesta série") != std::string::npos && m.find(chave) != std::string::npos)
        return true;
    return false;
  };
  EXPECT_TRUE(disse(relator, a.chave));
  EXPECT_TRUE(t.Disse("outro terminal emite nesta série"));
  EXPECT_TRUE(t.Disse(b.chave));
  // Each database keeps the number it lost to the other as used: neither offers it again.
  EXPECT_EQ(StatusNumero(outroBanco->Db(), a.numeroNota), "S");
  EXPECT_EQ(StatusNumero(t.Banco(), b.numeroNota), "S");
  EXPECT_EQ(impressoes.danfces, std::vector<std::string>{b.chave + ":consumidor"});
}

// The other till is two notes ahead: this one's sale meets 539 twice, is told the cause, is kept 'NÃO ENVIADA'
// with the order receipt (no DANFCe of a note that cannot be authorised) and both numbers stay used; its next
// sale is authorised with the number after them.
void OutroBancoAFrenteNaMesmaSerie(TabelaDeFalhas& t) {
  auto outroBanco = BancoDaVenda();
  RelatorTeste relator;
  NumeracaoNFCe numeracao(outroBanco->Db(), "OUTRA-LOJA", relator);
  numeracao.Cria_Sequencia_NFCe("1");
  Impressoes impressoes;
  auto outro = NovoEmissor(outroBanco->Db(), t.Pdk(), numeracao, relator, t.Config(), impressoes);
  auto& arq = t.Pdk().Configuracoes().Arquivos();
  const std::string pasta = arq.PathNFe();
  arq.SetPathNFe((t.Raiz() / "OutraLoja").string());
  std::vector<ResultadoEmissao> doOutro;
  for (int i = 0; i < 2; ++i) doOutro.push_back(outro->EnviarNFCe(t.Venda(GravaVendaPaga(outroBanco->Db(), 1))));
  arq.SetPathNFe(pasta);
  for (const auto& r : doOutro) ASSERT_EQ(r.desfecho, Desfecho::Autorizada) << r.mensagem;
  const int pedido = GravaVendaPaga(t.Banco(), 1);
  const ResultadoEmissao r = t.Emissor().EnviarNFCe(t.Venda(pedido));
  EXPECT_EQ(r.desfecho, Desfecho::NaoEnviada);
  EXPECT_NE(r.mensagem.find("Código Status: 539"), std::string::npos) << r.mensagem;
  EXPECT_TRUE(t.Disse("outro terminal emite nesta série"));
  EXPECT_EQ(LePedido(t.Banco(), pedido).STATUS, "NÃO ENVIADA");
  EXPECT_EQ(t.Impresso().cupons, std::vector<int>{pedido});
  EXPECT_TRUE(t.Impresso().danfces.empty());
  for (const auto& o : doOutro) EXPECT_EQ(StatusNumero(t.Banco(), o.numeroNota), "S");
  const ResultadoEmissao depois = t.Emissor().EnviarNFCe(t.Venda(GravaVendaPaga(t.Banco(), 1)));
  ASSERT_EQ(depois.desfecho, Desfecho::Autorizada) << depois.mensagem;
  EXPECT_EQ(depois.numeroNota, doOutro.back().numeroNota + 1);
  EXPECT_EQ(t.Servicos().Autorizadas(), 3);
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

// The authority refuses the voiding of a free number (here sent to production, which the double does not serve):
// nothing is voided, so the number stays free, is never used for good, and the next sale takes it.
void InutilizacaoRecusadaDeixaONumeroLivre(TabelaDeFalhas& t) {
  auto& ws = t.Pdk().Configuracoes().WebServices();
  const auto producao = [&](bool sim) {
    t.Config().rgTipoAmb = sim ? 0 : 1;
    ws.SetAmbiente(sim ? fiscal::TPdkTipoAmbiente::taProducao : fiscal::TPdkTipoAmbiente::taHomologacao);
    ws.LerParams();
  };
  producao(true);
  const int recusado = GravaVendaPaga(t.Banco(), 1);
  ASSERT_EQ(t.Emissor().EnviarNFCe(t.Venda(recusado)).desfecho, Desfecho::NaoEnviada);
  const std::int64_t livre = t.Emissor().Jornal().DoPedido(recusado).back().numero;
  ASSERT_EQ(StatusNumero(t.Banco(), livre), "N");
  EXPECT_EQ(t.InutilizaPeloMenu(livre, livre), cash::ResultadoInutilizacao::Recusada);
  producao(false);
  EXPECT_TRUE(t.Disse("252"));
  EXPECT_EQ(StatusNumero(t.Banco(), livre), "N");
  const ResultadoEmissao r = t.Emissor().EnviarNFCe(t.Venda(GravaVendaPaga(t.Banco(), 1)));
  ASSERT_EQ(r.desfecho, Desfecho::Autorizada) << r.mensagem;
  EXPECT_EQ(r.numeroNota, livre);
}

// The authority voids the range and its reply is cut: the operator is told the answer was not read and nothing is
// marked. Asked again, the authority says the range is voided already (563): the numbers are used for good now, the
// operator told so, and the next sale takes the number after them with no 206 on the way.
void InutilizacaoCortadaEDepois563(TabelaDeFalhas& t) {
  const std::int64_t primeiro = t.ProximoDoGerador();
  t.Duplo().DefinirFalha(sefaz::Falha::RespostaCortada);
  EXPECT_EQ(t.InutilizaPeloMenu(primeiro, primeiro + 2), cash::ResultadoInutilizacao::Recusada);
  t.Duplo().DefinirFalha(sefaz::Falha::Nenhuma);
  EXPECT_TRUE(t.Disse("Erro ao obter resposta do webservice."));
  for (std::int64_t n = primeiro; n <= primeiro + 2; ++n) EXPECT_NE(StatusNumero(t.Banco(), n), "S");
  EXPECT_EQ(t.InutilizaPeloMenu(primeiro, primeiro + 2), cash::ResultadoInutilizacao::Recusada);
  EXPECT_EQ(t.Pdk().WebServices()->Inutilizacao().cStat, 563);
  EXPECT_TRUE(t.Disse("já estão inutilizados na SEFAZ e ficam marcados como usados"));
  for (std::int64_t n = primeiro; n <= primeiro + 2; ++n) EXPECT_EQ(StatusNumero(t.Banco(), n), "S");
  const ResultadoEmissao r = t.Emissor().EnviarNFCe(t.Venda(GravaVendaPaga(t.Banco(), 1)));
  ASSERT_EQ(r.desfecho, Desfecho::Autorizada) << r.mensagem;
  EXPECT_EQ(r.numeroNota, primeiro + 3);
  EXPECT_FALSE(t.Disse("(206)"));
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

// The signing certificates outside their validity (expired, not valid yet), each with the text that names it
// and its date, as the operator reads it.
struct CertificadoForaDaValidade {
  const char* nome;
  std::string pfx;
  std::string texto;
};
std::vector<CertificadoForaDaValidade> CertificadosForaDaValidade() {
  const auto c = [](const std::string& pfx) { return dfe::Certificado::DeArquivoPkcs12(pfx, ft::Pki().senha); };
  const auto vencido = c(ft::Pki().clienteVencidoPfx);
  const auto futuro = c(ft::Pki().clienteFuturoPfx);
  return {{"expired", ft::Pki().clienteVencidoPfx,
           "Certificado digital EMPRESA TESTE LTDA (série " + ft::Pki().serieClienteVencido + ") vencido em " +
               dfe::FormatarData(vencido.DataVenc())},
          {"not valid yet", ft::Pki().clienteFuturoPfx,
           "Certificado digital EMPRESA TESTE LTDA (série " + ft::Pki().serieClienteFuturo +
               ") válido somente a partir de " + dfe::FormatarData(futuro.DataInicio())}};
}

void UsaCertificado(TabelaDeFalhas& t, const std::string& pfx) {
  t.Pdk().SSL().SetArquivoPFX(pfx);
  t.Pdk().SSL().SetSenha(ft::Pki().senha);
}

// The signing certificate has expired, or is not valid yet: no note is signed (online or offline), nothing is
// sent, the number stays in the numbering, the order is 'NÃO ENVIADA' with the certificate named as the cause,
// the order receipt is printed and no DANFCe.
void CertificadoVencido(TabelaDeFalhas& t) {
  const std::int64_t proximo = t.ProximoDoGerador();
  for (const auto& cert : CertificadosForaDaValidade()) {
    UsaCertificado(t, cert.pfx);
    for (const bool offline : {false, true}) {
      SCOPED_TRACE(std::string(cert.nome) + (offline ? " offline" : " online"));
      t.Config().emissaoOffline = offline;
      const int requisicoes = t.Duplo().RequisicoesRecebidas();
      const int pedido = GravaVendaPaga(t.Banco(), 1);
      const ResultadoEmissao r = t.Emissor().EnviarNFCe(t.Venda(pedido));
      EXPECT_EQ(r.desfecho, Desfecho::NaoEnviada);
      EXPECT_EQ(r.numeroNota, 0);
      EXPECT_NE(r.mensagem.find(cert.texto), std::string::npos) << r.mensagem;
      EXPECT_EQ(LePedido(t.Banco(), pedido).STATUS, "NÃO ENVIADA");
      EXPECT_TRUE(t.Emissor().Jornal().DoPedido(pedido).empty());
      EXPECT_EQ(t.Duplo().RequisicoesRecebidas(), requisicoes);
      EXPECT_EQ(t.Impresso().cupons.back(), pedido);
    }
  }
  EXPECT_TRUE(t.Impresso().danfces.empty());
  EXPECT_EQ(t.ProximoDoGerador(), proximo);
  t.Config().emissaoOffline = false;
  UsaCertificado(t, ft::Pki().clientePfx);
}

// The till stopped after numbering one sale and after signing another; it starts again with a certificate that
// has expired meanwhile (or one not valid yet). Nothing is signed in their place: the numbered sale is kept
// 'NÃO ENVIADA' with its number free again, the signed note stays kept with its number (it may have reached the
// authority), no offline note and no DANFCe, and the certificate is named. With a valid certificate the kept
// note is authorised under its own number, and the other sale is issued when sent again.
void CertificadoForaDaValidadeNaRetomada(TabelaDeFalhas& t) {
  for (const auto& cert : CertificadosForaDaValidade()) {
    SCOPED_TRACE(cert.nome);
    std::map<int, std::int64_t> numeros;
    int numerado = 0, assinado = 0;
    for (const char* parada : {"numerada", "assinada"}) {
      RelatorTeste relator;
      auto antes = NovoEmissor(t.Banco(), t.Pdk(), t.Numeracao(), relator, t.Config(), t.Impresso(),
                               [parada](const char* passo) {
                                 if (std::string(passo) == parada) throw std::runtime_error("parada");
                               });
      const int pedido = GravaVendaPaga(t.Banco(), 1);
      (std::string(parada) == "numerada" ? numerado : assinado) = pedido;
      EXPECT_THROW(antes->EnviarNFCe(t.Venda(pedido)), std::runtime_error);
      const auto tentativa = t.Emissor().Jornal().DoPedido(pedido);
      ASSERT_EQ(tentativa.size(), 1u);
      numeros[pedido] = tentativa[0].numero;
    }
    UsaCertificado(t, cert.pfx);
    const int cupons = static_cast<int>(t.Impresso().cupons.size());
    const auto retomadas = t.Emissor().RecuperaEmissoes();
    ASSERT_EQ(retomadas.size(), 2u);
    for (const ResultadoEmissao& r : retomadas) {
      EXPECT_EQ(r.desfecho, Desfecho::NaoEnviada);
      EXPECT_NE(r.mensagem.find(cert.texto), std::string::npos) << r.mensagem;
    }
    EXPECT_EQ(LePedido(t.Banco(), numerado).STATUS, "NÃO ENVIADA");
    EXPECT_EQ(StatusNumero(t.Banco(), numeros[numerado]), "N");
    EXPECT_EQ(LePedido(t.Banco(), assinado).STATUS, "NÃO ENVIADA");
    EXPECT_EQ(StatusNumero(t.Banco(), numeros[assinado]), "S");
    for (const int pedido : {numerado, assinado})
      for (const RegistroEmissao& e : t.Emissor().Jornal().DoPedido(pedido))
        EXPECT_NE(e.tpEmis, 9) << "nota offline assinada com o certificado fora da validade";
    EXPECT_TRUE(t.Impresso().danfces.empty());
    EXPECT_EQ(static_cast<int>(t.Impresso().cupons.size()), cupons + 2);

    UsaCertificado(t, ft::Pki().clientePfx);
    const auto depois = t.Emissor().RecuperaEmissoes();
    ASSERT_EQ(depois.size(), 1u);
    EXPECT_EQ(depois[0].desfecho, Desfecho::Autorizada) << depois[0].mensagem;
    EXPECT_EQ(depois[0].numeroNota, numeros[assinado]);
    const ResultadoEmissao reenviada = t.Emissor().EnviarNFCe(t.Venda(numerado));
    ASSERT_EQ(reenviada.desfecho, Desfecho::Autorizada) << reenviada.mensagem;
    for (const int pedido : {numerado, assinado}) EXPECT_EQ(LePedido(t.Banco(), pedido).STATUS, "ENVIADA");
    ASSERT_EQ(t.Impresso().danfces.size(), 2u);
    EXPECT_EQ(t.Impresso().danfces[0], LePedido(t.Banco(), assinado).CHAVEACESSO + ":consumidor");
    EXPECT_EQ(t.Impresso().danfces[1], LePedido(t.Banco(), numerado).CHAVEACESSO + ":consumidor");
    t.Impresso().danfces.clear();
  }
}

// The till stopped right after signing and starts again later: the authority never got the note, which is now
// too old for it (704); it is made again under its own number with the current time and authorised, and the
// DANFCe printed is the authorised note's. Twenty minutes pass for the terminal and the authority alike (the
// program's clock and the double's clock setting); or the note was signed twenty minutes before the start; or
// it looks young enough to the terminal and the authority's clock, a little ahead, finds it too old.
void RetomadaDepoisDeVinteMinutos(TabelaDeFalhas& t) {
  struct Caso {
    const char* nome;
    long assinadaHa;       // seconds before the start the note was signed, by the terminal's clock
    long relogiosAvancam;  // seconds both clocks move on before the start
    long sefazAFrente;     // seconds the authority's clock is ahead of the terminal's
  } casos[] = {{"both clocks moved on", 0, 20 * 60, 0},
               {"signed twenty minutes before", 20 * 60, 0, 0},
               {"the authority's clock a little ahead", 150, 0, 200}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    sefaz::ChavesServico chaves;
    chaves.desvioRelogioSegundos = 0;  // the authority checks the emission time against its clock
    t.Servicos().DefinirChaves(chaves);
    RelatorTeste relator;
    std::function<fiscal::TDateTime()> agoraNaAssinatura;
    if (c.assinadaHa) agoraNaAssinatura = [&t, c] { return t.Pdk().AgoraNoFusoHorario() - c.assinadaHa / 86400.0; };
    auto antes = NovoEmissor(
        t.Banco(), t.Pdk(), t.Numeracao(), relator, t.Config(), t.Impresso(),
        [](const char* passo) {
          if (std::string(passo) == "assinada") throw std::runtime_error("parada depois de assinar");
        },
        agoraNaAssinatura);
    const int pedido = GravaVendaPaga(t.Banco(), 1);
    EXPECT_THROW(antes->EnviarNFCe(t.Venda(pedido)), std::runtime_error);
    const auto tentativa = t.Emissor().Jornal().DoPedido(pedido);
    ASSERT_EQ(tentativa.size(), 1u);
    ASSERT_EQ(tentativa[0].etapa, EtapaEmissao::Assinada);
    std::optional<clock::ScopedSource> depois;
    if (c.relogiosAvancam) {
      const auto agora = std::chrono::system_clock::now();
      depois.emplace(clock::Source([agora, c] { return agora + std::chrono::seconds(c.relogiosAvancam); }));
    }
    chaves.desvioRelogioSegundos = c.relogiosAvancam + c.sefazAFrente;
    t.Servicos().DefinirChaves(chaves);
    const auto danfces = t.Impresso().danfces.size();
    const int autorizadas = t.Servicos().Autorizadas();
    const auto retomadas = t.Emissor().RecuperaEmissoes();
    ASSERT_EQ(retomadas.size(), 1u);
    EXPECT_EQ(retomadas[0].desfecho, Desfecho::Autorizada) << retomadas[0].mensagem;
    EXPECT_EQ(retomadas[0].numeroNota, tentativa[0].numero);
    const PedidoFiscal p = LePedido(t.Banco(), pedido);
    EXPECT_EQ(p.STATUS, "ENVIADA");
    EXPECT_EQ(p.NRONOTA, tentativa[0].numero);
    EXPECT_NE(p.CHAVEACESSO, tentativa[0].chave);  // a new key: the note was made again
    ASSERT_EQ(t.Impresso().danfces.size(), danfces + 1);
    EXPECT_EQ(t.Impresso().danfces.back(), p.CHAVEACESSO + ":consumidor");
    EXPECT_EQ(t.Servicos().Autorizadas(), autorizadas + 1);
    EXPECT_TRUE(t.Disse("refeita com a hora atual e o mesmo número"));
  }
}

// The send's answer never came, though the authority denied the note; the sale went offline under the same
// number. The consultation at the start finds the denial: it is kept among the denied notes, never among the
// month's authorised ones, and the offline note of that spent number is set aside.
void DenegadaAchadaPelaConsulta(TabelaDeFalhas& t) {
  sefaz::ChavesServico chaves;
  chaves.destinatariosIrregulares = {"39053344705"};
  t.Servicos().DefinirChaves(chaves);
  t.Pdk().Configuracoes().WebServices().SetTimeOut(sefaz::kTempoQueExpiraMs);
  t.Pdk().SSL().SetTimeOut(sefaz::kTempoQueExpiraMs);
  const int pedido = GravaVendaPaga(t.Banco(), 1);
  DadosVenda d = t.Venda(pedido);
  d.cliente.documento = "39053344705";
  t.Duplo().DefinirFalha(sefaz::Falha::Atraso, sefaz::SefazDuplo::kAteLiberar);
  ASSERT_EQ(t.Emissor().EnviarNFCe(d).desfecho, Desfecho::Contingencia);
  t.Duplo().DefinirFalha(sefaz::Falha::Nenhuma);
  ASSERT_TRUE(t.Duplo().EsperarAtendidas(2));
  ASSERT_EQ(t.Servicos().Denegadas(), 1);
  t.Pdk().Configuracoes().WebServices().SetTimeOut(sefaz::kTempoFolgadoMs);
  t.Pdk().SSL().SetTimeOut(sefaz::kTempoFolgadoMs);
  t.Emissor().RecuperaEmissoes();
  const PedidoFiscal p = LePedido(t.Banco(), pedido);
  EXPECT_EQ(p.STATUS, "DENEGADA");
  const auto arquivos = ft::ArquivosTerminadosEm(t.Raiz() / "NFe", p.CHAVEACESSO + "-nfe.xml");
  ASSERT_EQ(arquivos.size(), 1u);
  EXPECT_EQ(arquivos[0].parent_path().filename(), "Denegadas");
  // The next sale is authorised and stored as usual.
  const ResultadoEmissao ok = t.Emissor().EnviarNFCe(t.Venda(GravaVendaPaga(t.Banco(), 1)));
  ASSERT_EQ(ok.desfecho, Desfecho::Autorizada) << ok.mensagem;
}

// A note the authority refuses is kept among the unsent ones, and one issued offline among the month's
// contingency notes; neither lies among the authorised.
void RecusadaESemResposta(TabelaDeFalhas& t) {
  // Production against a double serving homologation: refused with 252.
  auto& ws = t.Pdk().Configuracoes().WebServices();
  t.Config().rgTipoAmb = 0;
  ws.SetAmbiente(fiscal::TPdkTipoAmbiente::taProducao);
  ws.LerParams();
  const int recusado = GravaVendaPaga(t.Banco(), 1);
  const ResultadoEmissao r = t.Emissor().EnviarNFCe(t.Venda(recusado));
  EXPECT_EQ(r.desfecho, Desfecho::NaoEnviada);
  EXPECT_NE(r.mensagem.find("Código Status: 252"), std::string::npos) << r.mensagem;
  EXPECT_EQ(LePedido(t.Banco(), recusado).STATUS, "NÃO ENVIADA");
  t.Config().rgTipoAmb = 1;
  ws.SetAmbiente(fiscal::TPdkTipoAmbiente::taHomologacao);
  ws.LerParams();
  t.Config().emissaoOffline = true;
  const int offline = GravaVendaPaga(t.Banco(), 1);
  const ResultadoEmissao o = t.Emissor().EnviarNFCe(t.Venda(offline));
  t.Config().emissaoOffline = false;
  ASSERT_EQ(o.desfecho, Desfecho::Contingencia) << o.mensagem;
  const auto arquivos = ft::ArquivosTerminadosEm(t.Raiz() / "NFe", o.chave + "-nfe.xml");
  ASSERT_EQ(arquivos.size(), 1u);
  EXPECT_EQ(arquivos[0].parent_path().filename(), "Contingencia");
}

// A second till with a database of its own on the same series, which this one's notes meet (539 on keys it never
// issued), told once for a whole batch of the reprint screen with the numbers named, never once per note.
struct OutroBanco {
  std::unique_ptr<dbtest::TestDatabase> banco = BancoDaVenda();
  RelatorTeste relator;
  Impressoes impressoes;
  NumeracaoNFCe numeracao{banco->Db(), "OUTRA-LOJA", relator};
  std::unique_ptr<EmissorNFCe> emissor;
  explicit OutroBanco(TabelaDeFalhas& t) {
    numeracao.Cria_Sequencia_NFCe("1");
    emissor = NovoEmissor(banco->Db(), t.Pdk(), numeracao, relator, t.Config(), impressoes);
  }
  // Its sales, authorised online, with its note files in a folder of its own.
  std::vector<ResultadoEmissao> Vende(TabelaDeFalhas& t, int vendas) {
    auto& arq = t.Pdk().Configuracoes().Arquivos();
    const std::string pasta = arq.PathNFe();
    arq.SetPathNFe((t.Raiz() / "OutraLoja").string());
    std::vector<ResultadoEmissao> r;
    for (int i = 0; i < vendas; ++i) r.push_back(emissor->EnviarNFCe(t.Venda(GravaVendaPaga(banco->Db(), 1))));
    arq.SetPathNFe(pasta);
    return r;
  }
};

bool DisseNaTela(TabelaDeFalhas& t, const std::string& texto) {
  for (const std::string& m : t.Relator().mensagens)
    if (m.find(texto) != std::string::npos) return true;
  return false;
}

// [F3]: two unsent orders sent again after the other till took their numbers. The first meets 539 twice and stays
// 'NÃO ENVIADA' with both numbers used, the second is authorised with the next; the batch names both numbers in
// one notice and no send shows a box of its own for them.
void OutroBancoNaMesmaSerieNoLoteDeNaoEnviadas(TabelaDeFalhas& t) {
  auto& ws = t.Pdk().Configuracoes().WebServices();
  const auto producao = [&](bool sim) {
    t.Config().rgTipoAmb = sim ? 0 : 1;
    ws.SetAmbiente(sim ? fiscal::TPdkTipoAmbiente::taProducao : fiscal::TPdkTipoAmbiente::taHomologacao);
    ws.LerParams();
  };
  const std::int64_t primeiro = t.ProximoDoGerador();
  producao(true);  // refused 252 by the double, which serves homologation: unsent, the number free again
  const int a = GravaVendaPaga(t.Banco(), 1), b = GravaVendaPaga(t.Banco(), 1);
  for (const int pedido : {a, b}) ASSERT_EQ(t.Emissor().EnviarNFCe(t.Venda(pedido)).desfecho, Desfecho::NaoEnviada);
  producao(false);
  OutroBanco outro(t);
  for (const auto& r : outro.Vende(t, 2)) ASSERT_EQ(r.desfecho, Desfecho::Autorizada) << r.mensagem;
  t.Relator().mensagens.clear();
  reprint::ContextoRetransmissao ctx;
  ctx.EdtNomeOper = "CAIXA";
  reprint::RetransmissaoNFCe retransmissao(t.Banco(), t.Pdk(), t.Emissor(), t.Relator(), ctx);
  const db::Date hoje = db::DatePart(db::AgoraLocal());
  const reprint::ResultadoLote lote = retransmissao.TransmiteNaoEnviadas(hoje, hoje);
  EXPECT_EQ(lote.total, 2);
  EXPECT_EQ(lote.enviadas, 1);
  EXPECT_EQ(LePedido(t.Banco(), a).STATUS, "NÃO ENVIADA");
  EXPECT_EQ(LePedido(t.Banco(), b).STATUS, "ENVIADA");
  EXPECT_EQ(LePedido(t.Banco(), b).NRONOTA, primeiro + 2);
  for (std::int64_t n : {primeiro, primeiro + 1}) EXPECT_EQ(StatusNumero(t.Banco(), n), "S");
  EXPECT_EQ(lote.avisoOutroTerminal,
            "Erro PDV 20322 - NFC-e nº " + std::to_string(primeiro) + " e " + std::to_string(primeiro + 1) +
                " da série 1 já usadas por NFC-e que este PDV não emitiu: outro terminal emite nesta série com outro "
                "banco de dados. Cada banco de dados precisa de uma série própria (PDV.ini, série da NFC-e).");
  EXPECT_FALSE(DisseNaTela(t, "Erro PDV 20322"));
  EXPECT_TRUE(t.Impresso().danfces.size() == 1u &&
              t.Impresso().danfces[0].starts_with(LePedido(t.Banco(), b).CHAVEACESSO));
}

// [F5]: two sales issued offline under the numbers the other till took online. Each meets 539 on a key this
// database never issued: the order stays 'OFFLINE' with its file and the refusal kept, the batch names both numbers
// in one notice (each order's failure says the same cause), and the next [F5] sends neither again unasked.
void OutroBancoNaMesmaSerieNoLoteOffline(TabelaDeFalhas& t) {
  const std::int64_t primeiro = t.ProximoDoGerador();
  OutroBanco outro(t);
  for (const auto& r : outro.Vende(t, 2)) ASSERT_EQ(r.desfecho, Desfecho::Autorizada) << r.mensagem;
  t.Config().emissaoOffline = true;
  std::vector<int> pedidos;
  for (int i = 0; i < 2; ++i) {
    pedidos.push_back(GravaVendaPaga(t.Banco(), 1));
    ASSERT_EQ(t.Emissor().EnviarNFCe(t.Venda(pedidos.back())).desfecho, Desfecho::Contingencia);
  }
  t.Config().emissaoOffline = false;
  t.Relator().mensagens.clear();
  reprint::ContextoRetransmissao ctx;
  ctx.EdtNomeOper = "CAIXA";
  reprint::RetransmissaoNFCe retransmissao(t.Banco(), t.Pdk(), t.Emissor(), t.Relator(), ctx);
  const reprint::ResultadoLote lote = retransmissao.TransmiteOffline();
  EXPECT_EQ(lote.total, 2);
  EXPECT_EQ(lote.enviadas, 0);
  ASSERT_EQ(lote.mensagens.size(), 2u);
  for (const std::string& m : lote.mensagens)
    EXPECT_NE(m.find("outro terminal emite nesta série"), std::string::npos) << m;
  EXPECT_EQ(lote.avisoOutroTerminal,
            "Erro PDV 20322 - NFC-e nº " + std::to_string(primeiro) + " e " + std::to_string(primeiro + 1) +
                " da série 1 já usadas por NFC-e que este PDV não emitiu: outro terminal emite nesta série com outro "
                "banco de dados. Cada banco de dados precisa de uma série própria (PDV.ini, série da NFC-e).");
  EXPECT_FALSE(DisseNaTela(t, "Erro PDV 20322"));
  for (const int pedido : pedidos) {
    const PedidoFiscal p = LePedido(t.Banco(), pedido);
    EXPECT_EQ(p.STATUS, "OFFLINE");
    EXPECT_NE(p.MOTIVO.find("539"), std::string::npos) << p.MOTIVO;
    EXPECT_EQ(ft::ArquivosTerminadosEm(t.Raiz() / "NFe", reprint::ChaveDe(p.CHAVEACESSO) + "-nfe.xml").size(), 1u);
  }
  const int requisicoes = t.Duplo().RequisicoesRecebidas();
  const reprint::ResultadoLote outraVez = retransmissao.TransmiteOffline();
  EXPECT_EQ(outraVez.recusadas.size(), 2u);
  EXPECT_EQ(t.Duplo().RequisicoesRecebidas(), requisicoes);
}

// [F5] with the terminal's clock an hour ahead of the authority's when it signed its offline note: refused 703, the
// order's failure names the clock as the emission does, the order stays 'OFFLINE' with its file and the refusal
// kept; with the clocks agreed, the operator's resend authorises it under its own number.
void RelogioAdiantadoNoLoteOffline(TabelaDeFalhas& t) {
  sefaz::ChavesServico chaves;
  chaves.desvioRelogioSegundos = -3600;
  t.Servicos().DefinirChaves(chaves);
  t.Config().emissaoOffline = true;
  const int pedido = GravaVendaPaga(t.Banco(), 1);
  const ResultadoEmissao offline = t.Emissor().EnviarNFCe(t.Venda(pedido));
  t.Config().emissaoOffline = false;
  ASSERT_EQ(offline.desfecho, Desfecho::Contingencia) << offline.mensagem;
  reprint::ContextoRetransmissao ctx;
  ctx.EdtNomeOper = "CAIXA";
  reprint::RetransmissaoNFCe retransmissao(t.Banco(), t.Pdk(), t.Emissor(), t.Relator(), ctx);
  const reprint::ResultadoLote lote = retransmissao.TransmiteOffline();
  EXPECT_EQ(lote.enviadas, 0);
  ASSERT_EQ(lote.mensagens.size(), 1u);
  EXPECT_NE(lote.mensagens[0].find("Erro Código: 703"), std::string::npos) << lote.mensagens[0];
  EXPECT_NE(lote.mensagens[0].find(kRelogioForaDoHorario), std::string::npos) << lote.mensagens[0];
  PedidoFiscal p = LePedido(t.Banco(), pedido);
  EXPECT_EQ(p.STATUS, "OFFLINE");
  EXPECT_NE(p.MOTIVO.find("703"), std::string::npos) << p.MOTIVO;
  EXPECT_EQ(ft::ArquivosTerminadosEm(t.Raiz() / "NFe", offline.chave + "-nfe.xml").size(), 1u);
  chaves.desvioRelogioSegundos = 0;
  t.Servicos().DefinirChaves(chaves);
  const reprint::ResultadoLote deNovo = retransmissao.TransmiteOffline({}, true);
  EXPECT_EQ(deNovo.enviadas, 1) << (deNovo.mensagens.empty() ? std::string() : deNovo.mensagens[0]);
  p = LePedido(t.Banco(), pedido);
  EXPECT_EQ(p.STATUS, "ENVIADA");
  EXPECT_EQ(p.NRONOTA, offline.numeroNota);
}

// [F5] on this terminal for an offline note another terminal of the database issued, and whose file lies on that
// terminal's disk (stopped for good): the signed note the emission journal keeps is sent as it was printed, is
// authorised under its own number and its file stored here; the other terminal's disk is never read.
void OfflineDeOutroTerminalSemArquivoNesteComputador(TabelaDeFalhas& t) {
  RelatorTeste relator;
  NumeracaoNFCe numeracao(t.Banco(), "PDV 002", relator);
  numeracao.Cria_Sequencia_NFCe("1");
  auto outro = NovoEmissor(t.Banco(), t.Pdk(), numeracao, relator, t.Config(), t.Impresso());
  auto& arq = t.Pdk().Configuracoes().Arquivos();
  const std::string pasta = arq.PathNFe();
  arq.SetPathNFe((t.Raiz() / "OutroTerminal").string());
  t.Config().emissaoOffline = true;
  const int pedido = GravaVendaPaga(t.Banco(), 1);
  const ResultadoEmissao offline = outro->EnviarNFCe(t.Venda(pedido));
  t.Config().emissaoOffline = false;
  arq.SetPathNFe(pasta);
  ASSERT_EQ(offline.desfecho, Desfecho::Contingencia) << offline.mensagem;
  ASSERT_TRUE(ft::ArquivosTerminadosEm(t.Raiz() / "NFe", offline.chave + "-nfe.xml").empty());
  const std::string doOutro =
      ft::LerArquivo(ft::ArquivosTerminadosEm(t.Raiz() / "OutroTerminal", offline.chave + "-nfe.xml").at(0));
  std::filesystem::remove_all(t.Raiz() / "OutroTerminal");
  reprint::ContextoRetransmissao ctx;
  ctx.EdtNomeOper = "CAIXA";
  reprint::RetransmissaoNFCe retransmissao(t.Banco(), t.Pdk(), t.Emissor(), t.Relator(), ctx);
  const reprint::ResultadoLote lote = retransmissao.TransmiteOffline();
  EXPECT_EQ(lote.enviadas, 1) << (lote.mensagens.empty() ? std::string() : lote.mensagens[0]);
  const PedidoFiscal p = LePedido(t.Banco(), pedido);
  EXPECT_EQ(p.STATUS, "ENVIADA");
  EXPECT_EQ(p.NRONOTA, offline.numeroNota);
  EXPECT_EQ(reprint::ChaveDe(p.CHAVEACESSO), offline.chave);
  EXPECT_TRUE(t.Disse("enviada a nota guardada no diário de emissão"));
  const auto guardado = ft::ArquivosTerminadosEm(t.Raiz() / "NFe", offline.chave + "-nfe.xml");
  ASSERT_EQ(guardado.size(), 1u);
  EXPECT_NE(ft::LerArquivo(guardado[0]).find(ft::Campo(doOutro, "DigestValue")), std::string::npos);
}

// The till stopped after numbering a sale, and when it starts another terminal, alive, is sending that order again
// from its reprint screen (its claim, taken through a connection of its own): the start leaves the order to it,
// sends nothing and names that terminal. Once that terminal has stopped, the next start issues the note under the
// number it had.
void RetomadaDeUmPedidoQueOutroTerminalTransmite(TabelaDeFalhas& t) {
  RelatorTeste relator;
  auto antes = NovoEmissor(t.Banco(), t.Pdk(), t.Numeracao(), relator, t.Config(), t.Impresso(), [](const char* passo) {
    if (std::string(passo) == "numerada") throw std::runtime_error("parada");
  });
  const int pedido = GravaVendaPaga(t.Banco(), 1);
  EXPECT_THROW(antes->EnviarNFCe(t.Venda(pedido)), std::runtime_error);
  const auto tentativa = t.Emissor().Jornal().DoPedido(pedido);
  ASSERT_EQ(tentativa.size(), 1u);
  auto outro = std::make_unique<db::Database>();
  outro->Connect(t.ParamsDoBanco());
  ASSERT_FALSE(TomaReenvio(*outro, pedido, 2).has_value());
  const int requisicoes = t.Duplo().RequisicoesRecebidas();
  t.Reinicia();
  const auto retomadas = t.Emissor().RecuperaEmissoes();
  ASSERT_EQ(retomadas.size(), 1u);
  EXPECT_EQ(retomadas[0].desfecho, Desfecho::Pendente);
  EXPECT_NE(retomadas[0].mensagem.find("está sendo transmitido pelo PDV 002"), std::string::npos)
      << retomadas[0].mensagem;
  EXPECT_TRUE(t.Disse("Erro PDV 20326"));
  EXPECT_EQ(t.Duplo().RequisicoesRecebidas(), requisicoes);
  EXPECT_EQ(t.Emissor().Jornal().DoPedido(pedido).size(), 1u);
  EXPECT_TRUE(t.Impresso().danfces.empty());

  outro.reset();
  t.Reinicia();
  const auto depois = t.Emissor().RecuperaEmissoes();
  ASSERT_EQ(depois.size(), 1u);
  EXPECT_EQ(depois[0].desfecho, Desfecho::Autorizada) << depois[0].mensagem;
  EXPECT_EQ(depois[0].numeroNota, tentativa[0].numero);
  const PedidoFiscal p = LePedido(t.Banco(), pedido);
  EXPECT_EQ(p.STATUS, "ENVIADA");
  EXPECT_EQ(t.Impresso().danfces, std::vector<std::string>{p.CHAVEACESSO + ":consumidor"});
}

INSTANTIATE_TEST_SUITE_P(
    Casos, TabelaDeFalhas,
    ::testing::Combine(
        ::testing::Values(
            CasoDeFalha{"NumerosInutilizadosPeloMenu", NumerosInutilizadosPeloMenu},
            CasoDeFalha{"NumerosInutilizadosSoNaSefaz", NumerosInutilizadosSoNaSefaz},
            CasoDeFalha{"SalvarLigadoSoAutorizadasNoMes", SalvarLigadoSoAutorizadasNoMes},
            CasoDeFalha{"ArquivoNaoGravadoEscritoNaProximaVenda", ArquivoNaoGravadoEscritoNaProximaVenda},
            CasoDeFalha{"ArquivoNaoGravadoEscritoNaInicializacao", ArquivoNaoGravadoEscritoNaInicializacao},
            CasoDeFalha{"ContingenciaSemDisco", ContingenciaSemDisco},
            CasoDeFalha{"NumeracaoNaoGravada", NumeracaoNaoGravada},
            CasoDeFalha{"ArquivoPerdidoNaParadaDepoisDoPedido", ArquivoPerdidoNaParadaDepoisDoPedido},
            CasoDeFalha{"AssinadaNaoGuardada", AssinadaNaoGuardada},
            CasoDeFalha{"DenegadaNaoGuardadaNoPedido", DenegadaNaoGuardadaNoPedido},
            CasoDeFalha{"DigestDiferenteNaConsulta", DigestDiferenteNaConsulta},
            CasoDeFalha{"DigestDiferenteNaAutorizacao", DigestDiferenteNaAutorizacao},
            CasoDeFalha{"OutroBancoNaMesmaSerie", OutroBancoNaMesmaSerie},
            CasoDeFalha{"OutroBancoAFrenteNaMesmaSerie", OutroBancoAFrenteNaMesmaSerie},
            CasoDeFalha{"AutorizacaoTardia", AutorizacaoTardia},
            CasoDeFalha{"InutilizacaoSemRespostaLegivel", InutilizacaoSemRespostaLegivel},
            CasoDeFalha{"RelogioAtrasado", RelogioAtrasado}, CasoDeFalha{"CertificadoVencido", CertificadoVencido},
            CasoDeFalha{"CertificadoForaDaValidadeNaRetomada", CertificadoForaDaValidadeNaRetomada},
            CasoDeFalha{"RetomadaDepoisDeVinteMinutos", RetomadaDepoisDeVinteMinutos},
            CasoDeFalha{"DenegadaAchadaPelaConsulta", DenegadaAchadaPelaConsulta},
            CasoDeFalha{"RecusadaESemResposta", RecusadaESemResposta},
            CasoDeFalha{"RetomadaDeUmPedidoQueOutroTerminalTransmite", RetomadaDeUmPedidoQueOutroTerminalTransmite},
            CasoDeFalha{"OutroBancoNaMesmaSerieNoLoteDeNaoEnviadas", OutroBancoNaMesmaSerieNoLoteDeNaoEnviadas},
            CasoDeFalha{"OutroBancoNaMesmaSerieNoLoteOffline", OutroBancoNaMesmaSerieNoLoteOffline},
            CasoDeFalha{"InutilizacaoRecusadaDeixaONumeroLivre", InutilizacaoRecusadaDeixaONumeroLivre},
            CasoDeFalha{"InutilizacaoCortadaEDepois563", InutilizacaoCortadaEDepois563},
            CasoDeFalha{"RelogioAdiantadoNoLoteOffline", RelogioAdiantadoNoLoteOffline},
            CasoDeFalha{"OfflineDeOutroTerminalSemArquivoNesteComputador",
                        OfflineDeOutroTerminalSemArquivoNesteComputador}),
        ::testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).nome) + (std::get<1>(info.param) ? "_Salvar" : "");
    });

}  // namespace
}  // namespace morvela::nfce::test
