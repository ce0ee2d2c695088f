/*
 * Judges one parsed NFe element by reading its fields as text and recomputing what they should add
 * up to or spell out. Each check returns at the first mismatch with a filled Rejeicao, or an empty
 * one when nothing is wrong, so the order of tests inside a check decides which code a note with
 * several errors gets. Money and quantities are turned into scaled integers before they are
 * compared, so no binary rounding enters. The checks keep no state and do not call one another;
 * the caller supplies the certificate's CNPJ, the CSCs and the unknown NCM codes.
 */
#include "sefaz-double/NoteChecks.h"

#include "sefaz-double/QrCodeV3.h"

#include <cstdlib>
#include <optional>

#include "platform/dfe/Hashes.h"
#include "platform/dfe/OpenSslSupport.h"
#include "platform/dfe/XmlSupport.h"
#include "sefaz-double/MessageParts.h"

namespace morvela::sefaz {
namespace {

// Pads on the left to the given width; a longer value is returned uncut, so an oversized field
// makes the composed key too long instead of silently matching.
std::string Zeros(const std::string& s, size_t largura) {
  return s.size() >= largura ? s : std::string(largura - s.size(), '0') + s;
}

// Amount in cents from the layout's "123.45"; nullopt when it is not one.
std::optional<long long> Centavos(const std::string& texto) {
  // An empty text counts as zero, which lets ConferirTotais add up amounts the note leaves blank.
  if (texto.empty()) return 0;
  long long inteiro = 0, fracao = 0;
  size_t i = 0, casas = 0;
  for (; i < texto.size() && texto[i] != '.'; ++i) {
    if (texto[i] < '0' || texto[i] > '9') return std::nullopt;
    inteiro = inteiro * 10 + (texto[i] - '0');
  }
  // A third decimal is refused, not rounded, and a sign is refused as a non-digit.
  if (i < texto.size()) {
    for (++i; i < texto.size(); ++i, ++casas) {
      if (texto[i] < '0' || texto[i] > '9' || casas >= 2) return std::nullopt;
      fracao = fracao * 10 + (texto[i] - '0');
    }
  }
  // Fills up the missing places: "12.5" leaves casas at 1 and fracao at 5, which becomes 50,
  // giving 1250; "12" gives 1200.
  for (; casas < 2; ++casas) fracao *= 10;
  return inteiro * 100 + fracao;
}

// A decimal of the layout ("2.5000", "3.1234567890") as an integer of `casas` decimal places; nullopt when it is
// not one or has more places.
std::optional<__int128> Escalado(const std::string& texto, int casas) {
  if (texto.empty()) return std::nullopt;
  __int128 valor = 0;
  // Stays at -1 until the point is seen, then counts the decimals. A second point therefore falls
  // through to the digit test and is refused.
  int depois = -1;
  for (const char c : texto) {
    if (c == '.' && depois < 0) {
      depois = 0;
      continue;
    }
    if (c < '0' || c > '9' || depois >= casas) return std::nullopt;
    valor = valor * 10 + (c - '0');
    if (depois >= 0) ++depois;
  }
  // With casas 4, "2.5" reaches here as 25 with one decimal and is multiplied by ten three times,
  // giving 25000.
  for (int i = depois < 0 ? 0 : depois; i < casas; ++i) valor *= 10;
  return valor;
}

std::string Dinheiro(long long centavos) {
  return std::to_string(centavos / 100) + "." + Zeros(std::to_string(centavos % 100), 2);
}

}  // namespace

std::string ChaveComposta(xmlNodePtr nfe) {
  xmlNodePtr ide = Grupo(nfe, "ide");
  xmlNodePtr emit = Grupo(nfe, "emit");
  if (!ide || !emit) return {};
  const std::string dhEmi = Texto(ide, "dhEmi");
  std::string emitente = Texto(emit, "CNPJ");
  // An issuer identified by CPF has eleven digits, so three zeros in front fill the fourteen
  // positions of the key.
  if (emitente.empty()) emitente = Zeros(Texto(emit, "CPF"), 14);
  // Guards the two substr calls below, which take year and month: "2024-05-10..." gives "24" and
  // "05".
  if (dhEmi.size() < 7) return {};
  return Zeros(Texto(ide, "cUF"), 2) + dhEmi.substr(2, 2) + dhEmi.substr(5, 2) + emitente +
         Zeros(Texto(ide, "mod"), 2) + Zeros(Texto(ide, "serie"), 3) + Zeros(Texto(ide, "nNF"), 9) +
         Texto(ide, "tpEmis") + Zeros(Texto(ide, "cNF"), 8) + Texto(ide, "cDV");
}

Rejeicao ConferirChave(xmlNodePtr nfe) {
  xmlNodePtr inf = Grupo(nfe, "infNFe");
  const std::string id = inf ? dfe::Atributo(inf, "Id") : std::string();
  // 47 is "NFe" plus the 44 characters of the key. Because the length is tested first, the empty
  // string ChaveComposta gives for an incomplete note can never match.
  if (id.size() != 47 || id.compare(0, 3, "NFe") != 0 || id.substr(3) != ChaveComposta(nfe))
    return {502,
            "Rejeicao: Erro na Chave de Acesso - Campo Id nao corresponde a concatenacao dos campos "
            "correspondentes"};
  return {};
}

Rejeicao ConferirEmitente(xmlNodePtr nfe, const std::string& cnpjCertificado) {
  const std::string cnpj = Texto(Grupo(nfe, "emit"), "CNPJ");
  // Only the first eight characters are compared, so a branch may sign with the certificate of its
  // head office. An empty or short CNPJ on either side is refused as well.
  if (cnpj.size() < 8 || cnpjCertificado.size() < 8 || cnpj.compare(0, 8, cnpjCertificado, 0, 8) != 0)
    return {213, "Rejeicao: CNPJ-Base do Emitente difere do CNPJ-Base do Certificado Digital"};
  return {};
}

std::string HashQrCodeV2(const std::string& chave, const std::string& tpAmb, const std::string& idCsc,
                         const std::string& csc) {
  return dfe::HexMaiusculo(dfe::CalcularDigest(chave + "|2|" + tpAmb + "|" + idCsc + csc, dfe::TSSLDgst::dgstSHA1));
}

Rejeicao ConferirQrCode(xmlNodePtr nfe, const std::map<std::string, std::string>& cscs) {
  if (Texto(Grupo(nfe, "ide"), "mod") != "65") return {};
  const std::string qr = Texto(Grupo(nfe, "infNFeSupl"), "qrCode");
  if (qr.empty()) return {394, "Rejeicao: Nota Fiscal sem a informacao do QR-Code"};
  const Rejeicao difere{464, "Rejeicao: Codigo de Hash no QR-Code difere do calculado"};
  const auto p = qr.find("p=");
  if (p == std::string::npos) return difere;
  if (qr.compare(p + 2 + 44, 3, "|3|") == 0) return ConferirQrCodeV3(nfe, qr.substr(p + 2));
  // Online form of version 2: key|2|tpAmb|idCSC|hash
  std::string partes[5];
  size_t n = 0, inicio = p + 2;
  // On leaving through the break, n is the index of the last part: five parts give 4, three give
  // 2. A sixth part lets the loop run out with n at 5, so the test below accepts exactly five.
  for (; n < 5; ++n) {
    const auto barra = qr.find('|', inicio);
    partes[n] = qr.substr(inicio, barra == std::string::npos ? std::string::npos : barra - inicio);
    if (barra == std::string::npos) break;
    inicio = barra + 1;
  }
  if (n != 4) return difere;
  xmlNodePtr inf = Grupo(nfe, "infNFe");
  const std::string id = inf ? dfe::Atributo(inf, "Id") : std::string();
  const auto csc = cscs.find(partes[3]);
  // The order matters: the length of the Id is tested before substr, and the CSC lookup before
  // csc->second is read.
  if (partes[1] != "2" || id.size() < 4 || partes[0] != id.substr(3) || csc == cscs.end() ||
      partes[2] != Texto(Grupo(nfe, "ide"), "tpAmb") ||
      partes[4] != HashQrCodeV2(partes[0], partes[2], partes[3], csc->second))
    return difere;
  return {};
}

Rejeicao ConferirTotais(xmlNodePtr nfe) {
  long long somaItens = 0;
  for (xmlNodePtr prod : dfe::ElementosPorNome(nfe, "prod")) {
    // Items not marked as part of the total stay out of the sum, though the unit price test at the
    // end still covers them.
    if (Texto(prod, "indTot") != "1") continue;
    const auto v = Centavos(Texto(prod, "vProd"));
    if (!v) return {564, "Rejeicao: Total do Produto / Servico difere do somatorio dos itens"};
    somaItens += *v;
  }
  xmlNodePtr tot = Grupo(nfe, "ICMSTot");
  const auto valor = [&](const char* nome) { return Centavos(Texto(tot, nome)); };
  const auto vProd = valor("vProd");
  if (!tot || !vProd || *vProd != somaItens)
    return {564, "Rejeicao: Total do Produto / Servico difere do somatorio dos itens"};
  long long esperado = *vProd;
  for (const char* soma : {"vST", "vFCPST", "vFrete", "vSeg", "vOutro", "vII", "vIPI", "vIPIDevol"}) {
    const auto v = valor(soma);
    if (!v) return {610, "Rejeicao: Total da NF difere do somatorio dos Valores compoe o valor Total da NF"};
    esperado += *v;
  }
  for (const char* subtrai : {"vDesc", "vICMSDeson"}) {
    const auto v = valor(subtrai);
    if (!v) return {610, "Rejeicao: Total da NF difere do somatorio dos Valores compoe o valor Total da NF"};
    esperado -= *v;
  }
  const auto vNF = valor("vNF");
  if (!vNF || *vNF != esperado)
    return {610, "Rejeicao: Total da NF difere do somatorio dos Valores compoe o valor Total da NF [vNF esperado: " +
                     Dinheiro(esperado) + "]"};
  // Runs last, so a note whose totals are also wrong gets 564 or 610 before 629. For 3.0000 ×
  // 0.3333333333 and a vProd of 1.00 the difference is 10000 in 14 places, far below one cent. The
  // 128-bit type is needed because 64 bits overflow at about 92 thousand in that scale.
  for (xmlNodePtr prod : dfe::ElementosPorNome(nfe, "prod")) {
    // vProd is qCom × vUnCom within one cent either way (qCom of 4 places, vUnCom of 10: the product has 14).
    const auto qCom = Escalado(Texto(prod, "qCom"), 4), vUnCom = Escalado(Texto(prod, "vUnCom"), 10);
    const auto vProdItem = Escalado(Texto(prod, "vProd"), 2);
    constexpr __int128 kUmCentavo = 1'000'000'000'000;  // 0.01 in 14 places
    if (qCom && vUnCom && vProdItem) {
      const __int128 diferenca = *vProdItem * kUmCentavo - *qCom * *vUnCom;
      if (diferenca > kUmCentavo || diferenca < -kUmCentavo)
        return {629,
                "Rejeicao: Valor do Produto difere do produto Valor Unitario de Comercializacao e Quantidade "
                "Comercial"};
    }
  }
  return {};
}

Rejeicao ConferirPagamentos(xmlNodePtr nfe) {
  xmlNodePtr pag = Grupo(nfe, "pag");
  if (!pag) return {};
  const bool nfce = Texto(Grupo(nfe, "ide"), "mod") == "65";
  long long soma = 0;
  bool semPagamento = false;
  for (xmlNodePtr det : dfe::ElementosPorNome(pag, "detPag")) {
    const std::string tPag = Texto(det, "tPag");
    if (tPag == "90") semPagamento = true;
    if (tPag == "99" && !Grupo(det, "xPag"))
      return {441,
              "Rejeicao: Obrigatoria a informacao da descricao do meio de pagamento para meio de pagamento igual a "
              "Outros"};
    if (nfce && (tPag == "03" || tPag == "04") && !Grupo(det, "card"))
      return {391,
              "Rejeicao: Nao informados os dados do cartao de credito / debito nas Formas de Pagamento da Nota "
              "Fiscal"};
    const auto v = Centavos(Texto(det, "vPag"));
    if (v) soma += *v;
  }
  const auto vNF = Centavos(Texto(Grupo(nfe, "ICMSTot"), "vNF"));
  // A tPag 90 anywhere in the group waives the comparison of sums, but not the tests for xPag and
  // card made in the loop above.
  if (!vNF || semPagamento) return {};
  if (soma < *vNF) return {865, "Rejeicao: Total dos pagamentos menor que o total da nota"};
  xmlNodePtr troco = Grupo(pag, "vTroco");
  if (!troco) {
    if (soma > *vNF)
      return {866,
              "Rejeicao: Ausencia de troco quando o valor dos pagamentos informados for maior que o total da nota"};
    return {};
  }
  // With a vNF of 100.00 and payments of 120.00, a vTroco of 20.00 passes and 19.99 gives 869.
  // When the payments match the total exactly, a vTroco that is present must be zero.
  const auto vTroco = Centavos(dfe::TextoDoNo(troco));
  if (!vTroco || *vTroco != soma - *vNF) return {869, "Rejeicao: Valor do troco incorreto"};
  return {};
}

Rejeicao ConferirNcm(xmlNodePtr nfe, const std::set<std::string>& inexistentes) {
  for (xmlNodePtr prod : dfe::ElementosPorNome(nfe, "prod"))
    if (inexistentes.contains(Texto(prod, "NCM"))) return {778, "Rejeicao: Informado NCM inexistente"};
  return {};
}

}  // namespace morvela::sefaz
