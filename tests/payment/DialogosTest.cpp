/*
 * Drives the payment dialogs and the TEF set-up form with keys and clicks, and checks what they
 * show, return and write to disk. A test queues a handler with script.onModal before the call that
 * opens the dialog; the handler works the open dialog, and the results are checked once that call
 * returns. Tests of the set-up form use a temporary folder holding Config.ini, and those that run
 * payments share an exchange folder inside it with the provider double. The double must be started
 * before the form uses it, and its own record of transactions is compared with what the form
 * showed.
 */
#include "tests/platform/ui/ColaTexto.h"
#include "tests/platform/ui/QtTestApplication.h"

#include <QCheckBox>
#include "payment/screen/DialogosPagamento.h"
#include "payment/screen/DialogosSetupTEF.h"
#include "payment/screen/DialogosTEF.h"
#include "payment/screen/TFRM_Entra_Vale_Troca.h"
#include "payment/screen/TFormPrincipal_API.h"
#include "payment/screen/TelaTEFQt.h"
#include "payment/screen/TfrConfiguraSerial.h"
#include "payment/tef/OperacaoTesteTEF.h"
#include "pinpad-double/PinPadDouble.h"
#include "platform/ini/IniFile.h"
#include "platform/types/ValorDigitado.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tef-double/TefDouble.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace morvela;
using namespace morvela::payment;

