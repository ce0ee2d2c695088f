#include "nfce/MontaNFCe.h"

#include <algorithm>

#include "nfce/LeituraVenda.h"
#include "nfce/MontaNFCeInterno.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"

namespace morvela::nfce {

using namespace fiscal;

ResultadoNFCe PreencheNFCe(const VendaLida& venda, const DadosVenda& dados, const ConfiguracaoEmissao& config,
                           std::int64_t numero, TDateTime agora, TNFe& nfe, Relator& relator) {
  nfe = TNFe{};
  ResultadoNFCe r;
  detail::Somas somas;
  const bool reforma = ReformaEmVigor(config, agora);
  detail::PreencheCabecalho(venda, dados, config, numero, agora, reforma, nfe, relator);
  const bool simples = venda.empresa.CRT == "1";
  detail::PreencheItens(venda, dados, reforma, simples, nfe, somas, r, relator);
  detail::PreencheTotais(reforma, somas, r, nfe);
  detail::PreenchePagamentos(venda, config, nfe.Total.ICMSTot.vNF, nfe, r, relator);
  detail::PreencheInfCpl(dados, config, r, nfe);
  return r;
}

bool GravaItens(db::Database& db, const std::vector<ReescritaItem>& reescritas, Relator& relator) {
  // No line changes: no commit either (an empty one still writes the database's header page).
  if (std::none_of(reescritas.begin(), reescritas.end(), [](const ReescritaItem& r) { return r.muda; })) return true;
  try {
    db::RunInUnitOfWork(db, [&] {
      db::Query q(db);
      q.SQL.Add("update itens set SEQ = :Psequencia, DESCONTO = :Pdesconto, ACRESCIMO = :Pacrescimo,");
      q.SQL.Add("  VALOR_TOTAL = :Pvalor where ID_ITENS = :Pid");
      for (const ReescritaItem& r : reescritas) {
        if (!r.muda) continue;
        q.ParamByName("Psequencia").AsInteger(r.SEQ);
        q.ParamByName("Pdesconto").AsDouble(r.DESCONTO.ToDouble());
        q.ParamByName("Pacrescimo").AsCurrency(r.ACRESCIMO);
        q.ParamByName("Pvalor").AsCurrency(r.VALOR_TOTAL);
        q.ParamByName("Pid").AsInteger(r.ID_ITENS);
        q.ExecSQL();
      }
    });
    return true;
  } catch (const std::exception& e) {
    relator.Mensagem(std::string("Erro PDV 7530 - Ocorreu um erro ao atualizar tabela ITENS!") + e.what());
    relator.Log(std::string("Erro PDV 7530 - Ocorreu um erro ao atualizar  tabela ITENS") + e.what());
    return false;
  }
}

MontadorNFCe::MontadorNFCe(db::Database& db) : db_(db), leitor_(std::make_unique<LeitorVenda>(db)) {}
MontadorNFCe::~MontadorNFCe() = default;

ResultadoNFCe MontadorNFCe::Monta(const DadosVenda& dados, const ConfiguracaoEmissao& config, std::int64_t numero,
                                  TDateTime agora, TNFe& nfe, Relator& relator) {
  const VendaLida venda = leitor_->Le(dados, config, relator);
  ResultadoNFCe r = PreencheNFCe(venda, dados, config, numero, agora, nfe, relator);
  ConfereTotais(nfe);
  GravaItens(db_, r.reescritas, relator);
  return r;
}

ResultadoNFCe MontaNFCe(db::Database& db, const DadosVenda& dados, const ConfiguracaoEmissao& config,
                        std::int64_t numero, TDateTime agora, TNFe& nfe, Relator& relator) {
  MontadorNFCe montador(db);
  return montador.Monta(dados, config, numero, agora, nfe, relator);
}

}  // namespace morvela::nfce
