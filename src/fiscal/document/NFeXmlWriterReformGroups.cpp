// Tax-reform groups (IBS, CBS and the selective tax IS): gCompraGov and
// gPagAntecipado of ide, the item groups IS and IBSCBS, the item's
// DFeReferenciado, and the totals ISTot and IBSCBSTot.
//
// These groups are not written yet: each writer gives nothing, and the flag
// FpGerarGrupoIBSCBSTot stays false.
#include "fiscal/document/NFeXmlWriter.h"

namespace morvela::fiscal {

TPdkXmlNode* TNFeXmlWriter::GerarGCompraGov() { return nullptr; }
TPdkXmlNode* TNFeXmlWriter::GerarGPagAntecipado() { return nullptr; }
TPdkXmlNode* TNFeXmlWriter::GerarIS(int) { return nullptr; }
TPdkXmlNode* TNFeXmlWriter::GerarIBSCBS(int) { return nullptr; }
TPdkXmlNode* TNFeXmlWriter::GerarDFeReferenciado(int) { return nullptr; }
TPdkXmlNode* TNFeXmlWriter::GerarISTot() { return nullptr; }
TPdkXmlNode* TNFeXmlWriter::GerarIBSCBSTot() { return nullptr; }

}  // namespace morvela::fiscal
