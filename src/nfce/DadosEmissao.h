#pragma once
// What the NFC-e of a sale reads besides the database: the sale form's state
// for the sale being issued and the terminal's settings.
//
// Include as: #include "nfce/DadosEmissao.h"

#include <cstdint>
#include <functional>
#include <string>

#include "customers/identificacao/ClienteVenda.h"
#include "fiscal/document/ModelTypes.h"
#include "platform/types/Currency.h"

namespace morvela::nfce {

// The sale form's fields of the sale being issued.
struct DadosVenda {
  std::int32_t numeroPedido = 0;  // TbPedidosNUMERO
  // The sale's customer: its document (CPF or CNPJ, with or without separators), and the name,
  // address and phone the recipient takes when the document is not registered.
  customers::ClienteVenda cliente;
  bool Tem_Tele_Entrega = false;
  bool Controle_Desconto_Item = false;  // discounts were given per line
  bool Origem_Orcamento = false;        // the sale came from a quote
  bool Origem_Promocao = false;         // ... with promotion prices
  Currency Taxa_Servico;                // the order's service fee (the items carry it as stored)
  std::string EdPDV = "001", EdtNomeOper, EdtNomeVen;
  bool Reimpressao = false;  // a stored order sent again from the reprint screen
  // ... in a batch that prints no DANFCe (its failures read "offline/preview"); not kept in the journal.
  bool ReimpressaoSemImpressao = false;
  // ... one of a batch, which tells the operator once of the numbers another terminal holds; not kept in the journal.
  bool ReimpressaoEmLote = false;
};

// Terminal settings read by the note.
struct ConfiguracaoEmissao {
  std::string EdtSerie_Cupom = "1";
  int rgTipoAmb = 1;                  // 0 production, 1 homologation
  fiscal::TDateTime DataReforma = 0;  // Config.ini [BANCOS] DATA_REFORMA
  bool CB_Emite_Senha = false;
  bool emissaoOffline = false;  // LbStatus reads "Emissão Offline"
  int TipoAmbienteTEF = 0;      // 1: the TEF provider's test environment
  std::string CNPJCredenciadora;
  std::string Codigo_Empresa = "1";  // TEMPRESA CODIGO of the emitter
  // The pick-up ticket drawn for the consumer text when CB_Emite_Senha is set.
  std::function<std::string()> gera_senha;
};

// The tax-reform groups apply: homologation, or production from DATA_REFORMA on.
bool ReformaEmVigor(const ConfiguracaoEmissao& c, fiscal::TDateTime agora);

}  // namespace morvela::nfce
