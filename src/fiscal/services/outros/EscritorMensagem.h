#pragma once
// A request message of the NF-e services built with the project's XML writer: a root in the NF-e namespace with
// its version, elements made by AddNode with the layout's rules, and the compact serialised text.
//
// Include as: #include "fiscal/services/outros/EscritorMensagem.h"

#include <string>
#include <string_view>

#include "fiscal/document/XmlElementRulesWriter.h"

namespace morvela::fiscal {

class EscritorMensagem : public TPdkXmlWriter {
 public:
  EscritorMensagem();
  void GerarXml() override {}
  // A root element of the NF-e namespace (xmlns before versao), set as the document's root.
  TPdkXmlNode* Raiz(std::string_view nome, const std::string& versao);
  // The document as text, without declaration and line breaks.
  std::string Texto() const;
};

}  // namespace morvela::fiscal
