// The price and quantity dialogs and the refusal notice, driven by keys offscreen.
#include "tests/platform/ui/QtTestApplication.h"

#include "platform/types/Currency.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sale/DialogosValor.h"
#include "sale/TFormMensagem.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
