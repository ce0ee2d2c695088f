/*
 * Splits the QR code's parameters at each bar and compares them with the note's own fields,
 * answering a default Rejeicao when they agree and rejection 464 for whatever differs.
 */
#include "sefaz-double/QrCodeV3.h"

#include <vector>

#include "platform/dfe/XmlSupport.h"

namespace morvela::sefaz {
namespace {

std::string Primeiro(xmlNodePtr raiz, const char* nome) {
  const auto nos = dfe::ElementosPorNome(raiz, nome);
  return nos.empty() ? std::string() : dfe::TextoDoNo(nos.front());
}

}  // namespace

Rejeicao ConferirQrCodeV3(xmlNodePtr nfe, const std::string& parametros) {
  const Rejeicao difere{464, "Rejeicao: Codigo de Hash no QR-Code difere do calculado"};
  std::vector<std::string> partes;
  for (std::size_t inicio = 0;;) {
    const auto barra = parametros.find('|', inicio);
    // An empty field keeps its place: "a||b" gives three parts, the second one empty.
    partes.push_back(parametros.substr(inicio, barra == std::string::npos ? std::string::npos : barra - inicio));
    if (barra == std::string::npos) break;
    inicio = barra + 1;
  }
  const auto inf = dfe::ElementosPorNome(nfe, "infNFe");
  const std::string id = inf.empty() ? std::string() : dfe::Atributo(inf.front(), "Id");
  // The Id is "NFe" plus the 44-character key, 47 in all; this length check also guarantees that
  // index 34 exists below.
  if (partes.size() < 3 || id.size() != 47 || partes[0] != id.substr(3) || partes[1] != "3" ||
      partes[2] != Primeiro(nfe, "tpAmb"))
    return difere;
  const bool offline = partes[0][34] == '9';
  if (!offline) return partes.size() == 3 ? Rejeicao{} : difere;
  const std::string dhEmi = Primeiro(nfe, "dhEmi");
  // substr(8, 2) is the DD of YYYY-MM-DD, hence the minimum of 10 characters.
  if (partes.size() != 8 || dhEmi.size() < 10 || partes[3] != dhEmi.substr(8, 2) || partes[4] != Primeiro(nfe, "vNF") ||
      partes[7].empty())
    return difere;
  return {};
}

}  // namespace morvela::sefaz
