#pragma once
// The sale screen's "Mesas/Comandas": the tables-and-tabs screen opens over the open sale; what it
// hands over is rung into the sale and kept in the sale's model (Venda.Mesa, Fechar_Mesa_Parcial ...)
// for the completion's tab clean-up.
//
// Include as: #include "app/LigacaoComandas.h"

#include "platform/db/Database.h"
#include "sale/ServicosDaVenda.h"

namespace morvela::sale {
class VendaNaTela;
}

namespace morvela::app {

// Connects form.Comandos().Cardapio.
void LigaComandas(sale::VendaNaTela& form, db::Database& banco);

// `servicos` with ParteDaMesa: a sale just opened rings the owed part of a tab paid in parts.
sale::ServicosDaVenda ServicosDasComandas(db::Database& banco, sale::ServicosDaVenda servicos = {});

}  // namespace morvela::app
