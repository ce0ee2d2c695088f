#include "config/NfceSequence.h"

#include <algorithm>

#include "config/NfceSequenceName.h"
#include "platform/db/Generators.h"
#include "platform/db/Query.h"

namespace morvela::config {
namespace {

// The generator helpers check every name (CheckedIdentifier) before it reaches the statement text.
std::int64_t ValorAtual(db::Database& db, const std::string& nome) { return db::GenId(db, nome, 0); }

// Generator names come padded with blanks at the end.
std::string SemBrancosAoFim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

std::int64_t UltimoNumeroNFCe(db::Database& db, const std::string& codigoEmitente) {
  return ValorAtual(db, NomeSequenciaNFCe(codigoEmitente));
}

std::string CriaSequenciaNFCe(db::Database& db, const std::string& codigoEmitente) {
  const std::string nome = NomeSequenciaNFCe(codigoEmitente);
  const std::string codigo = nome.substr(9);

  db::Query busca(db);
  busca.SQL.Add("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS");
  busca.SQL.Add("WHERE RDB$GENERATOR_NAME STARTING WITH 'SEQ_NFCE'");
  busca.Open();
  bool existe = false;
  bool temAntigo = false;
  std::vector<std::string> mesmaEmpresa;
  for (; !busca.Eof(); busca.Next()) {
    const std::string g = SemBrancosAoFim(busca.FieldByName("RDB$GENERATOR_NAME").AsString());
    if (g == nome)
      existe = true;
    else if (g == "SEQ_NFCE")
      temAntigo = true;
    else if (g.rfind("SEQ_NFCE_", 0) == 0) {
      auto outro = NormalizarCodigoEmitente(g.substr(9));
      if (outro && *outro == codigo) mesmaEmpresa.push_back(g);
    }
  }
  busca.Close();
  if (existe) return nome;

  std::int64_t inicio = 0;
  if (temAntigo) inicio = ValorAtual(db, "SEQ_NFCE");
  for (const auto& g : mesmaEmpresa) inicio = std::max(inicio, ValorAtual(db, g));

  // created at its starting value in one statement: never seen at 0, so numbers never restart
  db::CreateGeneratorStartingAt(db, nome, inicio);
  return nome;
}

}  // namespace morvela::config
