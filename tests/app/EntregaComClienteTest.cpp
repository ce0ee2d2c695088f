// A delivery recorded for a receiver typed by hand, then a customer identified with the payment
// screen's [F12] (MARIA by her CPF typed with its punctuation, or a CPF nobody has): the sale takes
// that customer's document, code and credit (the sale screen names the customer), but its receiver
// and address stay the delivery's, for the sale, the NFC-e and the delivery row, whether the sale
// is paid there or left unpaid ([F1]); and the same for the sale screen's [F3].
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"
#include "tests/support/FormularioComCliente.h"
#include "tests/support/LinhasConsulta.h"
#include "tests/support/RoteiroVenda.h"

#include "app/LigacaoCliente.h"
#include "app/LigacaoConclusao.h"
#include "app/LigacaoEntrega.h"
#include "customers/entrega/TFRM_TELE_ENTREGA.h"
#include "customers/identificacao/TFRM_entracpfcnpj.h"
#include "db/demo/DemoData.h"
#include "nfce/EmissaoNFCe.h"
#include "payment/screen/DialogosPagamento.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace entrega_com_cliente_test {
namespace {

using namespace morvela;

constexpr const char* kRecebedor = "JOSE RECEBEDOR";
constexpr const char* kRua = "AVENIDA DA ENTREGA";

// The sale form with the completion, the customer identification and the delivery wired as the
// program wires them.
struct FormularioVenda : testsupport::FormularioComCliente {
  explicit FormularioVenda(db::Database& banco) : FormularioComCliente(banco) {
    app::LigaTeleEntrega(form, banco, *conclusao, nullptr);
  }
};

// The delivery form: "Novo", a receiver nobody registered with a CPF, street, number and district,
// the first payment kind, "Gravar" and "Sair - Esc".
void RegistraEntregaDigitada(ui::ScriptedDialogs& script) {
  script.onModal([](QDialog& f) {
    auto& tela = dynamic_cast<customers::entrega::TFRM_TELE_ENTREGA&>(f);
    tela.Btn_Novo->click();
    QTest::keyClicks(tela.Edt_Cliente, kRecebedor);
    QTest::keyClicks(tela.Edt_CPF_CNPJ, "39053344705");
    QTest::keyClicks(tela.Edt_endereco, kRua);
    QTest::keyClicks(tela.Edt_numero, "55");
    QTest::keyClicks(tela.Edt_bairro, "PARTENON");
    tela.RxDB_Especie->setCurrentIndex(1);
    emit tela.RxDB_Especie->activated(1);
    tela.Btn_Gravar->click();
    QTest::keyClick(&tela, Qt::Key_Escape);
  });
}

struct Caso {
  const char* digitado;   // in the identification dialog
  const char* documento;  // what the sale takes
  std::string codigo;     // the customer found ("" none)
  bool paga;              // cash and [F4]; else [F1]
};

// The payment screen: [F12] identifies `c.digitado` (the cashback of a register customer declined),
// then the sale is paid in cash or left unpaid.
void IdentificaNoF12(ui::ScriptedDialogs& script, const Caso& c) {
  script.onModal([paga = c.paga](QDialog& f) {
    auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
    QTest::keyClick(tela.DBG_Forma, Qt::Key_F12);
    if (paga) {
      testsupport::DigitaDinheiro(tela, "100");
      QTest::keyClick(tela.DBG_Forma, Qt::Key_F4);
    } else {
      QTest::keyClick(tela.DBG_Forma, Qt::Key_F1);
    }
  });
  script.onModal([digitado = c.digitado](QDialog& f) {
    auto* d = dynamic_cast<customers::TFRM_entracpfcnpj*>(&f);
    ASSERT_TRUE(d) << f.metaObject()->className();
    QTest::keyClicks(d->EdtCPFCNPJ, digitado);
    QTest::keyClick(d->EdtCPFCNPJ, Qt::Key_Return);
    QTest::keyClick(d->EdtCPFCNPJ, Qt::Key_F5);
  });
  if (c.codigo.empty()) return;
  script.onModal([](QDialog& f) {
    auto* cashback = dynamic_cast<payment::TFrm_CashBack*>(&f);
    ASSERT_TRUE(cashback) << f.metaObject()->className();
    cashback->Btn_CancelarClick();
  });
}

class EntregaComCliente : public ::testing::Test {
 protected:
  EntregaComCliente() { ui::resetTermination(); }
  ~EntregaComCliente() override { ui::resetTermination(); }
  db::Database& banco() { return demo.db(); }
  std::string Linhas(const std::string& sql) { return testsupport::LinhasDaConsulta(banco(), sql); }

