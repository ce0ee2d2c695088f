// Item taxes other than ICMS (IPI, II, PIS, PIS-ST, COFINS, COFINS-ST, ISSQN,
// ICMS of the destination state), the returned tax impostoDevol, the presumed
// credits gCred and the item notes obsItem.
//
// These groups are not written yet: each writer gives nothing, so the item
// holds its ICMS group (and the reform groups) only.
#include "fiscal/document/NFeXmlWriter.h"

namespace morvela::fiscal {

TPdkXmlNode* TNFeXmlWriter::GerarIPI(int) { return nullptr; }
TPdkXmlNode* TNFeXmlWriter::GerarII(int) { return nullptr; }
TPdkXmlNode* TNFeXmlWriter::GerarPIS(int) { return nullptr; }
TPdkXmlNode* TNFeXmlWriter::GerarPISST(int) { return nullptr; }
TPdkXmlNode* TNFeXmlWriter::GerarCOFINS(int) { return nullptr; }
TPdkXmlNode* TNFeXmlWriter::GerarCOFINSST(int) { return nullptr; }
TPdkXmlNode* TNFeXmlWriter::GerarISSQN(int) { return nullptr; }
TPdkXmlNode* TNFeXmlWriter::GerarICMSUFDest(int) { return nullptr; }
TPdkXmlNode* TNFeXmlWriter::GerarImpostoDevol(int) { return nullptr; }
void TNFeXmlWriter::GerarGCred(TPdkXmlNode*, int) {}
TPdkXmlNode* TNFeXmlWriter::GerarObsItem(int) { return nullptr; }

}  // namespace morvela::fiscal
