/*
 * Seeds the ESPECIE table from one constant list of payment kinds. GaranteFormasPagamento opens a
 * unit of work around InsereFormasPadraoSeVazia, which counts the rows and goes on to
 * InsereFormasPadrao only when there are none. A caller already inside a unit of work enters at
 * one of the two inner functions, so the commit stays its own.
 */
#include "config/FormasPadrao.h"

#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"

namespace morvela::config {

namespace {

// A null third field makes FormaXml() return the name; 19 and 90 carry their own text because it
// differs from the name shown.
constexpr FormaFixa kFixas[] = {
    {1, "Dinheiro", nullptr},
    {2, "Cheque", nullptr},
    {3, "Cartão Crédito", nullptr},
    {4, "Cartão Débito", nullptr},
    {5, "Crédito Loja", nullptr},
    {10, "Vale Alimentação", nullptr},
    {11, "Vale Refeição", nullptr},
    {12, "Vale Presente", nullptr},
    {13, "Vale Combustível", nullptr},
    {15, "Boleto Bancário", nullptr},
    {16, "Depósito Bancário", nullptr},
    {17, "Pagamento Instantâneo (PIX)", nullptr},
    {18, "Transferência Bancária, Carteira Digital", nullptr},
    {19, "Prog.de Fidelidade, Cashback, Crédito Virtual", "Programa de Fidelidade, Cashback, Crédito Virtual"},
    {90, "Sem Pagamento", "Sem pagamento"},
    {98, "Regime Especial", nullptr},
    {99, "Outros", nullptr},
};

}  // namespace

std::string FormaFixa::TPag() const {
  // Holds for codes 0 to 99 only: 5 gives '0' and '5', "05", and 17 gives "17"; from 100 on the
  // first character would no longer be a digit.
  return {static_cast<char>('0' + codigo / 10), static_cast<char>('0' + codigo % 10)};
}

std::span<const FormaFixa> FormasFixas() noexcept { return kFixas; }

bool GaranteFormasPagamento(db::Database& banco) {
  return db::RunInUnitOfWork(banco, [&] { return InsereFormasPadraoSeVazia(banco); });
}

bool InsereFormasPadraoSeVazia(db::Database& banco) {
  {
    // The block ends the count query before the inserts start.
    db::Query conta(banco);
    conta.SQL.Add("select count(*) as N from ESPECIE");
    conta.Open();
    // A single row of whatever kind is enough to leave the table alone, even if fixed kinds are
    // absent.
    if (conta.FieldByName("N").AsInt64() != 0) return false;
  }
  InsereFormasPadrao(banco);
  return true;
}

void InsereFormasPadrao(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("insert into ESPECIE (CODIGO, ESPECIE, FORMA_XML, CODIGO_TPAG_XML, ATIVA)");
  q.SQL.Add("values (:CODIGO, :ESPECIE, :FORMA_XML, :TPAG, 'S')");
  for (const FormaFixa& f : kFixas) {
    q.ParamByName("CODIGO").AsInteger(f.codigo);
    q.ParamByName("ESPECIE").AsString(f.especie);
    q.ParamByName("FORMA_XML").AsString(f.FormaXml());
    q.ParamByName("TPAG").AsString(f.TPag());
    q.ExecSQL();
  }
}

}  // namespace morvela::config
