#pragma once
// Enumerations of the fiscal-document settings tree. Ordinals are what PDV.ini stores and what the settings
// panel's combos show, so the order of each list is part of the file format.
#include <array>
#include <string_view>

#include "fiscal/document/Enumerations.h"
#include "fiscal/document/NFeXmlWriterTimeZone.h"
#include "platform/dfe/HttpTransport.h"

namespace morvela::fiscal {

enum class TSSLLib { libNone, libOpenSSL, libCapicom, libCapicomDelphiSoap, libWinCrypt, libCustom };
enum class TSSLCryptLib { cryNone, cryOpenSSL, cryCapicom, cryWinCrypt, cryCNGCrypt };
enum class TSSLHttpLib { httpNone, httpWinINet, httpWinHttp, httpOpenSSL, httpIndy };
enum class TSSLXmlSignLib { xsNone, xsXmlSec, xsMsXml, xsMsXmlCapicom, xsLibXml2 };
// The TLS choice is the signing and transport layer's own.
using TSSLType = dfe::TSSLType;

// TPdkTipoEmissao, TPdkTipoAmbiente, TdfModeloDF, TdfVersaoDF, TdfVersaoQrCode and TForcarGeracaoTag are the
// document model's.
enum class TTagOrdenacaoPath { opNenhum, opCNPJ, opModelo, opData, opLiteral, opIE };

// Names in ordinal order, as the settings panel lists them.
inline constexpr std::array<std::string_view, 6> kSSLLibNames{
    "libNone", "libOpenSSL", "libCapicom", "libCapicomDelphiSoap", "libWinCrypt", "libCustom"};
inline constexpr std::array<std::string_view, 5> kSSLCryptLibNames{"cryNone", "cryOpenSSL", "cryCapicom", "cryWinCrypt",
                                                                   "cryCNGCrypt"};
inline constexpr std::array<std::string_view, 5> kSSLHttpLibNames{"httpNone", "httpWinINet", "httpWinHttp",
                                                                  "httpOpenSSL", "httpIndy"};
inline constexpr std::array<std::string_view, 5> kSSLXmlSignLibNames{"xsNone", "xsXmlSec", "xsMsXml", "xsMsXmlCapicom",
                                                                     "xsLibXml2"};
inline constexpr std::array<std::string_view, 8> kSSLTypeNames{"LT_all",     "LT_SSLv2",   "LT_SSLv3",   "LT_TLSv1",
                                                               "LT_TLSv1_1", "LT_TLSv1_2", "LT_TLSv1_3", "LT_SSHv2"};
inline constexpr std::array<std::string_view, 9> kTipoEmissaoNames{
    "teNormal", "teContingencia", "teSCAN", "teDPEC", "teFSDA", "teSVCAN", "teSVCRS", "teSVCSP", "teOffLine"};
inline constexpr std::array<std::string_view, 2> kModeloDFNames{"moNFe", "moNFCe"};
inline constexpr std::array<std::string_view, 4> kVersaoDFNames{"ve200", "ve300", "ve310", "ve400"};

// Ordinal of a value, as stored in PDV.ini.
template <typename E>
constexpr int Ordinal(E value) {
  return static_cast<int>(value);
}

// tpEmis code (1..9) of an issue mode.
constexpr int TipoEmissaoCodigo(TPdkTipoEmissao t) { return static_cast<int>(t) + 1; }
// tpAmb code: 1 production, 2 homologation.
constexpr int TipoAmbienteCodigo(TPdkTipoAmbiente t) { return t == TPdkTipoAmbiente::taProducao ? 1 : 2; }

}  // namespace morvela::fiscal
