/*
 * Fills a note in a fixed order: header, items, totals, payments, then the consumer text. Both
 * Monta overloads go through PreencheNFCe and then ConfereTotais, so a note that does not add up
 * throws instead of returning a result.
 */
#include "nfce/MontaNFCe.h"

#include "nfce/LeituraVenda.h"
#include "nfce/MontaNFCeInterno.h"

namespace morvela::nfce {

using namespace fiscal;

namespace detail {

void PreencheValores(const VendaLida& venda, const DadosVenda& dados, const ConfiguracaoEmissao& config, bool reforma,
                     TNFe& nfe, ResultadoNFCe& r, Relator& relator) {
  Somas somas;
  // CRT "2" gives false here, although the header marks it crtSimplesExcessoReceita.
  const bool simples = venda.empresa.CRT == "1";
  PreencheItens(venda, dados, reforma, simples, nfe, somas, r, relator);
  // Needs the sums the items have just added to somas and r.
  PreencheTotais(reforma, somas, r, nfe);
  PreenchePagamentos(venda, config, nfe, r, relator);
}

}  // namespace detail

ResultadoNFCe PreencheNFCe(const VendaLida& venda, const DadosVenda& dados, const ConfiguracaoEmissao& config,
                           std::int64_t numero, TDateTime agora, TNFe& nfe, Relator& relator) {
  nfe = TNFe{};
  ResultadoNFCe r;
  // Decided once from agora, so header, items and totals follow the same rule.
  const bool reforma = ReformaEmVigor(config, agora);
  detail::PreencheCabecalho(venda, dados, config, numero, agora, reforma, nfe, relator);
  detail::PreencheValores(venda, dados, config, reforma, nfe, r, relator);
  // Comes last because the text prints the tax totals and especie that PreencheValores leaves in
  // r.
  detail::PreencheInfCpl(dados, config, r, nfe);
  return r;
}

MontadorNFCe::MontadorNFCe(db::Database& db) : leitor_(std::make_unique<LeitorVenda>(db)) {}
// Defined here, where LeitorVenda is complete; the header only declares it, and unique_ptr needs
// the full type to delete it.
MontadorNFCe::~MontadorNFCe() = default;

ResultadoNFCe MontadorNFCe::Monta(const DadosVenda& dados, const ConfiguracaoEmissao& config, std::int64_t numero,
                                  TDateTime agora, TNFe& nfe, Relator& relator) {
  const VendaLida venda = leitor_->Le(dados, config, relator);
  ResultadoNFCe r = PreencheNFCe(venda, dados, config, numero, agora, nfe, relator);
  ConfereTotais(nfe);
  return r;
}

ResultadoNFCe MontadorNFCe::Monta(VendaJaLida lida, const DadosVenda& dados, const ConfiguracaoEmissao& config,
                                  std::int64_t numero, TDateTime agora, TNFe& nfe, Relator& relator) {
  for (const VendaJaLida::Aviso& a : lida.avisos) {
    if (a.mensagem)
      relator.Mensagem(a.texto);
    else
      relator.Log(a.texto);
  }
  // Runs after the stored notices, so its own come behind them.
  leitor_->LeClienteDaVenda(lida.venda, dados, relator);
  ResultadoNFCe r = PreencheNFCe(lida.venda, dados, config, numero, agora, nfe, relator);
  ConfereTotais(nfe);
  return r;
}

ResultadoNFCe MontaNFCe(db::Database& db, const DadosVenda& dados, const ConfiguracaoEmissao& config,
                        std::int64_t numero, TDateTime agora, TNFe& nfe, Relator& relator) {
  MontadorNFCe montador(db);
  return montador.Monta(dados, config, numero, agora, nfe, relator);
}

}  // namespace morvela::nfce
