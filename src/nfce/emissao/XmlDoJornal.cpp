#include "nfce/emissao/XmlDoJornal.h"

#include <zlib.h>

#include <limits>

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

namespace {

// Level 3, the fastest kind of deflate: a 20-item note of about 18 KB is deflated in about half the work of the
// default level 6 and kept in 5% more bytes (about 3.5 KB instead of 3.3 KB); the stream is the same zlib format,
// read by the same inflate whatever its level.
constexpr int kNivelCompactacao = 3;

// The deflate state of this thread, made once and reset for each note: deflateInit allocates about 256 KB, and
// freeing it after every note gave the heap's top back to the system (a trim every thread of the process pays for),
// twice a sale.
class Compactador {
 public:
  Compactador() { pronto_ = deflateInit(&z_, kNivelCompactacao) == Z_OK; }
  ~Compactador() {
    if (pronto_) deflateEnd(&z_);
  }
  Compactador(const Compactador&) = delete;
  Compactador& operator=(const Compactador&) = delete;

  // The deflated text; false when it could not be deflated.
  bool Compacta(std::string_view xml, std::string& compactado) {
    if (!pronto_ || xml.size() > std::numeric_limits<uInt>::max() / 2 || deflateReset(&z_) != Z_OK) return false;
    compactado.assign(deflateBound(&z_, static_cast<uLong>(xml.size())), '\0');
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(xml.data()));
    z_.avail_in = static_cast<uInt>(xml.size());
    z_.next_out = reinterpret_cast<Bytef*>(compactado.data());
    z_.avail_out = static_cast<uInt>(compactado.size());
    if (deflate(&z_, Z_FINISH) != Z_STREAM_END) return false;
    compactado.resize(z_.total_out);
    return true;
  }

 private:
  z_stream z_{};
  bool pronto_ = false;
};

}  // namespace

std::string CompactaXmlDoJornal(std::string_view xml) {
  thread_local Compactador compactador;
  std::string compactado;
  if (!compactador.Compacta(xml, compactado)) return std::string(xml);  // kept plain, as rows always could be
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
