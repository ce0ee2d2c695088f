#pragma once
// Small helpers shared by the group writers of TNFeXmlWriter (not part of the
// writer's interface).
//
// Include as: #include "fiscal/document/NFeXmlWriterSupport.h"

#include "fiscal/document/Enumerations.h"
#include "fiscal/document/ModelTypes.h"

namespace morvela::fiscal::nfexml {

// The three-way test of the "force the element" options against the environment.
inline bool ForcarConformeAmbiente(TForcarGeracaoTag opcao, TPdkTipoAmbiente ambiente) {
  switch (opcao) {
    case TForcarGeracaoTag::fgtSempre: return true;
    case TForcarGeracaoTag::fgtSomenteProducao: return ambiente == TPdkTipoAmbiente::taProducao;
    case TForcarGeracaoTag::fgtSomenteHomologacao: return ambiente == TPdkTipoAmbiente::taHomologacao;
    case TForcarGeracaoTag::fgtNunca:
    default: return false;
  }
}

// "Above zero" of the writing conditions: strictly greater than zero.
inline bool Positivo(Currency c) { return c.Scaled() > 0; }
inline bool Positivo(double d) { return d > 0; }

// Element descriptions (the alerts' %DESCRICAO%) that several group writers share.
inline constexpr const char* kDescCST = "Código da situação tributária ";
inline constexpr const char* kDescVBC = "Valor da BC do ICMS";
inline constexpr const char* kDescNumeroItem = "Numero do item";

}  // namespace morvela::fiscal::nfexml
