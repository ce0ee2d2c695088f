// A whole shop day on the program as the demo home gives it, offscreen and by keys only: every key goes to the
// widget that has the focus in the window on top, so a form that needs the mouse, or leaves the focus where the
// next key is not expected, fails here. Login, opening balance, a sale with a quantity, a cancelled line, a
// discount, the customer's CPF and cash with change; a sale on account; a card sale through the TEF provider's
// double; a quote; a delivery; the authority down (the note goes offline) and back (sent from the reprint screen);
// the quote's note cancelled, said on screen and in both lists; withdrawal and reinforcement; the closing reports,
// the operator closing and [F9]. Then the company's TEF set to "Smart TEF" and the program started again: a sale
// paid through the SmartTEF double. The home is made as `make run` makes it (scripts/demo-home.sh, then
// scripts/demo-cartoes.sh). The database rows and files are checked after the day, and the sale,
// payment, delivery and closing screens are photographed at 1024x768 and 1366x768 and checked for cut texts.
#include "tests/platform/ui/QtTestApplication.h"

#include "app/ProgramaPDV.h"
#include "backoffice/TFRM_Carga_tabelas.h"
#include "cash/TfrmLanc_Caixa.h"
#include "cash/TfrmMenuFiscal.h"
#include "customers/entrega/TFRM_TELE_ENTREGA.h"
#include "customers/identificacao/TFRM_entracpfcnpj.h"
#include "customers/orcamentos/TFRM_Pesquisa_Pedidos.h"
#include "customers/pesquisa/TFRM_PESQUISA_CLIENTE.h"
#include "customers/prazo/TFrm_Venda_Prazo.h"
#include "customers/tabs/TFrm_Pesquisa_Comandas.h"
#include "db/demo/DemoCartoes.h"
#include "dfe-test-support/TestPki.h"
#include "nfce/cancelamento/TfrmLocalizaNFCe.h"
#include "nfce/reprint/form/TFrmReimpressaoCupom.h"
#include "payment/screen/DialogosTEF.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "payment/screen/TFrm_Forma_pagamento_SmarTEF.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/print/report/Renderizador.h"
#include "platform/print/report/SaidaRelatorios.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "printer-double/EscPosDecoder.h"
#include "printer-double/PrinterDouble.h"
#include "sale/DialogosValor.h"
#include "sale/TfrmPDV.h"
#include "sale/comandos/TFrm_Entra_Desconto.h"
#include "sefaz-double/NfeServices.h"
#include "sefaz-double/OtherServices.h"
#include "sefaz-double/SefazDouble.h"
#include "smarttef-double/SmartTEFDouble.h"
#include "tef-double/TefDouble.h"
#include "tests/support/AutoridadeDaCasa.h"
#include "tests/support/Teclado.h"
#include "tests/support/TextosInteiros.h"
#include "tests/support/caminhos/Caminhos.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

using namespace morvela;
namespace fs = std::filesystem;

