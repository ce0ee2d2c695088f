// The sale form's [F3] as the program wires it, with TBCONFIGURACOES USA_TEF and CPF_PINPAD 'S':
// the CPF typed on the PIN pad goes to the sale; nothing typed, or a PIN-pad failure, opens the
// typed identification; with the switches off the PIN pad is not asked.
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"

#include "app/LigacaoCliente.h"
#include "app/LigacaoConclusao.h"
#include "customers/identificacao/TFRM_entracpfcnpj.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "tests/support/FormularioDeVenda.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace morvela;

namespace {

// The script one test shares with its PIN pad double: the test sets falha or digitos before
// calling IdentificaCliente, and reads criados afterwards.
struct RoteiroF3 {
  bool falha = false;
  std::string digitos;
  int criados = 0;
};

// Keeps a reference to the script, not a copy, so what a test sets after the fixture has wired the
// form still reaches the pad.
class PinPadDoRoteiro : public tef::PinPadCPF {
 public:
  explicit PinPadDoRoteiro(RoteiroF3& r) : r_(r) {}
  void Ativar() override {}
  bool Ativo() const override { return true; }
  int LinhasPixels() const override { return 0; }
  void LMF() override {}
  // The argument is ignored. A failure wins over any digits, and digits a test leaves unset come
  // back as an empty answer, which stands for nothing typed.
  std::string GCD(int) override {
    if (r_.falha) throw tef::ErroTEF("PINPAD NAO ENCONTRADO");
    return r_.digitos;
  }
  void Desativar() override {}

 private:
  RoteiroF3& r_;
};

class F3PinPad : public ::testing::Test {
 protected:
  // The form member already exists when this body runs, so the switches are written after its
  // construction. The sale is opened here because every test identifies the customer of an open
  // sale.
  F3PinPad() {
    ui::resetTermination();
    banco().ExecuteImmediate("update TBCONFIGURACOES set USA_TEF = 'S', CPF_PINPAD = 'S'");
    banco().CommitRetaining();
    form.recebeOperador(shell::UsuarioLogado{1, "ADMIN", "S", 1});
    form.NumeroSerieCertificado = "ABC";
    form.SB_IniciaVendaClick();
    app::LigaConclusao(form, conclusao);
    // The factory runs when a pad is wanted, not at wiring time. Counting here rather than in the
    // pad shows whether one was created at all.
    app::LigaIdentificacaoCliente(form, banco(), *conclusao, [this] {
      ++roteiro.criados;
      return std::make_unique<PinPadDoRoteiro>(roteiro);
    });
  }
  ~F3PinPad() override { ui::resetTermination(); }
  db::Database& banco() { return demo.db(); }

