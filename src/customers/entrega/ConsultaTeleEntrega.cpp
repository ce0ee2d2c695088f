/*
 * Runs the delivery searches and holds their last result with one current row. Each search
 * replaces the row list through mostra, which puts the selection back on the first row, or on -1
 * when nothing was found. Cancelling acts on the current row and then searches again, so the list
 * is read anew from the database.
 */
#include "customers/entrega/ConsultaTeleEntrega.h"

#include "customers/identificacao/PesquisaCliente.h"

namespace morvela::customers::entrega {

Reimpressao AvaliaReimpressao(const LinhaConsulta& l) {
  // Tested before the total, so a cancelled row without a total reports Cancelada.
  if (l.CANCELADA != "N") return Reimpressao::Cancelada;
  if (!l.PED_TOTAL || l.PED_TOTAL->IsZero()) return Reimpressao::SemTotal;
  return Reimpressao::Imprime;
}

ConsultaTeleEntrega::ConsultaTeleEntrega(db::Database& banco, Hoje hoje) : banco_(banco), hoje_(std::move(hoje)) {}

db::Date ConsultaTeleEntrega::hoje() const { return hoje_ ? hoje_() : db::DatePart(db::AgoraLocal()); }

void ConsultaTeleEntrega::mostra(std::vector<LinhaConsulta> linhas) {
  linhas_ = std::move(linhas);
  atual_ = linhas_.empty() ? -1 : 0;
}

void ConsultaTeleEntrega::MostraHoje() {
  texto.clear();
  const db::Date d = hoje();
  mostra(ConsultaPorPeriodo(banco_, d, d, FiltroCancelada::Todas));
}

void ConsultaTeleEntrega::Pesquisa() {
  std::string t = texto;
  while (!t.empty() && t.front() == ' ') t.erase(t.begin());
  while (!t.empty() && t.back() == ' ') t.pop_back();
  texto.clear();
  if (!t.empty() && TextoNumerico(t)) {
    // A number that is not a whole delivery number finds nothing.
    std::string digitos = t;
    if (digitos.front() == '+' || digitos.front() == '-') digitos.erase(digitos.begin());
    // Nine digits at most keep std::stoi within a 32-bit int: 999999999 fits, a tenth digit could
    // make it throw. "12,5" is not whole and gives an empty list.
    const bool inteiro = digitos.find(',') == std::string::npos && !digitos.empty() && digitos.size() <= 9;
    mostra(inteiro ? ConsultaPorNumero(banco_, std::stoi(t), filtro) : std::vector<LinhaConsulta>{});
    return;
  }
  if (!t.empty()) {
    auto r = ConsultaPorCliente(banco_, t, filtro);
    // Couriers are searched only when no customer name matched.
    if (r.empty()) r = ConsultaPorMotoboy(banco_, t, filtro);
    mostra(std::move(r));
    return;
  }
  if (filtro == FiltroCancelada::Todas) {
    const db::Date de = inicio ? *inicio : hoje();
    // A start date alone runs to today; without one, a typed end date is ignored.
    const db::Date ate = inicio ? (fim ? *fim : hoje()) : hoje();
    mostra(ConsultaPorPeriodo(banco_, de, ate, filtro));
    return;
  }
  // The other filters take the dates as typed: an empty one finds nothing.
  if (!inicio || !fim) {
    mostra({});
    return;
  }
  mostra(ConsultaPorPeriodo(banco_, *inicio, *fim, filtro));
}

void ConsultaTeleEntrega::Seleciona(int linha) {
  if (linha >= 0 && linha < static_cast<int>(linhas_.size())) atual_ = linha;
}

const LinhaConsulta* ConsultaTeleEntrega::LinhaAtual() const {
  return atual_ >= 0 && atual_ < static_cast<int>(linhas_.size()) ? &linhas_[atual_] : nullptr;
}

bool ConsultaTeleEntrega::CancelaAtual() {
  const LinhaConsulta* l = LinhaAtual();
  if (!l) return false;
  CancelaTeleEntrega(banco_, l->ID_TELE);
  // With the text empty, Pesquisa takes its date branch. That search replaces linhas_, so l must
  // not be used after it.
  texto.clear();
  Pesquisa();
  return true;
}

}  // namespace morvela::customers::entrega
