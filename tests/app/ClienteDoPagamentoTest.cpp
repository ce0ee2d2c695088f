// The customer identified with [F12] on the payment screen of a sale that had none, the screen then
// left unpaid ([F1]): the open sale keeps that customer (VENDA_ABERTA) and the sale screen shows it
// as [F3] does. A program killed with SIGKILL right after restores the sale with the customer, and
// paying it hands the customer to the order and to its NFC-e once.
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"
#include "tests/support/BancoDoFilho.h"
#include "tests/support/FormularioComCliente.h"
#include "tests/support/LinhasConsulta.h"
#include "tests/support/RoteiroVenda.h"

#include "app/LigacaoCliente.h"
#include "app/LigacaoConclusao.h"
#include "customers/identificacao/SaldoAReceber.h"
#include "customers/identificacao/TFRM_entracpfcnpj.h"
#include "customers/pesquisa/TfrmLocalizarclientes.h"
#include "db/demo/DemoData.h"
#include "nfce/EmissaoNFCe.h"
#include "payment/model/PagamentoDb.h"
#include "payment/screen/DialogosPagamento.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <filesystem>
#include <fstream>

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace cliente_do_pagamento_test {
namespace {

using namespace morvela;

constexpr testsupport::VariaveisBanco kBancoF12{"MORVELA_F12_DB", "MORVELA_F12_PASSWORD"};
constexpr const char* kF12Pronto = "MORVELA_F12_READY";
constexpr const char* kCpfMaria = "52998224725";
const std::string kCodigoMaria = std::to_string(demo::kClienteMaria);

using FormularioVenda = testsupport::FormularioComCliente;

// The payment screen: [F12] identifies `documento` (and declines the cashback of a register
// customer), then [F1] leaves it unpaid.
// With `linha`, what the sale screen's product line shows while the payment screen is still up.
void IdentificaNoF12ESai(ui::ScriptedDialogs& script, const char* documento, const sale::TfrmPDV* venda = nullptr,
                         QString* linha = nullptr) {
  script.onModal([venda, linha](QDialog& f) {
    auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
    QTest::keyClick(tela.DBG_Forma, Qt::Key_F12);
    if (linha) *linha = venda->edt_produto->text();
    QTest::keyClick(tela.DBG_Forma, Qt::Key_F1);
  });
  script.onModal([documento](QDialog& f) {
    auto* d = dynamic_cast<customers::TFRM_entracpfcnpj*>(&f);
    ASSERT_TRUE(d) << f.metaObject()->className();
    QTest::keyClicks(d->EdtCPFCNPJ, documento);
    QTest::keyClick(d->EdtCPFCNPJ, Qt::Key_Return);
    QTest::keyClick(d->EdtCPFCNPJ, Qt::Key_F5);
  });
  script.onModal([](QDialog& f) {
    auto* c = dynamic_cast<payment::TFrm_CashBack*>(&f);
    ASSERT_TRUE(c) << f.metaObject()->className();
    c->Btn_CancelarClick();
  });
}

// The shop's cashback scheme on: the payment screen's [F12] is enabled.
void LigaCashback(db::Database& banco) {
  banco.ExecuteImmediate("update TBCONFIGURACOES set USA_CASHBACK = 'S'");
  banco.CommitRetaining();
}

std::string Linhas(db::Database& banco, const std::string& sql) { return testsupport::LinhasDaConsulta(banco, sql); }

class ClienteDoPagamento : public ::testing::Test {
 protected:
  ClienteDoPagamento() { ui::resetTermination(); }
  ~ClienteDoPagamento() override { ui::resetTermination(); }
  db::Database& banco() { return demo.db(); }

  shelltest::ShellTestDatabase demo{shelltest::ShellTestDatabase::Content::Demo};
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
};

TEST_F(ClienteDoPagamento, TheCustomerOfF12StaysWithTheOpenSaleAndOnTheSaleScreen) {
  struct Caso {
    const char* documento;
    std::string codigo;
    const char* nome;
    Currency limite;
    bool cashback;
  } casos[] = {
      {kCpfMaria, kCodigoMaria, "MARIA DA SILVA DEMONSTRACAO", Currency::FromUnits(500), true},
      {"11222333000181", "4", "COMERCIO DEMONSTRACAO LTDA", Currency(), false},
  };
  LigaCashback(banco());
  for (const Caso& c : casos) {
    script.clear();
    FormularioVenda v(banco());
    sale::TfrmPDV& form = v.form;
    form.SB_IniciaVendaClick();
    form.Entrada().ProcessaCodigo("1");
    QString linha;
    IdentificaNoF12ESai(script, c.documento, &form, &linha);
    form.ExecutaComando(sale::ComandoVenda::Pagamento);
    // A CPF is confirmed on the product line at once; a CNPJ leaves it as the completion put it.
    EXPECT_EQ(linha.toStdString(), std::string(c.documento).size() == 11 ? "CPF OK" : "FINALIZANDO VENDA");
    ASSERT_TRUE(script.scriptUsed()) << c.documento << " " << script.modalForms().join("|").toStdString();
    EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
    ASSERT_TRUE(form.Venda.Aberta());

    const std::string n = std::to_string(form.Venda.NumeroPedido());
    EXPECT_EQ(Linhas(banco(), "select DOCUMENTO_CLIENTE, COD_CLIENTE from VENDA_ABERTA where NUMERO = " + n),
              std::string(c.documento) + ":" + c.codigo + " ");
    EXPECT_EQ(form.LbNome->text().toStdString(), c.nome);
    EXPECT_EQ(form.LbCod->text().toStdString(), c.codigo);
    EXPECT_EQ(form.EdtCPF->text().toStdString(), c.documento);
    EXPECT_EQ(form.Venda.Valores.Limite_Cliente, c.limite) << c.documento;
    const Currency aReceber = c.limite > Currency() ? customers::SaldoAReceberCliente(banco(), c.codigo) : Currency();
    EXPECT_EQ(form.Venda.Valores.Total_Receber, aReceber) << c.documento;
    EXPECT_EQ(form.Venda.Marcas.Usa_CashBack, c.cashback) << c.documento;
    EXPECT_EQ(form.edt_produto->text().toStdString(), "CAIXA LIVRE");
    EXPECT_TRUE(v.emissao->vendas.empty());
  }
}

// Ctrl+L on the payment screen: the lookup grid over every customer; the one selected becomes the
// sale's with its own document; leaving the grid with "&Sair" changes nothing.
TEST_F(ClienteDoPagamento, CtrlLPicksTheCustomerInTheLookupGrid) {
  for (bool seleciona : {false, true}) {
    SCOPED_TRACE(seleciona ? "selected" : "left");
    script.clear();
    FormularioVenda v(banco());
    sale::TfrmPDV& form = v.form;
    form.SB_IniciaVendaClick();
    form.Entrada().ProcessaCodigo("1");
    script.onModal([](QDialog& f) {
      auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
      QTest::keyClick(tela.DBG_Forma, Qt::Key_L, Qt::ControlModifier);
      QTest::keyClick(tela.DBG_Forma, Qt::Key_F1);
    });
    script.onModal([seleciona](QDialog& f) {
      auto* g = dynamic_cast<customers::TfrmLocalizarclientes*>(&f);
      ASSERT_TRUE(g) << f.metaObject()->className();
      QTest::keyClicks(g->edtProduto, "maria da");
      if (seleciona)
        g->BtnSelecionar->click();
      else
        g->BtnSair->click();
    });
    form.ExecutaComando(sale::ComandoVenda::Pagamento);
    ASSERT_TRUE(script.scriptUsed()) << script.modalForms().join("|").toStdString();
    ASSERT_TRUE(form.Venda.Aberta());
    if (seleciona) {
      EXPECT_EQ(form.LbNome->text().toStdString(), "MARIA DA SILVA DEMONSTRACAO");
      EXPECT_EQ(form.LbCod->text().toStdString(), kCodigoMaria);
      EXPECT_EQ(form.EdtCPF->text().toStdString(), kCpfMaria);
    } else {
      EXPECT_TRUE(form.LbCod->text().isEmpty());
      EXPECT_TRUE(form.EdtCPF->text().isEmpty());
    }
  }
}

// Runs only as the child of ClienteDoPagamento.ARestoredSaleIsPaidWithTheCustomerOfF12: rings two
// items, identifies the customer with [F12], leaves the payment screen unpaid, tells the parent the
// order and what the sale screen shows, and waits to be killed.
TEST(ClienteDoPagamentoFilho, IdentifiesOnF12LeavesUnpaidAndWaitsToBeKilled) {
  db::Database banco;
  if (!testsupport::ConectaAoBancoDoPai(banco, kBancoF12)) GTEST_SKIP() << "the child of ClienteDoPagamento";
  ui::resetTermination();
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  LigaCashback(banco);
  FormularioVenda v(banco);
  v.form.SB_IniciaVendaClick();
  v.form.Entrada().ProcessaCodigo("1");
  v.form.Entrada().ProcessaCodigo("2");
  IdentificaNoF12ESai(script, kCpfMaria);
  v.form.ExecutaComando(sale::ComandoVenda::Pagamento);
  const std::string pronto = std::getenv(kF12Pronto);
  std::ofstream out(pronto + ".tmp");
  out << v.form.Venda.NumeroPedido() << "\n"
      << v.form.LbNome->text().toStdString() << "\n"
      << v.form.LbCod->text().toStdString() << "\n"
      << v.form.EdtCPF->text().toStdString() << "\n";
  out.close();
  std::rename((pronto + ".tmp").c_str(), pronto.c_str());
  for (;;) QThread::msleep(50);  // killed here, with the sale on screen
}

TEST_F(ClienteDoPagamento, ARestoredSaleIsPaidWithTheCustomerOfF12) {
  QTemporaryDir dir;
  const std::string pronto = (dir.path() + "/pronto").toStdString();
  const auto p = demo.params();
  banco().Disconnect();  // the embedded file is the child's while it runs
  const pid_t filho = testsupport::IniciaFilho("ClienteDoPagamentoFilho.*",
                                               testsupport::AmbienteDoBanco(kBancoF12, p, {{kF12Pronto, pronto}}));
  ASSERT_GT(filho, 0);
  const bool saiu = !testsupport::EsperaOFilhoPronto(filho, pronto);
  const bool morto = !saiu && kill(filho, SIGKILL) == 0 && testsupport::MorreuPorSigkill(filho);
  banco().Connect(p);
  ASSERT_FALSE(saiu) << "the child ended before its sale was on screen";
  ASSERT_TRUE(morto);
  std::ifstream in(pronto);
  std::string linha, nome, codigo, documento;
  std::getline(in, linha);
  const int pedido = std::stoi(linha);
  std::getline(in, nome);
  std::getline(in, codigo);
  std::getline(in, documento);
  EXPECT_EQ(nome, "MARIA DA SILVA DEMONSTRACAO");
  EXPECT_EQ(codigo, kCodigoMaria);
  EXPECT_EQ(documento, kCpfMaria);
  const std::string n = std::to_string(pedido);
  EXPECT_EQ(Linhas(banco(), "select DOCUMENTO_CLIENTE, COD_CLIENTE from VENDA_ABERTA where NUMERO = " + n),
            std::string(kCpfMaria) + ":" + kCodigoMaria + " ");

  // The next start restores it with the customer, and it is paid in cash.
  FormularioVenda v(banco());
  sale::TfrmPDV& form = v.form;
  script.answerConfirm(true);
  ASSERT_TRUE(form.RecuperaVendaInterrompida());
  ASSERT_EQ(form.Venda.NumeroPedido(), pedido);
  EXPECT_EQ(form.LbNome->text().toStdString(), "MARIA DA SILVA DEMONSTRACAO");
  EXPECT_EQ(form.LbCod->text().toStdString(), kCodigoMaria);
  EXPECT_EQ(form.EdtCPF->text().toStdString(), kCpfMaria);
  script.onModal([](QDialog& f) {
    auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
    EXPECT_EQ(tela.Pagamento().Cliente.codigo, kCodigoMaria);
    testsupport::DigitaDinheiro(tela, "100");
    QTest::keyClick(tela.DBG_Forma, Qt::Key_F4);
  });
  form.ExecutaComando(sale::ComandoVenda::Pagamento);
  EXPECT_TRUE(script.scriptUsed()) << script.modalForms().join("|").toStdString();
  EXPECT_NE(form.Venda.NumeroPedido(), pedido);  // the next sale is open

  EXPECT_EQ(Linhas(banco(), "select FATURADO, CODCLIENTE from PEDIDOS where NUMERO = " + n), "S:" + kCodigoMaria + " ");
  ASSERT_EQ(v.emissao->vendas.size(), 1u);
  EXPECT_EQ(v.emissao->vendas[0].numeroPedido, pedido);
  EXPECT_EQ(v.emissao->vendas[0].cliente.documento, kCpfMaria);
  EXPECT_EQ(v.emissao->vendas[0].cliente.nome, "MARIA DA SILVA DEMONSTRACAO");
  EXPECT_EQ(Linhas(banco(), "select count(*) from VENDA_ABERTA where NUMERO = " + n), "0 ");
}

}  // namespace
}  // namespace cliente_do_pagamento_test
