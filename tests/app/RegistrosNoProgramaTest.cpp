// The whole program on a fresh demo home, offscreen, with the program's own wiring: the settings
// panel's "Tabela Espécie" hook opens the payment kinds register over the running terminal's
// database; a kind switched off there is gone from the next payment screen and a kind switched on
// appears on it, and the sale is paid in cash as usual.
#include "tests/platform/ui/QtTestApplication.h"

#include "app/ProgramaPDV.h"
#include "backoffice/TFRM_Carga_tabelas.h"
#include "cash/TfrmMenuFiscal.h"
#include "config/painel/TfrmPainelConfiguracoes.h"
#include "config/registros/TFrm_Especie.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/print/report/SaidaRelatorios.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "sefaz-double/SefazDouble.h"
#include "tests/support/RoteiroVenda.h"
#include "tests/support/caminhos/Caminhos.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <regex>
#include <sstream>

using namespace morvela;
namespace fs = std::filesystem;

namespace {

int LinhaDaEspecie(QTableWidget* g, int codigo) {
  for (int i = 0; i < g->rowCount(); ++i)
    if (g->item(i, 0)->text() == QString::number(codigo)) return i;
  return -1;
}

// The printouts of the run (the sale's DANFCe) are counted, not printed or previewed.
class SaidaContada : public print::report::SaidaRelatorios {
 public:
  void Imprimir(const print::report::Relatorio&, const std::string&, int) override { ++impressos; }
  void Visualizar(const print::report::Relatorio&, const std::string&) override { ++impressos; }
  int impressos = 0;
};

int ExecutaComando(const std::string& comando) { return std::system((comando + " >/dev/null 2>&1").c_str()); }

class RegistrosNoPrograma : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    home = fs::path(dir.path().toStdString()) / "home";
    ASSERT_EQ(ExecutaComando(std::string("'") + testsupport::PastaFontes() + "/scripts/demo-home.sh' '" +
                             testsupport::PastaBuild() + "' '" + home.string() + "'"),
              0);
    setenv("MORVELA_HOME", home.c_str(), 1);
    ui::resetTermination();
    print::report::SetSaidaDoPrograma(saida);
    // The tax authority out of reach (a port bound and released): the sale's note goes offline.
    int porta = 0;
    {
      sefaz::ConfiguracaoDuplo c{(home / "pki" / "servidor.pem").string(), (home / "pki" / "servidor-key.pem").string(),
                                 (home / "pki" / "ca.pem").string()};
      c.porta = 0;
      sefaz::SefazDuplo duplo(c);
      duplo.Iniciar();
      porta = duplo.Porta();
      duplo.Parar();
    }
    std::stringstream ini;
    ini << std::ifstream(home / "PdkNFeServicos.ini", std::ios::binary).rdbuf();
    std::ofstream(home / "PdkNFeServicos.ini", std::ios::binary | std::ios::trunc)
        << std::regex_replace(ini.str(), std::regex("127\\.0\\.0\\.1:[0-9]+"), "127.0.0.1:" + std::to_string(porta));
  }
  void TearDown() override {
    print::report::SetSaidaDoPrograma(nullptr);
    unsetenv("MORVELA_HOME");
    ui::resetTermination();
  }
  db::ConnectionParams Params() const {
    db::ConnectionParams p;
    p.location = (home / "PDV.FDB").string();
    return p;
  }
  std::vector<QString> Barras() {
    db::Database banco;
    banco.Connect(Params());
    db::Query q(banco);
    q.SQL.Add("select first 2 CODBARRAS from PRODUTOS where CODBARRAS is not null and CODBARRAS <> ''");
    q.SQL.Add("  and CODIGO between 1 and 3 order by CODIGO");
    q.Open();
    std::vector<QString> r;
    for (; !q.Eof(); q.Next()) r.push_back(QString::fromStdString(q.FieldByName("CODBARRAS").AsString()));
    return r;
  }
  bool AtivaNoBanco(int codigo) {
    db::Database banco;
    banco.Connect(Params());
    db::Query q(banco);
    q.SQL.Add("select ATIVA from ESPECIE where CODIGO = :C");
    q.ParamByName("C").AsInteger(codigo);
    q.Open();
    return !q.Eof() && q.FieldByName("ATIVA").AsString() == "S";
  }

  QTemporaryDir dir;
  fs::path home;
  std::shared_ptr<SaidaContada> saida = std::make_shared<SaidaContada>();
};

// Picks the kind `codigo` on the register's grid, edits it, sets its check box and saves.
void MarcaEspecie(config::TFrm_Especie& f, int codigo, bool ativa) {
  const int linha = LinhaDaEspecie(f.DBGrid1, codigo);
  ASSERT_GE(linha, 0) << codigo;
  f.DBGrid1->setCurrentCell(linha, 1);
  QTest::mouseClick(f.Btn_Editar, Qt::LeftButton);
  if (f.DBCheckBox_Ativa->isChecked() != ativa) f.DBCheckBox_Ativa->click();
  QTest::mouseClick(f.Btn_Gravar, Qt::LeftButton);
}