  // Declaration order matters: the database comes first because the initializers of conclusao and
  // form call banco(), and conclusao precedes the form that takes its services.
  shelltest::ShellTestDatabase demo{shelltest::ShellTestDatabase::Content::Demo};
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  std::shared_ptr<app::ConclusaoDoFormulario> conclusao = app::CriaConclusao(banco());
  testsupport::FormularioDeVenda form{banco(),
                                      app::ServicosDaConclusao(conclusao, app::ServicosDaIdentificacao(banco()))};
  RoteiroF3 roteiro;
};

// These digits are MARIA's CPF in the demo data, yet the name label stays empty: the pad route
// puts the document on the sale without looking up the register.
TEST_F(F3PinPad, TheCpfTypedOnThePinPadGoesToTheSale) {
  roteiro.digitos = "52998224725";
  form.Comandos().IdentificaCliente();
  EXPECT_EQ(roteiro.criados, 1);
  EXPECT_EQ(form.EdtCPF->text(), "52998224725");
  EXPECT_EQ(form.Venda.Cliente().documento, "52998224725");
  EXPECT_TRUE(form.Venda.Marcas.Obter_CPF);
  EXPECT_TRUE(form.LbNome->text().isEmpty());  // no customer record is loaded
  EXPECT_TRUE(script.modalForms().isEmpty());
  EXPECT_TRUE(form.SpIdentificaCliente->isEnabled());
}

// The last check digit is wrong: 529982247 gives 2 and then 5, so the CPF must end in 25, not 26.
TEST_F(F3PinPad, AnInvalidCpfIsShownAsSuch) {
  roteiro.digitos = "52998224726";
  form.Comandos().IdentificaCliente();
  EXPECT_EQ(form.edt_produto->text(), QString::fromUtf8("CPF Inválido"));
  EXPECT_TRUE(form.EdtCPF->text().isEmpty());
  EXPECT_FALSE(form.Venda.Marcas.Obter_CPF);
}

// Obter_CPF stays false although a customer is found, since it marks a CPF obtained from the pad,
// not one typed in the dialog.
TEST_F(F3PinPad, NothingTypedOpensTheTypedIdentification) {
  script.onModal([](QDialog& f) {
    auto* d = dynamic_cast<customers::TFRM_entracpfcnpj*>(&f);
    ASSERT_TRUE(d) << f.metaObject()->className();
    QTest::keyClicks(d->EdtCPFCNPJ, "52998224725");
    QTest::keyClick(d->EdtCPFCNPJ, Qt::Key_Return);
    QTest::keyClick(d->EdtCPFCNPJ, Qt::Key_F5);
  });
  form.Comandos().IdentificaCliente();
  EXPECT_TRUE(script.scriptUsed());
  EXPECT_EQ(form.LbNome->text(), "MARIA DA SILVA DEMONSTRACAO");
  EXPECT_FALSE(form.Venda.Marcas.Obter_CPF);
}

// The error still reaches the caller, but only after the typed dialog has been shown and closed.
// The button must be enabled again even though the call ends by throwing.
TEST_F(F3PinPad, APinPadFailureOpensTheTypedIdentificationAndGoesOn) {
  roteiro.falha = true;
  script.onModal([](QDialog& f) { f.reject(); });
  EXPECT_THROW(form.Comandos().IdentificaCliente(), tef::ErroTEF);
  EXPECT_TRUE(script.scriptUsed());
  EXPECT_FALSE(form.Venda.Marcas.Obter_CPF);
  EXPECT_TRUE(form.SpIdentificaCliente->isEnabled());
}

// A register customer whose stored CPF has the wrong length, chosen after a document was already on the sale: the
// sale keeps no document at all, as the screen shows, so the note never carries the earlier one unseen.
TEST_F(F3PinPad, ACustomerWithAStoredDocumentOfTheWrongLengthLeavesTheSaleWithoutADocument) {
  banco().ExecuteImmediate("update TBCONFIGURACOES set CPF_PINPAD = 'N'");
  banco().CommitRetaining();
  // Searches by name, so the second round still finds her once her stored CPF is damaged.
  const auto escolheMaria = [](QDialog& f) {
    auto* d = dynamic_cast<customers::TFRM_entracpfcnpj*>(&f);
    ASSERT_TRUE(d) << f.metaObject()->className();
    QTest::keyClicks(d->EdtCPFCNPJ, "MARIA");
    QTest::keyClick(d->EdtCPFCNPJ, Qt::Key_Return);
    QTest::keyClick(d->EdtCPFCNPJ, Qt::Key_F5);
  };
  script.onModal(escolheMaria);
  form.Comandos().IdentificaCliente();
  // Without a document on the sale at this point, the final check for an empty one would prove
  // nothing.
  ASSERT_EQ(form.Venda.Cliente().documento, "52998224725");

  // Ten digits, where a CPF has 11 and a CNPJ 14.
  banco().ExecuteImmediate("update CLIENTES set CPF = '5299822472' where CODIGO = 6");
  banco().CommitRetaining();
  script.onModal(escolheMaria);
  form.Comandos().IdentificaCliente();
  EXPECT_TRUE(script.scriptUsed());
  EXPECT_TRUE(
      script.messages().contains(QString::fromUtf8("Atenção Cliente Selecionado possui CPF ou CNPJ Inválido "
                                                   "Cadastrado")))
      << script.messages().join("|").toStdString();
  EXPECT_TRUE(form.EdtCPF->text().isEmpty());
  EXPECT_EQ(form.Venda.Cliente().documento, "");
}

TEST_F(F3PinPad, WithoutTheSwitchesThePinPadIsNotAsked) {
  // USA_TEF stays 'S', so CPF_PINPAD alone keeps the pad out. The change comes after the wiring
  // and still counts.
  banco().ExecuteImmediate("update TBCONFIGURACOES set CPF_PINPAD = 'N'");
  banco().CommitRetaining();
  script.onModal([](QDialog& f) { f.reject(); });
  form.Comandos().IdentificaCliente();
  EXPECT_EQ(roteiro.criados, 0);
  EXPECT_TRUE(script.scriptUsed());
}

}  // namespace
