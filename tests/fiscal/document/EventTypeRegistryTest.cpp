// The registry of event-code readers by document kind.
#include <gtest/gtest.h>

#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/EventTypeRegistry.h"

using namespace morvela::fiscal;

namespace {
// Ignores the code it is given and reports success, so a teCCe result shows that this reader was
// called and not the NFe one.
TPdkTipoEvento SempreCCe(bool& ok, std::string_view) {
  ok = true;
  return TPdkTipoEvento::teCCe;
}
}  // namespace

// Works on the process-wide list, so it relies on no other test in the same program having
// registered a further kind.
TEST(EventTypeRegistry, ProcessListHoldsTheNFeReaderFromStartUp) {
  const auto& itens = ListaStrToTpEventoDFe().Itens();
  ASSERT_EQ(itens.size(), 1u);
  EXPECT_EQ(itens[0].NomeDFe, "NFE");
  EXPECT_EQ(itens[0].StrToTpEventoMethod, &StrToTpEventoNFe);

  bool ok = false;
  EXPECT_EQ(StrToTpEventoDFe(ok, "110111", "nfe"), TPdkTipoEvento::teCancelamento);
  EXPECT_TRUE(ok);
  // Set to true first, so the false checked below must have been written by the call itself.
  ok = true;
  EXPECT_EQ(StrToTpEventoDFe(ok, "110111", "CTe"), TPdkTipoEvento::teNaoMapeado);
  EXPECT_FALSE(ok);
  ok = true;
  EXPECT_EQ(StrToTpEventoDFe(ok, "999999", "NFe"), TPdkTipoEvento::teNaoMapeado);
  EXPECT_FALSE(ok);

  // A second registration under the same kind, in any case, is ignored.
  RegistrarStrToTpEventoDFe(&SempreCCe, "nfe");
  // Neither the size nor the reader may change: 110111 still gives teCancelamento, where SempreCCe
  // would give teCCe.
  ASSERT_EQ(ListaStrToTpEventoDFe().Itens().size(), 1u);
  EXPECT_EQ(StrToTpEventoDFe(ok, "110111", "NFe"), TPdkTipoEvento::teCancelamento);
}

TEST(EventTypeRegistry, FirstRegistrationOfAKindStays) {
  TStrToTpEventoRegistry registry;
  registry.Registrar(&StrToTpEventoNFe, "NFe");
  registry.Registrar(&SempreCCe, "nfe");
  registry.Registrar(&SempreCCe, "cte");
  ASSERT_EQ(registry.Itens().size(), 2u);
  EXPECT_EQ(registry.Itens()[1].NomeDFe, "CTE");
  bool ok = false;
  EXPECT_EQ(registry.Converter(ok, "110111", "NFE"), TPdkTipoEvento::teCancelamento);
  // The kind was registered as "cte" and is asked for as "CTe"; both meet in the stored upper-case
  // form.
  EXPECT_EQ(registry.Converter(ok, "anything", "CTe"), TPdkTipoEvento::teCCe);
  EXPECT_TRUE(ok);
  EXPECT_EQ(registry.Converter(ok, "110111", "MDFe"), TPdkTipoEvento::teNaoMapeado);
  EXPECT_FALSE(ok);
}
