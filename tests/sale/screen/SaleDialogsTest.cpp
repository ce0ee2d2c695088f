// The price and quantity dialogs and the refusal notice, driven by keys offscreen.
#include "tests/platform/ui/ColaTexto.h"
#include "tests/platform/ui/DigitaTexto.h"
#include "tests/platform/ui/QtTestApplication.h"

#include "platform/types/Currency.h"
#include "platform/types/ValorDigitado.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sale/DialogosValor.h"
#include "sale/TFormMensagem.h"
#include "sale/comandos/TFrm_Entra_Desconto.h"

#include <gtest/gtest.h>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace morvela;
using namespace morvela::sale;

namespace {

struct CasoValor {
  const char* nome;
  const char* digitado;  // typed after the edit is emptied
  const char* noCampo;   // what the edit shows before Enter
  bool aceito;           // Enter closes the dialog
  std::optional<Currency> valor;
};

template <typename Dialogo>
void confere(const CasoValor& c, const QString& avisoZero) {
  SCOPED_TRACE(c.nome);
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  Dialogo d(nullptr);
  d.show();
  d.Edit1->clear();
  QTest::keyClicks(d.Edit1, QString::fromUtf8(c.digitado));
  EXPECT_EQ(d.Edit1->text().toStdString(), c.noCampo);
  QTest::keyClick(d.Edit1, Qt::Key_Return);
  EXPECT_EQ(d.result() == QDialog::Accepted, c.aceito);
  if (!c.aceito) {
    EXPECT_EQ(script.messages(), QStringList{avisoZero});
    EXPECT_TRUE(d.Edit1->text().isEmpty());  // emptied for the next try
    EXPECT_TRUE(d.isVisible());
  }
  EXPECT_EQ(d.Valor(), c.valor);
}

}  // namespace

TEST(ValueDialogs, PriceAndQuantityTakeDigitsAndOneCommaAndRefuseZero) {
  const CasoValor casos[] = {
      {"a price", "2,50", "2,50", true, Currency::ParseBR("2,50")},
      {"letters and a second comma are dropped", "1a2,5,0", "12,50", true, Currency::ParseBR("12,50")},
      {"zero with cents", "0,00", "0,00", false, std::nullopt},
      {"zero", "0", "0", false, std::nullopt},
      {"nothing", "", "", false, std::nullopt},
  };
  for (const CasoValor& c : casos) {
    confere<TFRM_entravalor>(c, QString::fromUtf8("Atenção - Valor está zero"));
    confere<TFRM_entraqtd>(c, QString::fromUtf8("Atenção - Quantidade está zero"));
  }
}

// A number too big to hold is said as invalid, never as zero, and the box stays open with what was typed.
TEST(ValueDialogs, ANumberTooBigIsInvalidNotZero) {
  const QString trinta = QString(30, QChar('9'));
  const auto confereGrande = [&](auto& d, const char* aviso) {
    ui::ScriptedDialogs script;
    ui::ScopedDialogs scope{script};
    d.show();
    d.Edit1->clear();
    QTest::keyClicks(d.Edit1, trinta);
    QTest::keyClick(d.Edit1, Qt::Key_Return);
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(script.messages(), QStringList{QString::fromUtf8(aviso)});
    EXPECT_EQ(d.Valor(), std::nullopt);
  };
  TFRM_entraqtd quantidade(nullptr);
  confereGrande(quantidade, "Atenção - Quantidade inválida");
  TFRM_entravalor valor(nullptr);
  confereGrande(valor, "Atenção - Valor inválido");
}

