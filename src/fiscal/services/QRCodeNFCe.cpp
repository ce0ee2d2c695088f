// The NFC-e QR code text (versions 1, 2 and 3, online and offline) and the consultation address printed on the
// receipt. Base addresses come from the endpoint table ("URL-QRCode", "URL-ConsultaNFCe").
#include <cctype>
#include <cstdio>
#include "fiscal/services/FormatosDFeReport.h"

#include "fiscal/document/AccessKey.h"
#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/ConversionsNFe.h"
#include "fiscal/document/NFeXmlWriterTimeZone.h"
#include "fiscal/document/XmlElementRules.h"
#include "fiscal/services/TPdkNFe.h"
#include "platform/types/Digits.h"
#include "platform/types/TextEncoding.h"

namespace morvela::fiscal {

namespace {

// Gathers what the three layouts draw on. Either GetURLQRCode fills it before MontadorQRCode reads
// it; the one taking loose values leaves tipoDestinatario empty.
struct DadosQRCode {
  int cUF = 0;
  TPdkTipoAmbiente tpAmb{};
  std::string chave;             // 44 digits
  std::string destinatario;      // identification of the consumer (may be empty)
  std::string tipoDestinatario;  // "1" CNPJ, "2" CPF, "3" foreign, "" none (version 3 offline)
  TDateTime dEmi = 0;
  Currency vNF, vICMS;
  std::string digestValue;
};

// Writes the hex of the text's own characters, high half first: "2026" gives "32303236". A digest
// is therefore encoded as the text it is stored as, not decoded to bytes first.
std::string Hex(std::string_view texto, bool minusculas) {
  static constexpr char kM[] = "0123456789ABCDEF", km[] = "0123456789abcdef";
  const char* d = minusculas ? km : kM;
  std::string out;
  for (unsigned char c : text::Utf8ToCp1252(texto)) {
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

std::string Valor(Currency v) { return v.FormatPlain(2); }

// The offline texts carry only the day of issue, padded to two digits: the 7th gives "07".
std::string Dia(TDateTime dEmi) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", xmlregras::DecodificarDataHora(dEmi).dia);
  return b;
}

std::string LetrasEDigitosMaiusculos(std::string_view s) {
  std::string out;
  for (unsigned char c : s)
    if (std::isalnum(c)) out += static_cast<char>(std::toupper(c));
  return out;
}

// The states whose authorities read the date and digest hex in lower case.
bool HexMinusculo(int cUF) { return cUF == 35 || cUF == 41 || cUF == 50; }

// "000001" gives "1". Empty text, a non-digit or a value above 999999999 gives "0"; testing the
// limit after each digit also keeps a long text from overflowing v.
std::string IdCSCSemZeros(const std::string& idCSC) {
  long long v = 0;
  for (char c : idCSC) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return "0";
    v = v * 10 + (c - '0');
    if (v > 999999999) return "0";
  }
  return std::to_string(v);
}

std::string TpAmb(TPdkTipoAmbiente t) { return t == TPdkTipoAmbiente::taProducao ? "1" : "2"; }

double VersaoQR(TdfVersaoQrCode q) {
  switch (q) {
    case TdfVersaoQrCode::veqr100: return 1.0;
    case TdfVersaoQrCode::veqr200: return 2.0;
    case TdfVersaoQrCode::veqr300: return 3.0;
    case TdfVersaoQrCode::veqr000: break;
  }
  return 0;
}

// Versions 2 and 3 put everything in the single parameter p, so an address that already holds
// "?p=" is kept as it is.
std::string ComP(const std::string& base) { return base.find("?p=") == std::string::npos ? base + "?p=" : base; }

}  // namespace

// A layout other than 4.00 gives veqr000, which GetURLQRCode builds as version 1. For 4.00 a lower
// setting is raised to version 1. The comparison relies on the enumerators being declared in
// ascending order.
TdfVersaoQrCode TPdkNFe::AjustarVersaoQRCode(TdfVersaoQrCode AVersaoQRCode, TdfVersaoDF AVersaoXML) {
  if (AVersaoXML != TdfVersaoDF::ve400) return TdfVersaoQrCode::veqr000;
  return AVersaoQRCode < TdfVersaoQrCode::veqr100 ? TdfVersaoQrCode::veqr100 : AVersaoQRCode;
}

namespace {

// Builds one text per call from data it holds by reference, so the DadosQRCode must outlive it;
// both callers keep the two as locals of the same call.
class MontadorQRCode {
 public:
  MontadorQRCode(TPdkNFe& nfe, const DadosQRCode& d) : nfe_(nfe), d_(d) {}

