#pragma once
// A stored sale as the NFC-e reads it: the order, its lines with their
// products, its cash movements and card transactions, the emitter and the
// reference rows the note looks up. Filled by LeVenda (one pass over the
// database); the note is then built from it without further queries.
//
// Include as: #include "nfce/VendaLida.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/tabelas/Empresas.h"
#include "platform/db/tabelas/Pedidos.h"
#include "platform/types/Currency.h"

namespace morvela::nfce {

using PedidoLido = db::tabelas::LinhaPedido;
using EmpresaLida = db::tabelas::LinhaEmpresa;  // TEMPRESA of the emitter

struct ClienteLido {
  std::string Nome, Endereco, Numero, Compl, Bairro, Cidade, UF, Telefone;
  std::int32_t Cod_Cid = 0;
};

// One ITENS line joined with its product.
struct LinhaLida {
  std::int32_t ID_ITENS = 0;  // the row the rewrites address
  std::int32_t SEQ = 0;
  std::int32_t CODPRODUTO = 0;
  Currency QUANTIDADE, PRECO, VALOR_TOTAL, DESCONTO, ACRESCIMO, FRETE, SEGURO;
  std::optional<Currency> ALIQ_ICMS;
  std::string CST_IBS, CCLASSTRIB_IBS;
  Currency PIBSUF, VIBSUF, PIBSMUN, VIBSMUN, PCBS, VCBS;
  // product
  std::string DESCRICAO, NCM, CEST, CODBARRAS, UNIDADE, CFOP_SAIDA_DENTRO;
  int ORIGEM = 0;
  Currency PRECOVENDA;
  std::string CST, CSOSN, ICMS_BC_MOD, ICMS_BC_ST_MOD, COD_PIS, COD_COFINS;
  Currency ICMS, ICMS_REDUCAO, ICMS_REDUCAO_ST, ICMS_PMVAST, ICMS_ALIQ_ST, PERC_ST, PERC_ICMS_EFETIVA, VL_BC_ST_RET,
      VL_ICMS_RET, ALIQ_PIS, ALIQ_PIS_VALOR, ALIQ_COFINS, ALIQ_COFINS_VALOR, PERC_RED_IBS, PERC_RED_CBS;
};

// One cash movement of the order, with the card transaction matched to it.
struct MovimentoLido {
  std::int32_t CODIGO = 0;
  int codigo_tpag_xml = -1;  // -1: no payment kind or not a number
  std::string ESPECIE, REDE, TEF, NUM_NSU, CNPJ_CREDENCIADO;
  Currency VALOR, TROCO;
};

struct TaxaIBPT {
  Currency PERC_NAC_FEDERAL, PERC_IMP_FEDERAL, PERC_ESTADUAL, PERC_MUNICIPAL;
};

struct VendaLida {
  PedidoLido pedido;
  EmpresaLida empresa;
  std::string natureza;                                 // CFOP NATUREZA of the order's CFOP
  std::optional<ClienteLido> cliente;                   // registered customer of the document typed
  bool clientePorCNPJ = false;                          // found by CGC (else by CPF)
  std::vector<std::string> autorizados;                 // AUTORIZADOS_XML documents
  std::vector<LinhaLida> linhas;                        // by SEQ
  std::vector<MovimentoLido> movimentos;                // CAIXA rows of the order, in the order written
  std::map<std::string, std::optional<TaxaIBPT>> ibpt;  // by NCM, for the emitter's state
  std::map<std::string, std::string> cestPorNcm;
};

}  // namespace morvela::nfce