// What a careless or hostile cashier types into the price and the quantity boxes: keys other than the digits and one
// comma never reach the box; what reaches it is taken as the number it is, or refused with its message and the box
// stays open. Nothing typed is ever taken for another number.
TEST(ValueDialogs, EveryKindOfTypingIsTakenAsItsNumberOrToldWhy) {
  const QString zeroValor = QString::fromUtf8("Atenção - Valor está zero");
  const QString zeroQtd = QString::fromUtf8("Atenção - Quantidade está zero");
  const QString casasDemais = QString::fromUtf8(kValorCasasDemais);
  const struct {
    const char* nome;
    QString digitado;
    const char* noCampo;
    std::optional<Currency> preco, quantidade;  // nullopt: refused with the message below
    QString avisoPreco, avisoQtd;
  } casos[] = {
      {"empty", "", "", std::nullopt, std::nullopt, zeroValor, zeroQtd},
      {"spaces", "   ", "", std::nullopt, std::nullopt, zeroValor, zeroQtd},
      {"control characters",
       QString::fromUtf8("1\x01\x07"
                         "2"),
       "12", Currency::FromUnits(12), Currency::FromUnits(12)},
      {"emoji", QString::fromUtf8("5\xF0\x9F\x92\xB0"), "5", Currency::FromUnits(5), Currency::FromUnits(5)},
      {"quotes", "'5\"", "5", Currency::FromUnits(5), Currency::FromUnits(5)},
      {"negative", "-5", "5", Currency::FromUnits(5), Currency::FromUnits(5)},
      {"thousands dot", "1.234,5", "1234,5", Currency::FromCents(123450), Currency::FromCents(123450)},
      {"thousands comma", "1,234", "1,234", std::nullopt, Currency::FromScaled(12340), casasDemais},
      {"two decimals too many", "1,2345", "1,2345", std::nullopt, Currency::FromScaled(12345), casasDemais},
      {"too long", QString(30, QChar('9')), "999999999999999999999999999999", std::nullopt, std::nullopt,
       QString::fromUtf8("Atenção - Valor inválido"), QString::fromUtf8("Atenção - Quantidade inválida")},
  };
  const auto confereUm = [](auto& d, const auto& c, const std::optional<Currency>& valor, const QString& aviso) {
    ui::ScriptedDialogs script;
    ui::ScopedDialogs scope{script};
    d.show();
    d.Edit1->clear();
    uitest::DigitaTexto(d.Edit1, c.digitado);
    EXPECT_EQ(d.Edit1->text().toStdString(), c.noCampo);
    QTest::keyClick(d.Edit1, Qt::Key_Return);
    EXPECT_EQ(d.result() == QDialog::Accepted, valor.has_value());
    EXPECT_EQ(d.Valor(), valor);
    if (valor) {
      EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
    } else {
      EXPECT_EQ(script.messages(), QStringList{aviso});
      EXPECT_TRUE(d.isVisible());
    }
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TFRM_entravalor preco(nullptr);
    confereUm(preco, c, c.preco, c.avisoPreco);
    TFRM_entraqtd quantidade(nullptr);
    confereUm(quantidade, c, c.quantidade, c.avisoQtd);
  }
}

// Money typed with a third decimal is refused with a message and the box stays open, by Enter and by the button
// alike: nothing of it is taken, so no side can round it its own way. A quantity keeps its three decimals.
TEST(ValueDialogs, APriceWithMoreThanTwoDecimalsIsRefusedAndAQuantityKeepsThree) {
  const QString casasDemais = QString::fromUtf8(kValorCasasDemais);
  const struct {
    const char* digitado;
    const char* noCampo;
    std::optional<Currency> valor;  // nullopt: refused
  } casos[] = {
      {"10,005", "10,005", std::nullopt},          {"0,005", "0,005", std::nullopt},
      {"10,0000", "10,0000", std::nullopt},        {"10,00", "10,00", Currency::FromCents(1000)},
      {"10,5", "10,5", Currency::FromCents(1050)}, {"1.000,00", "1000,00", Currency::FromUnits(1000)},
      {"7", "7", Currency::FromUnits(7)},
  };
  for (const auto& c : casos) {
    for (const bool peloBotao : {false, true}) {
      SCOPED_TRACE(std::string(c.digitado) + (peloBotao ? " / button" : " / Enter"));
      ui::ScriptedDialogs script;
      ui::ScopedDialogs scope{script};
      TFRM_entravalor d(nullptr);
      d.show();
      d.Edit1->clear();
      QTest::keyClicks(d.Edit1, QString::fromUtf8(c.digitado));
      EXPECT_EQ(d.Edit1->text().toStdString(), c.noCampo);
      if (peloBotao)
        d.BtnConfirma->click();
      else
        QTest::keyClick(d.Edit1, Qt::Key_Return);
      EXPECT_EQ(d.result() == QDialog::Accepted, c.valor.has_value());
      EXPECT_EQ(d.Valor(), c.valor);
      if (!c.valor) {
        EXPECT_EQ(script.messages(), QStringList{casasDemais});
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.Edit1->text().toStdString(), c.noCampo);  // kept to be corrected
        // Closed by another road after the refusal: still nothing taken.
        d.reject();
        EXPECT_EQ(d.Valor(), std::nullopt);
      } else {
        EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
      }
    }
  }
  // A weight is not money.
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  TFRM_entraqtd q(nullptr);
  q.show();
  q.Edit1->clear();
  QTest::keyClicks(q.Edit1, "1,005");
  QTest::keyClick(q.Edit1, Qt::Key_Return);
  EXPECT_EQ(q.result(), QDialog::Accepted);
  EXPECT_EQ(q.Valor(), Currency::FromScaled(10050));
  EXPECT_TRUE(script.messages().isEmpty());
}

