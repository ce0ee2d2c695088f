#pragma once
// Builds the NFC-e of a stored sale, writes it as the signing step would see it
// and checks the written text: schema packages and the sums read back from it.

#include <string>

#include "fiscal/document/NFe.h"
#include "nfce/MontaNFCe.h"

namespace morvela::nfce::test {

struct RelatorTeste : Relator {
  void Log(const std::string& texto) override { logs.push_back(texto); }
  std::vector<std::string> logs;
};

// 10/03/2026 10:00:00, the emission time of the tests.
fiscal::TDateTime AgoraTeste();

// The XML text of the note (with the QR code and a syntactically valid signature).
std::string XmlDaNota(fiscal::TNFe& nfe);

// Empty when the sums read back from the text agree: each ICMSTot total with
// its items, vNF with its parts, the payments less the change with vNF;
// otherwise what disagrees.
std::string ConfereSomasDoXml(const std::string& xml);

}  // namespace morvela::nfce::test
