#pragma once
// The open sale kept durable while it is rung up: VENDA_ABERTA marks the terminal's open order,
// VENDA_ABERTA_ITENS holds each on-screen line. A line is written (commit-retaining) before it
// shows; the sale's end removes both in the commit that ends the order. At start-up what is left
// is a sale a crash interrupted, which the sale form restores or cancels.

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/db/Query.h"
#include "platform/types/Currency.h"
#include "sale/items/ComandaVenda.h"
#include "sale/items/ListaItens.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvela::sale {

// The journal of the item list (ListaItens::Diario). Each write commits-retaining on its own;
// a failure raises db::DatabaseError and the list stays as it was.
class DiarioVendaDb : public items::DiarioItens {
 public:
  explicit DiarioVendaDb(db::Database& banco);
  void Grava(const items::LinhaItem& linha) override;
  void AtualizaInsumos(const items::LinhaItem& linha) override;
  void AtualizaDesconto(const items::LinhaItem& linha) override;
  void Remove(const std::vector<items::LinhaItem>& removidas) override;
  // Removed and written again in one commit.
  void AtualizaLinha(const items::LinhaItem& linha) override;

 private:
  db::Database& banco_;
  db::Query insere_;
};

// The mark of a new open order, written in the unit of work that inserts its PEDIDOS row. A mark
// whose order could not be ended stays until the next start-up deals with it.
void MarcaVendaAberta(db::Database& banco, int numero, int pdv, const std::string& usuario, const std::string& operador,
                      db::DateTime agora);

// Removes the mark and the lines of `numero` without committing: the caller's unit of work ends
// the order in the same commit.
void ApagaDiario(db::Database& banco, int numero);

// A quote rung into the open sale: what the completion invoices and what the quote added to the
// sale's discount and service fee (kept in VENDA_ABERTA_ORCAMENTOS while the sale is open).
struct OrcamentoDaVenda {
  std::int32_t id = 0;    // ORCAMENTO.ID_ORCAMENTO
  int ordem = 0;          // its place among the sale's quotes (1 for the first rung)
  Currency desconto;      // added to the sale's discount
  Currency acrescimo;     // added to the sale's service fee
  std::string codigoPet;  // CODIGOPET of a pet-shop quote ("" for another quote)
  // A pet-shop quote, whether or not it names a pet (its CODIGOPET is kept as "" then, another quote's as null,
  // so a restored sale is still a pet-shop sale).
  bool pet = false;
  bool DaPet() const noexcept { return pet || !codigoPet.empty(); }
};

// Another open sale that already carries a quote: its order and its terminal (0 when the order names none).
struct VendaComOrcamento {
  int numero = 0;
  int pdv = 0;
  bool faturado = false;  // the quote is invoiced already, by the sale `numero` (another terminal's sale that ended)
};

// Records that the open sale `numero` carries the quote, committed on its own, before the quote's
// lines are rung; a restored sale then still invoices it. A quote another open sale carries (rung on another
// terminal, or left by a sale a crash interrupted) is not recorded: that sale is returned. The quote's row is
// held while this runs, so two terminals taking the same quote at once are served one after the other; a quote
// invoiced meanwhile (read before another terminal's sale that carried it ended) is not recorded either. Raises
// db::DatabaseError.
std::optional<VendaComOrcamento> GravaOrcamentoDaVenda(db::Database& banco, int numero,
                                                       const OrcamentoDaVenda& orcamento);

// Who the open sale is for: the customer's document and register code, the salesperson and the
// promoter.
struct ClienteDaVenda {
  std::string documento;         // CPF_Cliente as the form holds it ("" when none)
  std::int32_t codCliente = 0;   // CLIENTES.CODIGO (0: none)
  std::int32_t codVendedor = 0;  // the salesperson's code (0: none)
  std::int32_t codPromotor = 0;  // the promoter's code (Edt_CodPromotor; 0: none)
};