TEST_F(RegistrosNoPrograma, EspecieDesligadaNoRegistroSaiDaTelaDePagamentoELigadaAparece) {
  // The demo offers cash, cards, store credit, gift voucher, PIX and cashback; not the meal voucher.
  ASSERT_TRUE(AtivaNoBanco(4));
  ASSERT_FALSE(AtivaNoBanco(11));
  const auto codigos = Barras();
  ASSERT_EQ(codigos.size(), 2u);

  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  testsupport::EntraComoCaixa(script);
  script.onModal([](QDialog& f) {
    auto* carga = dynamic_cast<backoffice::TFRM_Carga_tabelas*>(&f);
    ASSERT_TRUE(carga) << f.metaObject()->className();
    if (carga->FormShow()) carga->Gravar_Produtos();
  });
  bool ganchoLigado = false;
  script.onModal([&](QDialog& f) {
    auto* pdv = dynamic_cast<sale::TfrmPDV*>(&f);
    ASSERT_TRUE(pdv) << f.metaObject()->className();
    QTest::keyClick(pdv->EdtCodigo, Qt::Key_F1);
    // [F11], the menu's [F8] and the settings panel's "Tabela Espécie" button.
    QTest::keyClick(pdv->EdtCodigo, Qt::Key_F11);
    testsupport::Escaneia(*pdv, codigos);
    QTest::keyClick(pdv->EdtCodigo, Qt::Key_F4);
    QTest::keyClick(pdv->EdtCodigo, Qt::Key_F9);
  });
  script.onModal([](QDialog& f) {
    auto* menu = dynamic_cast<cash::TfrmMenuFiscal*>(&f);
    ASSERT_TRUE(menu) << f.metaObject()->className();
    QTest::keyClick(menu, Qt::Key_F8);
  });
  testsupport::EntraComo(script, "ADMIN", "ADMIN");  // the supervisor: the operator lacks permission 103
  script.onModal([](QDialog& f) {
    auto* painel = dynamic_cast<config::painel::TfrmPainelConfiguracoes*>(&f);
    ASSERT_TRUE(painel) << f.metaObject()->className();
    painel->Btn_especie->click();
    painel->BtFinaliza->click();
  });
  script.onModal([&](QDialog& f) {
    auto* e = dynamic_cast<config::TFrm_Especie*>(&f);
    ASSERT_TRUE(e) << f.metaObject()->className();
    ganchoLigado = true;  // the panel's hook opened the register
    MarcaEspecie(*e, 4, false);
    MarcaEspecie(*e, 11, true);
    QTest::keyClick(e->DBGrid1, Qt::Key_Escape);
  });
  std::vector<std::string> naTela;
  script.onModal([&](QDialog& f) {
    auto* tela = dynamic_cast<payment::TFrmFormaPagamento_API*>(&f);
    ASSERT_TRUE(tela) << f.metaObject()->className();
    for (const payment::FormaPagamento& forma : tela->Pagamento().Formas()) naTela.push_back(forma.ESPECIE);
    testsupport::DigitaDinheiro(*tela, "100");
    QTest::keyClick(tela->DBG_Forma, Qt::Key_F4);
  });
  script.answerConfirm(true);   // close the register
  script.answerConfirm(false);  // the day's offline notes: not now

  QTemporaryDir locks;
  shell::OpcoesPrograma o;
  o.pastaBase = home;
  o.pastaInstancia = locks.path();
  std::shared_ptr<app::LigacaoEmissao> emissao;
  app::LigaPrograma(o, emissao);
  EXPECT_EQ(shell::ExecutaPrograma(o), 0);

  ASSERT_TRUE(ganchoLigado) << "the program left the panel's hook empty";
  EXPECT_FALSE(AtivaNoBanco(4));
  EXPECT_TRUE(AtivaNoBanco(11));
  auto tem = [&](const char* nome) { return std::find(naTela.begin(), naTela.end(), nome) != naTela.end(); };
  ASSERT_FALSE(naTela.empty()) << script.modalForms().join("|").toStdString();
  EXPECT_FALSE(tem("Cartão Débito"));
  EXPECT_TRUE(tem("Vale Refeição"));
  EXPECT_TRUE(tem("Dinheiro"));
  EXPECT_GE(saida->impressos, 1) << "the paid sale's DANFCe";
  EXPECT_EQ(script.modalForms().filter("TFrm_Especie").size(), 1) << script.modalForms().join("|").toStdString();
}

}  // namespace
