#pragma once
// Values of the XML signature kept with a signed document: filled by the
// signing step or by the reader, written back by the writer.
//
// Include as: #include "fiscal/document/Signature.h"

#include <string>

#include "fiscal/document/ModelCollection.h"

namespace morvela::fiscal {

struct TSignature : TModelGroup<TSignature> {
  std::string URI;
  std::string DigestValue;
  std::string SignatureValue;
  std::string X509Certificate;
  std::string IdSignature;
  std::string IdSignatureValue;

  bool operator==(const TSignature&) const = default;
};

}  // namespace morvela::fiscal
