/*
 * Checks that the item entry's controls and the scale's settings are filled from two sources, the
 * terminal's ini settings and the panel's, with a default date where the text is no valid one.
 */
#include <gtest/gtest.h>

#include "sale/items/ControlesDaConfiguracao.h"

using namespace morvela;
using namespace morvela::sale::items;

TEST(ItemEntrySettings, TakenFromTheSaleFormSettings) {
  config::ConfigIniSettings ini;
  ini.Usa_Bal_Checkout = "1";
  ini.Data_Reforma = "01/01/2027";
  ini.cmbBalanca = 16;
  ini.edttimeout = "";
  config::ConfiguracoesSettings painel;
  painel.RG_Prior_Pesquisa = 2;
  painel.Chk_lanca_insumos_cupom = true;
  ControlesEntrada c = ControlesDaConfiguracao(ini, painel);
  EXPECT_EQ(c.RG_Prior_Pesquisa, 2);
  EXPECT_TRUE(c.Chk_lanca_insumos_cupom);
  EXPECT_EQ(c.Usa_Bal_Checkout, "1");
  EXPECT_EQ(c.Data, db::MakeDateTime(std::chrono::year{2027} / 1 / 1, {}));
  // February has no 31st, so the date falls back to 1 October 2025.
  ini.Data_Reforma = "31/02/2027";
  EXPECT_EQ(ControlesDaConfiguracao(ini, painel).Data, db::MakeDateTime(std::chrono::year{2025} / 10 / 1, {}));
  ConfiguracaoBalanca b = BalancaDaConfiguracao(ini);
  EXPECT_EQ(b.cmbBalanca, 16);
  EXPECT_EQ(TimeOutLeitura(b.edttimeout), 2000);
}