namespace dia_de_loja_test {
namespace {

std::string LeArquivo(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The files under `pasta` whose name ends with `fim`.
std::vector<fs::path> ArquivosTerminadosEm(const fs::path& pasta, const std::string& fim) {
  std::vector<fs::path> r;
  std::error_code ec;
  for (fs::recursive_directory_iterator i(pasta, ec), e; i != e; i.increment(ec))
    if (i->is_regular_file() && i->path().string().ends_with(fim)) r.push_back(i->path());
  return r;
}

// Every printout of the day, as the program asked for it: previewed (the demo home's settings) or printed.
class SaidaDoDia : public print::report::SaidaRelatorios {
 public:
  struct Pedido {
    std::string titulo, texto;
    bool previa;
  };
  void Imprimir(const print::report::Relatorio& r, const std::string&, int) override {
    pedidos.push_back({r.Titulo(), r.TextoPlano(), false});
  }
  void Visualizar(const print::report::Relatorio& r, const std::string&) override {
    pedidos.push_back({r.Titulo(), r.TextoPlano(), true});
  }
  int Com(const std::string& trecho) const {
    int n = 0;
    for (const auto& p : pedidos)
      if (p.texto.find(trecho) != std::string::npos || p.titulo.find(trecho) != std::string::npos) ++n;
    return n;
  }
  std::vector<Pedido> pedidos;
};

using testsupport::Digita;
using testsupport::NomeDoFoco;
using testsupport::Tecla;

// The supervisor's login, asked for an operation the operator may not do.
void Supervisor(ui::ScriptedDialogs& script) {
  script.onModal([](QDialog& f) {
    ASSERT_EQ(std::string(f.metaObject()->className()), "morvela::shell::TFRM_acesso");
    Digita(f, "ADMIN");
    Tecla(f, Qt::Key_Return);
    Digita(f, "ADMIN");
    Tecla(f, Qt::Key_Return);
  });
}

// On the payment screen: the arrows down (or up) to the cash row, `valor` typed, Enter, [F4].
void PagaEmDinheiro(QDialog& p, const char* valor) {
  auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(p);
  const int dinheiro = tela.Pagamento().LinhaDoTPag(payment::kTPagDinheiro);
  ASSERT_GE(dinheiro, 0);
  for (int i = 0; i < 20 && tela.DBG_Forma->currentRow() != dinheiro; ++i)
    Tecla(p, tela.DBG_Forma->currentRow() < dinheiro ? Qt::Key_Down : Qt::Key_Up);
  ASSERT_EQ(tela.DBG_Forma->currentRow(), dinheiro);
  Digita(p, valor);
  Tecla(p, Qt::Key_Return);
}

class DiaDeLoja : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(raiz.isValid());
    // A fresh demo home, made by the demo's own script in a folder outside the tree.
    home = fs::path(raiz.path().toStdString()) / "loja";
    ASSERT_EQ(std::system(("'" + std::string(testsupport::PastaFontes()) + "/scripts/demo-home.sh' '" +
                           testsupport::PastaBuild() + "' '" + home.string() + "' >/dev/null 2>&1")
                              .c_str()),
              0);
    ASSERT_TRUE(fs::exists(home / "pki" / "ca.pem"));
    // The card road, as `make run` gives it to the home.
    ASSERT_EQ(std::system(("'" + std::string(testsupport::PastaFontes()) + "/scripts/demo-cartoes.sh' '" +
                           testsupport::PastaBuild() + "' '" + home.string() + "' >/dev/null 2>&1")
                              .c_str()),
              0);
    ASSERT_TRUE(fs::is_directory(home / "TEF"));
    fotos = fs::path(raiz.path().toStdString()) / "telas";
    if (const char* destino = std::getenv("MORVELA_TELAS_DIR")) fotos = destino;
    fs::create_directories(fotos);
    setenv("MORVELA_HOME", home.c_str(), 1);
    ui::resetTermination();
    saida = std::make_shared<SaidaDoDia>();
    print::report::SetSaidaDoPrograma(saida);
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
  std::string Sql(const std::string& sql) {
    db::Database banco;
    banco.Connect(Params());
    db::Query q(banco);
    q.SQL.Add(sql);
    q.Open();
    std::string r;
    for (; !q.Eof(); q.Next()) {
      if (!r.empty()) r += "\n";
      for (int i = 0; i < q.FieldCount(); ++i)
        r += (i ? "|" : "") + (q.Fields(i).IsNull() ? std::string("-") : q.Fields(i).AsString());
    }
    return r;
  }

  // The window laid out at the display's size (the full-screen sale form) or at the size it opened with (the
  // test's display is no larger than 1024 x 768), then photographed and checked: nothing it shows is cut, and it
  // lies within the display.
  void Fotografa(QWidget& janela, const std::string& nome, bool telaCheia) {
    const QSize antes = janela.size();
    for (const QSize tela : {QSize(1024, 768), QSize(1366, 768)}) {
      janela.resize(telaCheia ? tela : antes);
      if (QLayout* l = janela.layout()) l->activate();
      QApplication::processEvents();
      const std::string arquivo =
          (fotos / (nome + "-" + std::to_string(tela.width()) + "x" + std::to_string(tela.height()) + ".png")).string();
      EXPECT_TRUE(janela.grab().save(QString::fromStdString(arquivo))) << arquivo;
      auto cortados = testsupport::TextosCortados(janela);
      // A window wider or taller than the display hides what lies beyond its edge (the balance, the change).
      if (janela.width() > tela.width() || janela.height() > tela.height())
        cortados.push_back("the window (" + std::to_string(janela.width()) + "x" + std::to_string(janela.height()) +
                           ")");
      // The sale's item list: every product's description whole in its row (wrapped when it must).
      if (auto* itens = janela.findChild<QTableView*>("DbItens")) {
        for (int r = 0; r < itens->model()->rowCount(); ++r) {
          const QModelIndex i = itens->model()->index(r, 2);
          const QString texto = i.data().toString();
          const QRect celula = itens->visualRect(i).adjusted(4, 0, -4, 0);
          const QRect precisa =
              itens->fontMetrics().boundingRect(QRect(0, 0, celula.width(), 10000), Qt::TextWordWrap, texto);
          if (precisa.width() > celula.width() || precisa.height() > celula.height())
            cortados.push_back("DbItens row " + std::to_string(r) + " \"" + texto.toStdString() + "\"");
        }
      }
      std::string lista;
      for (const auto& c : cortados) lista += "\n  " + c;
      EXPECT_TRUE(cortados.empty()) << nome << " at " << tela.width() << "x" << tela.height() << lista;
      telas.push_back(arquivo);
    }
    janela.resize(antes);
  }

  QTemporaryDir raiz;
  fs::path home, fotos;
  std::shared_ptr<SaidaDoDia> saida;
  std::vector<std::string> telas;
};

TEST_F(DiaDeLoja, UmDiaInteiroPeloTecladoComAsTelasInteiras) {
  // The authority, on loopback, keeping its state in the demo home as the demo's double does.
  testsupport::AutoridadeDaCasa autoridade(home, {.estado = home / "sefaz-double.estado"});
  auto& duplo = autoridade.duplo;
  auto& servicos = autoridade.servicos;
  {
    std::string ini = LeArquivo(home / "PdkNFeServicos.ini");
    ini = std::regex_replace(ini, std::regex("127\\.0\\.0\\.1:[0-9]+"), "127.0.0.1:" + std::to_string(duplo.Porta()));
    std::ofstream(home / "PdkNFeServicos.ini", std::ios::binary | std::ios::trunc) << ini;
  }
  // The card provider's double on the home's exchange folder, as run-demo.sh starts it.
  tefdouble::TefDouble provedor(home / "TEF");
  provedor.Iniciar();
  // The card slips' printer on the port the home keeps, as run-demo.sh starts it.
  printerdouble::PrinterDouble impressora(std::stoi(LeArquivo(home / "printer-double.port")));
  impressora.Iniciar();
  const std::string barras1 = Sql("select CODBARRAS from PRODUTOS where CODIGO = 1");
  const std::string barras2 = Sql("select CODBARRAS from PRODUTOS where CODIGO = 2");
  ASSERT_FALSE(barras1.empty());

  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  // Login as the demo's operator.
  script.onModal([](QDialog& f) {
    Digita(f, "CAIXA");
    Tecla(f, Qt::Key_Return);
    Digita(f, "1234");
    Tecla(f, Qt::Key_Return);
  });
  // The master-data load of the start-up runs by itself once shown, and closes.
  script.onModal([](QDialog& f) {
    ASSERT_TRUE(dynamic_cast<backoffice::TFRM_Carga_tabelas*>(&f)) << f.metaObject()->className();
    EXPECT_TRUE(QTest::qWaitFor([&f] { return !f.isVisible(); }, 60000));
    EXPECT_EQ(f.result(), QDialog::Accepted);
  });

  std::map<std::string, int> pedidos;  // the day's orders by what they were
  QString trocoNaTela, saldoNaTela;
  int reimpressosAntes = 0, reimpressosDepois = 0;
  bool cancelamentoFechou = false;
  QString formaDoCartao, cancelamentoDito, statusNaListaDeCancelamento, motivoNaReimpressao, statusNaReimpressao;
  script.onModal([&](QDialog& f) {
    auto* ppdv = dynamic_cast<sale::TfrmPDV*>(&f);
    ASSERT_TRUE(ppdv) << f.metaObject()->className();
    sale::TfrmPDV& pdv = *ppdv;
    ASSERT_EQ(pdv.LbStatus->text(), QString::fromUtf8("Emissão Online"));

    // -- Opening balance: [F11], [F1], 150,00, the history, [F3].
    script.onModal([&](QDialog& m) {
      ASSERT_TRUE(dynamic_cast<cash::TfrmMenuFiscal*>(&m)) << m.metaObject()->className();
      script.onModal([&](QDialog& l) {
        ASSERT_TRUE(dynamic_cast<cash::TfrmLanc_Caixa*>(&l)) << l.metaObject()->className();
        EXPECT_EQ(NomeDoFoco(l), "Edt_valor");
        Digita(l, "150,00");
        Tecla(l, Qt::Key_Return);
        Digita(l, "TROCO DO DIA");
        Tecla(l, Qt::Key_F3);
      });
      script.answerConfirm(true);
      Tecla(m, Qt::Key_F1);
      Tecla(m, Qt::Key_Escape);
    });
    Tecla(pdv, Qt::Key_F11);

    // -- Sale 1: quantity 3 of product 1, product 2, line 2 cancelled, a 10% discount on line 1, the CPF, cash.
    if (pdv.Venda.NumeroPedido() == 0) Tecla(pdv, Qt::Key_F1);
    pedidos["dinheiro"] = pdv.Venda.NumeroPedido();
    // The discount goes onto the next line rung: 10% as a percentage (the arrows go to "Valor" and back).
    Supervisor(script);
    script.onModal([](QDialog& d) {
      auto* desconto = dynamic_cast<sale::TFrm_Entra_Desconto*>(&d);
      ASSERT_TRUE(desconto) << d.metaObject()->className();
      Tecla(d, Qt::Key_Down);
      EXPECT_EQ(desconto->Rdg_Tipo_Desconto->checkedId(), 1);
      Tecla(d, Qt::Key_Down);
      EXPECT_EQ(desconto->Rdg_Tipo_Desconto->checkedId(), 0);
      Digita(d, "10");
      Tecla(d, Qt::Key_Return);
    });
    Tecla(pdv, Qt::Key_D, Qt::ControlModifier);
    script.onModal([](QDialog& q) {
      ASSERT_TRUE(dynamic_cast<sale::TFRM_entraqtd*>(&q)) << q.metaObject()->className();
      Tecla(q, Qt::Key_A, Qt::ControlModifier);
      Digita(q, "3");
      Tecla(q, Qt::Key_Return);
    });
    Tecla(pdv, Qt::Key_F8);
    Digita(pdv, QString::fromStdString(barras1));
    Tecla(pdv, Qt::Key_Return);
    Digita(pdv, QString::fromStdString(barras2));
    Tecla(pdv, Qt::Key_Return);
    Supervisor(script);
    script.answerInput("2");
    Tecla(pdv, Qt::Key_F6);
    Fotografa(pdv, "venda", true);
    script.onModal([](QDialog& d) {
      ASSERT_TRUE(dynamic_cast<customers::TFRM_entracpfcnpj*>(&d)) << d.metaObject()->className();
      Digita(d, "52998224725");
      Tecla(d, Qt::Key_Return);
      Tecla(d, Qt::Key_F5);
    });
    Tecla(pdv, Qt::Key_F3);
    script.onModal([&](QDialog& p) {
      auto* tela = dynamic_cast<payment::TFrmFormaPagamento_API*>(&p);
      ASSERT_TRUE(tela) << p.metaObject()->className();
      saldoNaTela = tela->Edt_Saldo_Pagar->text();
      // What the cashier reads aloud is large: the balance and the change at least twice the other amounts.
      for (QLineEdit* grande : {tela->Edt_Saldo_Pagar, tela->Edt_troco})
        EXPECT_GE(grande->font().pointSizeF(), 2 * tela->Edt_Total_Produtos->font().pointSizeF())
            << grande->objectName().toStdString();
      EXPECT_EQ(NomeDoFoco(p), "DBG_Forma");
      PagaEmDinheiro(p, "100");
      trocoNaTela = tela->Edt_troco->text();
      Fotografa(p, "pagamento", false);
      Tecla(p, Qt::Key_F4);
    });
    Tecla(pdv, Qt::Key_F4);
    EXPECT_EQ(Sql("select STATUS from PEDIDOS where NUMERO = " + std::to_string(pedidos["dinheiro"])), "ENVIADA");
    EXPECT_EQ(Sql("select upper(DESC_TIPO) || ':' || VALOR from CAIXA where upper(DESC_TIPO) = 'SALDO INICIAL'"),
              "SALDO INICIAL:150.00");

    // -- Sale 2: the quote 1001 through [F12]: Tab to the list, Space ticks it, [F5].
    if (pdv.Venda.NumeroPedido() == pedidos["dinheiro"] || pdv.Venda.NumeroPedido() == 0) Tecla(pdv, Qt::Key_F1);
    pedidos["orcamento"] = pdv.Venda.NumeroPedido();
    script.onModal([](QDialog& o) {
      auto* tela = dynamic_cast<customers::orcamentos::TFRM_Pesquisa_Pedidos*>(&o);
      ASSERT_TRUE(tela) << o.metaObject()->className();
      Tecla(o, Qt::Key_Tab);
      EXPECT_EQ(NomeDoFoco(o), "DBGrid_Orcamentos");
      Tecla(o, Qt::Key_Space);
      EXPECT_EQ(tela->Modelo().Contador(), 1);
      Tecla(o, Qt::Key_F5);
    });
    Tecla(pdv, Qt::Key_F12);
    script.onModal([](QDialog& p) {
      PagaEmDinheiro(p, "100");
      Tecla(p, Qt::Key_F4);
    });
    Tecla(pdv, Qt::Key_F4);

    // -- Sale 3: delivered to MARIA: Alt+T, [F2] "Novo", [F3] her search by CPF, Enter to the payment kind, Down
    // picks one, Enter through the region to the cash she hands over, [F5] "Gravar", Esc.
    if (pdv.Venda.NumeroPedido() == pedidos["orcamento"] || pdv.Venda.NumeroPedido() == 0) Tecla(pdv, Qt::Key_F1);
    pedidos["entrega"] = pdv.Venda.NumeroPedido();
    Digita(pdv, QString::fromStdString(barras1));
    Tecla(pdv, Qt::Key_Return);
    bool entregaVista = false;
    script.onModal([&](QDialog& t) {
      entregaVista = true;
      auto* tela = dynamic_cast<customers::entrega::TFRM_TELE_ENTREGA*>(&t);
      ASSERT_TRUE(tela) << t.metaObject()->className();
      Tecla(t, Qt::Key_F2);
      EXPECT_EQ(NomeDoFoco(t), "Edt_Cliente");
      script.onModal([](QDialog& c) {
        ASSERT_TRUE(dynamic_cast<customers::TFRM_PESQUISA_CLIENTE*>(&c)) << c.metaObject()->className();
        Digita(c, "52998224725");
        Tecla(c, Qt::Key_Return);
        Tecla(c, Qt::Key_F5);
      });
      Tecla(t, Qt::Key_F3);
      EXPECT_EQ(NomeDoFoco(t), "RxDB_Especie");
      Tecla(t, Qt::Key_Down);
      Tecla(t, Qt::Key_Return);
      EXPECT_EQ(NomeDoFoco(t), "RxDB_Regiao");
      Tecla(t, Qt::Key_Return);
      EXPECT_EQ(NomeDoFoco(t), "Edt_valor_dinheiro");
      Digita(t, "100");
      Tecla(t, Qt::Key_Return);
      Fotografa(t, "entrega", false);
      Tecla(t, Qt::Key_F5);
      EXPECT_FALSE(tela->Edt_cod_tele->text().isEmpty()) << script.messages().join("|").toStdString();
      Tecla(t, Qt::Key_Escape);
    });
    EXPECT_EQ(NomeDoFoco(pdv), "EdtCodigo");
    Tecla(pdv, Qt::Key_T, Qt::AltModifier);
    // The Alt letter presses its button the way a click looks: the form opens a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return entregaVista; }, 30000));
    script.onModal([](QDialog& p) {
      PagaEmDinheiro(p, "100");
      Tecla(p, Qt::Key_F4);
    });
    Tecla(pdv, Qt::Key_F4);

    // -- Sale on account for MARIA: the on-account row by the arrows, Enter takes the balance, [F3] "Crediário"
    // asks who she is (her CPF), [F8] makes the instalment, [F11] ends it.
    if (pdv.Venda.NumeroPedido() == pedidos["entrega"] || pdv.Venda.NumeroPedido() == 0) Tecla(pdv, Qt::Key_F1);
    pedidos["prazo"] = pdv.Venda.NumeroPedido();
    Digita(pdv, QString::fromStdString(barras2));
    Tecla(pdv, Qt::Key_Return);
    script.onModal([&](QDialog& p) {
      auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(p);
      const int prazo = tela.Pagamento().LinhaDoTPag(payment::kTPagCrediario);
      ASSERT_GE(prazo, 0);
      for (int i = 0; i < 20 && tela.DBG_Forma->currentRow() != prazo; ++i)
        Tecla(p, tela.DBG_Forma->currentRow() < prazo ? Qt::Key_Down : Qt::Key_Up);
      Tecla(p, Qt::Key_Return);
      script.onModal([](QDialog& f) {
        ASSERT_TRUE(dynamic_cast<customers::prazo::TFrm_Venda_Prazo*>(&f)) << f.metaObject()->className();
        QCoreApplication::processEvents();
        Tecla(f, Qt::Key_F8);
        Tecla(f, Qt::Key_F11);
      });
      script.onModal([](QDialog& d) {
        ASSERT_TRUE(dynamic_cast<customers::TFRM_entracpfcnpj*>(&d)) << d.metaObject()->className();
        Digita(d, "52998224725");
        Tecla(d, Qt::Key_Return);
        Tecla(d, Qt::Key_F5);
      });
      Tecla(p, Qt::Key_F3);
    });
    Tecla(pdv, Qt::Key_F4);

    // -- A card sale: product 1, [F4], "F2 - TEF" for the whole balance on the provider's double, which approves;
    // the sale ends by itself.
    if (pdv.Venda.NumeroPedido() == pedidos["prazo"] || pdv.Venda.NumeroPedido() == 0) Tecla(pdv, Qt::Key_F1);
    pedidos["cartao"] = pdv.Venda.NumeroPedido();
    Digita(pdv, QString::fromStdString(barras1));
    Tecla(pdv, Qt::Key_Return);
    script.onModal([&](QDialog& p) {
      auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(p);
      EXPECT_TRUE(tela.BotaoDe(payment::Botao::F2)->isEnabled()) << "\"[F2] - TEF\" is off on the demo home";
      // The payment inclusion: the kind it offers first (credit card) and the balance it proposes, [F4].
      script.onModal([&](QDialog& d) {
        auto* inclui = dynamic_cast<payment::TFormIncluirPagamento_API*>(&d);
        ASSERT_TRUE(inclui) << d.metaObject()->className();
        EXPECT_EQ(NomeDoFoco(d), "cbFormaPagamento");
        formaDoCartao = inclui->cbFormaPagamento->currentText();
        Tecla(d, Qt::Key_F4);
      });
      Tecla(p, Qt::Key_F2);
    });
    Tecla(pdv, Qt::Key_F4);

    // -- Sale 4: table 12's portion: Alt+M, Tab to the tables, Down to 12, Tab to its items, Down to the portion,
    // Space marks it, [F4] brings it into the sale; paid in cash.
    if (pdv.Venda.NumeroPedido() == pedidos["cartao"] || pdv.Venda.NumeroPedido() == 0) Tecla(pdv, Qt::Key_F1);
    pedidos["mesa"] = pdv.Venda.NumeroPedido();
    bool mesasVistas = false;
    QString selecaoMesa;
    script.onModal([&](QDialog& t) {
      mesasVistas = true;
      auto* tela = dynamic_cast<customers::tabs::TFrm_Pesquisa_Comandas*>(&t);
      ASSERT_TRUE(tela) << t.metaObject()->className();
      Fotografa(t, "mesas", false);
      EXPECT_EQ(NomeDoFoco(t), "Edt_pesquisa");
      Tecla(t, Qt::Key_Tab);
      EXPECT_EQ(NomeDoFoco(t), "DBGrid_Mesas");
      for (int i = 0; i < 5 && tela->Edt_Mesa->text() != "12"; ++i) Tecla(t, Qt::Key_Down);
      ASSERT_EQ(tela->Edt_Mesa->text(), "12");
      Tecla(t, Qt::Key_Tab);
      EXPECT_EQ(NomeDoFoco(t), "DBGrid_Itens_Mesas");
      const int porcao = tela->DBGrid_Itens_Mesas->rowCount() - 1;
      for (int i = 0; i < 10 && tela->DBGrid_Itens_Mesas->currentRow() < porcao; ++i) Tecla(t, Qt::Key_Down);
      Tecla(t, Qt::Key_Space);
      selecaoMesa = tela->Lbl_SubTotal_Selecao->text();
      Tecla(t, Qt::Key_F4);
    });
    Tecla(pdv, Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return mesasVistas; }, 30000));
    EXPECT_GT(pdv.QuantidadeItens(), 0) << selecaoMesa.toStdString();
    script.onModal([&](QDialog& p) {
      PagaEmDinheiro(p, "100");
      Fotografa(p, "pagamento-mesa", false);
      Tecla(p, Qt::Key_F4);
    });
    Tecla(pdv, Qt::Key_F4);

    // -- Sale 4 with the authority down: the note goes offline.
    duplo.DefinirFalha(sefaz::Falha::RecusarConexao);
    if (pdv.Venda.NumeroPedido() == pedidos["mesa"] || pdv.Venda.NumeroPedido() == 0) Tecla(pdv, Qt::Key_F1);
    pedidos["offline"] = pdv.Venda.NumeroPedido();
    Digita(pdv, QString::fromStdString(barras2));
    Tecla(pdv, Qt::Key_Return);
    script.onModal([](QDialog& p) {
      PagaEmDinheiro(p, "50");
      Tecla(p, Qt::Key_F4);
    });
    Tecla(pdv, Qt::Key_F4);
    EXPECT_EQ(pdv.LbStatus->text(), QString::fromUtf8("Emissão Offline"));
    EXPECT_EQ(
        Sql("select STATUS || ':' || CONTINGENCIA from PEDIDOS where NUMERO = " + std::to_string(pedidos["offline"])),
        "OFFLINE:S");
    EXPECT_EQ(Sql("select FATURADO from ORCAMENTO where ID_ORCAMENTO = 1001"), "S");
    EXPECT_EQ(Sql("select count(*) from TELE_ENTREGA where PED_CODIGO = " + std::to_string(pedidos["entrega"])), "1");

    // -- The authority back: [F11], [F7] the reprint screen: [F5] sends the offline note; the arrows highlight the
    // first sale and [F11] reprints it. Then [F9] "Cancelar Vendas" (the supervisor's): the quote's sale by its
    // code, Enter, [F11], the reason, [F2]; Esc closes the form.
    duplo.DefinirFalha(sefaz::Falha::Nenhuma);
    script.onModal([&](QDialog& m) {
      script.onModal([&](QDialog& r) {
        auto* tela = dynamic_cast<nfce::reprint::TFrmReimpressaoCupom*>(&r);
        ASSERT_TRUE(tela) << r.metaObject()->className();
        script.answerConfirm(true);
        Tecla(r, Qt::Key_F5);
        QTableWidget* grade = tela->DBGrid1;
        int alvo = -1;
        for (int i = 0; i < grade->rowCount(); ++i)
          if (grade->item(i, 0)->text().toInt() == pedidos["dinheiro"]) alvo = i;
        ASSERT_GE(alvo, 0);
        for (int i = 0; i < 30 && grade->currentRow() != alvo; ++i)
          Tecla(r, grade->currentRow() < alvo ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(grade->currentRow(), alvo);
        reimpressosAntes = static_cast<int>(saida->pedidos.size());
        Tecla(r, Qt::Key_F11);
        reimpressosDepois = static_cast<int>(saida->pedidos.size());
        Tecla(r, Qt::Key_Escape);
      });
      Tecla(m, Qt::Key_F7);
      EXPECT_EQ(Sql("select STATUS from PEDIDOS where NUMERO = " + std::to_string(pedidos["offline"])), "ENVIADA");
      Supervisor(script);
      script.onModal([&](QDialog& l) {
        auto* tela = dynamic_cast<nfce::cancelamento::TfrmLocalizaNFCe*>(&l);
        ASSERT_TRUE(tela) << l.metaObject()->className();
        EXPECT_EQ(NomeDoFoco(l), "EdtCupom");
        Digita(l, QString::number(pedidos["orcamento"]));
        Tecla(l, Qt::Key_Return);
        Tecla(l, Qt::Key_F11);
        EXPECT_EQ(NomeDoFoco(l), "MemEve");
        Digita(l, "Cliente desistiu da compra");
        Fotografa(l, "cancelamento", false);
        script.answerConfirm(true);
        const int antes = static_cast<int>(script.messages().size());
        Tecla(l, Qt::Key_F2);
        cancelamentoDito = script.messages().mid(antes).filter("cancelada no SEFAZ").join("|");
        // The list, reloaded, reads the sale cancelled.
        for (int i = 0; i < tela->DBGrid1->rowCount(); ++i)
          if (tela->DBGrid1->item(i, 0)->text().toInt() == pedidos["orcamento"])
            statusNaListaDeCancelamento = tela->DBGrid1->item(i, 5)->text();
        Tecla(l, Qt::Key_Escape);
        Tecla(l, Qt::Key_Escape);
        cancelamentoFechou = !l.isVisible() || l.result() != 0;
      });
      Tecla(m, Qt::Key_F9);
      // The reprint screen again: the cancelled sale's "Motivo" is its cancellation.
      script.onModal([&](QDialog& r) {
        auto* tela = dynamic_cast<nfce::reprint::TFrmReimpressaoCupom*>(&r);
        ASSERT_TRUE(tela) << r.metaObject()->className();
        QTableWidget* grade = tela->DBGrid1;
        for (int i = 0; i < grade->rowCount(); ++i)
          if (grade->item(i, 0)->text().toInt() == pedidos["orcamento"]) {
            motivoNaReimpressao = grade->item(i, 8)->text();
            statusNaReimpressao = grade->item(i, 6)->text();
          }
        Tecla(r, Qt::Key_Escape);
      });
      Tecla(m, Qt::Key_F7);
      Tecla(m, Qt::Key_Escape);
    });
    Tecla(pdv, Qt::Key_F11);

    // -- Withdrawal [F2] and reinforcement [F5], then the closing panel: [F6], Space on its first report, [F6],
    // Up to the other report, Space; [F6], Enter to the operator closing, Space.
    script.onModal([&](QDialog& m) {
      for (const int tecla : {Qt::Key_F2, Qt::Key_F5}) {
        script.onModal([tecla](QDialog& l) {
          Digita(l, tecla == Qt::Key_F2 ? "40,00" : "25,00");
          Tecla(l, Qt::Key_Return);
          Digita(l, tecla == Qt::Key_F2 ? "SANGRIA" : "REFORCO");
          Tecla(l, Qt::Key_F3);
        });
        script.answerConfirm(true);
        Tecla(m, tecla);
      }
      // The closing panel's buttons are pressed with Space (Enter moves the focus, as on the whole menu).
      Tecla(m, Qt::Key_F6);
      Fotografa(m, "fechamento", false);
      Supervisor(script);
      Tecla(m, Qt::Key_Space);
      Tecla(m, Qt::Key_F6);
      Tecla(m, Qt::Key_Up);
      Supervisor(script);
      Tecla(m, Qt::Key_Space);
      // The operator closing: [F6], Enter down to "Fecha Operador Conveniência", Space, confirmed.
      Tecla(m, Qt::Key_F6);
      Tecla(m, Qt::Key_Return);
      Supervisor(script);
      script.answerConfirm(true);
      Tecla(m, Qt::Key_Space);
      Tecla(m, Qt::Key_Escape);
      Tecla(m, Qt::Key_Escape);
    });
    Tecla(pdv, Qt::Key_F11);

    // The operator closing left the sale screen saying so.
    EXPECT_EQ(pdv.edt_produto->text(), "OPERADOR FECHADO");

    // -- [F9]: the register closes.
    script.answerConfirm(true);
    script.answerConfirm(false);
    Tecla(pdv, Qt::Key_F9);
  });

