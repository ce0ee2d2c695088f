// The quote search and the delivery form worked by a cashier's keys only, every key sent to the control that has
// the focus: a quote chosen with the "Selecionar Todos" box reached by Tab rings its items into the sale; a
// delivery started with "Novo" and recorded with "Gravar", both reached by Tab, with its payment kind picked by
// the arrows, is stored with that kind when the sale is paid.
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"
#include "tests/support/FormularioComCliente.h"
#include "tests/support/LinhasConsulta.h"
#include "tests/support/RoteiroVenda.h"
#include "tests/support/Teclado.h"

#include "app/LigacaoEntrega.h"
#include "app/LigacaoOrcamentos.h"
#include "customers/entrega/TFRM_TELE_ENTREGA.h"
#include "customers/orcamentos/TFRM_Pesquisa_Pedidos.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace teclas_das_telas_test {
namespace {

using namespace morvela;
using testsupport::Digita;
using testsupport::NomeDoFoco;
using testsupport::TabAte;
using testsupport::Tecla;

class TeclasDasTelas : public ::testing::Test {
 protected:
  TeclasDasTelas() { ui::resetTermination(); }
  ~TeclasDasTelas() override { ui::resetTermination(); }
  db::Database& banco() { return demo.db(); }
  std::string Linhas(const std::string& sql) { return testsupport::LinhasDaConsulta(banco(), sql); }

  shelltest::ShellTestDatabase demo{shelltest::ShellTestDatabase::Content::Demo};
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
};

// Quote 1001 typed and searched (Enter), Tab round to "Selecionar Todos", Space, Tab to "Selecionar", Enter.
TEST_F(TeclasDasTelas, AQuoteChosenWithTheSelectAllBoxIsRungIntoTheSale) {
  testsupport::FormularioComCliente v(banco());
  sale::TfrmPDV& form = v.form;
  app::LigaOrcamentos(form, banco());
  form.SB_IniciaVendaClick();
  ASSERT_TRUE(form.Venda.Aberta());
  int marcados = -1;
  QString soma;
  script.onModal([&](QDialog& f) {
    auto* tela = dynamic_cast<customers::orcamentos::TFRM_Pesquisa_Pedidos*>(&f);
    ASSERT_TRUE(tela) << f.metaObject()->className();
    EXPECT_EQ(NomeDoFoco(f), "Edt_Pesquisa");
    Digita(f, "1001");
    Tecla(f, Qt::Key_Return);
    ASSERT_EQ(tela->DBGrid_Orcamentos->rowCount(), 1);
    ASSERT_TRUE(TabAte(f, "Chk_Selecionar_Todos"));
    Tecla(f, Qt::Key_Space);
    marcados = tela->Contador();
    soma = tela->Lbl_Valor_Selecionados->text();
    ASSERT_TRUE(TabAte(f, "Btn_Selecionar"));
    Tecla(f, Qt::Key_Return);
  });
  emit form.Comandos().Orcamentos();
  ASSERT_TRUE(script.scriptUsed()) << script.modalForms().join("|").toStdString();
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
  EXPECT_EQ(marcados, 1);
  EXPECT_EQ(soma, "36,80");
  // The quote's two lines, at its prices: 2 x 14,90 and 1 x 19,00.
  EXPECT_EQ(form.QuantidadeItens(), 2);
  EXPECT_EQ(form.Edt_Total_venda->text(), "48,80");
}

// "Novo" and "Gravar" reached by Tab and pressed with Space and Enter; the receiver, document and address typed
// through Enter; the payment kind picked by Down.
TEST_F(TeclasDasTelas, ADeliveryStartedAndRecordedByKeysKeepsThePaymentKindPicked) {
  testsupport::FormularioComCliente v(banco());
  sale::TfrmPDV& form = v.form;
  app::LigaTeleEntrega(form, banco(), *v.conclusao, nullptr);
  form.SB_IniciaVendaClick();
  form.Entrada().ProcessaCodigo("1");
  ASSERT_EQ(form.QuantidadeItens(), 1);
  QString numero, especie;
  script.onModal([&](QDialog& f) {
    auto* tela = dynamic_cast<customers::entrega::TFRM_TELE_ENTREGA*>(&f);
    ASSERT_TRUE(tela) << f.metaObject()->className();
    ASSERT_TRUE(TabAte(f, "Btn_Novo"));
    Tecla(f, Qt::Key_Space);
    EXPECT_EQ(NomeDoFoco(f), "Edt_Cliente");
    for (const char* campo : {"JOSE RECEBEDOR", "39053344705", "", "", "AVENIDA DA ENTREGA", "55", "", "PARTENON"}) {
      Digita(f, QString::fromUtf8(campo));
      Tecla(f, Qt::Key_Return);
    }
    ASSERT_TRUE(TabAte(f, "RxDB_Especie"));
    Tecla(f, Qt::Key_Down);
    especie = tela->RxDB_Especie->currentText();
    ASSERT_TRUE(TabAte(f, "Btn_Gravar"));
    Tecla(f, Qt::Key_Return);
    numero = tela->Edt_cod_tele->text();
    Tecla(f, Qt::Key_Escape);
  });
  form.Spd_tele_entrega->click();
  ASSERT_TRUE(script.scriptUsed()) << script.modalForms().join("|").toStdString();
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
  ASSERT_FALSE(numero.isEmpty()) << "not recorded";
  EXPECT_FALSE(especie.isEmpty());
  ASSERT_TRUE(form.Venda.Entrega);
  // Paid in cash, the sale stores its delivery with the kind picked.
  const std::string pedido = std::to_string(form.Venda.NumeroPedido());
  testsupport::PagaEmDinheiro(script, "100");
  form.ExecutaComando(sale::ComandoVenda::Pagamento);
  ASSERT_TRUE(script.scriptUsed()) << script.modalForms().join("|").toStdString();
  EXPECT_EQ(Linhas("select t.NOME_CLIENTE, t.END_TELE, e.ESPECIE from TELE_ENTREGA t "
                   "join ESPECIE e on e.CODIGO = t.COD_ESPECIE where t.PED_CODIGO = " +
                   pedido),
            "JOSE RECEBEDOR:AVENIDA DA ENTREGA:" + especie.toStdString() + " ");
}

}  // namespace
}  // namespace teclas_das_telas_test
