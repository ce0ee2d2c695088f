#pragma once
// The XML-DSig URIs every signing, verifying and template-writing piece uses:
// namespace, canonicalisation methods, the enveloped transform and the
// signature and digest method pairs.
//
// Include as: #include "platform/xml/XmlDSig.h"

#include <string_view>

namespace morvela::xml::dsig {

inline constexpr std::string_view kNamespace = "http://www.w3.org/2000/09/xmldsig#";
inline constexpr std::string_view kC14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
inline constexpr std::string_view kC14NComentarios = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315#WithComments";
inline constexpr std::string_view kExcC14N = "http://www.w3.org/2001/10/xml-exc-c14n#";
inline constexpr std::string_view kExcC14NComentarios = "http://www.w3.org/2001/10/xml-exc-c14n#WithComments";
inline constexpr std::string_view kEnveloped = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";

// SignatureMethod and DigestMethod of one digest.
struct Algoritmos {
  std::string_view assinatura;
  std::string_view resumo;
};
inline constexpr Algoritmos kRsaSha1{"http://www.w3.org/2000/09/xmldsig#rsa-sha1",
                                     "http://www.w3.org/2000/09/xmldsig#sha1"};
inline constexpr Algoritmos kRsaSha256{"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256",
                                       "http://www.w3.org/2001/04/xmlenc#sha256"};
inline constexpr Algoritmos kRsaSha512{"http://www.w3.org/2001/04/xmldsig-more#rsa-sha512",
                                       "http://www.w3.org/2001/04/xmlenc#sha512"};

}  // namespace morvela::xml::dsig