  QTemporaryDir locks;
  shell::OpcoesPrograma o;
  o.pastaBase = home;
  app::ProgramaLigado programa;
  app::LigaPrograma(o, programa);
  EXPECT_EQ(shell::ExecutaPrograma(o), 0);
  provedor.Parar();
  const QStringList mensagens = script.messages();
  const std::string todas =
      mensagens.join("\n").toStdString() + "\nforms: " + script.modalForms().join(" ").toStdString();

  // The opening balance, the withdrawal and the reinforcement, each with its receipt on screen.
  EXPECT_EQ(Sql("select upper(DESC_TIPO) || ':' || TIPO || ':' || VALOR from CAIXA where upper(DESC_TIPO) in "
                "('SALDO INICIAL', 'SANGRIA', 'SUPRIMENTO') order by CODIGO"),
            "SALDO INICIAL:C:150.00\nSANGRIA:D:40.00\nSUPRIMENTO:C:25.00")
      << todas;
  // Sale 1: three of product 1 at a tenth off, product 2 cancelled, the CPF, authorised, the change shown.
  const std::string n1 = std::to_string(pedidos["dinheiro"]);
  EXPECT_EQ(Sql("select STATUS || ':' || coalesce(CPF_CNPJ, '') from PEDIDOS where NUMERO = " + n1),
            "ENVIADA:52998224725")
      << todas;
  // One line left, three of product 1 (3,00 each) at 10% off: 8,10.
  EXPECT_EQ(Sql("select CODPRODUTO || ':' || cast(QUANTIDADE as numeric(9,3)) from ITENS where NROPED = " + n1),
            "1:3.000");
  EXPECT_EQ(Sql("select VL_TOTAL from PEDIDOS where NUMERO = " + n1), "8.10") << todas;
  EXPECT_EQ(saldoNaTela, "8,10");
  EXPECT_EQ(trocoNaTela, "91,90");
  EXPECT_FALSE(trocoNaTela.isEmpty());
  // Sale 2: the quote rung by this order; cancelled later, the quote is free again.
  EXPECT_EQ(Sql("select NUM_ORC from PEDIDOS where NUMERO = " + std::to_string(pedidos["orcamento"])), "1001");
  EXPECT_NE(Sql("select coalesce(FATURADO, 'N') from ORCAMENTO where ID_ORCAMENTO = 1001"), "S");
  // Sale 3: one delivery for MARIA on the order.
  EXPECT_EQ(Sql("select count(*) from TELE_ENTREGA where PED_CODIGO = " + std::to_string(pedidos["entrega"])), "1");
  // Sale 4: the table's portion, and the table keeps the rest.
  EXPECT_EQ(Sql("select STATUS from PEDIDOS where NUMERO = " + std::to_string(pedidos["mesa"])), "ENVIADA");
  // Sale 5: offline.
  EXPECT_EQ(Sql("select CONTINGENCIA from PEDIDOS where NUMERO = " + std::to_string(pedidos["offline"])), "S");
  // The files: the first sale's authorised note, valid against the authority's procNFe schema; the offline note
  // kept in the month's contingency folder, then authorised once sent.
  {
    const std::string schemas = std::string(testsupport::PastaSchemas()) + "/PL_010_V1.30";
    const std::string chave = Sql("select CHAVEACESSO from PEDIDOS where NUMERO = " + n1);
    const auto autorizada = ArquivosTerminadosEm(home / "NFe" / "NFCe", chave + "-nfe.xml");
    ASSERT_EQ(autorizada.size(), 1u) << chave;
    EXPECT_EQ(std::system(("xmllint --noout --schema '" + schemas + "/procNFe_v4.00.xsd' '" + autorizada[0].string() +
                           "' >/dev/null 2>&1")
                              .c_str()),
              0);
    std::string offline = Sql("select CHAVEACESSO from PEDIDOS where NUMERO = " + std::to_string(pedidos["offline"]));
    if (offline.rfind("NFe", 0) == 0) offline = offline.substr(3);
    const auto enviada = ArquivosTerminadosEm(home / "NFe" / "NFCe", offline + "-nfe.xml");
    ASSERT_FALSE(enviada.empty()) << offline;
    bool emContingencia = false, autorizada9 = false;
    for (const auto& f : enviada) {
      const std::string xml = LeArquivo(f);
      emContingencia = emContingencia || xml.find("<tpEmis>9</tpEmis>") != std::string::npos;
      autorizada9 = autorizada9 || xml.find("<nProt>") != std::string::npos;
    }
    EXPECT_TRUE(emContingencia) << "the offline note is not a contingency note";
    EXPECT_TRUE(autorizada9) << "the offline note's file has no authorisation after it was sent";
  }
  // The sale on account: one open title of MARIA for the whole order.
  EXPECT_EQ(Sql("select count(*) || ':' || min(CODCLIENTE) || ':' || min(STATUS_PAG) from TITULOS where NROPED = " +
                std::to_string(pedidos["prazo"])),
            "1:6:0")
      << todas;
  // The offline note sent once the authority was back; the first sale reprinted; the quote's sale cancelled.
  EXPECT_EQ(Sql("select STATUS from PEDIDOS where NUMERO = " + std::to_string(pedidos["offline"])), "ENVIADA") << todas;
  EXPECT_GT(reimpressosDepois, reimpressosAntes) << "[F11] on the highlighted row reprinted nothing\n" << todas;
  EXPECT_EQ(Sql("select STATUS from PEDIDOS where NUMERO = " + std::to_string(pedidos["orcamento"])), "CANCELADA")
      << todas;
  EXPECT_TRUE(cancelamentoFechou) << "Esc did not close the NFC-e cancellation";
  // The cancellation said on screen, with its protocol, and read in both lists.
  const std::string protocoloCanc =
      Sql("select PROTOCOLO_CANC from PEDIDOS where NUMERO = " + std::to_string(pedidos["orcamento"]));
  EXPECT_FALSE(protocoloCanc.empty());
  EXPECT_TRUE(cancelamentoDito.endsWith(QString::fromStdString("Protocolo " + protocoloCanc)))
      << cancelamentoDito.toStdString() << "\n"
      << todas;
  EXPECT_EQ(statusNaListaDeCancelamento, "CANCELADA");
  EXPECT_EQ(statusNaReimpressao, "CANCELADA");
  EXPECT_EQ(motivoNaReimpressao.toStdString(), "Cancelamento de NF-e homologado - Protocolo " + protocoloCanc);
  // The event kept beside the note, in the month folder the accountant's archive takes.
  {
    const std::string chave =
        Sql("select CHAVEACESSO from PEDIDOS where NUMERO = " + std::to_string(pedidos["orcamento"]));
    const auto notas = ArquivosTerminadosEm(home / "NFe" / "NFCe", chave + "-nfe.xml");
    ASSERT_EQ(notas.size(), 1u) << chave;
    EXPECT_TRUE(fs::exists(notas[0].parent_path() / ("110111" + chave + "01-procEventoNFe.xml")))
        << notas[0].parent_path();
  }
  // The card sale: the one card the provider approved is confirmed, charged the sale's total, and is the sale's
  // card row with its NSU; its note authorised.
  {
    const auto t = provedor.Transacoes();
    ASSERT_EQ(t.size(), 1u) << formaDoCartao.toStdString() << "\n" << todas;
    EXPECT_EQ(t[0].estado, tefdouble::TefDouble::Estado::Confirmada);
    // Its slip printed on the home's receipt printer.
    std::string slips;
    for (const auto& job : impressora.Trabalhos()) slips += printerdouble::DecodificarEscPos(job);
    EXPECT_NE(slips.find("NSU " + t[0].nsu), std::string::npos) << slips;
    const std::string n = std::to_string(pedidos["cartao"]);
    EXPECT_EQ(Sql("select STATUS || ':' || cast(VL_TOTAL * 100 as integer) from PEDIDOS where NUMERO = " + n),
              "ENVIADA:" + std::to_string(t[0].centavos));
    EXPECT_EQ(Sql("select count(*) from CAIXA where COD_PEDIDO = " + n + " and NUM_NSU = '" + t[0].nsu +
                  "' and COD_FORMA_PAG = 3"),
              "1");
  }
  EXPECT_EQ(servicos.Eventos().Registrados(
                Sql("select CHAVEACESSO from PEDIDOS where NUMERO = " + std::to_string(pedidos["orcamento"]))),
            std::vector<std::string>{"110111|1"});
  // The authority's state kept in the demo home: a double started on it knows the day's notes and the cancellation.
  {
    sefaz::ServicosNFe depois(std::string(testsupport::PastaSchemas()) + "/PL_010_V1.30",
                              (home / "pki" / "ca.pem").string());
    depois.DefinirArquivoEstado(home / "sefaz-double.estado");
    EXPECT_EQ(depois.Autorizadas(), servicos.Autorizadas());
    EXPECT_EQ(depois.Eventos().Registrados(
                  Sql("select CHAVEACESSO from PEDIDOS where NUMERO = " + std::to_string(pedidos["orcamento"]))),
              std::vector<std::string>{"110111|1"});
  }
  // The operator closing closed the day's cash rows of this terminal.
  EXPECT_EQ(Sql("select count(*) from CAIXA where CTRL_FECHA = 'A'"), "0") << todas;
  // Every report and slip of the day shown on screen (the demo home needs no printer): the cash-entry receipts, both
  // copies of the delivery note and of the debt confirmation, the reprinted note and both closing reports.
  for (const char* trecho : {"TROCO DO DIA", "SANGRIA", "REFORCO", "Tele Entrega - Via Cliente",
                             "Tele Entrega - Via Empresa", "Assumo que devo", "Relatório de Caixa Especial"})
    EXPECT_GE(saida->Com(trecho), 1) << trecho;
  EXPECT_GE(saida->Com("Relatório de Caixa"), 2);
  EXPECT_TRUE(mensagens.filter(QRegularExpression("^Erro")).isEmpty()) << todas;
  for (const auto& p : saida->pedidos) EXPECT_TRUE(p.previa) << p.titulo << " was sent to a printer";

