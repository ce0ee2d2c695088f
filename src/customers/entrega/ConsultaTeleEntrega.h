#pragma once
// The delivery query without its window: today's deliveries at the start, the search by number,
// customer name part, courier name part or period under the filter "Todas" / "Somente Válidas" /
// "Somente Canceladas", the cancellation of one delivery and what its reprint may do.
//
// Include as: #include "customers/entrega/ConsultaTeleEntrega.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "customers/entrega/TeleEntregaDb.h"
#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"

namespace morvela::customers::entrega {

inline constexpr const char* kPerguntaCancelamento = "Tem certeza que deseja cancelar esta Tele Entrega?????";
inline constexpr const char* kReimpressaoCancelada =
    "Esta é uma Tele-Entrega Cancelada, impossivel efetuar a impressão";
inline constexpr const char* kReimpressaoSemTotal =
    "Para esta função é necessário finalizar o pedido - a impressão sairá ao final";

// What "Imprimir" may do with a row.
enum class Reimpressao { Imprime, Cancelada, SemTotal };
Reimpressao AvaliaReimpressao(const LinhaConsulta& linha);

class ConsultaTeleEntrega {
 public:
  using Hoje = std::function<db::Date()>;
  ConsultaTeleEntrega(db::Database& banco, Hoje hoje = {});

  // Showing and "Cancelar": today's deliveries, the search text cleared. Database failures leave
  // as db::DatabaseError.
  void MostraHoje();

  FiltroCancelada filtro = FiltroCancelada::Todas;
  std::string texto;                    // the search edit
  std::optional<db::Date> inicio, fim;  // "Data Inicial", "Data Final" (nullopt: empty)

  // "Pesquisar" (Enter in the search edit); the search text is cleared afterwards.
  void Pesquisa();

  const std::vector<LinhaConsulta>& Linhas() const noexcept { return linhas_; }
  int Atual() const noexcept { return atual_; }
  void Seleciona(int linha);
  const LinhaConsulta* LinhaAtual() const;

  // "Excluir" after the question was answered Yes: the current delivery is cancelled and the
  // search runs again by the dates. False when no row is current.
  bool CancelaAtual();

 private:
  void mostra(std::vector<LinhaConsulta> linhas);
  db::Date hoje() const;

  db::Database& banco_;
  Hoje hoje_;
  std::vector<LinhaConsulta> linhas_;
  int atual_ = -1;
};

}  // namespace morvela::customers::entrega
