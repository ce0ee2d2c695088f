/*
 * Derives the texts, flags and amounts that the receipt layouts print from a note. Values carried
 * by the note come first; the linked component or this object's own settings fill in where the
 * note has none. The component is optional for the QR code and address, which then come back
 * empty, but required when no document is passed.
 */
#include "nfce/danfce/TPdkNFeDANFCEClass.h"

#include <cctype>
#include <cstdio>

#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/NFe.h"
#include "fiscal/services/FormatosDFeReport.h"
#include "fiscal/services/PdkNFeExceptions.h"
#include "fiscal/services/TPdkNFe.h"

namespace morvela::nfce::danfce {

using namespace fiscal;
using formatos::Dinheiro;

TPdkNFeDANFCEClass::TPdkNFeDANFCEClass() = default;

// Switching one mode on clears the other, but switching it off does not turn the other on, so both
// can be false.
void TPdkNFeDANFCEClass::SetImprimeEmUmaLinha(bool v) {
  fImprimeEmUmaLinha = v;
  if (v) fImprimeEmDuasLinhas = false;
}

void TPdkNFeDANFCEClass::SetImprimeEmDuasLinhas(bool v) {
  fImprimeEmDuasLinhas = v;
  if (v) fImprimeEmUmaLinha = false;
}

// Joins the parts enabled in DescricaoPagamentos, with a space after the type and after the card
// brand. With the default set, a payment without a brand gives just the type and a trailing space.
// An error while joining falls back to the type alone; one raised while finding the type is
// outside the try and reaches the caller.
std::string TPdkNFeDANFCEClass::ManterDescricaoPagamentos(const TpagCollectionItem& p) const {
  // "Outros" carries its own name in xPag.
  const std::string tipo =
      p.tPag == TdfFormaPagamento::fpOutro && !p.xPag.empty() ? p.xPag : FormaPagamentoToDescricao(p.tPag);
  try {
    std::string r;
    if (DescricaoPagamentos.count(TDescricaoPagamento::icaTipo)) r += tipo + " ";
    if (DescricaoPagamentos.count(TDescricaoPagamento::icaBandeira) && p.tBand != TdfBandeiraCartao::bcNaoInformado)
      r += BandeiraCartaoToDescricao(p.tBand) + " ";
    if (DescricaoPagamentos.count(TDescricaoPagamento::icaAutorizacao) && !p.cAut.empty()) r += "- Aut: " + p.cAut;
    return r;
  } catch (const std::exception&) {
    return tipo + " ";
  }
}

// Returns a reference into the caller's document or the component's list, not a copy, so changes
// made through it reach that note.
TNFe& TPdkNFeDANFCEClass::DocumentoDaImpressao(TNFe* ANFe) {
  if (ANFe != nullptr) return *ANFe;
  if (PdkNFe() == nullptr) throw EPdkNFeException("Componente PdkNFe não atribuído");
  auto& notas = PdkNFe()->NotasFiscais();
  if (notas.Count() == 0) throw EPdkNFeException("Índice da lista fora dos limites (0): nenhuma NFC-e carregada");
  return notas.Items(0).NFe();
}

std::string TPdkNFeDANFCEClass::TextoQRCode(const TNFe& n) {
  if (!formatos::Aparar(n.infNFeSupl.qrCode).empty()) return formatos::Aparar(n.infNFeSupl.qrCode);
  if (PdkNFe() != nullptr) return PdkNFe()->GetURLQRCode(n);
  return {};
}

std::string TPdkNFeDANFCEClass::URLConsulta(const TNFe& n) {
  if (!n.infNFeSupl.urlChave.empty()) return n.infNFeSupl.urlChave;
  if (PdkNFe() != nullptr) return PdkNFe()->GetURLConsultaNFCe(n.Ide.cUF, n.Ide.tpAmb, n.infNFe.Versao);
  return {};
}

std::string TPdkNFeDANFCEClass::ChaveDigitos(const TNFe& n) {
  // From the first pair of digits on ("NFe" + the key).
  const std::string& id = n.infNFe.ID;
  std::size_t i = 0;
  // Two digits in a row are needed to stop: "NFe3524" stops at index 3 and yields "3524". An ID
  // without such a pair yields an empty string.
  while (i + 1 < id.size() &&
         !(std::isdigit(static_cast<unsigned char>(id[i])) && std::isdigit(static_cast<unsigned char>(id[i + 1]))))
    ++i;
  return formatos::LetrasEDigitos(i + 1 < id.size() ? id.substr(i) : std::string());
}

std::string TPdkNFeDANFCEClass::NumeroDocumento(const TNFe& n) const {
  if (!FormatarNumeroDocumento) return std::to_string(n.Ide.nNF);
  char buf[16];
  // Pads to nine digits, so 123 becomes "000000123"; 16 bytes hold the longest 32-bit value with
  // its sign and terminator.
  std::snprintf(buf, sizeof buf, "%09d", n.Ide.nNF);
  return buf;
}

bool TPdkNFeDANFCEClass::Contingencia(const TNFe& n) {
  // A note issued in contingency stops counting as such once it has a protocol.
  return n.Ide.tpEmis != TPdkTipoEmissao::teNormal && formatos::Aparar(n.procNFe.nProt).empty();
}

bool TPdkNFeDANFCEClass::PareceCPF(const std::string& documento) {
  // A CPF has 11 digits and a CNPJ 14 characters, so 12 separates them. An empty document also
  // returns true.
  return formatos::LetrasEDigitos(documento).size() < 12;
}

bool TPdkNFeDANFCEClass::Homologacao(const TNFe& n) { return n.Ide.tpAmb == TPdkTipoAmbiente::taHomologacao; }

Currency TPdkNFeDANFCEClass::Troco(const TNFe& n) const {
  return n.pag.vTroco > Currency::Zero() ? n.pag.vTroco : vTroco;
}

std::string TPdkNFeDANFCEClass::TextoTributos(const TNFe& n) const {
  if (ImprimeTributos == TdfTributos::trbNenhum) return {};
  const Currency soma = vTribFed + vTribEst + vTribMun;
  // The split text uses this object's three amounts. When they add up to zero, the note's own
  // total below is tried instead.
  if (ImprimeTributos == TdfTributos::trbSeparadamente && soma > Currency::Zero())
    return "Tributos Incidentes Lei Federal 12.741/12 - Total R$ " + Dinheiro(soma) + " Federal R$ " +
           Dinheiro(vTribFed) + " Estadual R$ " + Dinheiro(vTribEst) + " Municipal R$ " + Dinheiro(vTribMun);
  if (n.Total.ICMSTot.vTotTrib > Currency::Zero())
    return "Tributos Totais Incidentes(Lei Federal 12.741/12): R$ " + Dinheiro(n.Total.ICMSTot.vTotTrib);
  return {};
}

Currency TPdkNFeDANFCEClass::ImpostosNoTotal(const TNFe& n) {
  const auto& t = n.Total.ICMSTot;
  return t.vST + t.vFCPST + t.vIPI + t.vIPIDevol + t.vII;
}

// The additions are tested as a sum: freight of 5.00 alone is enough to return true. Desoneration
// counts just when it is set to show as a discount.
bool TPdkNFeDANFCEClass::TotaisAjustados(const TNFe& n) const {
  const auto& t = n.Total.ICMSTot;
  return t.vDesc > Currency::Zero() || (ExibeICMSDesoneradoComoDesconto && t.vICMSDeson > Currency::Zero()) ||
         t.vOutro + t.vFrete + t.vSeg > Currency::Zero() || ImpostosNoTotal(n) > Currency::Zero();
}

}  // namespace morvela::nfce::danfce
