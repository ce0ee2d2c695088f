/*
 * Small steps used while a reference table is loaded: trimming a field, binding one value of a row
 * by the type it holds, and reporting a failure unless the connection was lost.
 */
#include "config/tabelas/ExecucaoTabelas.h"

#include <stdexcept>
#include <variant>

#include "platform/db/ConexaoPerdida.h"
#include "platform/db/DatabaseError.h"

namespace morvela::config::tabelas {

namespace {
template <class... F>
struct Visitas : F... {
  using F::operator()...;
};
template <class... F>
Visitas(F...) -> Visitas<F...>;
}  // namespace

std::string Apara(std::string_view t) {
  const auto ini = t.find_first_not_of(" \t");
  if (ini == std::string_view::npos) return {};
  const auto fim = t.find_last_not_of(" \t");
  return std::string(t.substr(ini, fim - ini + 1));
}

// The generic visitor at the end takes the types not named before it, so a new type in Value still
// compiles and throws only when such a value is bound.
void Liga(db::Param& p, const db::Param::Value& v) {
  std::visit(Visitas{[&](std::monostate) { p.Clear(); }, [&](const std::string& s) { p.AsString(s); },
                     [&](std::int64_t i) { p.AsInt64(i); }, [&](Currency c) { p.AsCurrency(c); },
                     [&](db::Date d) { p.AsDate(d); },
                     [](const auto&) { throw std::logic_error("valor sem uso nas tabelas de referência"); }},
             v);
}

void Relata(ConfigFeedback& retorno, const std::string& mensagem, const std::string& log, const std::exception& e) {
  // Comes first so that a lost connection leaves before a box is shown or a log entry written.
  db::RepassaConexaoPerdida(e);
  retorno.Mensagem(mensagem + e.what());
  retorno.Log(log + e.what());
}

}  // namespace morvela::config::tabelas