// The delivery recorded for the open sale: the TELE_ENTREGA row its completion writes (the number
// drawn when it was recorded) and what the sale takes from it (the receiver, the address, the fee
// and the cash to collect).
struct EntregaDaVenda {
  std::int32_t idTele = 0;  // ID_TELE
  db::Date data{};          // PED_DATA, PED_HORA: when it was recorded
  db::Time hora{};
  std::int32_t codCliente = 0;  // CLI_CODIGO (0: none)
  Currency totalProdutos;       // PED_TOTAL
  Currency taxa;                // VALOR_TELE: the sale's delivery fee (Valor_Tele_Entrega)
  Currency troco;               // TROCO_TELE
  std::int32_t codMotoboy = 0, codEspecie = 0, codOperador = 0;
  std::string nome, telefone, celular, endereco, numero, complemento, bairro, cidade, pontoRef, observacao;
  std::string regiao;                    // the region's name (REGIAO)
  std::optional<std::int32_t> idRegiao;  // REGIOES.ID_REGIAO
  std::string uf;                        // the state the sale takes (UF_Cliente)
  std::string documento, cep;            // CPF_CNPJ_cliente and CEP of the delivery form
  std::optional<Currency> dinheiro;      // the cash the customer hands over (Valor_a_ser_Recebido)

  bool operator==(const EntregaDaVenda&) const = default;
};

// Keeps what the open sale `numero` holds beside its lines (who it is for and its recorded delivery,
// none when `entrega` is empty) with its mark, in one statement committed on its own; a restored sale
// gets it back. Raises db::DatabaseError.
void GravaEstadoDaVenda(db::Database& banco, int numero, const ClienteDaVenda& cliente,
                        const std::optional<EntregaDaVenda>& entrega);

// The table or tab rung into the open sale: what its completion closes (Fechar_Mesa and the rest
// of the sale's model for it, VendaAberta::MesaDoDiario) and the lines handed over.
struct MesaDaVenda {
  std::string codigoMesa;  // the table's code as it was when the table was rung
  bool fecharTotal = false, fecharParcial = false;
  int qtdImpressoes = 0;  // the payments the tab is still split into (0 or 1: this one only)
  ComandaVenda comanda;
};

// Where a tab's lines are kept: the table of its Cds_Mesa rows, the table of its selected lines and
// their key column (names of the schema only, never from outside).
struct TabelasComanda {
  const char* mesa;
  const char* itens;
  const char* chave;
};
inline constexpr TabelasComanda kLinhasDaVendaAberta{"VENDA_ABERTA_MESA", "VENDA_ABERTA_MESA_ITENS", "NROPED"};
// The tab's lines under `chave` written, read back in their order, removed. No commit.
void GravaLinhasComanda(db::Database& banco, const TabelasComanda& tabelas, int chave, const ComandaVenda& comanda);
ComandaVenda LeLinhasComanda(db::Database& banco, const TabelasComanda& tabelas, int chave);
void ApagaLinhasComanda(db::Database& banco, const TabelasComanda& tabelas, int chave);

// Keeps the table of the open sale `numero` with its mark (none when `mesa` is empty: its lines go
// too). Joins the caller's unit of work, so the table goes in the commit that rings its lines;
// alone it commits on its own. Raises db::DatabaseError.
void GravaMesaDaVenda(db::Database& banco, int numero, const std::optional<MesaDaVenda>& mesa);

// A sale a crash left open on this terminal.
struct VendaInterrompida {
  int numero = 0;
  std::string usuario;
  std::string status;         // PEDIDOS.STATUS ("" while the order is open)
  bool pedidoExiste = false;  // false: the PEDIDOS row is gone
  bool temNota = false;       // NRONOTA or CHAVEACESSO filled: it went on to emission
  std::vector<items::LinhaItem> linhas;
  ClienteDaVenda cliente;
  std::optional<EntregaDaVenda> entrega;
  std::optional<MesaDaVenda> mesa;  // the table it closes when paid
  std::vector<OrcamentoDaVenda>
      orcamentos;  // the quotes it carries, in the order they were rung (the last one is the order's NUM_ORC)
};

// The amount of the receivables payment lines (product 0) of an interrupted sale. The titles such a line pays are
// not kept with the open sale, so the sale cannot come back: paid again it would take the customer's money without
// settling a title. It is cancelled instead, and its titles stay open for the receipt to be made again.
Currency RecebimentoDaVendaInterrompida(const VendaInterrompida& venda);

// The sales marked open on terminal `pdv`, oldest first, with their lines.
std::vector<VendaInterrompida> VendasInterrompidas(db::Database& banco, int pdv);

// The terminal number of an EdPDV text ("001" -> 1); 0 when it holds no number.
int NumeroTerminal(const std::string& edPDV);

}  // namespace morvela::sale
