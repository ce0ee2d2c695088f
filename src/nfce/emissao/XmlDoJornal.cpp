#include "nfce/emissao/XmlDoJornal.h"

#include <zlib.h>

#include "nfce/Relator.h"
#include "platform/dfe/OpenSslSupport.h"

namespace morvela::nfce {

namespace {

// "zxml:<size>:<Base64 of the deflated text>". A note is XML, so it never starts so.
constexpr std::string_view kMarca = "zxml:";

[[noreturn]] void Danificado() {
  const std::string texto = "Erro PDV 20320 - Emissão NFC-e - nota compactada danificada no diário da emissão";
  throw ErroNFCe(texto, texto);
}

}  // namespace

std::string CompactaXmlDoJornal(std::string_view xml) {
  uLongf tamanho = compressBound(static_cast<uLong>(xml.size()));
  std::string compactado(tamanho, '\0');
  if (compress2(reinterpret_cast<Bytef*>(compactado.data()), &tamanho, reinterpret_cast<const Bytef*>(xml.data()),
                static_cast<uLong>(xml.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    return std::string(xml);  // kept plain, as rows always could be
  compactado.resize(tamanho);
  return std::string(kMarca) + std::to_string(xml.size()) + ":" + dfe::Base64Codificar(compactado);
}

std::string ExpandeXmlDoJornal(const std::string& guardado) {
  if (guardado.compare(0, kMarca.size(), kMarca) != 0) return guardado;
  const auto fimTamanho = guardado.find(':', kMarca.size());
  if (fimTamanho == std::string::npos) Danificado();
  std::size_t original = 0;
  try {
    original = std::stoul(guardado.substr(kMarca.size(), fimTamanho - kMarca.size()));
  } catch (const std::exception&) {
    Danificado();
  }
  if (original > (std::size_t{1} << 28)) Danificado();
  std::string compactado;
  if (!dfe::Base64Decodificar(std::string_view(guardado).substr(fimTamanho + 1), compactado)) Danificado();
  std::string xml(original, '\0');
  uLongf tamanho = static_cast<uLongf>(original);
  if (uncompress(reinterpret_cast<Bytef*>(xml.data()), &tamanho, reinterpret_cast<const Bytef*>(compactado.data()),
                 static_cast<uLong>(compactado.size())) != Z_OK ||
      tamanho != original)
    Danificado();
  return xml;
}

}  // namespace morvela::nfce
