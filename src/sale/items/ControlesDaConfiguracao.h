#pragma once
// Item entry's settings taken from what the sale form holds (Config.ini and
// the settings panel's controls). Header only: the settings are plain structs.

#include <string>
#include <string_view>

#include "config/ConfigIniSettings.h"
#include "config/ConfiguracoesSettings.h"
#include "config/DataConfiguracao.h"
#include "sale/items/BalancaSerial.h"
#include "sale/items/EntradaItem.h"

namespace morvela::sale::items {

// "dd/mm/yyyy" as the date it names (midnight); `padrao` when it is not a valid date.
inline db::DateTime DataReforma(std::string_view texto, db::DateTime padrao) {
  const auto dia = config::LeDataConfiguracao(texto);
  return dia ? db::MakeDateTime(*dia, {}) : padrao;
}

inline ControlesEntrada ControlesDaConfiguracao(const config::ConfigIniSettings& ini,
                                                const config::ConfiguracoesSettings& painel) {
  ControlesEntrada c;
  c.RG_Prior_Pesquisa = painel.RG_Prior_Pesquisa;
  c.Chk_Habilita_Desc_Grade = painel.Chk_Habilita_Desc_Grade;
  c.Chk_lanca_insumos_cupom = painel.Chk_lanca_insumos_cupom;
  c.Chk_Exibe_msg = painel.Chk_Exibe_msg;
  c.Usa_Bal_Checkout = ini.Usa_Bal_Checkout;
  c.Data = DataReforma(ini.Data_Reforma, c.Data);
  return c;
}

inline ConfiguracaoBalanca BalancaDaConfiguracao(const config::ConfigIniSettings& ini) {
  ConfiguracaoBalanca b;
  b.cmbBalanca = ini.cmbBalanca;
  b.cmbportaserial = ini.cmbportaserial;
  b.cmbBaudRate = ini.cmbBaudRate;
  b.cmbDataBits = ini.cmbDataBits;
  b.cmbParity = ini.cmbParity;
  b.cmbstopbits = ini.cmbstopbits;
  b.cmbHandShaking = ini.cmbHandShaking;
  b.edttimeout = ini.edttimeout;
  return b;
}

}  // namespace morvela::sale::items
