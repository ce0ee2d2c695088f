#pragma once
// Element formats of the item tax groups (IPI, II, PIS, COFINS, ISSQN ...):
// amounts, rates by layout, two-decimal rates, four-decimal quantities and
// codes, all through the writer's element builder.
//
// Include as: #include "fiscal/document/NFeXmlWriterItemTaxFormats.h"

#include <cstdint>
#include <string_view>

#include "fiscal/document/NFeXmlWriter.h"

namespace morvela::fiscal::nfexml {

class FormatosTributo {
 public:
  // `formatoTaxa` is the writer's rate kind (four decimals from layout 3.10).
  FormatosTributo(TNFeXmlWriter& w, TPdkTipoCampo formatoTaxa) : w_(w), taxa_(formatoTaxa) {}

  // amounts: two decimals, 1 to 15
  TPdkXmlNode* Valor(std::string_view id, std::string_view tag, const XmlValue& v, std::string_view desc,
                     bool obrigatorio = true) {
    return w_.AddNode(TPdkTipoCampo::tcDe2, id, tag, 1, 15, obrigatorio ? 1 : 0, v, desc);
  }
  // percentages: four decimals (1 to 7) from layout 3.10, two (1 to 5) before
  TPdkXmlNode* Taxa(std::string_view id, std::string_view tag, const XmlValue& v, std::string_view desc) {
    const bool de4 = taxa_ == TPdkTipoCampo::tcDe4;
    return w_.AddNode(taxa_, id, tag, 1, de4 ? 7 : 5, 1, v, desc);
  }
  // percentages always with two decimals
  TPdkXmlNode* Taxa2(std::string_view id, std::string_view tag, const XmlValue& v, std::string_view desc) {
    return w_.AddNode(TPdkTipoCampo::tcDe2, id, tag, 1, 5, 1, v, desc);
  }
  // quantities and unit rates: four decimals
  TPdkXmlNode* Qtd4(std::string_view id, std::string_view tag, const XmlValue& v, int max, std::string_view desc) {
    return w_.AddNode(TPdkTipoCampo::tcDe4, id, tag, 1, max, 1, v, desc);
  }
  TPdkXmlNode* Codigo(std::string_view id, std::string_view tag, const XmlValue& v, int min, int max, bool obrigatorio,
                      std::string_view desc) {
    return w_.AddNode(TPdkTipoCampo::tcStr, id, tag, min, max, obrigatorio ? 1 : 0, v, desc);
  }

 private:
  TNFeXmlWriter& w_;
  TPdkTipoCampo taxa_;
};

// "a + b is above zero" without the overflow of the money type's addition.
inline bool SomaPositiva(Currency a, Currency b) {
  std::int64_t soma;
  if (__builtin_add_overflow(a.Scaled(), b.Scaled(), &soma)) return a.Scaled() > 0;  // both of one sign
  return soma > 0;
}

}  // namespace morvela::fiscal::nfexml
