/*
 * Keeps the salesperson list in memory and works on it by row index. Pesquisa reloads the list
 * through Carrega before looking for a match, so an index belongs to the latest load and must not
 * be kept across another one. Escolhe then turns such an index into the result fields.
 */
#include "sale/vendedor/LocalizarVendedor.h"

#include <algorithm>
#include <cctype>

#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"

namespace morvela::sale::vendedor {

namespace {

std::string Maiusculas(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

std::optional<std::int32_t> Numero(const std::string& t) {
  // Nine digits at most keep the value within 32 bits (999999999 fits); a longer run of digits or
  // a signed number is treated as a name.
  if (t.empty() || t.size() > 9 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return static_cast<std::int32_t>(std::stol(t));
}

}  // namespace

LocalizarVendedor::LocalizarVendedor(db::Database& banco) : banco_(banco) {}

void LocalizarVendedor::Carrega(OrdemVendedor ordem) {
  db::Query q(banco_);
  q.SQL.Add("Select CODIGO, VENDEDOR, CIDADE, UF, TIPOVENDEDOR from Vendedor");
  q.SQL.Add(ordem == OrdemVendedor::PorCodigo ? "order by Codigo asc" : "order by Vendedor asc");
  q.Open();
  // Rows gather in a local list, so a read that throws leaves the previous list and order intact.
  std::vector<LinhaVendedor> lista;
  for (; !q.Eof(); q.Next()) {
    LinhaVendedor l;
    l.CODIGO = q.FieldByName("CODIGO").AsInteger();
    l.VENDEDOR = db::Texto(q, "VENDEDOR");
    l.CIDADE = db::Texto(q, "CIDADE");
    l.UF = db::Texto(q, "UF");
    l.TIPOVENDEDOR = db::Texto(q, "TIPOVENDEDOR");
    lista.push_back(l);
  }
  lista_ = std::move(lista);
  ordem_ = ordem;
}

std::optional<std::size_t> LocalizarVendedor::Pesquisa(const std::string& texto) {
  std::string t = texto;
  while (!t.empty() && t.front() == ' ') t.erase(t.begin());
  while (!t.empty() && t.back() == ' ') t.pop_back();
  const auto numero = Numero(t);
  Carrega(numero ? OrdemVendedor::PorCodigo : OrdemVendedor::PorNome);
  // An empty search still reloads the list by name, but points to no row.
  if (t.empty()) return std::nullopt;
  const std::string prefixo = Maiusculas(t);
  for (std::size_t i = 0; i < lista_.size(); ++i) {
    // rfind from position 0 tests only the start of the name: "mar" finds "Maria" but not
    // "Ademar".
    if (numero ? lista_[i].CODIGO == *numero : Maiusculas(lista_[i].VENDEDOR).rfind(prefixo, 0) == 0) return i;
  }
  return std::nullopt;
}

Escolha LocalizarVendedor::Escolhe(std::optional<std::size_t> linha) {
  // Cleared before any check, so a refused or empty choice cannot leave an earlier result behind.
  NomeVendedor.clear();
  CodigoVendedor.clear();
  NomePromotor.clear();
  CodigoPromotor.clear();
  if (!linha || *linha >= lista_.size()) return Escolha::Fecha;
  const LinhaVendedor& l = lista_[*linha];
  if (l.TIPOVENDEDOR == "V") {
    NomeVendedor = l.VENDEDOR;
    CodigoVendedor = std::to_string(l.CODIGO);
  } else if (l.TIPOVENDEDOR == "P") {
    NomePromotor = l.VENDEDOR;
    CodigoPromotor = std::to_string(l.CODIGO);
  } else if (l.TIPOVENDEDOR == "I" || l.TIPOVENDEDOR == "R") {
    return Escolha::Recusada;
  }
  return Escolha::Fecha;
}

}  // namespace morvela::sale::vendedor
