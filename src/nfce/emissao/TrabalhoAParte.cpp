/*
 * Runs one callable on a second thread and turns whatever it throws into a text that Espera hands
 * to the caller.
 */
#include "nfce/emissao/TrabalhoAParte.h"

#include <exception>
#include <system_error>
#include <utility>

namespace morvela::nfce {

TrabalhoAParte::~TrabalhoAParte() {
  if (thread_.joinable()) thread_.join();
}

void TrabalhoAParte::Faz() {
  // An exception leaving a thread's function would end the process through std::terminate, so it
  // is kept as text.
  try {
    trabalho_();
  } catch (const std::exception& e) {
    erro_ = e.what();
  } catch (...) {
    erro_ = "falha desconhecida";
  }
}

void TrabalhoAParte::Inicia(std::function<void()> trabalho) {
  trabalho_ = std::move(trabalho);
  try {
    thread_ = std::thread([this] { Faz(); });
  } catch (const std::system_error&) {
    // No thread: Espera does the work on the caller's thread.
  }
}

std::optional<std::string> TrabalhoAParte::Espera() {
  if (thread_.joinable())
    thread_.join();
  else if (trabalho_)
    Faz();
  // Cleared so that a second Espera does not run the work again.
  trabalho_ = nullptr;
  return std::exchange(erro_, std::nullopt);
}

}  // namespace morvela::nfce
