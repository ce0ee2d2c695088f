// The terminal database's connection cut at each step of a paid sale's NFC-e emission, on the whole program with the
// tax authority's double: the emission hands the loss to the sale screen's notice (no message with the engine's text,
// no "não emitida"), the sale is stored once, and [Reconectar] finishes the note by the start-up's road at once: the
// order ends 'ENVIADA' with one authorised note (or 'OFFLINE' with one offline note, the terminal offline since its
// start) whose vNF is the order's total, its DANFCe printed once. Another terminal's interrupted emission on the same
// database is left as it was.
#include "tests/platform/ui/QtTestApplication.h"

#include "app/ProgramaPDV.h"
#include "nfce/NumeracaoNFCe.h"
#include "nfce/Relator.h"
#include "nfce/emissao/JornalEmissao.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "platform/db/Database.h"
#include "platform/db/UnitOfWork.h"
#include "platform/types/Currency.h"
#include "sale/TfrmPDV.h"
#include "tests/support/CasaDemo.h"
#include "tests/support/CortaConexoes.h"
#include "tests/support/PercursoNaCasaDemo.h"
#include "tests/support/RoteiroVenda.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace morvela;

namespace conexao_perdida_na_emissao_test {
namespace {

// The journal's stage at which the connection is cut (the emitter's named steps after the sale's commit), with the
// authority answering or not (the terminal offline since its start: the note goes offline).
struct Caso {
  const char* passo;
  bool online;
};
const Caso kCasos[] = {{"numerada", true}, {"montada", true},    {"assinada", true},  {"enviada", true},
                       {"gravada", true},  {"imprimindo", true}, {"numerada", false}, {"assinada", false},
                       {"gravada", false}, {"imprimindo", false}};

std::string Elemento(const std::string& xml, const std::string& nome) {
  const auto a = xml.find("<" + nome + ">");
  if (a == std::string::npos) return {};
  const auto i = a + nome.size() + 2;
  return xml.substr(i, xml.find("</" + nome + ">", i) - i);
}

// A sum the database gave ("" when it gave none: the failure says so).
Currency Dinheiro(const std::string& texto) {
  Currency c;
  EXPECT_TRUE(Currency::TryParsePlain(texto, c)) << "'" << texto << "'";
  return c;
}

// The note files under `pasta` of the access key (every folder: authorised, offline, set aside).
std::vector<std::filesystem::path> ArquivosDaNota(const std::filesystem::path& pasta, const std::string& chave) {
  std::vector<std::filesystem::path> r;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator i(pasta, ec), e; i != e; i.increment(ec))
    if (i->is_regular_file() && i->path().filename().string().find(chave) != std::string::npos) r.push_back(i->path());
  return r;
}

class Percurso : public testsupport::PercursoNaCasaDemo {
 public:
  explicit Percurso(Caso caso) : PercursoNaCasaDemo(testsupport::Entrada::Tecla), caso_(caso) {}

  int pedido = 0, outroPedido = 0, cortes = 0, avisos = 0, pagamentos = 0;
  std::string outroTerminal;
  std::vector<std::string> mensagens;  // every message the cashier was shown
  std::string todos;                   // every dialog, as the cashier saw them

  void Joga(testsupport::CasaDemo& casa) {
    Roda(casa);
    for (const auto& c : script_.calls())
      if (c.kind == ui::DialogCall::Kind::Message) mensagens.push_back(c.text.toStdString());
    for (const std::string& d : Dialogos(0)) todos += d + "\n";
  }
  const std::vector<std::string>& Impressos() const { return impressos_; }

 private:
  void AntesDoPrograma(testsupport::AutoridadeDaCasa& autoridade) override {
    if (!caso_.online) autoridade.duplo.Parar();
  }

  void NaVenda(sale::TfrmPDV& pdv) override {
    OutroTerminalInterrompido(sale::NumeroTerminal(pdv.Venda.Terminal.pdv) + 1);
    programa_.emissao->aoPassar = [this](const char* p) {
      if (cortes == 0 && std::string(caso_.passo) == p) {
        ++cortes;
        testsupport::CortaAsOutrasConexoes(casa_->Params());
      }
    };
    pedido = pdv.Venda.NumeroPedido();
    testsupport::Escaneia(pdv, std::vector<QString>{"1", "2"});
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
    programa_.emissao->aoPassar = nullptr;
  }

  void NaTela(QDialog& f, const std::string& classe) override {
    if (classe == "TFrmFormaPagamento_API") {
      ++pagamentos;
      QTest::keyClick(dynamic_cast<payment::TFrmFormaPagamento_API&>(f).DBG_Forma, Qt::Key_F8);  // all in cash
      return;
    }
    if (classe == "TFormAvisoPerdaConexao") {
      ++avisos;
      f.findChild<QPushButton*>("BtnReconectar")->click();
      return;
    }
    f.reject();
  }