  std::string Base(double versao) {
    return nfe_.LerURLDeParams("NFCe", CodigoUFToSigla(d_.cUF), versao, "URL-QRCode", d_.tpAmb);
  }

  // The consumer security code; versions 1 and 2 cannot be built without it.
  const std::string& CSC() {
    const std::string& csc = nfe_.Configuracoes().Geral().CSC();
    if (csc.empty()) nfe_.GerarException("Erro PDV 9301 - QR Code da NFC-e - CSC não informado");
    return csc;
  }

  // Hashes the CP1252 bytes, not the UTF-8 ones: an accented letter would otherwise give another
  // hash.
  std::string Sha1(const std::string& texto) {
    return nfe_.SSL().CalcHash(text::Utf8ToCp1252(texto), dfe::TSSLDgst::dgstSHA1, dfe::TSSLHashOutput::outHexa);
  }

  std::string Versao1() {
    const std::string base = Base(1.0);
    const bool min = HexMinusculo(d_.cUF);
    const std::string H = Hex(DataHoraComFuso(d_.dEmi, d_.cUF), min);
    const std::string G = Hex(d_.digestValue, min);
    const std::string I = nfe_.Configuracoes().Geral().IdCSC();  // kept zero-padded to six digits
    const std::string& C = CSC();
    std::string q = "chNFe=" + d_.chave + "&nVersao=100&tpAmb=" + TpAmb(d_.tpAmb);
    if (!d_.destinatario.empty()) q += "&cDest=" + d_.destinatario;
    q += "&dhEmi=" + H + "&vNF=" + Valor(d_.vNF) + "&vICMS=" + Valor(d_.vICMS) + "&digVal=" + G + "&cIdToken=";
    // The hash runs over the parameters from chNFe up to the token id, with the CSC appended. The
    // CSC enters only the hash and never the address itself.
    const std::string hash = Sha1(q + I + C);
    // The base address may already carry a query; the parameters then continue it with "&" instead
    // of opening a second one with "?".
    return base + (base.find('?') == std::string::npos ? "?" : "&") + q + I + "&cHashQRCode=" + hash;
  }

  std::string Versao2() {
    const std::string base = Base(2.0);
    const std::string I = IdCSCSemZeros(nfe_.Configuracoes().Geral().IdCSC());
    const std::string& C = CSC();
    std::string p = d_.chave + "|2|" + TpAmb(d_.tpAmb) + "|";
    // Type 9 in the key is the offline issue, whose text also carries day, total and digest. In
    // production with token 1, online gives "key|2|1|1|hash" and offline
    // "key|2|1|07|total|digest|1|hash".
    if (ExtrairTipoEmissaoChaveAcesso(d_.chave) == 9)
      p += Dia(d_.dEmi) + "|" + Valor(d_.vNF) + "|" + Hex(d_.digestValue, HexMinusculo(d_.cUF)) + "|";
    // The hashed text joins token id and CSC with no bar between them, while the address has a bar
    // between token id and hash. The two strings must keep this difference.
    return ComP(base) + p + I + "|" + Sha1(p + I + C);
  }

  // Needs no CSC. Online the text ends after the environment code; offline it is closed by a
  // Base64 signature computed over all that precedes it.
  std::string Versao3() {
    std::string p = d_.chave + "|3|" + TpAmb(d_.tpAmb);
    if (ExtrairTipoEmissaoChaveAcesso(d_.chave) == 9) {
      // The fields are positional, so the bars stay when there is no consumer: "|07|total||", then
      // "|" and the signature.
      p += "|" + Dia(d_.dEmi) + "|" + Valor(d_.vNF) + "|" + d_.tipoDestinatario + "|" + d_.destinatario;
      const std::string assinatura =
          nfe_.SSL().CalcHash(text::Utf8ToCp1252(p), dfe::TSSLDgst::dgstSHA1, dfe::TSSLHashOutput::outBase64, true);
      p += "|" + formatos::Aparar(assinatura);
    }
    return ComP(Base(3.0)) + p;
  }

