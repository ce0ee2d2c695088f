/*
 * Finds the function that reads event codes for a document kind and calls it, using one list for
 * the whole process. The list is created on first use with "NFe" already in it; other kinds must
 * be registered before their codes are read. Names are stored and searched in upper case, so "nfe"
 * finds "NFe".
 */
#include "fiscal/document/EventTypeRegistry.h"

#include <algorithm>

#include "fiscal/document/ConversionsNFe.h"

namespace morvela::fiscal {

namespace {
std::string UpperAscii(std::string_view s) {
  std::string r(s);
  std::transform(r.begin(), r.end(), r.begin(),
                 [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
  return r;
}
}  // namespace

void TStrToTpEventoRegistry::Registrar(TStrToTpEvento converter, std::string_view nomeDFe) {
  std::string nome = UpperAscii(nomeDFe);
  for (const auto& item : itens_) {
    if (item.NomeDFe == nome) return;  // the first registration of a kind stays
  }
  itens_.push_back({converter, std::move(nome)});
}

TPdkTipoEvento TStrToTpEventoRegistry::Converter(bool& ok, std::string_view codigo, std::string_view nomeDFe) const {
  // Stays false when no converter matches; otherwise the converter decides it.
  ok = false;
  const std::string nome = UpperAscii(nomeDFe);
  for (const auto& item : itens_) {
    if (item.NomeDFe == nome && item.StrToTpEventoMethod) {
      return item.StrToTpEventoMethod(ok, codigo);
    }
  }
  return TPdkTipoEvento::teNaoMapeado;
}

TStrToTpEventoRegistry& ListaStrToTpEventoDFe() {
  // Built on first call, so registrations made during static initialisation find it ready. As
  // "NFe" is taken here, a later registration under that name has no effect.
  static TStrToTpEventoRegistry lista = [] {
    TStrToTpEventoRegistry r;
    r.Registrar(&StrToTpEventoNFe, "NFe");
    return r;
  }();
  return lista;
}

void RegistrarStrToTpEventoDFe(TStrToTpEvento converter, std::string_view nomeDFe) {
  ListaStrToTpEventoDFe().Registrar(converter, nomeDFe);
}

TPdkTipoEvento StrToTpEventoDFe(bool& ok, std::string_view codigo, std::string_view nomeDFe) {
  return ListaStrToTpEventoDFe().Converter(ok, codigo, nomeDFe);
}

}  // namespace morvela::fiscal