  // Another terminal of the database stopped with a note numbered, as its emitter journals it: this terminal's
  // recovery is not to touch it.
  void OutroTerminalInterrompido(int pdv) {
    outroTerminal = nfce::TerminalDoPDV(pdv);
    outroPedido = 900000 + pdv;
    db::Database banco;
    banco.Connect(casa_->Params());
    nfce::Relator relator;
    nfce::NumeracaoNFCe numeracao(banco, outroTerminal, relator);
    numeracao.Cria_Sequencia_NFCe("1");
    nfce::JornalEmissao jornal(banco, outroTerminal);
    db::RunInUnitOfWork(banco, [&] {
      nfce::RegistroEmissao r;
      r.pedido = outroPedido;
      r.dados.numeroPedido = outroPedido;
      r.serie = "1";
      r.numero = numeracao.TomaNumeroNaUnidade().numero;
      numeracao.MarcaUsadoNaUnidade(r.numero);
      jornal.Insere(r);
    });
    banco.Disconnect();
  }

  Caso caso_;
};

TEST(ConexaoPerdidaNaEmissao, EmCadaPassoOAvisoReconectaEANotaDaVendaSaiUmaVez) {
  testsupport::CasaDemo casa;
  for (const Caso& caso : kCasos) {
    SCOPED_TRACE(std::string(caso.passo) + (caso.online ? ", online" : ", offline"));
    const std::string etapa = caso.online ? "AUTORIZADA" : "CONTINGENCIA";
    Percurso p(caso);
    p.Joga(casa);
    SCOPED_TRACE(p.todos);
    ASSERT_EQ(p.cortes, 1) << "the step was never reached";
    EXPECT_EQ(p.pagamentos, 1);
    EXPECT_EQ(p.avisos, 1) << "one connection-lost notice";
    for (const std::string& m : p.mensagens) {
      EXPECT_EQ(m.find("connection"), std::string::npos) << m;
      EXPECT_EQ(m.find("Erro PDV 203"), std::string::npos) << m;
    }

    const std::string n = std::to_string(p.pedido);
    // Stored once: its cash row, less the change, is the order's total.
    EXPECT_EQ(casa.Consulta("select FATURADO, STATUS from PEDIDOS where NUMERO = " + n),
              caso.online ? "S|ENVIADA" : "S|OFFLINE");
    EXPECT_EQ(casa.Consulta("select count(*) from CAIXA where COD_PEDIDO = " + n), "1");
    const Currency total = Dinheiro(casa.Consulta("select VL_TOTAL from PEDIDOS where NUMERO = " + n));
    EXPECT_EQ(Dinheiro(casa.Consulta("select sum(VALOR) - sum(coalesce(TROCO, 0)) from CAIXA where COD_PEDIDO = " + n)),
              total);
    // One note, authorised (offline), its number the order's, its vNF the order's total, its DANFCe printed once.
    ASSERT_EQ(casa.Consulta("select count(*) from EMISSAO_NFCE where NUM_PED = " + n +
                            " and ETAPA in ('AUTORIZADA', 'CONTINGENCIA')"),
              "1");
    EXPECT_EQ(casa.Consulta("select e.ETAPA || '|' || e.IMPRESSA || '|' || iif(e.NRONOTA = p.NRONOTA, 'nº', '?') "
                            "from EMISSAO_NFCE e join PEDIDOS p on p.NUMERO = e.NUM_PED where e.NUM_PED = " +
                            n + " and e.ETAPA = '" + etapa + "'"),
              etapa + "|S|nº");
    std::string chave = casa.Consulta("select CHAVEACESSO from PEDIDOS where NUMERO = " + n);
    if (!caso.online && chave.rfind("NFe", 0) == 0) chave = chave.substr(3);  // an offline note's key is kept so
    ASSERT_EQ(chave.size(), 44u) << chave;
    const std::vector<std::filesystem::path> arquivos = ArquivosDaNota(casa.home / "NFe", chave);
    ASSERT_EQ(arquivos.size(), 1u) << "one file of the note";
    std::ifstream arquivo(arquivos[0], std::ios::binary);
    std::stringstream xml;
    xml << arquivo.rdbuf();
    EXPECT_NE(xml.str().find(caso.online ? "<nfeProc" : "<tpEmis>9</tpEmis>"), std::string::npos);
    EXPECT_EQ(Dinheiro(Elemento(Elemento(xml.str(), "ICMSTot"), "vNF")), total);
    int danfces = 0;
    for (const std::string& t : p.Impressos()) danfces += t == chave + "-nfe.xml";
    EXPECT_EQ(danfces, 1);
    // The other terminal's stopped emission is as it was left.
    EXPECT_EQ(casa.Consulta("select ETAPA || '|' || TERMINAL from EMISSAO_NFCE where NUM_PED = " +
                            std::to_string(p.outroPedido)),
              "NUMERADA|" + p.outroTerminal);
  }
}

}  // namespace
}  // namespace conexao_perdida_na_emissao_test
