/*
 * Loads the customers into memory, then sorts, searches and selects among them without further
 * queries. Abre joins two reads by customer code, sorts by name and places the current row. Ordena
 * sets the column that both the sort and MudaTexto's prefix search use, Posiciona moves the row
 * directly, and Seleciona copies the current row into selecionado_. The current row, atual_, is an
 * index into linhas_, so a reorder has to set it again.
 */
#include "customers/pesquisa/LocalizacaoClientes.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "customers/identificacao/ClientesDb.h"
#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"

namespace morvela::customers {

namespace {

// The text as the lookup compares it: upper case, the accented letters of Latin-1 (UTF-8 C3 80 to
// C3 BF) taken as their plain letter, so "ÁGATA" sorts and matches among the A's.
std::string SemCaixa(std::string_view t) {
  // Indexed by the second byte minus 0x80: À..ß, then à..ÿ (the same letters in lower case).
  static constexpr char kBase[] =
      "AAAAAAACEEEEIIII"
      "DNOOOOOxOUUUUYPS"
      "AAAAAAACEEEEIIII"
      "DNOOOOO/OUUUUYPY";
  std::string r;
  r.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (c >= 'a' && c <= 'z') {
      r.push_back(static_cast<char>(c - 'a' + 'A'));
    } else if (c == 0xC3 && i + 1 < t.size() && (static_cast<unsigned char>(t[i + 1]) & 0xC0) == 0x80) {
      // The second byte picks the letter: Á is C3 81, index 1, and á is C3 A1, index 33, and both
      // give A. That byte is then skipped.
      r.push_back(kBase[static_cast<unsigned char>(t[i + 1]) - 0x80]);
      ++i;
    } else {
      r.push_back(static_cast<char>(c));
    }
  }
  return r;
}

// A missing number becomes empty text, which no search text can match as a prefix.
std::string Numero(std::optional<int> v) { return v ? std::to_string(*v) : std::string(); }

}  // namespace

LocalizacaoClientes::LocalizacaoClientes(db::Database& banco, std::string nomeNaVenda)
    : banco_(banco), nomeNaVenda_(std::move(nomeNaVenda)) {}

std::string LocalizacaoClientes::Abre() {
  std::map<std::string, ClienteLocalizado> extras;
  db::Query q(banco_);
  q.SQL.Add("select CODIGO, APELIDO, COD_CONTRATO, COD_ORGAO, CODVENDEDOR from CLIENTES");
  q.Open();
  for (; !q.Eof(); q.Next()) {
    ClienteLocalizado c;
    const db::Field apelido = q.FieldByName("APELIDO");
    c.Apelido = apelido.IsNull() ? std::string() : apelido.AsString();
    c.CodContrato = db::InteiroAnulavel(q, "COD_CONTRATO");
    c.CodOrgao = db::InteiroAnulavel(q, "COD_ORGAO");
    c.CodVendedor = db::InteiroAnulavel(q, "CODVENDEDOR").value_or(0);
    extras.emplace(q.FieldByName("CODIGO").AsString(), std::move(c));
  }
  linhas_.clear();
  for (ClienteEscolhido& c : TodosOsClientes(banco_)) {
    ClienteLocalizado l;
    // A customer without a row in extras keeps the default fields. This replaces the whole of l,
    // so Cliente has to be filled in afterwards.
    if (auto it = extras.find(c.Codigo); it != extras.end()) l = std::move(it->second);
    l.Cliente = std::move(c);
    linhas_.push_back(std::move(l));
  }
  Ordena(OrdemLocalizacao::Nome);
  // Ordena has just put the current row at the top; this moves it to the customer named in
  // nomeNaVenda_, if there is one, and returns that name.
  return MudaTexto({});
}

std::string LocalizacaoClientes::colunaDeOrdem(const ClienteLocalizado& c) const {
  switch (ordem_) {
    case OrdemLocalizacao::Nome: return c.Cliente.Nome;
    case OrdemLocalizacao::Codigo: return c.Cliente.Codigo;
    case OrdemLocalizacao::CNPJ: return c.Cliente.CGC;
    case OrdemLocalizacao::Fantasia: return c.Apelido;
    case OrdemLocalizacao::Contrato: return Numero(c.CodContrato);
    case OrdemLocalizacao::Orgao: return Numero(c.CodOrgao);
  }
  return c.Cliente.Nome;
}

void LocalizacaoClientes::Ordena(OrdemLocalizacao ordem) {
  ordem_ = ordem;
  // The leading 0 lets an empty code read as 0 instead of throwing.
  const auto codigo = [](const ClienteLocalizado& c) { return std::stoll("0" + c.Cliente.Codigo); };
  // Numbers sort as numbers, customers without one last; ties by code.
  const auto chave = [&](const ClienteLocalizado& c) {
    std::optional<int> n;
    if (ordem_ == OrdemLocalizacao::Contrato) n = c.CodContrato;
    if (ordem_ == OrdemLocalizacao::Orgao) n = c.CodOrgao;
    const bool numerica = ordem_ == OrdemLocalizacao::Contrato || ordem_ == OrdemLocalizacao::Orgao;
    // Compared left to right: missing number, number, text, code. By contract, 7 gives (false, 7,
    // "") and none gives (true, 0, ""), so the latter sorts last. By code the text stays empty,
    // which leaves the numeric code to decide: 9 comes before 10.
    return std::make_tuple(numerica && !n, n.value_or(0),
                           numerica || ordem_ == OrdemLocalizacao::Codigo ? std::string() : SemCaixa(colunaDeOrdem(c)),
                           codigo(c));
  };
  std::stable_sort(linhas_.begin(), linhas_.end(),
                   [&](const ClienteLocalizado& a, const ClienteLocalizado& b) { return chave(a) < chave(b); });
  atual_ = linhas_.empty() ? -1 : 0;
}

std::string LocalizacaoClientes::MudaTexto(const std::string& texto) {
  // While nomeNaVenda_ is set it replaces whatever text is passed in.
  const std::string t = nomeNaVenda_.empty() ? texto : nomeNaVenda_;
  if (t.empty()) return t;
  const std::string procura = SemCaixa(t);
  // The first match in the current order wins; without a match the current row stays where it was.
  for (std::size_t i = 0; i < linhas_.size(); ++i)
    if (SemCaixa(colunaDeOrdem(linhas_[i])).starts_with(procura)) {
      atual_ = static_cast<int>(i);
      break;
    }
  return t;
}

void LocalizacaoClientes::Posiciona(int linha) {
  if (linha >= 0 && linha < static_cast<int>(linhas_.size())) atual_ = linha;
}

void LocalizacaoClientes::Seleciona() {
  if (atual_ < 0) return;
  const ClienteLocalizado& c = linhas_[static_cast<std::size_t>(atual_)];
  // Starts from a blank selection so that nothing of an earlier customer remains. With no current
  // row, the earlier selection is left untouched.
  selecionado_ = SelecaoLocalizada{};
  selecionado_.NomeCliente = c.Cliente.Nome;
  selecionado_.TelCliente = c.Cliente.Fone;
  selecionado_.CodigoCliente = static_cast<int>(std::stoll("0" + c.Cliente.Codigo));
  // Keeps whole units only: a limit of 1500,75 becomes 1500.
  selecionado_.Limite = static_cast<int>(c.Cliente.Limite.Scaled() / Currency::kScale);
  selecionado_.CodigoVendedor = c.CodVendedor;
  selecionado_.Cliente = c.Cliente;
}

}  // namespace morvela::customers
