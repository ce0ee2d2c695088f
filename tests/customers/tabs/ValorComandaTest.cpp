// The tab's advance box typed into as a careless hand would: a text that is no amount is told as such (a third
// decimal as every money field tells it), nothing is recorded and the box stays open with the text.
#include "tests/platform/ui/QtTestApplication.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "customers/tabs/TFRM_entravalor_Comandas.h"
#include "platform/types/ValorDigitado.h"
#include "platform/ui/ScriptedDialogs.h"

namespace valor_comanda_test {
namespace {

using namespace morvela;
using namespace morvela::customers::tabs;

TEST(ValorComanda, RefusedTextsRecordNothing) {
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  const struct {
    const char* texto;
    std::string mensagem;
  } casos[] = {
      {"10,005", kValorCasasDemais},
      {"0,001", kValorCasasDemais},
      {"", "Atenção - Valor está zero"},
      {"0,00", "Atenção - Valor está zero"},
      {"-5,00", "Valor Operação inválido: -5,00 - use somente números e a vírgula para os centavos (ex.: 1234,56)."},
      {"1.234,5",
       "Valor Operação inválido: 1.234,5 - use somente números e a vírgula para os centavos (ex.: "
       "1234,56)."},
      {"1,2,3",
       "Valor Operação inválido: 1,2,3 - use uma só vírgula, a dos centavos, sem separar os milhares (ex.: "
       "1234,56)."},
      {"12\x01", "Valor Operação inválido: 12\x01 - use somente números e a vírgula para os centavos (ex.: 1234,56)."},
      {"1000000,00", "Valor acima do limite do caixa (máximo R$ 999.999,99) - Favor Relançar"},
  };
  TFRM_entravalor_Comandas d({{1, "DINHEIRO"}});
  int gravados = 0;
  d.Grava = [&](Currency, int) { ++gravados; };
  d.RxDBLookupCombo_Especie->setCurrentIndex(0);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    script.clear();
    d.Edit1->setText(QString::fromUtf8(c.texto));
    d.ConfirmaClick();
    EXPECT_EQ(script.messages(), QStringList{QString::fromStdString(c.mensagem)});
    EXPECT_EQ(gravados, 0);
    EXPECT_TRUE(d.Valor().IsZero());
    EXPECT_EQ(d.Edit1->text(), QString::fromUtf8(c.texto));
  }
  script.clear();
  d.Edit1->setText("10,05");
  d.ConfirmaClick();
  EXPECT_TRUE(script.messages().isEmpty());
  EXPECT_EQ(gravados, 1);
  EXPECT_EQ(d.Valor(), Currency::ParseBR("10,05"));
}

}  // namespace
}  // namespace valor_comanda_test