namespace {

// Each test gets its own script, so queued handlers and recorded messages do not pass from one
// test to the next. The scope is declared after the script it refers to; members are destroyed in
// reverse order, so the scope ends while the script still exists.
class Dialogos : public ::testing::Test {
 protected:
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
};

TEST_F(Dialogos, MensagemContaOsSegundosEFecha) {
  TFormExibeMensagem m;
  m.setMensagem("Aguarde\rProcessando");
  EXPECT_EQ(m.Mensagem(), "Aguarde\rProcessando");
  // The count takes the time left and shows whole seconds: 2400 ms reads 2 and 1000 ms reads 1. A
  // time below zero, as the -5 below, closes the dialog as accepted. The test passes the times
  // itself, so it does not wait on a clock.
  m.Conta(std::chrono::milliseconds(2400));
  EXPECT_EQ(m.btOK->text(), "OK (2)");
  m.Conta(std::chrono::milliseconds(1000));
  EXPECT_EQ(m.btOK->text(), "OK (1)");
  m.Conta(std::chrono::milliseconds(-5));
  EXPECT_EQ(m.result(), QDialog::Accepted);
  // Stopping the count takes the number off the caption, leaving the plain "OK".
  m.ParaContagem();
  EXPECT_EQ(m.btOK->text(), "OK");
}

TEST_F(Dialogos, MenuComSimComecaNoSegundoEEnterCancela) {
  TFormMenuTEF menu;
  menu.setOpcoes({"Sim", "Não"});
  // Starts at -2 because a list without a current row reports -1; a handler that never ran would
  // therefore be told apart from a list with nothing selected.
  int selecionado = -2;
  script.onModal([&](QDialog&) {
    selecionado = menu.lbOpcoes->currentRow();
    QTest::keyClick(menu.lbOpcoes, Qt::Key_Return);
  });
  // Enter on this pair of options rejects the dialog although a row is selected. The set-up form's
  // own menu, tested further down, accepts on the same key.
  EXPECT_EQ(menu.showModal(), QDialog::Rejected);
  EXPECT_EQ(selecionado, 1);
}

// The card provider's yes-or-no menu keeps its three answers (Sim 0, Não 1, cancelled -1) and answers to S and N as
// every confirmation does, wherever the focus is; Enter and Esc cancel; any other menu takes no letter.
TEST_F(Dialogos, MenuSimNaoDoTEFRespondeASeN) {
  TelaTEFQt tela(nullptr, [] {});
  struct Caso {
    Qt::Key tecla;
    bool noBotao;  // the key pressed with the focus on the "F4 - Confirmar" button instead of the list
    int resposta;
  };
  for (const Caso& c : {Caso{Qt::Key_S, false, 0}, Caso{Qt::Key_N, false, 1}, Caso{Qt::Key_S, true, 0},
                        Caso{Qt::Key_N, true, 1}, Caso{Qt::Key_Return, false, -1}, Caso{Qt::Key_Escape, false, -1}}) {
    // One handler is queued per case, and the call to Menu below opens the one dialog that uses
    // it.
    script.onModal([&](QDialog& d) {
      // The cast is to a reference, so a dialog of another type throws instead of being worked as
      // if it were this menu.
      auto& menu = dynamic_cast<TFormMenuTEF&>(d);
      QWidget* alvo = c.noBotao ? static_cast<QWidget*>(menu.btOK) : menu.lbOpcoes;
      QTest::keyClick(alvo, c.tecla);
    });
    EXPECT_EQ(tela.Menu("Imprimir via do cliente?", {"Sim", "Não"}, 0, false, true), c.resposta)
        << static_cast<int>(c.tecla) << " " << c.noBotao;
  }
  // Another menu: a letter is only the list's own search, and Enter confirms the option selected.
  script.onModal([](QDialog& d) {
    // "Nunca" is the only option starting with N and stands in row 1. The answer 1 thus shows that
    // the letter moved the selection there and that Enter then confirmed it; had the menu
    // cancelled as the yes-or-no one does, the answer would be -1.
    auto& menu = dynamic_cast<TFormMenuTEF&>(d);
    QTest::keyClick(menu.lbOpcoes, Qt::Key_N);
    QTest::keyClick(menu.lbOpcoes, Qt::Key_Return);
  });
  EXPECT_EQ(tela.Menu("Selecione", {"Crédito", "Nunca", "Talvez"}, 0, false, true), 1);
}

TEST_F(Dialogos, MenuDigitoEscolheEConfirma) {
  TFormMenuTEF menu;
  menu.setOpcoes({"1 - Credito", "2 - Debito", "3 - Voucher"});
  menu.UsaTeclasDeAtalho = true;
  // Only the digit is sent, with no Enter after it, so the accepted result comes from the shortcut
  // itself. The key 3 picks the third option, which is row 2 counting from zero.
  script.onModal([&](QDialog&) { QTest::keyClick(menu.lbOpcoes, Qt::Key_3); });
  EXPECT_EQ(menu.showModal(), QDialog::Accepted);
  EXPECT_EQ(menu.ItemSelecionado(), 2);
}

TEST_F(Dialogos, CampoMoedaDigitadoEmCentavos) {
  TFormObtemCampo_API campo;
  campo.TipoCampo = TTipoCampo::tcoCurrency;
  QString mostrado;
  script.onModal([&](QDialog&) {
    // The letter is dropped and the digits fill from the cents up: 1, then 12, then 123 cents,
    // shown as "R$ 1,23". The answer handed back leaves out the prefix and uses a decimal point.
    QTest::keyClicks(campo.edtResposta, "1a23");
    mostrado = campo.edtResposta->text();
    campo.btOk->click();
  });
  EXPECT_EQ(campo.showModal(), QDialog::Accepted);
  EXPECT_EQ(mostrado, "R$ 1,23");
  EXPECT_EQ(campo.Resposta(), "1.23");
}

TEST_F(Dialogos, CampoComMascaraERemocaoDosLiterais) {
  struct {
    bool manter;
    const char* resposta;
  } casos[] = {{true, "15/12/26"}, {false, "151226"}};
  for (const auto& c : casos) {
    TFormObtemCampo_API campo;
    campo.TipoCampo = TTipoCampo::tcoNumeric;
    campo.setMascara("@@/@@/@@");
    // The switch changes the answer only: the edit shows "15/12/26" in both cases, while
    // Resposta() keeps the slashes with it on and gives the bare "151226" with it off.
    campo.NaoRemoverMascaraResposta = c.manter;
    script.onModal([&](QDialog&) {
      // Seven digits for a mask of six positions: the last one, 9, has nowhere to go and is
      // dropped, and the slashes are put in without being typed.
      QTest::keyClicks(campo.edtResposta, "1512269");
      QTest::keyClick(campo.edtResposta, Qt::Key_Return);
    });
    EXPECT_EQ(campo.showModal(), QDialog::Accepted);
    EXPECT_EQ(campo.edtResposta->text(), "15/12/26");
    EXPECT_EQ(campo.Resposta(), c.resposta);
  }
}

TEST_F(Dialogos, CampoCurtoDemaisRecusado) {
  TFormObtemCampo_API campo;
  campo.TamanhoMinimo = 4;
  // Two characters are below the minimum of four, so the first OK gives the message and leaves the
  // dialog open with its text. The next two are appended to make "abcd", and the second OK closes
  // it. The message list holds one entry, so the accepted try added none.
  script.onModal([&](QDialog& f) {
    QTest::keyClicks(campo.edtResposta, "ab");
    campo.btOk->click();
    EXPECT_TRUE(f.isVisible());
    QTest::keyClicks(campo.edtResposta, "cd");
    campo.btOk->click();
  });
  EXPECT_EQ(campo.showModal(), QDialog::Accepted);
  EXPECT_EQ(script.messages(), QStringList{QString::fromUtf8("O Tamanho Mínimo para este campo e: 4")});
}

TEST_F(Dialogos, IncluirPagamentoFormataOValorEHabilitaConfirmar) {
  TFormIncluirPagamento_API d;
  bool cancelado = false;
  d.AoCancelar = [&] { cancelado = true; };
  QStringList vistos;
  // Starts as true so that the check for false below fails if the handler never ran.
  bool habilitadoAntes = true;
  script.onModal([&](QDialog&) {
    habilitadoAntes = d.btConfirmar->isEnabled();
    // Keys go in one at a time so the text can be read after each: every digit pushes the others
    // one place to the left, giving 0,01, 0,12, 1,25 and 12,50.
    for (const char* k : {"1", "2", "5", "0"}) {
      QTest::keyClicks(d.seValorPagar, k);
      vistos << d.seValorPagar->text();
    }
    d.cbFormaPagamento->setCurrentIndex(2);
    // F4 confirms from inside the amount box, without the focus moving to the button. The third
    // payment form in the list has the code "05", and AoCancelar must not have been called on this
    // way out.
    QTest::keyClick(d.seValorPagar, Qt::Key_F4);
  });
  EXPECT_EQ(d.showModal(), QDialog::Accepted);
  EXPECT_FALSE(habilitadoAntes);
  EXPECT_EQ(vistos, (QStringList{"0,01", "0,12", "1,25", "12,50"}));
  EXPECT_EQ(d.CodigoEscolhido(), "05");
  EXPECT_EQ(d.Valor(), "12.50");
  EXPECT_FALSE(cancelado);
}

TEST_F(Dialogos, NSUFechadoComEscEntregaOTexto) {
  TFrm_Entra_NSU d(2, QString::fromUtf8("Cartão Crédito"));
  EXPECT_EQ(d.Label1->text(), QString::fromUtf8("Entre NSU do Cartão Crédito"));
  // Esc closes the dialog with nothing typed, and NSU() still gives "0" rather than an empty text,
  // so a caller cannot tell a cancelled entry by looking for an empty one.
  script.onModal([&](QDialog&) { QTest::keyClick(d.Edt_NSU, Qt::Key_Escape); });
  d.showModal();
  EXPECT_EQ(d.NSU(), "0");
}

// The number typed as soon as the dialog opens replaces its "0": a voucher "1001" is looked up as
// "1001", not "01001".
TEST_F(Dialogos, NumeroDigitadoAoAbrirSubstituiOZero) {
  std::vector<std::string> consultados;
  // Stands in for the voucher lookup: it records the number it was asked for and accepts any. What
  // the test compares is the text that reached it, since an extra zero in front would make it a
  // different voucher.
  auto confere = [&](const std::string& n) {
    consultados.push_back(n);
    return ConferenciaVale{ResultadoVale::Aceito, Currency::FromUnits(50), n};
  };
  for (const bool presente : {true, false}) {
    TFRM_Entra_Vale_Troca vale(presente, 0, confere, {});
    script.onModal([&](QDialog&) {
      // The edit is deliberately not cleared first: the typed number has to replace the "0" by
      // itself, in both modes of the dialog.
      QTest::keyClicks(vale.Edit1, "1001");
      QTest::keyClick(vale.Edit1, Qt::Key_Return);
    });
    vale.showModal();
    EXPECT_TRUE(vale.Aceito());
  }
  EXPECT_EQ(consultados, (std::vector<std::string>{"1001", "1001"}));
}

// The payment's small edits refuse a character their keys refuse however it comes in (a paste, a drop, an input
// method's commit): the edit keeps its text; an accepted text goes in (the amounts shown as cents again).
TEST_F(Dialogos, CamposRecusamOCaractereRecusadoPorQualquerEstrada) {
  // No dialog is opened in this test; the edits are worked directly, so their rules must hold from
  // construction and not depend on the dialog being shown.
  TFRM_Entra_Vale_Troca vale(false, 0, {}, {});
  TFrm_Entra_Servico servico;
  TFormObtemCampo_API numerico;
  numerico.TipoCampo = TTipoCampo::tcoNumeric;
  TFormObtemCampo_API curto;
  curto.TipoCampo = TTipoCampo::tcoNumeric;
  // The limit refuses the incoming text whole instead of cutting it: "12" with "345" would make
  // five characters and stays "12", not "1234".
  curto.TamanhoMaximo = 4;
  TFormObtemCampo_API letras;
  letras.TipoCampo = TTipoCampo::tcoAlfa;
  TFormObtemCampo_API data;
  data.TipoCampo = TTipoCampo::tcoNumeric;
  data.setMascara("@@/@@/@@");
  TFormObtemCampo_API moeda;
  moeda.TipoCampo = TTipoCampo::tcoCurrency;
  TFormIncluirPagamento_API incluir;
  struct Caso {
    const char* nome;
    QLineEdit* campo;
    const char* antes;
    const char* entra;
    const char* depois;  // nullptr: refused, the text stays as it was
  } const casos[] = {
      {"voucher: digits", vale.Edit1, "12", "34", "1234"},
      {"voucher: a letter", vale.Edit1, "12", "3a", nullptr},
      {"voucher: a space", vale.Edit1, "12", " 3", nullptr},
      {"service: a comma", servico.Edt_Servico, "12", ",5", "12,5"},
      {"service: a second comma", servico.Edt_Servico, "12,5", ",1", nullptr},
      {"service: a point", servico.Edt_Servico, "12", ".5", nullptr},
      {"service: a non-ASCII digit", servico.Edt_Servico, "1", "\u0663", nullptr},
      {"numeric prompt: digits", numerico.edtResposta, "1", "23", "123"},
      {"numeric prompt: a letter", numerico.edtResposta, "1", "2b", nullptr},
      {"prompt's maximum length: reached", curto.edtResposta, "12", "34", "1234"},
      {"prompt's maximum length: passed", curto.edtResposta, "12", "345", nullptr},
      {"letters prompt: capitals", letras.edtResposta, "AB", "CD", "ABCD"},
      {"letters prompt: a small letter", letras.edtResposta, "AB", "Cd", nullptr},
      {"letters prompt: a digit", letras.edtResposta, "AB", "C1", nullptr},
      {"masked prompt: digits", data.edtResposta, "15/1", "2", "15/12"},
      {"masked prompt: a letter", data.edtResposta, "15/1", "x", nullptr},
      {"amount prompt: a digit", moeda.edtResposta, "R$ 0,01", "2", "R$ 0,12"},
      {"amount prompt: a letter", moeda.edtResposta, "R$ 0,01", "a", nullptr},
      {"card amount: a digit", incluir.seValorPagar, "0,01", "2", "0,12"},
      {"card amount: a minus", incluir.seValorPagar, "0,01", "-", nullptr},
  };
  for (const Caso& c : casos) {
    for (const auto estrada : uitest::kEstradas) {
      c.campo->setText(QString::fromUtf8(c.antes));
      // With the cursor after the text and nothing selected, the new text is appended, which is
      // what the expected results assume: "R$ 0,01" with "2" reads as 12 cents and shows "R$
      // 0,12". The text is set again for every road, so one does not build on the last.
      c.campo->end(false);
      uitest::ColaTexto(*c.campo, estrada, QString::fromUtf8(c.entra));
      EXPECT_EQ(c.campo->text(), QString::fromUtf8(c.depois ? c.depois : c.antes))
          << c.nome << " by " << uitest::NomeDaEstrada(estrada);
    }
  }
}

TEST_F(Dialogos, ServicoCanceladoComEsc) {
  TFrm_Entra_Servico d;
  script.onModal([&](QDialog&) {
    // The edit takes one comma and no letters, so the second comma and the x are dropped and
    // "12,50" remains.
    QTest::keyClicks(d.Edt_Servico, "12,5,0x");
    EXPECT_EQ(d.Edt_Servico->text(), "12,50");
    d.Rb_Valor->setChecked(true);
    // Esc is sent to the radio button, so cancelling does not depend on the focus being in the
    // edit. The amount typed and the kind chosen are both discarded: the kind is -1 and the value
    // zero.
    QTest::keyClick(d.Rb_Valor, Qt::Key_Escape);
  });
  d.showModal();
  EXPECT_EQ(d.Tipo(), -1);
  EXPECT_TRUE(d.Valor().IsZero());

  TFrm_Entra_Servico ok;
  script.onModal([&](QDialog&) {
    // Without touching the radio buttons, Enter gives kind 0; choosing Rb_Valor gives 1, as the
    // next test checks.
    QTest::keyClicks(ok.Edt_Servico, "10");
    QTest::keyClick(ok.Edt_Servico, Qt::Key_Return);
  });
  ok.showModal();
  EXPECT_EQ(ok.Tipo(), 0);
  EXPECT_EQ(ok.Valor(), Currency::FromUnits(10));
}

// A service charge in money and the cashback to use take at most two decimals: a third is refused with the
// message of every money field, the box stays open with the text, and the corrected value is what it gives.
TEST_F(Dialogos, ServicoECashbackComTerceiraCasaRecusados) {
  TFrm_Entra_Servico servico;
  script.onModal([&](QDialog& f) {
    // The kind is set before the amount is entered because the limit of two decimals is checked
    // here for a charge in money.
    servico.Rb_Valor->setChecked(true);
    // Selecting the text makes the typed amount replace what the edit holds instead of adding to
    // it.
    servico.Edt_Servico->selectAll();
    QTest::keyClicks(servico.Edt_Servico, "10,005");
    QTest::keyClick(servico.Edt_Servico, Qt::Key_Return);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(servico.Edt_Servico->text(), "10,005");
    servico.Edt_Servico->setText("10,05");
    QTest::keyClick(servico.Edt_Servico, Qt::Key_Return);
  });
  EXPECT_EQ(servico.showModal(), QDialog::Accepted);
  EXPECT_EQ(script.messages(), QStringList{QString::fromUtf8(kValorCasasDemais)});
  EXPECT_EQ(servico.Tipo(), 1);
  EXPECT_EQ(servico.Valor(), Currency::ParseBR("10,05"));

  // Empties the recorded messages, so that the exact comparison at the end counts only those of
  // the cashback dialog.
  script.clear();
  ClienteCashback cliente{
      .CODIGO = 1, .NOME = "MARIA", .USA_CASHBACK = "S", .VALOR_CASHBACK = Currency::ParseBR("12,50")};
  // Both the customer's 12,50 and the 20,00 to pay are above 4,99, so neither limit changes the
  // amount and only the decimals decide.
  TFrm_CashBack cashback(cliente, Currency::ParseBR("20,00"));
  script.onModal([&](QDialog& f) {
    cashback.Edt_Valor_Utilizado->setText("4,995");
    cashback.Btn_Confirmar->click();
    EXPECT_TRUE(f.isVisible());
    // A refused amount must not mark the cashback as used, since the dialog is still open and may
    // yet be cancelled.
    EXPECT_FALSE(cashback.Valor_utilizado);
    cashback.Edt_Valor_Utilizado->setText("4,99");
    cashback.Btn_Confirmar->click();
  });
  EXPECT_EQ(cashback.showModal(), QDialog::Accepted);
  EXPECT_EQ(script.messages(), QStringList{QString::fromUtf8(kValorCasasDemais)});
  EXPECT_EQ(cashback.valor_Cash, Currency::ParseBR("4,99"));
}

TEST_F(Dialogos, CashbackAcimaDoSaldoDoClienteRecusadoEAcimaDoSaldoAPagarReduzido) {
  ClienteCashback cliente{
      .CODIGO = 1, .NOME = "MARIA", .USA_CASHBACK = "S", .VALOR_CASHBACK = Currency::ParseBR("12,50")};
  TFrm_CashBack d(cliente, Currency::ParseBR("4,99"));
  // The customer has 12,50 and 4,99 is left to pay. 13 is above what the customer has, so it is
  // refused with the message and the dialog stays open. 10 is within it but above what is owed, so
  // it is accepted without a message and reduced to 4,99.
  script.onModal([&](QDialog& f) {
    d.Edt_Valor_Utilizado->setText("13");
    d.Btn_Confirmar->click();
    EXPECT_TRUE(f.isVisible());
    d.Edt_Valor_Utilizado->setText("10");
    d.Btn_Confirmar->click();
  });
  EXPECT_EQ(d.showModal(), QDialog::Accepted);
  EXPECT_EQ(script.messages(), QStringList{QString::fromUtf8("Valor acima do disponível para utilização")});
  EXPECT_TRUE(d.Valor_utilizado);
  EXPECT_EQ(d.valor_Cash, Currency::ParseBR("4,99"));
}

TEST_F(Dialogos, ValePresenteLidoDoPinpadGuardaOsCaracteres7a12) {
  std::vector<std::string> consultados;
  auto confere = [&](const std::string& n) {
    consultados.push_back(n);
    return ConferenciaVale{ResultadoVale::Aceito, Currency::FromUnits(5), n};
  };
  TFRM_Entra_Vale_Troca porBotao(true, 2, confere, {});
  script.onModal([&](QDialog&) {
    // Clearing first leaves the letter x as the first key into an empty edit, so the number looked
    // up comes from the typed digits alone.
    porBotao.Edit1->clear();
    QTest::keyClicks(porBotao.Edit1, "x1234567890123");  // the letter is dropped
    // Called directly, since the test does not rely on a real change of focus. It has to come
    // before the button's click: leaving the edit is the step that cuts the number, and of
    // "1234567890123" the characters 7 to 12 are "789012".
    porBotao.Edit1Exit();                                // focus went to the button
    porBotao.BTN_confirma->click();
  });
  porBotao.showModal();
  // The same number confirmed with Enter never leaves the edit, so it is looked up whole, all
  // thirteen digits.
  TFRM_Entra_Vale_Troca porEnter(true, 2, confere, {});
  script.onModal([&](QDialog&) {
    porEnter.Edit1->clear();
    QTest::keyClicks(porEnter.Edit1, "1234567890123");
    QTest::keyClick(porEnter.Edit1, Qt::Key_Return);
  });
  porEnter.showModal();
  EXPECT_EQ(consultados, (std::vector<std::string>{"789012", "1234567890123"}));
}

// The TEF set-up form shows Config.ini and "Salvar Parâmetros" writes back what is shown, keeping
// the keys it never shows: the communication parameters and the log switch included.
TEST_F(Dialogos, ConfiguracaoTEFMostraEGravaOConfigIni) {
  // The process number in the folder's name keeps test runs going on at the same time from writing
  // to each other's Config.ini.
  const auto pasta = std::filesystem::temp_directory_path() /
                     ("morvela-setup-tef-" + std::to_string(QCoreApplication::applicationPid()));
  std::filesystem::create_directories(pasta);
  const auto ini = pasta / "Config.ini";
  {
    // Binary mode writes the \r\n pairs exactly as given on any platform.
    std::ofstream o(ini, std::ios::binary);
    // ChaveNova and the section BANCOS are not on the form; they are there to show that saving
    // updates the existing file instead of writing a new one from the fields.
    o << "[BANCOS]\r\nSERVIDOR=localhost\r\n[TEF_API]\r\nGP=11\r\nEnderecoServidor=C:\\TEF\r\nChaveNova=guarde-me\r\n"
         "ParamComunic=porta=4096;ip=10.0.0.5\r\nGravarLogTEF=0\r\n[Aplicacao_API]\r\nMsgPinPad=LOJA DO ZE\r\n"
         "[PosPrinter_API]\r\nPorta=/dev/usb/lp7\r\n";
  }
  // Opens the file anew on each call, so the value comes from what was saved and not from the
  // form. A missing key reads as "?", which no expected value equals.
  auto chave = [&](const char* secao, const char* nome) { return ini::TIniFile(ini).ReadString(secao, nome, "?"); };
  {
    TFormPrincipal_API f(ini);
    EXPECT_EQ(f.cbxGP->currentText(), "tefTXT");
    EXPECT_EQ(f.edEnderecoServidor->text(), "C:\\TEF");
    EXPECT_EQ(f.edParamComunic->text(), "porta=4096;ip=10.0.0.5");
    EXPECT_FALSE(f.cbGravarLogTEF->isChecked());
    EXPECT_EQ(f.edMsgPinPad->text(), "LOJA DO ZE");
    EXPECT_EQ(f.cbxPorta->currentText(), "/dev/usb/lp7");  // kept through the port search
    EXPECT_EQ(f.btGravar->text(), QString::fromUtf8("Salvar Parâmetros"));
    // Saved untouched: the file keeps what it held.
    f.btGravar->click();
    // Saving a form nobody changed must not replace stored values with defaults; the log switch in
    // particular has to stay at 0.
    EXPECT_EQ(chave("TEF_API", "ParamComunic"), "porta=4096;ip=10.0.0.5");
    EXPECT_EQ(chave("TEF_API", "GravarLogTEF"), "0");
    EXPECT_EQ(chave("Aplicacao_API", "MsgPinPad"), "LOJA DO ZE");
    EXPECT_EQ(chave("PosPrinter_API", "Porta"), "/dev/usb/lp7");
    f.edEnderecoServidor->setText("/var/tef");
    f.edParamComunic->setText("porta=5000");
    f.cbGravarLogTEF->setChecked(true);
    f.edPortaPinPad->setText("/dev/ttyUSB0");
    EXPECT_EQ(f.edPortaPinPad->text(), "/dev/ttyUSB0");  // a device path stays as typed
    // A COM name is brought to capitals, as the saved "COM6" shows, while the device path above
    // keeps its small letters, which matter in a path.
    f.edPortaPinPad->setText("com6");
    f.cbxImpressaoViaCliente->setCurrentIndex(1);
    f.rbImpressora->setChecked(true);
    f.edArquivoImpressao->setText("SAIDA_DDMM.txt");
    f.btGravar->click();
  }
  EXPECT_EQ(chave("TEF_API", "ParamComunic"), "porta=5000");
  EXPECT_EQ(chave("TEF_API", "GravarLogTEF"), "1");
  EXPECT_EQ(chave("TEF_API", "PortaPinPad"), "COM6");
  // A second form reads the file just saved, so each setting is checked through writing and
  // loading together. The first form has been destroyed by then and shares nothing with it but the
  // file.
  TFormPrincipal_API lido(ini);
  EXPECT_EQ(lido.edEnderecoServidor->text(), "/var/tef");
  EXPECT_EQ(lido.edParamComunic->text(), "porta=5000");
  EXPECT_TRUE(lido.cbGravarLogTEF->isChecked());
  EXPECT_EQ(lido.cbxImpressaoViaCliente->currentIndex(), 1);
  EXPECT_EQ(lido.cbxGP->currentIndex(), 11);
  EXPECT_TRUE(lido.rbImpressora->isChecked());
  EXPECT_EQ(lido.edArquivoImpressao->text(), "SAIDA_DDMM.txt");
  std::ifstream i(ini, std::ios::binary);
  // Searches the raw text of the file, so the keys the form does not show must still be there as
  // written.
  const std::string texto((std::istreambuf_iterator<char>(i)), {});
  EXPECT_NE(texto.find("ChaveNova=guarde-me"), std::string::npos);
  EXPECT_NE(texto.find("SERVIDOR=localhost"), std::string::npos);
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
  std::error_code ec;
  // The form with an error code does not throw, so a folder that cannot be removed does not fail
  // the test.
  std::filesystem::remove_all(pasta, ec);
}

// Gives the entries in list order, so comparing the result also checks their order and that there
// are no extra ones.
QStringList Itens(const QComboBox* c) {
  QStringList l;
  for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
  return l;
}

// The set-up form's lists, group captions and field labels, as the operator reads them.
TEST_F(Dialogos, TextosDoSetupTEF) {
  const auto pasta = std::filesystem::temp_directory_path() /
                     ("morvela-setup-textos-" + std::to_string(QCoreApplication::applicationPid()));
  std::filesystem::create_directories(pasta);
  ::setenv("MORVELA_SERIAL_PORTS", "/dev/ttyTESTE0", 1);
  // The folder has no Config.ini, so the selections checked below are the ones the form takes with
  // nothing saved. The ports variable is needed only while the form is built, and is removed right
  // after so that later tests do not see it.
  TFormPrincipal_API f(pasta / "Config.ini");
  ::unsetenv("MORVELA_SERIAL_PORTS");
  // The printer's port search at creation: the serial ports first, the samples last.
  const QStringList portas = Itens(f.cbxPorta);
  // The form must list at least the one serial port and the three samples. Stopping here if it
  // does not keeps the indexes counted back from the end within the list.
  ASSERT_GE(portas.size(), 4);
  EXPECT_EQ(portas.first(), "/dev/ttyTESTE0");
  EXPECT_TRUE(portas[portas.size() - 3].startsWith("TCP:")) << portas.join("|").toStdString();
  EXPECT_TRUE(portas[portas.size() - 2].startsWith("\\\\")) << portas.join("|").toStdString();
  EXPECT_EQ(portas.last(), "c:\\temp\\ecf.txt");
  EXPECT_TRUE(f.cbxPorta->isEditable());
  const struct {
    const QComboBox* combo;
    QStringList itens;
    int escolhido;
  } listas[] = {
      {f.cbxQRCode, {QString::fromUtf8("Não Suportado"), "Auto", "Exibir no PinPad", "Exibir na Tela", "Imprimir"}, 1},
      {f.cbxImpressaoViaCliente, {"Imprimir", "Perguntar", QString::fromUtf8("Não Imprimir")}, 0},
      {f.cbxTransacaoPendente, {"Confirmar", "Estornar", "Perguntar"}, 0},
      {f.cbxTransacaoPendenteInicializacao,
       {QString::fromUtf8("Não Fazer nada"), "Processar Pendentes", "Cancelar/Estornar"},
       1},
      {f.cbxAmbiente, {"ambNaoDefinido", "ambHomologacao", "ambProducao"}, 0},
      {f.cbxTipoFinanciamento,
       {QString::fromUtf8("Não Definido"), "A VISTA", "Parcelado Emissor", "Parcelado Estabelecimento",
        QString::fromUtf8("Pré Datado"), QString::fromUtf8("Crédito Emissor")},
       0},
      {f.cbxPagCodigo, {"pcNone", "pc437", "pc850", "pc852", "pc860", "pcUTF8", "pc1252"}, 2},
  };
  for (const auto& l : listas) {
    EXPECT_EQ(Itens(l.combo), l.itens) << l.combo->objectName().toStdString();
    EXPECT_EQ(l.combo->currentIndex(), l.escolhido) << l.combo->objectName().toStdString();
  }
  EXPECT_EQ(f.cbxModeloPosPrinter->count(), 14);
  EXPECT_EQ(f.cbxModeloPosPrinter->currentText(), "ppEscPosEpson");

  // The captions of labels, groups and buttons go into one list, because the check below only asks
  // that each text is somewhere on the form, at any depth.
  QStringList textos;
  for (const QLabel* l : f.findChildren<QLabel*>()) textos << l->text();
  for (const QGroupBox* g : f.findChildren<QGroupBox*>()) textos << g->title();
  for (const QAbstractButton* b : f.findChildren<QAbstractButton*>()) textos << b->text();
  for (const char* t : {"Dados Terminal",
                        "Software House e Aplicação",
                        "Estabelecimento Comercial",
                        "TEF",
                        "Porta PinPad - ex: COM6",
                        "Parâmetros Comunicação",
                        "Log TEF",
                        "Endereço Servidor",
                        "Cod.Terminal",
                        "Mensagem PinPad",
                        "Nome Aplicação",
                        "Versão",
                        "Razão Social",
                        "Tipo de Financiamento",
                        "Parcelas",
                        "Data Pré Datado",
                        "Dados Adicionais",
                        "Salvar Parâmetros",
                        "Ler Parâmetros",
                        "Testar TEF",
                        "Outras Funções",
                        "PinPad",
                        "Enviar Imagem"})
    EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
  // Each group holds its own fields.
  auto rotulosDe = [&](const char* grupo) {
    // Takes one group's labels in the order findChildren gives them, and the comparisons below
    // depend on that order. Looking group by group is needed as "CNPJ" appears in two of them,
    // which the single list above could not tell apart.
    QStringList r;
    for (const QGroupBox* g : f.findChildren<QGroupBox*>())
      if (g->title() == QString::fromUtf8(grupo))
        for (const QLabel* l : g->findChildren<QLabel*>()) r << l->text();
    return r;
  };
  EXPECT_EQ(rotulosDe("Dados Terminal"),
            QStringList({"Cod.Terminal", QString::fromUtf8("Endereço Servidor"), "Ambiente", "Cod.Empresa",
                         "Cod.Filial", "Porta PinPad - ex: COM6", QString::fromUtf8("Parâmetros Comunicação")}));
  EXPECT_EQ(rotulosDe("Software House e Aplicação"), QStringList({"Nome", "CNPJ", QString::fromUtf8("Nome Aplicação"),
                                                                  QString::fromUtf8("Versão"), "Mensagem PinPad"}));
  EXPECT_EQ(rotulosDe("Estabelecimento Comercial"), QStringList({QString::fromUtf8("Razão Social"), "CNPJ"}));
  std::error_code ec;
  std::filesystem::remove_all(pasta, ec);
}

// The set-up form's own menu and message: their captions and buttons; the menu starts on its
// first option (also a "Sim") and a digit with shortcut keys on confirms at once.
TEST_F(Dialogos, MenuEMensagemDoSetupTEF) {
  {
    TFormMenuTEF_API menu;
    EXPECT_EQ(menu.windowTitle(), QString::fromUtf8("Selecione uma opção"));
    EXPECT_EQ(menu.btVoltar->text(), "Voltar");
    EXPECT_EQ(menu.btCancel->text(), "Cancelar");
    EXPECT_EQ(menu.btOK->text(), "&OK");
    menu.setOpcoes({"Sim", QString::fromUtf8("Não")});
    int selecionado = -2;
    bool emOrdem = false;
    // The buttons' places are read while the dialog is open, because a layout has not yet
    // positioned them in a dialog that was never shown.
    script.onModal([&](QDialog&) {
      selecionado = menu.lbOpcoes->currentRow();
      // Left to right: "Voltar", "Cancelar", "&OK".
      emOrdem = menu.btVoltar->x() < menu.btCancel->x() && menu.btCancel->x() < menu.btOK->x();
      QTest::keyClick(menu.lbOpcoes, Qt::Key_Return);
    });
    EXPECT_EQ(menu.showModal(), QDialog::Accepted);
    EXPECT_EQ(selecionado, 0);
    EXPECT_TRUE(emOrdem);
  }
  {
    TFormMenuTEF_API menu;
    menu.setOpcoes({"1 - Credito", "2 - Debito"});
    menu.UsaTeclasDeAtalho = true;
    script.onModal([&](QDialog&) { QTest::keyClick(menu.lbOpcoes, Qt::Key_2); });
    EXPECT_EQ(menu.showModal(), QDialog::Accepted);
    EXPECT_EQ(menu.ItemSelecionado(), 1);
  }
  {
    TFormMenuTEF_API menu;
    menu.setOpcoes({"1 - Credito", "2 - Debito"});
    // "Voltar" closes with a result of its own, neither accepted nor rejected, so a caller can
    // tell going back from cancelling. The row the digit moved to is still reported afterwards.
    script.onModal([&](QDialog& d) {
      QTest::keyClick(menu.lbOpcoes, Qt::Key_2);  // shortcut keys off: only moves
      EXPECT_TRUE(d.isVisible());
      menu.btVoltar->click();
    });
    EXPECT_EQ(menu.showModal(), kResultadoVoltar);
    EXPECT_EQ(menu.ItemSelecionado(), 1);
  }
  TFormExibeMensagem_API m;
  EXPECT_EQ(m.lMensagem->text(), "Mensagem ao Operador");
  EXPECT_EQ(m.btOK->text(), "OK");
  TfrConfiguraSerial serial;
  // First, last and count together fix the range COM1 to COM9 without listing every name.
  EXPECT_EQ(Itens(serial.cmbPortaSerial).first(), "COM1");
  EXPECT_EQ(Itens(serial.cmbPortaSerial).last(), "COM9");
  EXPECT_EQ(serial.cmbPortaSerial->count(), 9);
  EXPECT_EQ(serial.windowTitle(), "Porta Serial");
  const auto grupos = serial.findChildren<QGroupBox*>();
  ASSERT_EQ(grupos.size(), 1);
  EXPECT_EQ(grupos[0]->title(), "Envio de Dados");
  EXPECT_TRUE(grupos[0]->isAncestorOf(serial.edSendBytesCount));
  EXPECT_TRUE(grupos[0]->isAncestorOf(serial.edSendBytesInterval));
}

// The set-up form's operation page, offscreen, against the provider double: the page switch,
// a typed amount, a credit payment through the inclusion dialog, the payments grid, the log
// pane, and Esc "Liberar".
TEST_F(Dialogos, PaginaDeOperacaoDoSetupTEF) {
  const auto raiz = std::filesystem::temp_directory_path() /
                    ("morvela-setuptef-" + std::to_string(QCoreApplication::applicationPid()));
  std::filesystem::create_directories(raiz);
  const auto ini = raiz / "Config.ini";
  {
    std::ofstream o(ini, std::ios::binary);
    // The exchange folder given here must be the same one the double is built on below; form and
    // double talk only through files in it.
    o << "[TEF_API]\r\nGP=11\r\nEnderecoServidor=" << (raiz / "troca").string()
      << "\r\nConfirmarAutomaticamente=1\r\nImpressaoViaCliente=2\r\n";
  }
  tefdouble::TefDouble duble(raiz / "troca");
  // Started before the form exists, so that it is already answering when the form activates the
  // TEF.
  duble.Iniciar();
  {
    TFormPrincipal_API f(ini, nullptr, raiz);
    // A short interval between looks at the exchange folder keeps the test quick; it is set before
    // the first exchange is made.
    f.Operacao().TEF().Tempos.IntervaloLeituraMs = 10;
    f.show();
    // Reading and saving the settings are lines of the form's log pane; the link label opens its page.
    EXPECT_TRUE(f.mLog->toPlainText().startsWith("- LerConfiguracao")) << f.mLog->toPlainText().toStdString();
    EXPECT_TRUE(f.lbLink->openExternalLinks());
    EXPECT_TRUE(f.lbLink->text().contains("href=\"https://")) << f.lbLink->text().toStdString();
    EXPECT_EQ(f.btMudarPagina->text(), QString::fromUtf8("Operaçoes"));
    // Testing the TEF saves the settings first, as the new line in the log shows, and then reports
    // the result in a message.
    f.btTestarTEF->click();
    EXPECT_TRUE(f.mLog->toPlainText().contains("- GravarConfiguracao"));
    EXPECT_TRUE(script.sawMessage("TEF tefTXT ATIVO"));
    f.btMudarPagina->click();
    // The steps that follow need the operation page, so the test stops here if the switch failed.
    ASSERT_EQ(f.pgPrincipal->currentIndex(), 1);
    EXPECT_EQ(f.pStatus->text(), "CAIXA LIVRE");
    EXPECT_EQ(f.btMudarPagina->text(), QString::fromUtf8("Configuração"));
    EXPECT_FALSE(f.btOperacao->isVisible());
    // The amount is typed as cents, so 4250 becomes 42,50. Entering it is what moves the state
    // from "CAIXA LIVRE" to "EM VENDA" and enables the payment button.
    QTest::keyClicks(f.seValorInicialVenda, "4250");
    EXPECT_EQ(f.seValorInicialVenda->text(), "42,50");
    for (const auto estrada : uitest::kEstradas) {  // a pasted letter is refused whole: the amount stays
      uitest::ColaTexto(*f.seValorInicialVenda, estrada, "1x");
      EXPECT_EQ(f.seValorInicialVenda->text(), "42,50") << uitest::NomeDaEstrada(estrada);
    }
    EXPECT_EQ(f.pStatus->text(), "EM VENDA");
    EXPECT_TRUE(f.btEfetuarPagamento->isEnabled());
    script.onModal([](QDialog& d) {
      auto* incluir = dynamic_cast<TFormIncluirPagamento_API*>(&d);
      // A failed ASSERT here leaves only the handler, not the test; it still prevents the null
      // pointer from being used in the lines below.
      ASSERT_NE(incluir, nullptr);
      EXPECT_EQ(incluir->seValorPagar->text(), "42,50");
      EXPECT_EQ(incluir->CodigoEscolhido(), "05");
      // The dialog proposes the whole amount and code "05"; the first entry is credit, which the
      // grid then shows as "03 - Cartão de Crédito".
      incluir->cbFormaPagamento->setCurrentIndex(0);  // credit
      d.accept();
    });
    // The click returns only once the payment has run its course, handler included, so the state
    // can be checked on the next line without waiting.
    f.btEfetuarPagamento->click();
    EXPECT_EQ(f.pStatus->text(), "FINALIZADA");
    ASSERT_EQ(f.sgPagamentos->rowCount(), 1);
    EXPECT_EQ(f.sgPagamentos->columnCount(), 7);
    EXPECT_EQ(f.sgPagamentos->horizontalHeaderItem(6)->text(), "CNPJ Credenciadora");
    EXPECT_EQ(f.sgPagamentos->item(0, 0)->text(), "001");
    EXPECT_EQ(f.sgPagamentos->item(0, 1)->text(), QString::fromUtf8("03 - Cartão de Crédito"));
    EXPECT_EQ(f.sgPagamentos->item(0, 2)->text(), "42,50");
    EXPECT_EQ(f.sgPagamentos->item(0, 5)->text(), "Confirmada");
    EXPECT_TRUE(f.mImpressao->toPlainText().contains(QString::fromUtf8("COMPROVANTE DE OPERAÇÃO")));
    EXPECT_TRUE(f.mLog->toPlainText().contains("- StatusOperacao: stsFinalizada"));
    EXPECT_EQ(f.btOperacao->text(), "ESC - Liberar");
    // Esc on a finished sale does what "ESC - Liberar" says: the state returns to free and the
    // payments grid is emptied. The page can then be switched back.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_EQ(f.pStatus->text(), "CAIXA LIVRE");
    EXPECT_EQ(f.sgPagamentos->rowCount(), 0);
    f.btMudarPagina->click();
    EXPECT_EQ(f.pgPrincipal->currentIndex(), 0);
    EXPECT_EQ(f.btMudarPagina->text(), QString::fromUtf8("Operação TEF"));
  }
  // The provider's side is asked after the form is gone: exactly one transaction, confirmed. This
  // catches a payment the form displays as confirmed but never confirmed to the provider.
  const auto t = duble.Transacoes();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].estado, tefdouble::TefDouble::Estado::Confirmada);
  EXPECT_TRUE(duble.Violacoes().empty());
  duble.Parar();
  std::error_code ec;
  std::filesystem::remove_all(raiz, ec);
}

