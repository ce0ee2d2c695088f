#pragma once
// The printouts' settings as the running program holds them: the sale form's
// Config.ini, PDV.ini and TBCONFIGURACOES settings, the receipt-printer
// settings of PDV.ini [CONFIG] (LeConfigImpressora) and the switches of the
// TBCONFIGURACOES row that only the printouts read (DEMO, TIPO_CR).
//
// Include as: #include "sale/printouts/ConfigDoPrograma.h"

#include <filesystem>

#include "config/SaleFormSettings.h"
#include "platform/db/Database.h"
#include "sale/printouts/ImpressosVenda.h"
#include "shell/util/funx/Funx.h"

namespace morvela::sale::printouts {

ConfigImpressos ConfigDoPrograma(const config::SaleFormSettings& settings, const funx::ConfigImpressora& impressora,
                                 const std::filesystem::path& pastaBase);

// DEMO and TIPO_CR of the TBCONFIGURACOES row; throws db::DatabaseError.
void LerChavesDaTabela(db::Database& banco, ConfigImpressos& config);

}  // namespace morvela::sale::printouts