  // -- The company's TEF set to "Smart TEF" (TBCONFIGURACOES.TIPO_TEF 3, as the company form stores it) and the
  // program started again on the same home: the SmartTEF double as run-demo.sh starts it (its certificate made in
  // HOME/smarttef, the demo's credentials, its address in Config.ini [SMARTTEF] URL); one sale, [F4], "F2 - TEF",
  // the balance sent to the SmartPOS and approved.
  const testpki::PkiTeste pkiSmart = testpki::GerarPki((home / "smarttef").string());
  smarttefdouble::ConfiguracaoDuplo cs;
  cs.certificadoServidor = pkiSmart.servidorPem;
  cs.chaveServidor = pkiSmart.servidorChave;
  cs.credenciais = {demo::kSmartTefIntegrador, demo::kSmartTefJwtIntegrador, demo::kSmartTefCnpjIntegrador,
                    demo::kSmartTefLoja,       demo::kSmartTefCnpjLoja,      ""};
  smarttefdouble::SmartTEFDuplo smart(cs);
  smart.Iniciar();
  {
    ini::TIniFile config(home / "Config.ini");
    EXPECT_EQ(config.ReadString("SMARTTEF", "ARQUIVO_CA", ""), pkiSmart.caPem);
    // The home names the port kept for the double, chosen as the authority's is; the double of this test listens
    // on a port of its own, so the home's port being taken meanwhile by another program cannot fail the day.
    const std::string portaDaCasa = LeArquivo(home / "smarttef-double.port");
    EXPECT_EQ(config.ReadString("SMARTTEF", "URL", "") + "\n", "https://127.0.0.1:" + portaDaCasa);
    config.WriteString("SMARTTEF", "URL", smart.Url());
    config.UpdateFile();
  }
  {
    db::Database banco;
    banco.Connect(Params());
    db::Query q(banco);
    q.SQL.Add("update TBCONFIGURACOES set TIPO_TEF = 3");
    q.ExecSQL();
    banco.Commit();
  }
  ui::ScriptedDialogs script2;
  ui::ScopedDialogs scope2{script2};
  script2.onModal([](QDialog& f) {
    Digita(f, "CAIXA");
    Tecla(f, Qt::Key_Return);
    Digita(f, "1234");
    Tecla(f, Qt::Key_Return);
  });
  script2.onModal([](QDialog& f) {
    ASSERT_TRUE(dynamic_cast<backoffice::TFRM_Carga_tabelas*>(&f)) << f.metaObject()->className();
    EXPECT_TRUE(QTest::qWaitFor([&f] { return !f.isVisible(); }, 60000));
  });
  int pedidoSmart = 0;
  bool smartAprovado = false;
  script2.onModal([&](QDialog& f) {
    auto* ppdv = dynamic_cast<sale::TfrmPDV*>(&f);
    ASSERT_TRUE(ppdv) << f.metaObject()->className();
    sale::TfrmPDV& pdv = *ppdv;
    if (pdv.Venda.NumeroPedido() == 0) Tecla(pdv, Qt::Key_F1);
    pedidoSmart = pdv.Venda.NumeroPedido();
    Digita(pdv, QString::fromStdString(barras2));
    Tecla(pdv, Qt::Key_Return);
    script2.onModal([&](QDialog& p) {
      auto* tela = dynamic_cast<payment::TFrmFormaPagamento_API*>(&p);
      ASSERT_TRUE(tela) << p.metaObject()->className();
      script2.onModal([&](QDialog& d) {
        auto* smartTela = dynamic_cast<payment::TFrm_Forma_pagamento_SmarTEF*>(&d);
        ASSERT_TRUE(smartTela) << d.metaObject()->className();
        Tecla(d, Qt::Key_Return);  // the balance, as the screen offers it
        Tecla(d, Qt::Key_F4);      // sent to the SmartPOS
        smartAprovado = QTest::qWaitFor([&d] { return d.result() == QDialog::Accepted || !d.isVisible(); }, 30000);
      });
      Tecla(p, Qt::Key_F2);
      if (p.isVisible()) Tecla(p, Qt::Key_F4);
    });
    Tecla(pdv, Qt::Key_F4);
    script2.answerConfirm(true);
    script2.answerConfirm(false);
    Tecla(pdv, Qt::Key_F9);
  });
  ui::resetTermination();  // the first life ended the program
  {
    shell::OpcoesPrograma o2;
    o2.pastaBase = home;
    app::ProgramaLigado programa2;
    app::LigaPrograma(o2, programa2);
    EXPECT_EQ(shell::ExecutaPrograma(o2), 0);
  }
  smart.Parar();
  duplo.Parar();
  const std::string todas2 =
      script2.messages().join("\n").toStdString() + "\nforms: " + script2.modalForms().join(" ").toStdString();
  EXPECT_TRUE(smartAprovado) << todas2;
  ASSERT_GT(pedidoSmart, 0) << todas2;
  // What the SmartTEF service holds charged is the sale's total, and the sale's TEF row holds its order.
  {
    long long cobrado = 0;
    int concluidas = 0;
    std::string ordem;
    for (const auto& ordemSmart : smart.Ordens())
      if (ordemSmart.status == "CNC") {
        cobrado += std::llround(ordemSmart.valor * 100);
        ordem = ordemSmart.id;
        ++concluidas;
      }
    EXPECT_EQ(concluidas, 1) << todas2;
    const std::string n = std::to_string(pedidoSmart);
    EXPECT_EQ(Sql("select STATUS || ':' || cast(VL_TOTAL * 100 as integer) from PEDIDOS where NUMERO = " + n),
              "ENVIADA:" + std::to_string(cobrado))
        << todas2;
    EXPECT_EQ(Sql("select count(*) from TEF where NUM_PED = " + n + " and PAYMENT_IDENTIFIER = '" + ordem + "'"), "1")
        << todas2;
  }
  EXPECT_TRUE(script2.messages().filter(QRegularExpression("^Erro")).isEmpty()) << todas2;

  // Where the photographs are (MORVELA_TELAS_DIR keeps them after the run).
  std::cout << "screens:";
  for (const auto& t : telas) std::cout << " " << t;
  std::cout << "\n";
}

}  // namespace
}  // namespace dia_de_loja_test