// A question of the library on the set-up form comes in the form's own menu.
TEST_F(Dialogos, PerguntaDoTEFNoMenuDoSetup) {
  const auto raiz = std::filesystem::temp_directory_path() /
                    ("morvela-setuptef-menu-" + std::to_string(QCoreApplication::applicationPid()));
  std::filesystem::create_directories(raiz);
  {
    std::ofstream o(raiz / "Config.ini", std::ios::binary);
    o << "[TEF_API]\r\nGP=11\r\nEnderecoServidor=" << (raiz / "troca").string()
      << "\r\nConfirmarAutomaticamente=1\r\nImpressaoViaCliente=2\r\n";
  }
  tefdouble::TefDouble duble(raiz / "troca");
  duble.Iniciar();
  {
    TFormPrincipal_API f(raiz / "Config.ini", nullptr, raiz);
    f.Operacao().TEF().Tempos.IntervaloLeituraMs = 10;
    f.show();
    f.btMudarPagina->click();
    QTest::keyClicks(f.seValorInicialVenda, "1000");
    // Queued before the payment starts, so the double answers that payment with a question instead
    // of approving it at once.
    duble.Enfileira({tefdouble::Caso::Menu});
    script.onModal([](QDialog& d) {
      auto* incluir = dynamic_cast<TFormIncluirPagamento_API*>(&d);
      ASSERT_NE(incluir, nullptr);
      incluir->cbFormaPagamento->setCurrentIndex(0);
      d.accept();
    });
    QString titulo, botoes;
    // The second handler queued: the inclusion dialog opens first and uses the one above, then the
    // library's question uses this one. Swapping them would make both casts fail.
    script.onModal([&](QDialog& d) {
      auto* menu = dynamic_cast<TFormMenuTEF_API*>(&d);
      ASSERT_NE(menu, nullptr) << d.metaObject()->className();
      titulo = menu->windowTitle();
      botoes = menu->btCancel->text() + "|" + menu->btOK->text();
      EXPECT_EQ(menu->lbOpcoes->currentRow(), 0);
      menu->btOK->click();
    });
    f.btEfetuarPagamento->click();
    EXPECT_EQ(titulo, QString::fromUtf8("Selecione uma opção"));
    EXPECT_EQ(botoes, "Cancelar|&OK");
    EXPECT_EQ(f.pStatus->text(), "FINALIZADA");
    QTest::keyClick(&f, Qt::Key_Escape);
    f.btMudarPagina->click();
  }
  ASSERT_EQ(duble.Transacoes().size(), 1u);
  EXPECT_EQ(duble.Transacoes()[0].estado, tefdouble::TefDouble::Estado::Confirmada);
  EXPECT_TRUE(duble.Violacoes().empty());
  duble.Parar();
  std::error_code ec;
  std::filesystem::remove_all(raiz, ec);
}

