/*
 * Gathers the printout settings in two steps: ConfigDoPrograma copies the values already in memory
 * into a new structure, and LerChavesDaTabela then fills in two more from the database. The second
 * must run on the result of the first, since assigning that result later would overwrite them.
 */
#include "sale/printouts/ConfigDoPrograma.h"

#include <charconv>

#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"

namespace morvela::sale::printouts {

ConfigImpressos ConfigDoPrograma(const config::SaleFormSettings& s, const funx::ConfigImpressora& impressora,
                                 const std::filesystem::path& pastaBase) {
  ConfigImpressos c;
  const auto& ini = s.configIni;
  c.TipoImpressora = ini.TipoImpressora;
  c.EndImpressora = ini.EndImpressora;
  c.Endereco_Impressora_Cozinha = ini.Endereco_Impressora_Cozinha;
  c.Preview_Pedidos = ini.Preview_Pedidos;
  c.Preview_ReImpre = ini.Preview_ReImpre;
  c.EndGaveta = ini.EndGaveta;
  c.chkAbrirGaveta = ini.chkAbrirGaveta;
  c.CB_Emite_Senha = ini.CB_Emite_Senha;
  c.cbxModelo = s.pdvIni.cbxModelo;
  c.IMP_DIV = s.tabela.Chk_Imprime_Via_Cliente ? "S" : "N";
  c.IMP_DIV_EST = s.tabela.Chk_Imprime_Via_Estabelecimento ? "S" : "N";
  c.Impressora = impressora;
  c.MensagensIni = pastaBase / "Mensagens.ini";
  c.PDV = s.pdvIni.EdPDV;
  int codigo = 1;
  const auto& e = s.pdvIni.Codigo_Empresa;
  // Reads leading digits: "001" gives 1 and "12A" gives 12. Empty, non-numeric or overflowing text
  // leaves the structure's default code.
  if (std::from_chars(e.data(), e.data() + e.size(), codigo).ec == std::errc{}) c.Codigo_Empresa = codigo;
  return c;
}

void LerChavesDaTabela(db::Database& banco, ConfigImpressos& config) {
  db::Query q(banco);
  q.SQL.Add("select DEMO, TIPO_CR from TBCONFIGURACOES");
  q.Open();
  // Without a settings row both fields keep their earlier values.
  if (q.IsEmpty()) return;
  config.DEMO = db::Texto(q, "DEMO");
  config.TIPO_CR = db::Texto(q, "TIPO_CR");
}

}  // namespace morvela::sale::printouts