// The discount in value is money too; a percentage keeps its fraction.
TEST(ValueDialogs, ADiscountInValueWithMoreThanTwoDecimalsIsRefusedAPercentageIsNot) {
  const struct {
    int tipo;  // 0 Percentual, 1 Valor
    const char* digitado;
    bool aceito;
    Currency valor;
  } casos[] = {
      {1, "10,005", false, Currency()},
      {1, "0,005", false, Currency()},
      {1, "0,50", true, Currency::FromCents(50)},
      {0, "2,125", true, Currency::FromScaled(21250)},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.tipo ? "Valor " : "Percentual ") + c.digitado);
    ui::ScriptedDialogs script;
    ui::ScopedDialogs scope{script};
    TFrm_Entra_Desconto d(nullptr);
    d.show();
    d.Rdg_Tipo_Desconto->button(c.tipo)->setChecked(true);
    d.Edt_Desconto->clear();
    QTest::keyClicks(d.Edt_Desconto, c.digitado);
    QTest::keyClick(d.Edt_Desconto, Qt::Key_Return);
    EXPECT_EQ(d.result() == QDialog::Accepted, c.aceito);
    EXPECT_EQ(script.messages().isEmpty(), c.aceito) << script.messages().join("|").toStdString();
    if (!c.aceito) {
      EXPECT_EQ(script.messages(), QStringList{QString::fromUtf8(kValorCasasDemais)});
      d.reject();  // closed by another road after the refusal
    }
    EXPECT_EQ(d.Valor(), c.valor);
  }
}

// The price, quantity and discount edits refuse a text their keys refuse however it comes in (a paste, a drop, an
// input method's commit): the edit keeps what it had and Enter takes that; an accepted text is taken as typed.
TEST(ValueDialogs, ARefusedTextOnAnyRoadLeavesTheAmountAsItWas) {
  const struct {
    const char* antes;
    const char* entra;
    Currency valor;  // what Enter takes afterwards
  } casos[] = {
      {"1", "2,5", Currency::FromCents(1250)}, {"1", "-5", Currency::FromUnits(1)},
      {"1", ".234", Currency::FromUnits(1)},   {"1", "5a", Currency::FromUnits(1)},
      {"1,2", ",5", Currency::FromCents(120)}, {"1", "\u0665", Currency::FromUnits(1)},
      {"1", " 5", Currency::FromUnits(1)},
  };
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  for (const auto& c : casos) {
    for (const auto estrada : uitest::kEstradas) {
      SCOPED_TRACE(std::string(c.antes) + " + " + c.entra + " by " + uitest::NomeDaEstrada(estrada));
      const auto confereUm = [&](QDialog& d, QLineEdit* e, const std::function<std::optional<Currency>()>& valor) {
        d.show();
        e->clear();
        QTest::keyClicks(e, c.antes);
        uitest::ColaTexto(*e, estrada, QString::fromUtf8(c.entra));
        QTest::keyClick(e, Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(valor(), c.valor);
      };
      TFRM_entravalor preco(nullptr);
      confereUm(preco, preco.Edit1, [&] { return preco.Valor(); });
      TFRM_entraqtd quantidade(nullptr);
      confereUm(quantidade, quantidade.Edit1, [&] { return quantidade.Valor(); });
      TFrm_Entra_Desconto desconto(nullptr);
      desconto.Rdg_Tipo_Desconto->button(1)->setChecked(true);
      confereUm(desconto, desconto.Edt_Desconto, [&] { return std::optional<Currency>(desconto.Valor()); });
    }
  }
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
}

TEST(ValueDialogs, EscCancelsWithTheZeroText) {
  TFRM_entraqtd q(nullptr, "1,500");
  q.show();
  EXPECT_EQ(q.Edit1->text(), "1,500");
  QTest::keyClick(q.Edit1, Qt::Key_Escape);
  EXPECT_TRUE(q.Cancelado());
  EXPECT_EQ(q.Edit1->text(), "0");
  EXPECT_EQ(q.Valor(), std::nullopt);

  TFRM_entravalor v(nullptr);
  v.show();
  v.BtnCancela->click();
  EXPECT_EQ(v.Edit1->text(), "0,00");
  EXPECT_EQ(v.Valor(), std::nullopt);
}

TEST(RefusalNotice, OnlyEscClosesItAndItBeepsOnItsTimer) {
  TFormMensagem aviso(nullptr);
  aviso.LblMensagem->setText("Produto Inativo");
  aviso.Timer1->setInterval(1000);
  aviso.show();
  EXPECT_TRUE(aviso.Timer1->isActive());
  EXPECT_EQ(aviso.Timer1->interval(), 1000);
  EXPECT_FALSE(aviso.BitBtn1->isVisible());
  // A scanner's next code hits the notice: each key is refused with a beep, nothing closes it.
  QTest::keyClicks(&aviso, "7891000000015");
  QTest::keyClick(&aviso, Qt::Key_Return);
  EXPECT_TRUE(aviso.isVisible());
  QTest::keyClick(&aviso, Qt::Key_Escape);
  EXPECT_FALSE(aviso.isVisible());
  EXPECT_FALSE(aviso.Timer1->isActive());
  EXPECT_EQ(TFormMensagem(nullptr).Timer1->interval(), 100);  // as created: continuous beeping
}