// "Enviar Imagem" of the set-up form's operation page reaches the PIN pad on the ports the
// environment names; with none answering, the log pane says so.
TEST_F(Dialogos, EnviarImagemDoSetupTEFNoPinPad) {
  const auto raiz = std::filesystem::temp_directory_path() /
                    ("morvela-setuptef-img-" + std::to_string(QCoreApplication::applicationPid()));
  std::filesystem::create_directories(raiz);
  {
    std::ofstream o(raiz / "Config.ini", std::ios::binary);
    o << "[TEF_API]\r\nGP=11\r\nEnderecoServidor=" << (raiz / "troca").string() << "\r\n";
    // The file holds only the PNG signature and a few letters, not a real picture. The test checks
    // that the pad was asked to show it under the file's name without extension, not how it looks.
    std::ofstream(raiz / "LOGO_PDV.png", std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8) << "logo";
  }
  tefdouble::TefDouble duble(raiz / "troca");
  duble.Iniciar();
  pinpaddouble::PinPadDouble pinpad;
  pinpad.Iniciar();
  {
    TFormPrincipal_API f(raiz / "Config.ini", nullptr, raiz);
    f.Operacao().TEF().Tempos.IntervaloLeituraMs = 10;
    f.show();
    f.btMudarPagina->click();
    ASSERT_EQ(f.pgPrincipal->currentIndex(), 1);
    ::setenv("MORVELA_SERIAL_PORTS", ("/dev/null:" + pinpad.Caminho()).c_str(), 1);
    // The variable lists two ports separated by a colon. /dev/null comes first and is no PIN pad,
    // so the image arrives only if the search goes on to the second one.
    f.btEnviarImagem->click();
    EXPECT_EQ(pinpad.Exibidas(), std::vector<std::string>{"LOGO_PDV"});
    EXPECT_FALSE(f.mLog->toPlainText().contains("Exception")) << f.mLog->toPlainText().toStdString();
    ::setenv("MORVELA_SERIAL_PORTS", (raiz / "ttyNADA").c_str(), 1);
    // Now the only port named does not exist, and the same button has to report it in the log
    // pane. The form stays usable, as the page switch below shows.
    f.btEnviarImagem->click();
    EXPECT_TRUE(f.mLog->toPlainText().contains(QString::fromUtf8("Porta do PinPad não encontrada")));
    ::unsetenv("MORVELA_SERIAL_PORTS");
    EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();  // no box
    f.btMudarPagina->click();
  }
  EXPECT_TRUE(pinpad.Violacoes().empty());
  duble.Parar();
  std::error_code ec;
  std::filesystem::remove_all(raiz, ec);
}

