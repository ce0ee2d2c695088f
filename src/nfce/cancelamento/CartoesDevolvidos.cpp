/*
 * Asks a callback to refund the cards of a cancelled order, then sorts its answers into refunded
 * cards, cards still charged and withdrawals to collect. Each list that is not empty gets its own
 * message, the cards still charged first. A standard exception from the callback is logged and
 * shown here instead of reaching the caller, as the order is already cancelled by then.
 */
#include "nfce/cancelamento/CartoesDevolvidos.h"

#include <exception>

#include "platform/ui/Dialogs.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::nfce::cancelamento {

namespace {

void AvisoDosCartoes(const std::string& texto, const char* titulo, ui::MessageKind k) {
  ui::dialogs().message(ui::toQString(texto), QString::fromUtf8(titulo), k);
}

std::string JuntaLinhasDosCartoes(const std::vector<std::string>& linhas, const char* separador) {
  std::string t;
  // The separator goes before each item but the first: "a" and "b" with " / " give "a / b", and an
  // empty list gives an empty text.
  for (const std::string& l : linhas) t += (t.empty() ? "" : separador) + l;
  return t;
}

}  // namespace

void DevolveCartoesDoPedido(std::int32_t numero, const char* titulo,
                            const std::function<std::vector<CartaoDevolvido>(std::int32_t pedido)>& devolve) {
  // With no callback set there is nothing to ask, and the operator sees no message.
  if (!devolve) return;
  const std::string n = std::to_string(numero);
  const std::string administrativo =
      "Faça o cancelamento do cartão pela administração do TEF (Menu Fiscal, \"Configurações TEF\").";
  std::vector<CartaoDevolvido> cartoes;
  // When the callback throws there is no answer per card, so the message speaks of the order's
  // cards as a whole and the sorting below is skipped.
  try {
    cartoes = devolve(numero);
  } catch (const std::exception& e) {
    const std::string t = "Erro PDV 21122 - Cancelamento - Falha ao estornar os cartões - Pedido " + n +
                          " cancelado, mas seus cartões não foram estornados: " + e.what() + ". " + administrativo;
    shell::GeraLog(t);
    AvisoDosCartoes(t, titulo, ui::MessageKind::Error);
    return;
  }
  // A card can feed two lists. With one card refunded that had a withdrawal and another kept, the
  // operator gets three boxes: the error for the kept one, the notice of the refund and the
  // warning to collect the cash.
  std::vector<std::string> estornados, cobrados, saques;
  for (const CartaoDevolvido& c : cartoes) {
    const std::string qual = c.descricao + " de R$ " + c.valor.FormatBR(2);
    const bool comSaque = c.saque > Currency();
    if (c.estornado) {
      // A refunded card may still carry a `motivo`, for something that failed after the refund; it
      // goes to the log and not to the notice.
      shell::GeraLog("21123 - Cancelamento - Cartão estornado pelo provedor: " + qual + " - Pedido: " + n +
                     (c.motivo.empty() ? std::string() : " (" + c.motivo + ")"));
      estornados.push_back(qual);
      if (comSaque) saques.push_back("R$ " + c.saque.FormatBR(2) + " do saque no " + qual);
    } else {
      // The withdrawal of a kept card stays in that card's own line and out of `saques`: its cash
      // is due when the card is cancelled by the administration, not now.
      cobrados.push_back(qual + ": " + c.motivo +
                         (comSaque ? " (com saque de R$ " + c.saque.FormatBR(2) +
                                         ": ao cancelá-lo, receba o saque de volta do cliente)"
                                   : std::string()));
    }
  }
  if (!cobrados.empty()) {
    const std::string inicio = "Erro PDV 21121 - Cancelamento - Cartão não estornado pelo provedor - Pedido " + n +
                               " cancelado, mas o cartão continua cobrado do cliente: ";
    // The same lines are joined by " / " to keep the log entry on one line, and by line breaks for
    // the box.
    shell::GeraLog(inicio + JuntaLinhasDosCartoes(cobrados, " / ") + ". " + administrativo);
    AvisoDosCartoes(inicio + "\n" + JuntaLinhasDosCartoes(cobrados, "\n") + "\n" + administrativo, titulo,
                    ui::MessageKind::Error);
  }
  if (!estornados.empty())
    AvisoDosCartoes("Estornado ao cliente pelo provedor do cartão:\n" + JuntaLinhasDosCartoes(estornados, "\n"), titulo,
                    ui::MessageKind::Information);
  if (!saques.empty()) {
    // The refund credited the card with the withdrawal too: the cash handed out comes back to the drawer.
    const std::string t = "Receba de volta do cliente, em dinheiro, o saque entregue com o cartão estornado - Pedido " +
                          n + ": " + JuntaLinhasDosCartoes(saques, " / ");
    shell::GeraLog("21125 - Cancelamento - " + t);
    AvisoDosCartoes(t, titulo, ui::MessageKind::Warning);
  }
}

}  // namespace morvela::nfce::cancelamento
