#pragma once
// Reader of the NF-e (model 55) and NFC-e (model 65) XML back into the
// document model: a bare NFe document as the writer makes it, or a processed
// document (nfeProc / procNFe) with the authority's protocol. Older layouts
// (2.00, 3.10) are read where the versao attribute of infNFe calls for them.
//
// Reading is lenient: missing groups are skipped, missing or non-numeric
// numbers read as 0, unknown codes of the older tables take their table's
// first value. Only the strict code tables, malformed dates and times, a
// malformed versao and missing mandatory parts (infNFe, its Id and versao)
// end a read, with an exception.
//
// A read stands or falls as a whole: LerXml works on a copy of the target
// note and puts the result into it only when the whole document was read, so
// after an exception the caller's note is exactly as it was before the call.
// On success the note holds what it held before plus what the document gave
// (lists such as Det, NFref and autXML are appended to, see the group readers).
//
// Include as: #include "fiscal/document/NFeXmlReader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "fiscal/document/Enumerations.h"
#include "fiscal/document/ModelTypes.h"
#include "fiscal/document/NFe.h"
#include "fiscal/document/PdkException.h"

struct _xmlDoc;
struct _xmlNode;

namespace morvela::fiscal {

// Text that is not well-formed XML (the parser's own message).
class EPdkXmlException : public EPdkException {
 public:
  using EPdkException::EPdkException;
};

// A date, time, integer or number that cannot be converted where the reader
// must not guess ("'2025-13-01' não é uma data válida").
class EConvertError : public EPdkException {
 public:
  using EPdkException::EPdkException;
};

// Messages of the reader itself.
inline constexpr std::string_view kMsgDestinoNaoInformado =
    "Destino não informado, informe a classe [TNFe] de destino.";
inline constexpr std::string_view kMsgArquivoNaoCarregado = "Arquivo xml da Nfe não carregado.";
inline constexpr std::string_view kMsgArquivoIncorreto = "Arquivo xml incorreto.";
inline constexpr std::string_view kMsgSemAtributoId = "Não encontrei o atributo: Id";
inline constexpr std::string_view kMsgSemAtributoVersao = "Não encontrei o atributo: versao";

using TPdkXmlNode = _xmlNode;

// Date and time value of ObterConteudo (days from 1899-12-30, 0 = no date).
struct TConteudoDataHora {
  TDateTime valor = 0;
  bool operator==(const TConteudoDataHora&) const = default;
};

// The value of one element for a field kind: text, integer, decimal number,
// date-time or Boolean.
using TConteudoXml = std::variant<std::string, std::int64_t, double, TConteudoDataHora, bool>;

class TNFeXmlReader {
 public:
  // `nfe` is the note to fill; the reader does not own it.
  explicit TNFeXmlReader(TNFe* nfe = nullptr);
  ~TNFeXmlReader();
  TNFeXmlReader(const TNFeXmlReader&) = delete;
  TNFeXmlReader& operator=(const TNFeXmlReader&) = delete;

  // Parses Arquivo into NFe. Returns true when the whole document was read;
  // every failure is an exception (EPdkException and its descendants) and
  // leaves NFe untouched.
  bool LerXml();

  // Value of one element (a null node gives the empty value of the kind):
  // tcStr/tcEsp/tcStrOrig text, tcInt integer, tcDe* number, tcDat/tcDatHor/
  // tcHor date-time, tcBool Boolean.
  static TConteudoXml ObterConteudo(const TPdkXmlNode* node, TPdkTipoCampo tipo);
  // The text of the child CNPJ of `node`, or of its child CPF when the CNPJ
  // is empty or missing.
  static std::string ObterCNPJCPF(const TPdkXmlNode* node);

  // The last parsed document (owned by the reader; null before the first
  // parse). Kept until the next read or the reader's destruction.
  const _xmlDoc* Document() const noexcept { return document_.get(); }

  std::string Arquivo;  // the XML text to read (UTF-8), set before each LerXml
  TNFe* NFe = nullptr;

 private:
  struct LiberarDocumento {
    void operator()(_xmlDoc* doc) const noexcept;
  };
  std::unique_ptr<_xmlDoc, LiberarDocumento> document_;
};

}  // namespace morvela::fiscal
