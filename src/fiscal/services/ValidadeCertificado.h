#pragma once
// The signing certificate's validity, for the operator: a note signed with a certificate outside it can never be
// authorised, so the emission, the status check and the payment ask here before anything is signed or sent.
//
// Include as: #include "fiscal/services/ValidadeCertificado.h"

#include <optional>
#include <string>

namespace morvela::fiscal {

class TPdkNFe;

// The component's certificate expired or not valid yet: the text that names it (holder and serial number) and
// the date it expired or starts ("Certificado digital EMPRESA LTDA (série 1A2B) vencido em 16/12/2026").
// Nothing when it is within its validity, or when none can be read (the signing then says why).
std::optional<std::string> CertificadoForaDaValidade(TPdkNFe& nfe);

}  // namespace morvela::fiscal
