#pragma once
// Item entry's settings taken from what the sale form holds (Config.ini and
// the settings panel's controls). Header only: the settings are plain structs.

#include <charconv>
#include <string>
#include <string_view>

#include "config/ConfigIniSettings.h"
#include "config/ConfiguracoesSettings.h"
#include "sale/items/BalancaSerial.h"
#include "sale/items/EntradaItem.h"

namespace morvela::sale::items {

// "dd/mm/yyyy" as the date it names (midnight); `padrao` when it is not a valid date.
inline db::DateTime DataReforma(std::string_view texto, db::DateTime padrao) {
  auto numero = [&](std::size_t pos, std::size_t n, int& out) {
    if (pos + n > texto.size()) return false;
    auto [p, ec] = std::from_chars(texto.data() + pos, texto.data() + pos + n, out);
    return ec == std::errc{} && p == texto.data() + pos + n;
  };
  int d = 0, m = 0, y = 0;
  if (texto.size() != 10 || texto[2] != '/' || texto[5] != '/' || !numero(0, 2, d) || !numero(3, 2, m) ||
      !numero(6, 4, y))
    return padrao;
  std::chrono::year_month_day dia{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                  std::chrono::day{static_cast<unsigned>(d)}};
  if (!dia.ok()) return padrao;
  return db::MakeDateTime(dia, {});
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
