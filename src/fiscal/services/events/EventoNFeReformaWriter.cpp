// detEvento of the tax-reform events and of the generic cancellation of another event.
#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/services/events/EventoNFe.h"

namespace morvela::fiscal {
using enum TPdkTipoCampo;
using TE = TPdkTipoEvento;

namespace {

// Element ids of one group layout: value pair and stock pair.
struct IdsGrupo {
  const char* vIBS;
  const char* vCBS;
  const char* q;
  const char* u;
};

}  // namespace

// Appends the fields to `det` in the order the statements run, so moving one changes the element
// order in the XML. The event type alone picks the branch: lists of `detEvento` that belong to
// another type are ignored even when filled.
void TEventoNFe::GerarDetEventoReforma(TPdkXmlNode* det, TInfEvento& inf) {
  TDetEvento& d = inf.detEvento;
  const TE t = inf.tpEvento;
  // The generic cancellation has no tpAutor and puts verAplic straight after cOrgaoAutor, so it
  // returns before the common author block, which would write those fields a second time.
  if (t == TE::teCancGenerico) {
    Anexar(det, AddNode(tcInt, "HP20", "cOrgaoAutor", 1, 2, 1, d.cOrgaoAutor));
    Anexar(det, AddNode(tcStr, "P21", "verAplic", 1, 20, 1, d.verAplic));
    Anexar(det, AddNode(tcStr, "HP22", "tpEventoAut", 6, 6, 1, d.tpEventoAut));
    Anexar(det, AddNode(tcStr, "HP23", "nProtEvento", 15, 17, 1, d.nProtEvento));
    return;
  }
  // The author block: "P" ids for the supplier's events, "HP" for the acquirer's.
  const bool idsP = t == TE::teImporALCZFM || t == TE::tePerecPerdaRouboFurtoTranspContratFornec ||
                    t == TE::teFornecNaoRealizPagAntec || t == TE::teManifPedTransfCredIBSSucessao ||
                    t == TE::teManifPedTransfCredCBSSucessao || t == TE::teAtualizacaoDataPrevisaoEntrega;
  // Only the ids change with idsP; tags, sizes and values are the same for both sides. A type
  // absent from the idsP list gets the HP ids.
  Anexar(det, AddNode(tcInt, idsP ? "P20" : "HP20", "cOrgaoAutor", 1, 2, 1, d.cOrgaoAutor));
  Anexar(det, AddNode(tcStr, idsP ? "P21" : "HP21", "tpAutor", 1, 1, 1, TipoAutorToStr(d.tpAutor)));
  Anexar(det, AddNode(tcStr, "P22", "verAplic", 1, 20, 1, d.verAplic));

  // One element per item with attribute nItem: vIBS, vCBS and a gControleEstoque of quantity and unit.
  const auto grupo = [&](const char* tag, int nItem, double vIBS, double vCBS, const IdsGrupo& ids, const char* qTag,
                         double q, const char* uTag, const std::string& u, int maxQ = 15) {
    TPdkXmlNode* g = CreateNode(tag);
    // nItem is the number held by the item, not its position in the list: items holding 2 and 5
    // are written as 2 and 5.
    TPdkXmlDocument::SetAttribute(g, "nItem", std::to_string(nItem));
    Anexar(g, AddNode(tcDe2, ids.vIBS, "vIBS", 1, 15, 1, vIBS));
    Anexar(g, AddNode(tcDe2, ids.vCBS, "vCBS", 1, 15, 1, vCBS));
    TPdkXmlNode* ce = CreateNode("gControleEstoque");
    Anexar(ce, AddNode(tcDe4, ids.q, qTag, 1, maxQ, 1, q));
    Anexar(ce, AddNode(tcStr, ids.u, uTag, 1, 6, 1, u));
    Anexar(g, ce);
    Anexar(det, g);
    // The stock node is already attached when it is returned; the supplier's loss event uses the
    // pointer to append two more amounts to it.
    return ce;
  };
  // kP and kHP differ in the prefix alone. gItemNaoFornecido passes its own ids, as its values are
  // P24 and P25 where kP has P25 and P26.
  constexpr IdsGrupo kP{"P25", "P26", "P28", "P29"};
  constexpr IdsGrupo kHP{"HP25", "HP26", "HP28", "HP29"};

  switch (t) {
    case TE::tePagIntegLibCredPresAdq: Anexar(det, AddNode(tcStr, "P23", "indQuitacao", 1, 1, 1, "1")); break;
    case TE::teImporALCZFM:
      for (const auto& i : d.gConsumoZFM)
        grupo("gConsumo", i.nItem, i.vIBS, i.vCBS, kP, "qtde", i.gControleEstoque.qtde, "unidade",
              i.gControleEstoque.unidade);
      // The count goes out with the limit 990 after the loop, so the items have been written by
      // then whatever the count is.
      AlertarOcorrencias("#1", "gConsumo", "", d.gConsumoZFM.Count(), 990);
      break;
    case TE::tePerecPerdaRouboFurtoTranspContratFornec:
      for (const auto& i : d.gPerecimentoForn) {
        TPdkXmlNode* ce = grupo("gPerecimento", i.nItem, i.vIBS, i.vCBS, kP, "qPerecimento",
                                i.gControleEstoque.qPerecimento, "uPerecimento", i.gControleEstoque.uPerecimento);
        // These two amounts sit inside gControleEstoque and come from the item's stock part; they
        // share tag names with the item's own vIBS and vCBS but are separate values. The
        // acquirer's loss event uses the same gPerecimento tag without them.
        Anexar(ce, AddNode(tcDe2, "P31", "vIBS", 1, 15, 1, i.gControleEstoque.vIBS));
        Anexar(ce, AddNode(tcDe2, "P32", "vCBS", 1, 15, 1, i.gControleEstoque.vCBS));
      }
      AlertarOcorrencias("#1", "gPerecimento", "", d.gPerecimentoForn.Count(), 990);
      break;
    case TE::teFornecNaoRealizPagAntec:
      for (const auto& i : d.gItemNaoFornecido)
        grupo("gItemNaoFornecido", i.nItem, i.vIBS, i.vCBS, {"P24", "P25", "P28", "P29"}, "qNaoFornecida",
              i.gControleEstoque.qNaoFornecida, "uNaoFornecida", i.gControleEstoque.uNaoFornecida, 14);
      AlertarOcorrencias("#1", "gItemNaoFornecido", "", d.gItemNaoFornecido.Count(), 990);
      break;
    case TE::teSolicApropCredPres:
      for (const auto& i : d.gCredPres) {
        TPdkXmlNode* g = CreateNode("gCredPresOper");
        TPdkXmlDocument::SetAttribute(g, "nItem", std::to_string(i.nItem));
        Anexar(g, AddNode(tcDe2, "HP22", "vBCCredPres", 1, 15, 1, i.vBCCredPres));
        // Both credit parts have the same shape, so one loop writes them, IBS first, with the same
        // ids; only the tag and the source differ. The pairs hold pointers into `i` and are valid
        // just for this iteration.
        for (const auto& [tag, parte] :
             {std::pair{"gIBSCredPres", &i.gIBSCredPres}, {"gCBSCredPres", &i.gCBSCredPres}}) {
          TPdkXmlNode* p = CreateNode(tag);
          Anexar(p, AddNode(tcDe2, "HP28", "pCredPres", 1, 7, 1, parte->pCredPres));
          Anexar(p, AddNode(tcDe2, "HP29", "vCredPres", 1, 15, 1, parte->vCredPres));
          Anexar(g, p);
        }
        Anexar(det, g);
      }
      AlertarOcorrencias("#1", "gCredPres", "", d.gCredPres.Count(), 990);
      break;
    case TE::tePerecPerdaRouboFurtoTranspContratAqu:
      for (const auto& i : d.gPerecimento)
        grupo("gPerecimento", i.nItem, i.vIBS, i.vCBS, kHP, "qPerecimento", i.gControleEstoque.qPerecimento,
              "uPerecimento", i.gControleEstoque.uPerecimento);
      AlertarOcorrencias("#1", "gPerecimento", "", d.gPerecimento.Count(), 990);
      break;
    case TE::teAceiteDebitoApuracaoNotaCredito:
      // The enum's number goes out here, so renumbering the enumerators would change the XML; the
      // two succession events below convert the same field through IndAceitacaoToStr.
      Anexar(det, AddNode(tcInt, "P23", "indAceitacao", 1, 2, 1, static_cast<int>(d.indAceitacao)));
      break;
    case TE::teImobilizacaoItem:
      for (const auto& i : d.gImobilizacao)
        grupo("gImobilizacao", i.nItem, i.vIBS, i.vCBS, kHP, "qImobilizado", i.gControleEstoque.qImobilizado,
              "uImobilizado", i.gControleEstoque.uImobilizado);
      AlertarOcorrencias("#1", "gImobilizacao", "", d.gImobilizacao.Count(), 990);
      break;
    case TE::teSolicApropCredCombustivel:
      for (const auto& i : d.gConsumoComb)
        grupo("gConsumoComb", i.nItem, i.vIBS, i.vCBS, kHP, "qComb", i.gControleEstoque.qComb, "uComb",
              i.gControleEstoque.uComb);
      AlertarOcorrencias("#1", "gConsumoComb", "", d.gConsumoComb.Count(), 990);
      break;
    case TE::teSolicApropCredBensServicos:
      for (const auto& i : d.gCredito) {
        TPdkXmlNode* g = CreateNode("gCredito");
        TPdkXmlDocument::SetAttribute(g, "nItem", std::to_string(i.nItem));
        Anexar(g, AddNode(tcDe2, "HP25", "vCredIBS", 1, 15, 1, i.vCredIBS));
        Anexar(g, AddNode(tcDe2, "HP26", "vCredCBS", 1, 15, 1, i.vCredCBS));
        Anexar(det, g);
      }
      AlertarOcorrencias("#1", "gCredito", "", d.gCredito.Count(), 990);
      break;
    case TE::teManifPedTransfCredIBSSucessao:
    case TE::teManifPedTransfCredCBSSucessao:
      Anexar(det, AddNode(tcStr, "P23", "indAceitacao", 1, 1, 1, IndAceitacaoToStr(d.indAceitacao)));
      break;
    case TE::teAtualizacaoDataPrevisaoEntrega:
      Anexar(det, AddNode(tcDat, "P23", "dPrevEntrega", 10, 10, 1, d.dPrevEntrega));
      break;
    // A type without a case ends with the author block alone and raises no error. A new event
    // therefore needs a case here, an entry in idsP if it uses P ids, and its fields in
    // CopiarDetalhe and LerReforma.
    default: break;
  }
}

}  // namespace morvela::fiscal
