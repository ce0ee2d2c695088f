// Service entry points of the fiscal-document component and the life of the service container, the event batch
// and the voiding document. Until the web services are built, every entry point reports "não implementado".
#include "fiscal/services/TPdkNFe.h"

namespace morvela::fiscal {
namespace {
[[noreturn]] void NaoImplementado(const char* operacao) {
  throw EPdkNFeException(std::string(operacao) + " não implementado em: TPdkNFe");
}
}  // namespace

// Nothing creates them yet, so the deleters never see a pointer.
void TWebServicesDeleter::operator()(TWebServices*) const {}
void TEventoNFeDeleter::operator()(TEventoNFe*) const {}
void TInutNFeDeleter::operator()(TInutNFe*) const {}

void TPdkNFe::CriarServicos() {}

bool TPdkNFe::Enviar(const std::string&, bool, bool, bool) { NaoImplementado("Enviar"); }
bool TPdkNFe::Enviar(std::int64_t ALote, bool Imprimir, bool Sincrono, bool Zipado) {
  return Enviar(std::to_string(ALote), Imprimir, Sincrono, Zipado);
}
bool TPdkNFe::EnviarEvento(std::int64_t) { NaoImplementado("EnviarEvento"); }
bool TPdkNFe::Cancelamento(const std::string&, std::int64_t) { NaoImplementado("Cancelamento"); }
bool TPdkNFe::Consultar(const std::string&, bool) { NaoImplementado("Consultar"); }
bool TPdkNFe::Inutilizar(const std::string&, const std::string&, int, int, int, int) {
  NaoImplementado("Inutilizar");
}
bool TPdkNFe::StatusServico() { NaoImplementado("StatusServico"); }

}  // namespace morvela::fiscal