TEST_F(Dialogos, PortaSerialMostraEGravaODispositivo) {
  TfrConfiguraSerial d;
  // The device is filled before the dialog is shown, and the lists then show its values; from
  // there on a change in a list goes straight into Device, with no confirming step.
  d.Device.port = "COM3";
  d.Device.baudRate = 9600;
  d.Device.dataBits = 8;
  d.Device.parity = devices::Parity::None;
  d.show();
  EXPECT_EQ(d.cmbPortaSerial->currentText(), "COM3");
  EXPECT_EQ(d.cmbBaudRate->currentText(), "9600");
  EXPECT_EQ(d.cmbDataBits->currentText(), "8");
  EXPECT_EQ(d.cmbParity->currentText(), "None");
  d.cmbBaudRate->setCurrentText("19200");
  d.cmbBaudRate->setCurrentText("rápido");  // not a number: the rate stays
  EXPECT_EQ(d.Device.baudRate, 19200);
  d.chHardFlow->setChecked(true);  // hardware flow is the RTS/CTS handshake
  EXPECT_EQ(d.Device.handshake, devices::Handshake::RtsCts);
  EXPECT_EQ(d.cmbHandShaking->currentText(), "RTS/CTS");
  // The handshake list and the two check boxes show the same setting, so a change in one must
  // update the other: the second entry turns software flow on and clears the hardware flow set
  // just above.
  d.cmbHandShaking->setCurrentIndex(1);
  EXPECT_TRUE(d.chSoftFlow->isChecked());
  EXPECT_FALSE(d.chHardFlow->isChecked());
  d.cmbParity->setCurrentIndex(2);
  EXPECT_EQ(d.Device.parity, devices::Parity::Even);
}

}  // namespace
