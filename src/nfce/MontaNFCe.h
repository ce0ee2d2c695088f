#pragma once
// The NFC-e (model 65, layout 4.00) of a stored sale: identification,
// emitter, recipient, authorised XML recipients, transport, one item per sale
// line with its taxes, one payment per cash movement with the change, the
// consumer text and the totals. The note is checked to add up before it is
// handed on to be signed.
//
//   NumeroNFCe n = numeracao.TomaNumero();
//   TNFe nfe;
//   ResultadoNFCe r = MontaNFCe(db, venda, config, n.numero, agora, nfe, relator);
//
// Include as: #include "nfce/MontaNFCe.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fiscal/document/NFe.h"
#include "nfce/DadosEmissao.h"
#include "nfce/Relator.h"
#include "nfce/VendaLida.h"
#include "platform/db/Database.h"

namespace morvela::nfce {

struct ResultadoNFCe {
  Currency totalTributos;       // approximate taxes of the items (T)
  Currency percentualTributos;  // their share of the order total (P)
  Currency valorRecebido;       // sum of the payments
  Currency valorTroco;          // the change the sale handed back (its cash rows' TROCO)
  std::string especie;          // payment kind of the first movement (E)
  Currency Total_IBS_Estadual, Total_IBS_Municipal, Total_IBS, Total_CBS;
};

// Fills `nfe` (cleared first) from a sale already read. No database access.
// `agora` is the emission's date and time. Throws ErroNFCe when a product
// value cannot be used.
ResultadoNFCe PreencheNFCe(const VendaLida& venda, const DadosVenda& dados, const ConfiguracaoEmissao& config,
                           std::int64_t numero, fiscal::TDateTime agora, fiscal::TNFe& nfe, Relator& relator);

class LeitorVenda;
struct VendaJaLida;

// The build of MontaNFCe with its statements kept prepared from one sale to
// the next, for the terminal's run.
class MontadorNFCe {
 public:
  explicit MontadorNFCe(db::Database& db);
  ~MontadorNFCe();
  ResultadoNFCe Monta(const DadosVenda& dados, const ConfiguracaoEmissao& config, std::int64_t numero,
                      fiscal::TDateTime agora, fiscal::TNFe& nfe, Relator& relator);
  // The same from the sale as already read (the check before its commit): its notices given to `relator`, its
  // customer looked up from `dados`, nothing else read again.
  ResultadoNFCe Monta(VendaJaLida lida, const DadosVenda& dados, const ConfiguracaoEmissao& config, std::int64_t numero,
                      fiscal::TDateTime agora, fiscal::TNFe& nfe, Relator& relator);

 private:
  std::unique_ptr<LeitorVenda> leitor_;
};

// The whole build: read the sale as stored, fill the note, check the sums
// (ConfereTotais); nothing of the sale is written. Throws ErroNFCe when the note cannot be built or does
// not add up.
ResultadoNFCe MontaNFCe(db::Database& db, const DadosVenda& dados, const ConfiguracaoEmissao& config,
                        std::int64_t numero, fiscal::TDateTime agora, fiscal::TNFe& nfe, Relator& relator);

// Refuses (ErroNFCe naming the total) a note whose totals are not the sums of
// its items, whose vNF does not follow from them, whose payments less the
// change are not vNF, or whose item tax amounts do not follow from the base
// and rate it shows.
void ConfereTotais(const fiscal::TNFe& nfe);

// Brand of a card network name (case ignored); bcOutros when none matches.
fiscal::TdfBandeiraCartao Retorna_Bandeira(const std::string& rede);

}  // namespace morvela::nfce