  shelltest::ShellTestDatabase demo{shelltest::ShellTestDatabase::Content::Demo};
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
};

TEST_F(EntregaComCliente, TheCustomerOfF12KeepsTheDeliveryReceiverAndAddress) {
  banco().ExecuteImmediate("update TBCONFIGURACOES set USA_CASHBACK = 'S'");  // [F12] enabled
  banco().CommitRetaining();
  const std::string maria = std::to_string(demo::kClienteMaria);
  const Caso casos[] = {
      {"529.982.247-25", "52998224725", maria, false},
      {"529.982.247-25", "52998224725", maria, true},
      {"123.456.789-09", "12345678909", "", false},
      {"123.456.789-09", "12345678909", "", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.digitado) + (c.paga ? " paid" : " unpaid"));
    script.clear();
    FormularioVenda v(banco());
    sale::TfrmPDV& form = v.form;
    form.SB_IniciaVendaClick();
    form.Entrada().ProcessaCodigo("1");
    RegistraEntregaDigitada(script);
    form.Spd_tele_entrega->click();
    ASSERT_TRUE(form.Venda.Entrega);
    const int pedido = form.Venda.NumeroPedido();
    const std::string n = std::to_string(pedido);
    EXPECT_EQ(form.Venda.Cliente().endereco, kRua);

    IdentificaNoF12(script, c);
    form.ExecutaComando(sale::ComandoVenda::Pagamento);
    ASSERT_TRUE(script.scriptUsed()) << script.modalForms().join("|").toStdString();
    EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();

    if (!c.paga) {
      // The open sale: the customer's document and code, the delivery's receiver and address.
      ASSERT_EQ(form.Venda.NumeroPedido(), pedido);
      EXPECT_EQ(form.Venda.Cliente().documento, c.documento);
      EXPECT_EQ(form.Venda.Cliente().codigo, c.codigo);
      EXPECT_EQ(form.LbCod->text().toStdString(), c.codigo);
      EXPECT_EQ(form.Venda.Cliente().nome, kRecebedor);
      EXPECT_EQ(form.LbNome->text().toStdString(), c.codigo.empty() ? kRecebedor : "MARIA DA SILVA DEMONSTRACAO");
      EXPECT_EQ(form.Venda.Cliente().endereco, kRua);
      EXPECT_EQ(form.Venda.Cliente().numero, "55");
      EXPECT_EQ(form.Venda.Cliente().bairro, "PARTENON");
      EXPECT_EQ(form.Venda.Valores.Limite_Cliente, c.codigo.empty() ? Currency() : Currency::FromUnits(500));
      EXPECT_TRUE(form.Venda.Marcas.Tem_Tele_Entrega);
      EXPECT_EQ(Linhas("select DOCUMENTO_CLIENTE, COD_CLIENTE from VENDA_ABERTA where NUMERO = " + n),
                std::string(c.documento) + ":" + (c.codigo.empty() ? "-" : c.codigo) + " ");
      EXPECT_TRUE(v.emissao->vendas.empty());
      continue;
    }
    // Paid: the order is the customer's (the consumer's without one), the note and the delivery
    // row go to the delivery's receiver and address.
    EXPECT_NE(form.Venda.NumeroPedido(), pedido);
    EXPECT_EQ(Linhas("select FATURADO, CODCLIENTE from PEDIDOS where NUMERO = " + n),
              "S:" + (c.codigo.empty() ? std::string("1") : c.codigo) + " ");
    ASSERT_EQ(v.emissao->vendas.size(), 1u);
    const nfce::DadosVenda& nota = v.emissao->vendas[0];
    EXPECT_EQ(nota.cliente.documento, c.documento);
    EXPECT_EQ(nota.cliente.nome, kRecebedor);
    EXPECT_EQ(nota.cliente.endereco, kRua);
    EXPECT_EQ(nota.cliente.numero, "55");
    EXPECT_EQ(nota.cliente.bairro, "PARTENON");
    EXPECT_TRUE(nota.Tem_Tele_Entrega);
    EXPECT_EQ(Linhas("select NOME_CLIENTE, END_TELE, NUMERO, BAIRRO_TELE from TELE_ENTREGA where PED_CODIGO = " + n),
              std::string(kRecebedor) + ":" + kRua + ":55:PARTENON ");
  }
}

// The sale screen's [F3] after the delivery: the same, the customer's document, code, credit and
// name on the screen with the delivery's receiver and address.
TEST_F(EntregaComCliente, TheCustomerOfF3KeepsTheDeliveryReceiverAndAddress) {
  FormularioVenda v(banco());
  sale::TfrmPDV& form = v.form;
  form.SB_IniciaVendaClick();
  form.Entrada().ProcessaCodigo("1");
  RegistraEntregaDigitada(script);
  form.Spd_tele_entrega->click();
  ASSERT_TRUE(form.Venda.Entrega);
  script.onModal([](QDialog& f) {
    auto* d = dynamic_cast<customers::TFRM_entracpfcnpj*>(&f);
    ASSERT_TRUE(d) << f.metaObject()->className();
    QTest::keyClicks(d->EdtCPFCNPJ, "529.982.247-25");
    QTest::keyClick(d->EdtCPFCNPJ, Qt::Key_Return);
    QTest::keyClick(d->EdtCPFCNPJ, Qt::Key_F5);
  });
  form.Comandos().IdentificaCliente();
  ASSERT_TRUE(script.scriptUsed()) << script.modalForms().join("|").toStdString();
  const std::string maria = std::to_string(demo::kClienteMaria);
  EXPECT_EQ(form.Venda.Cliente().documento, "52998224725");
  EXPECT_EQ(form.EdtCPF->text().toStdString(), "52998224725");
  EXPECT_EQ(form.edt_produto->text().toStdString(), "CPF OK");
  EXPECT_EQ(form.Venda.Cliente().codigo, maria);
  EXPECT_EQ(form.Venda.Valores.Limite_Cliente, Currency::FromUnits(500));
  EXPECT_EQ(form.Venda.Cliente().nome, kRecebedor);
  EXPECT_EQ(form.LbNome->text().toStdString(), "MARIA DA SILVA DEMONSTRACAO");
  EXPECT_EQ(form.Venda.Cliente().endereco, kRua);
  EXPECT_EQ(form.Venda.Cliente().numero, "55");
  EXPECT_EQ(form.Venda.Cliente().bairro, "PARTENON");
  EXPECT_EQ(Linhas("select DOCUMENTO_CLIENTE, COD_CLIENTE from VENDA_ABERTA where NUMERO = " +
                   std::to_string(form.Venda.NumeroPedido())),
            "52998224725:" + maria + " ");
}

}  // namespace
}  // namespace entrega_com_cliente_test
