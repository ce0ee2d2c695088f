// Reform amounts, rates and quantities add up exactly: a builder that sums the
// items' values into the note's totals gets the exact sum it compares against.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "fiscal/document/NFe.h"

namespace morvela::fiscal {
namespace {

// A decimal written as in the XML, in the field's own type.
template <class T>
T De(std::string_view texto) {
  if constexpr (std::is_floating_point_v<T>)
    return std::stod(std::string(texto));
  else
    return Currency::ParsePlain(texto);
}

template <class T>
bool SomaExata(T& campo, std::string_view parcela, int vezes, std::string_view esperado) {
  for (int i = 0; i < vezes; ++i) campo += De<T>(parcela);
  return campo == De<T>(esperado);
}

struct Caso {
  const char* campo;
  std::function<bool(TNFe&)> somar;
};

TEST(ModeloExato, SomaDosItensNosTotaisDaReforma) {
  const Caso casos[] = {
      {"IBSCBSTot.gIBS.vIBS", [](TNFe& n) { return SomaExata(n.Total.IBSCBSTot.gIBS.vIBS, "0.10", 10, "1.00"); }},
      {"IBSCBSTot.gCBS.vCBS", [](TNFe& n) { return SomaExata(n.Total.IBSCBSTot.gCBS.vCBS, "0.07", 3, "0.21"); }},
      {"IBSCBSTot.vBCIBSCBS",
       [](TNFe& n) { return SomaExata(n.Total.IBSCBSTot.vBCIBSCBS, "1234567890.11", 7, "8641975230.77"); }},
      {"vNFTot", [](TNFe& n) { return SomaExata(n.Total.vNFTot, "0.01", 1000, "10.00"); }},
      {"ISTot.vIS", [](TNFe& n) { return SomaExata(n.Total.ISTot.vIS, "0.30", 3, "0.90"); }},
      {"gIBSUF.pIBSUF",
       [](TNFe& n) { return SomaExata(n.Det.Add().Imposto.IBSCBS.gIBSCBS.gIBSUF.pIBSUF, "0.0001", 3, "0.0003"); }},
      {"gMonoPadrao.qBCMono",
       [](TNFe& n) { return SomaExata(n.Det.Add().Imposto.IBSCBS.gIBSCBSMono.gMonoPadrao.qBCMono, "0.1", 3, "0.3"); }},
      {"gCompraGov.pRedutor", [](TNFe& n) { return SomaExata(n.Ide.gCompraGov.pRedutor, "0.1", 3, "0.3"); }},
  };
  for (const Caso& c : casos) {
    TNFe nfe;
    EXPECT_TRUE(c.somar(nfe)) << c.campo;
  }
}

}  // namespace
}  // namespace morvela::fiscal
