/*
 * Inicia runs Assina on a thread; a failure's text travels through erro_, which Espera reads only
 * after the join.
 */
#include "nfce/emissao/AssinaturaAParte.h"

#include <system_error>
#include <utility>

namespace morvela::nfce {

AssinaturaAParte::~AssinaturaAParte() {
  if (trabalho_.joinable()) trabalho_.join();
}

void AssinaturaAParte::Assina() {
  try {
    nota_->Assinar();
    nota_->Validar();
  } catch (const std::exception& e) {
    // A std::exception escaping the thread function would terminate the program.
    erro_ = e.what();
  }
}

void AssinaturaAParte::Inicia(fiscal::NotaFiscal& nota) {
  nota_ = &nota;
  try {
    trabalho_ = std::thread([this] { Assina(); });
  } catch (const std::system_error&) {
    // No thread: Espera signs on the caller's thread.
  }
}

std::optional<std::string> AssinaturaAParte::Espera() {
  if (trabalho_.joinable())
    trabalho_.join();
  else if (nota_)
    Assina();
  // Cleared so that a second Espera does not sign again.
  nota_ = nullptr;
  return std::exchange(erro_, std::nullopt);
}

}  // namespace morvela::nfce