 private:
  TPdkNFe& nfe_;
  const DadosQRCode& d_;
};

}  // namespace

// The digest is taken from the note's signature fields, so the note must be signed before its code
// is built; version 1 and offline version 2 both embed it.
std::string TPdkNFe::GetURLQRCode(const TNFe& FNFe) {
  bool ok = true;
  const TdfVersaoQrCode q =
      AjustarVersaoQRCode(Configuracoes().Geral().VersaoQRCode(), DblToVersaoDF(ok, FNFe.infNFe.Versao));
  DadosQRCode d;
  d.cUF = FNFe.Ide.cUF;
  d.tpAmb = FNFe.Ide.tpAmb;
  d.chave = ExtrairChaveAcesso(FNFe.infNFe.ID);
  // Punctuation is dropped so that the length alone can tell a CNPJ (14) from a CPF (11). Letters
  // are kept and raised to upper case.
  const std::string doc = LetrasEDigitosMaiusculos(FNFe.Dest.CNPJCPF);
  d.destinatario = formatos::Aparar(FNFe.Dest.idEstrangeiro.empty() ? doc : FNFe.Dest.idEstrangeiro);
  if (doc.size() == 14)
    d.tipoDestinatario = "1";
  else if (doc.size() == 11)
    d.tipoDestinatario = "2";
  else if (!FNFe.Dest.idEstrangeiro.empty())
    d.tipoDestinatario = "3";
  d.dEmi = FNFe.Ide.dEmi;
  d.vNF = FNFe.Total.ICMSTot.vNF;
  d.vICMS = FNFe.Total.ICMSTot.vICMS;
  d.digestValue = FNFe.signature.DigestValue;
  MontadorQRCode m(*this, d);
  if (q == TdfVersaoQrCode::veqr200) return m.Versao2();
  if (q == TdfVersaoQrCode::veqr300) return m.Versao3();
  return m.Versao1();
}

// Builds the text from loose values when no TNFe is at hand. Versao is the layout version of the
// document, not that of the QR code, which comes from the settings.
std::string TPdkNFe::GetURLQRCode(int CUF, TPdkTipoAmbiente TipoAmbiente, const std::string& AChaveNFe,
                                  const std::string& Destinatario, TDateTime DataHoraEmissao, Currency ValorTotalNF,
                                  Currency ValorTotalICMS, const std::string& DigestValue, double Versao) {
  bool ok = true;
  const TdfVersaoQrCode q = AjustarVersaoQRCode(Configuracoes().Geral().VersaoQRCode(), DblToVersaoDF(ok, Versao));
  DadosQRCode d;
  d.cUF = CUF;
  d.tpAmb = TipoAmbiente;
  // Keeps the digits alone, so a key passed with its "NFe" prefix works as well.
  d.chave = text::DigitsOnly(AChaveNFe);
  d.destinatario = formatos::Aparar(Destinatario);
  d.dEmi = DataHoraEmissao;
  d.vNF = ValorTotalNF;
  d.vICMS = ValorTotalICMS;
  d.digestValue = DigestValue;
  MontadorQRCode m(*this, d);
  return q < TdfVersaoQrCode::veqr200 ? m.Versao1() : m.Versao2();
}

// The address is looked up by QR code version, not by layout version: a 3.10 document becomes
// veqr000 and is searched as version 0.
std::string TPdkNFe::GetURLConsultaNFCe(int CUF, TPdkTipoAmbiente TipoAmbiente, double Versao) {
  bool ok = true;
  const TdfVersaoQrCode q = AjustarVersaoQRCode(Configuracoes().Geral().VersaoQRCode(), DblToVersaoDF(ok, Versao));
  return LerURLDeParams("NFCe", CodigoUFToSigla(CUF), VersaoQR(q), "URL-ConsultaNFCe", TipoAmbiente);
}

}  // namespace morvela::fiscal
