#pragma once
// The NFC-e emitter of the running program, bound to the sale form: its
// settings, its DANFCe, and emission mode, its fiscal component, the terminal database,
// the daily log and the dialogs. Its services to the sale form: the start-up service that creates the
// NFC-e generator and finishes interrupted emissions (run again after a reconnection), and the fiscal
// component's set-up from the settings.
//
//   auto emissao = std::make_shared<LigacaoEmissao>();             // before the form
//   servicos = ServicosDaEmissao(emissao, std::move(servicos));
//   auto form = sale::CriaTelaDeVenda(banco, ajustes, std::move(servicos));
//   LigaEmissao(*form, banco, *emissao);                           // the emitter, bound to the form

#include <functional>
#include <memory>

#include "nfce/danfce/DANFCeDoPDV.h"
#include "nfce/emissao/EmissorNFCe.h"
#include "sale/ServicosDaVenda.h"

namespace morvela::sale {
class VendaNaTela;
}

namespace morvela::app {

struct LigacaoEmissao {
  std::unique_ptr<nfce::Relator> relator;
  std::unique_ptr<nfce::NumeracaoNFCe> numeracao;
  // The two DANFCe layouts; every DANFCe of a sale being issued comes from the report layout.
  nfce::danfce::DANFCesDoPDV danfces;
  nfce::AjustesDANFCeEscPos ajustesEscPos;
  // Shared with the sale completion, which calls it once per paid sale, and with the reprint screen.
  std::shared_ptr<nfce::EmissorNFCe> emissor;
  // The emitter as the sale completion calls it: the operator is shown the warnings of each sale's note.
  std::shared_ptr<nfce::EmissaoNFCe> emissaoDaVenda;
  // Set while the reprint screen works: the DANFCe of a note it issues or sends is printed its way.
  std::function<void(fiscal::NotaFiscal&, bool viaConsumidor)> imprimeDANFCeDaReimpressao;
  // The sale form's settings controls as they are now (the settings panel may have changed them).
  std::function<nfce::ControlesNFCe()> controles;
  // Readies two DANFCe layouts for a print as a sale's print does: the sale form's values, the printer of
  // Config.ini, the settings' preview, layout and item options (throws ErroNFCe for an edit that is no
  // number). The sale, the start-up's recovery and the reprint screen print through it.
  std::function<void(nfce::danfce::DANFCesDoPDV&)> preparaDANFCe;
  // The order receipt after a refused or denied note (the customer's proof of the sale).
  std::function<void(std::int32_t pedido)> imprimeCupom;
  // Called at each named step of an emission (the emitter's journal stages); empty in the program, tests stop there.
  std::function<void(const char* passo)> aoPassar;
};

// `servicos` with ConfiguraComponente, RecuperaEmissoes and RetomaEmissoes over `emissao`, made before the form; they
// act on the form they are given once LigaEmissao has bound the emitter to it (before that they do nothing).
sale::ServicosDaVenda ServicosDaEmissao(std::shared_ptr<LigacaoEmissao> emissao, sale::ServicosDaVenda servicos = {});
// Fills `emissao` with the emitter bound to `form`, which must outlive it.
void LigaEmissao(sale::VendaNaTela& form, db::Database& banco, LigacaoEmissao& emissao);

// What each sale's note reads of the sale form and its settings, as the emitter asks it just before the
// sale: series, environment, reform date, emission mode, the TEF environment and acquirer of the card
// group, and the pick-up ticket, drawn into the sale's Venda.Senha when the note's text asks for it.
nfce::ConfiguracaoEmissao ConfiguracaoDaEmissao(sale::VendaNaTela& form, db::Database& banco);

}  // namespace morvela::app
