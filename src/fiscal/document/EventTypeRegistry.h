#pragma once
// Registry that maps a document kind name ("NFe") to the function reading that
// kind's event codes into TPdkTipoEvento. Kind names are kept upper-cased; the
// first registration of a kind stays. The process-wide list is created on
// first use with the NF-e reader (StrToTpEventoNFe) registered under "NFE", so
// it is in place before any fiscal work; it is only read afterwards.
//
// Include as: #include "fiscal/document/EventTypeRegistry.h"

#include <string>
#include <string_view>
#include <vector>

#include "fiscal/document/EnumerationsDFe.h"

namespace morvela::fiscal {

using TStrToTpEvento = TPdkTipoEvento (*)(bool& ok, std::string_view s);

struct TStrToTpEventoDFe {
  TStrToTpEvento StrToTpEventoMethod = nullptr;
  std::string NomeDFe;  // upper-cased
};

class TStrToTpEventoRegistry {
 public:
  // Adds a converter unless the (upper-cased) kind is already registered.
  void Registrar(TStrToTpEvento converter, std::string_view nomeDFe);
  // teNaoMapeado with ok false when the kind has no converter.
  TPdkTipoEvento Converter(bool& ok, std::string_view codigo, std::string_view nomeDFe) const;
  const std::vector<TStrToTpEventoDFe>& Itens() const { return itens_; }
  void Clear() { itens_.clear(); }

 private:
  std::vector<TStrToTpEventoDFe> itens_;
};

// The process-wide registry, with the NF-e converter registered.
TStrToTpEventoRegistry& ListaStrToTpEventoDFe();

void RegistrarStrToTpEventoDFe(TStrToTpEvento converter, std::string_view nomeDFe);
TPdkTipoEvento StrToTpEventoDFe(bool& ok, std::string_view codigo, std::string_view nomeDFe);

}  // namespace morvela::fiscal
