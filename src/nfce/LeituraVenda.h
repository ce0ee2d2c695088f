#pragma once
// Reads a stored sale for its NFC-e (order, lines by SEQ with their products,
// cash movements each with its own card transaction, emitter, operation
// nature, registered customer, authorised XML recipients, approximate tax
// rates and CEST codes). Every value is a bound parameter.
//
// Include as: #include "nfce/LeituraVenda.h"

#include <cstdint>
#include <string>
#include <vector>

#include "nfce/DadosEmissao.h"
#include "nfce/Relator.h"
#include "nfce/VendaLida.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/tabelas/Clientes.h"
#include "platform/db/tabelas/Empresas.h"
#include "platform/db/tabelas/Pedidos.h"

namespace morvela::nfce {

// A sale read once and handed on (the check before the commit to the emission after it): the sale without its
// customer, whom the emission looks up from the document its DadosVenda carries, and the notices the read gave
// (messages and log lines, in order), which the emission gives as its own read would.
struct VendaJaLida {
  struct Aviso {
    bool mensagem = false;  // a message for the operator; otherwise a log line
    std::string texto;
  };
  VendaLida venda;
  std::vector<Aviso> avisos;
};

// Keeps its statements prepared from one sale to the next (the terminal's
// connection lives for the whole run).
class LeitorVenda {
 public:
  explicit LeitorVenda(db::Database& db);
  ~LeitorVenda();
  VendaLida Le(const DadosVenda& venda, const ConfiguracaoEmissao& config, Relator& relator);
  // The registered customer of the sale's document, looked up again into `v` (none without a document).
  void LeClienteDaVenda(VendaLida& v, const DadosVenda& venda, Relator& relator);

 private:
  db::tabelas::LeitorPedidos pedidos_;
  db::tabelas::LeitorEmpresas empresas_;
  db::tabelas::LeitorClientes clientes_;
  db::Query natureza_, autorizados_, linhas_, ibpt_, cest_, caixa_, tef_;
};

// One sale read with statements of its own. Throws ErroNFCe when the order, its lines or its cash movements cannot be
// read; the look-ups of the nature, the regime and the recipients are shown,
// logged and left empty, and the note goes on.
VendaLida LeVenda(db::Database& db, const DadosVenda& venda, const ConfiguracaoEmissao& config, Relator& relator);

// The order's rows with their products and the emitter (its regime) only, as the note reads them: what
// the tax an item adds to the note's total is worked out from before the sale is paid.
VendaLida LeLinhasDoPedido(db::Database& db, std::int32_t numero, const std::string& codigoEmpresa);

}  // namespace morvela::nfce
