/*
 * Moves the terminal's fiscal settings between PDV.ini, the panel's settings object and the fiscal
 * settings tree. Reading goes section by section: a key is read into the panel, an unusable value
 * is noted, and many of the results are then handed to the tree. Later steps lean on earlier ones,
 * so the sequence matters: the layout version decides the default schema folder, and the state
 * must be in the tree before the clock's zone is set. Problems gather in one list and end in a
 * single message. Saving builds the new text from the panel and the existing file, then replaces
 * the file in one step.
 */
#include "config/PdvIniFile.h"
#include "config/IndiceNaLista.h"
#include "config/NumerosDoPdv.h"
#include "config/SerieDocumento.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "config/HexText.h"
#include "config/IniValues.h"
#include "fiscal/document/TimeZoneNow.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/BaseFolder.h"
#include "platform/files/WindowsPath.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/SharedIniFile.h"
#include "platform/types/Clock.h"
#include "platform/types/Digits.h"
#include "shell/util/funx/Funx.h"

namespace morvela::config {
namespace {

using namespace morvela::fiscal;

constexpr const char* kFalhaLeituraPdv = "Falha na leitura do arquivo PDV.ini";
// The reading tests these four keys together to tell whether PDV.ini names a library at all. A
// library key left out of this list would not count, and a file holding just that key would still
// get the program's own libraries.
constexpr const char* kChavesBibliotecas[] = {"SSLLib", "CryptLib", "HttpLib", "XmlSignLib"};

// An enumeration's ordinal; out of its range the key is named and the default stays.
int Ordinal(LeituraIni& r, const char* secao, const char* chave, int quantidade, int ausente = 0) {
  // The range test covers whatever Inteiro returns, the default included. With a list of 4, the
  // values 0 to 3 pass; 4 or -1 is named as outside "0 a 3" and gives ordinal 0. Callers rely on
  // this when they cast the result to an enumeration.
  const long long v = r.Inteiro(secao, chave, ausente);
  if (v < 0 || v >= quantidade) {
    r.Invalido(secao, chave, std::to_string(v) + " fora da lista (0 a " + std::to_string(quantidade - 1) + ")");
    return 0;
  }
  return static_cast<int>(v);
}

// One digit anywhere is enough. The emitter code uses this to tell a blank or purely textual code,
// which quietly becomes "1", from a mixed one, which is named.
bool TemDigito(const std::string& s) { return std::any_of(s.begin(), s.end(), text::IsDigit); }

// Works on a trimmed copy, so spaces around the digits pass and the caller's string keeps them.
// Text made only of spaces is erased whole by the first erase, since npos there means "to the
// end". The two-argument SoDigitos of NumerosDoPdv.h differs: it limits the length and accepts no
// spaces.
bool SoDigitos(const std::string& s) {
  std::string t = s;
  t.erase(0, t.find_first_not_of(' '));
  t.erase(t.find_last_not_of(' ') + 1);
  return text::AllDigits(t);
}

// Gives the tree a path for this machine. The panel's own string is not touched, so a later save
// writes back the folder as the file had it.
std::string Local(const std::string& caminhoDoArquivo) { return files::MapWindowsPath(caminhoDoArquivo).string(); }

// The caller's folder wins, then the environment variable, then the folder of the layout version.
// A variable that is set but empty counts as unset. A version outside the name table falls back to
// its first entry, so the index below stays within the table.
std::string PastaSchemasPadrao(const PdvIniOptions& o, int versao) {
  if (!o.pastaSchemasPadrao.empty()) return o.pastaSchemasPadrao.string();
  if (const char* env = std::getenv("MORVELA_SCHEMAS_DIR"); env && *env) return env;
  const int v = versao >= 0 && versao < static_cast<int>(kVersaoDFNames.size()) ? versao : 0;
  return (files::BaseFolder() / "Schemas" / std::string(kVersaoDFNames[static_cast<std::size_t>(v)])).string();
}

// Brings one wait edit and the tree into step. An empty edit shows the tree's current value; a
// usable one goes to the tree in milliseconds while the edit keeps what was typed, so "30" sets
// 30000 and still shows "30". An unusable one is named and replaced by the tree's value, which
// stays as it was.
void AplicarTempo(LeituraIni& r, const char* chave, std::string& edit, std::uint32_t atual,
                  void (TWebServicesConf::*set)(std::uint32_t), TWebServicesConf& ws) {
  if (edit.empty()) {
    edit = std::to_string(atual);
    return;
  }
  if (auto ms = MilissegundosDe(edit)) {
    (ws.*set)(*ms);
  } else {
    r.Invalido("WebService", chave, "\"" + edit + "\" não é um número inteiro válido");
    edit = std::to_string(atual);
  }
}

}  // namespace

// The range is tested before the seconds are converted, and only values below 1000 are multiplied,
// so the product is at most 999000 and cannot overflow 32 bits. "5" gives 5000, "999" gives
// 999000, "1000" stays 1000 and "0" stays 0. Negative values and those above 0xFFFFFFFF give
// nullopt.
std::optional<std::uint32_t> MilissegundosDe(const std::string& texto) {
  auto v = ParseInteiro(texto);
  if (!v || *v < 0 || *v > 0xFFFFFFFFLL) return std::nullopt;
  return static_cast<std::uint32_t>(*v < 1000 ? *v * 1000 : *v);
}

// Built once, on the first call, and returned by reference, so the reference stays good for the
// program's life. The order follows the states' full names, not their abbreviations, which is why
// MT comes before MS and PR before PE.
const std::vector<std::string>& ListaUFs() {
  static const std::vector<std::string> ufs{"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO",
                                            "MA", "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI",
                                            "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
  return ufs;
}

std::filesystem::path CaminhoPdvIni() { return files::FindChildIgnoringCase(files::BaseFolder(), "PDV.ini"); }

// The default passed to ReadString covers a missing key, and the test after it covers a key
// present with no text. The file is opened anew rather than through the shared copy, and the code
// is returned as stored, without the digit check of the full reading.
std::string RetornaSerieNFCE(const std::filesystem::path& arquivo) {
  ini::TIniFile ini(arquivo);
  std::string codigo = ini.ReadString("Emitente", "CODIGO", "1");
  return codigo.empty() ? "1" : codigo;
}

// Copies from the tree to the panel, never the other way, so it has to run after the tree's
// setters. The TLS choice is enabled from the HTTP library the tree holds at that moment.
void AtualizarSSLLibsCombo(PdvIniSettings& s, TConfiguracoesNFe& c) {
  s.cbSSLLib = fiscal::Ordinal(c.Geral().SSLLib());
  s.cbCryptLib = fiscal::Ordinal(c.Geral().SSLCryptLib());
  s.cbHttpLib = fiscal::Ordinal(c.Geral().SSLHttpLib());
  s.cbXmlSignLib = fiscal::Ordinal(c.Geral().SSLXmlSignLib());
  const auto http = c.Geral().SSLHttpLib();
  s.cbSSLTypeEnabled = http == TSSLHttpLib::httpWinHttp || http == TSSLHttpLib::httpOpenSSL;
}

// An index outside the chosen library's names, such as -1 for no selection, changes nothing in the
// tree. The refresh at the end runs in that case too and puts the combo back to the tree's
// library. PDV.ini is not written here.
void AlterarBibliotecaSSL(PdvIniSettings& s, TConfiguracoesNFe& c, ComboBibliotecaSSL combo, int i) {
  auto& g = c.Geral();
  switch (combo) {
    case ComboBibliotecaSSL::cbSSLLib:
      if (i >= 0 && i < static_cast<int>(kSSLLibNames.size())) g.SetSSLLib(static_cast<TSSLLib>(i));
      break;
    case ComboBibliotecaSSL::cbCryptLib:
      if (i >= 0 && i < static_cast<int>(kSSLCryptLibNames.size())) g.SetSSLCryptLib(static_cast<TSSLCryptLib>(i));
      break;
    case ComboBibliotecaSSL::cbHttpLib:
      if (i >= 0 && i < static_cast<int>(kSSLHttpLibNames.size())) g.SetSSLHttpLib(static_cast<TSSLHttpLib>(i));
      break;
    case ComboBibliotecaSSL::cbXmlSignLib:
      if (i >= 0 && i < static_cast<int>(kSSLXmlSignLibNames.size()))
        g.SetSSLXmlSignLib(static_cast<TSSLXmlSignLib>(i));
      break;
  }
  AtualizarSSLLibsCombo(s, c);
}

// Panel and tree change together or not at all: an index outside the names returns before either
// is touched.
void AlterarSSLType(PdvIniSettings& s, TConfiguracoesNFe& c, int i) {
  if (i < 0 || i >= static_cast<int>(kSSLTypeNames.size())) return;
  s.cbSSLType = i;
  c.WebServices().SetSSLType(static_cast<TSSLType>(i));
}

void Leitura_Arquivo_PDV(PdvIniSettings& s, TConfiguracoesNFe& c, PdvIniView& view, ConfigFeedback& fb,
                         const std::filesystem::path& arquivo, const PdvIniOptions& opcoes) {
  // Holds the file's own failure first, then the invalid keys, then the missing environment
  // choice; the final message lists them in that order.
  std::vector<std::string> falhas;
  std::shared_ptr<ini::TIniFile> arq;
  try {
    arq = ini::SharedIniFile(arquivo);
  } catch (const ini::IniError& e) {
    falhas.push_back(e.what());
    // When the file cannot be read, an ini with no path takes its place, so the rest of the
    // reading still runs and fills panel and tree from defaults instead of stopping halfway. Only
    // IniError is handled this way; another exception leaves the function.
    arq = std::make_shared<ini::TIniFile>(std::filesystem::path{}, ini::IniOptions{false, nullptr});
  }
  // Besides returning values, this reader collects the keys it is told are invalid and the secrets
  // found unprotected. Both lists are used at the end, so it must live through the whole reading.
  LeituraIni r(*arq);

  // 1. Certificate.
  fb.Log("Leitura_Arquivo_PDV 01");
  s.edtNumSerie = r.Texto("Certificado", "NumSerie", "");
  s.edtSenha = r.Protegido("Certificado", "Senha");
  // A PDV.ini that names no library reads as the libraries this program signs and sends with: OpenSSL for the
  // certificate and the cryptography, libcurl over OpenSSL for HTTPS, libxml2 with OpenSSL for the XML signature.
  // Once one is named, each is read as stored.
  const bool semBibliotecas = std::none_of(std::begin(kChavesBibliotecas), std::end(kChavesBibliotecas),
                                           [&](const char* chave) { return arq->ValueExists("Certificado", chave); });
  // The program's library is the default only when all four keys are absent. If the file names
  // just SSLLib, a missing CryptLib takes ordinal 0 and not OpenSSL, so a partly filled section is
  // not mixed with the program's choices.
  auto biblioteca = [&](const char* chave, std::size_t quantidade, int daPlataforma) {
    return Ordinal(r, "Certificado", chave, static_cast<int>(quantidade), semBibliotecas ? daPlataforma : 0);
  };
  s.cbSSLLib = biblioteca("SSLLib", kSSLLibNames.size(), fiscal::Ordinal(TSSLLib::libOpenSSL));
  s.cbCryptLib = biblioteca("CryptLib", kSSLCryptLibNames.size(), fiscal::Ordinal(TSSLCryptLib::cryOpenSSL));
  s.cbHttpLib = biblioteca("HttpLib", kSSLHttpLibNames.size(), fiscal::Ordinal(TSSLHttpLib::httpOpenSSL));
  s.cbXmlSignLib = biblioteca("XmlSignLib", kSSLXmlSignLibNames.size(), fiscal::Ordinal(TSSLXmlSignLib::xsLibXml2));
  c.Certificados().SetNumeroSerie(s.edtNumSerie);
  // Read back from the tree so that the panel shows, and a later save writes, the serial number in
  // the form the tree holds.
  s.edtNumSerie = c.Certificados().NumeroSerie();
  // The protected password opens a PKCS#12 file found by its serial number.
  c.Certificados().SetSenha(s.edtSenha);

  // 2. General.
  fb.Log("Leitura_Arquivo_PDV 02");
  s.cbxAtualizarXML = r.Booleano("Geral", "AtualizarXML", true);
  s.cbxExibirErroSchema = r.Booleano("Geral", "ExibirErroSchema", true);
  s.edtFormatoAlerta = r.Texto("Geral", "FormatoAlerta", TGeralConf::kFormatoAlertaPadrao);
  s.cbFormaEmissao = Ordinal(r, "Geral", "FormaEmissao", static_cast<int>(kTipoEmissaoNames.size()));
  s.cbModeloDF = Ordinal(r, "Geral", "ModeloDF", static_cast<int>(kModeloDFNames.size()));
  // Has to be read before PathSchemas below, whose default folder depends on this version.
  s.cbVersaoDF = Ordinal(r, "Geral", "VersaoDF", static_cast<int>(kVersaoDFNames.size()));
  s.edtIdToken = r.Texto("Geral", "IdToken", "");
  // Not a number: named here and left unset, never taken as CSC id 0 on every note's QR code.
  if (!IdCSCValido(s.edtIdToken)) {
    r.Invalido("Geral", "IdToken", "\"" + s.edtIdToken + "\" não é um número de até 6 dígitos");
    s.edtIdToken.clear();
  }
  s.edtToken = r.Protegido("Geral", "Token");
  s.EdtSerie_Cupom = r.Texto("Geral", "SerieCupom", "");
  s.EdtSerie_NFe = r.Texto("Geral", "SerieNFe", "");
  // A series no note can carry is refused here, named in the start's notice, and left unset (the panel then
  // asks for one), instead of failing every note.
  for (auto [chave, serie] : {std::pair{"SerieCupom", &s.EdtSerie_Cupom}, std::pair{"SerieNFe", &s.EdtSerie_NFe}}) {
    // An empty series is simply not set and is not reported; only text that fails the series rule
    // is named and cleared.
    if (serie->empty() || SerieValida(*serie)) continue;
    r.Invalido("Geral", chave, "\"" + *serie + "\" não é uma série de 1 a 3 dígitos");
    serie->clear();
  }
  s.EdPDV = r.Texto("Geral", "NumPDV", "");
  // Not a terminal number: named here and left unset, as a missing one (the panel asks for it).
  if (!s.EdPDV.empty() && !NumeroPdvValido(s.EdPDV)) {
    r.Invalido("Geral", "NumPDV", "\"" + s.EdPDV + "\" não é um número de terminal de 1 a 999");
    s.EdPDV.clear();
  }
  s.ckSalvar = r.Booleano("Geral", "Salvar", true);
  s.cbxRetirarAcentos = r.Booleano("Geral", "RetirarAcentos", true);
  s.edtPathLogs = r.Texto("Geral", "PathSalvar", (files::BaseFolder() / "Logs").string());
  s.edtPathSchemas = r.Texto("Geral", "PathSchemas", PastaSchemasPadrao(opcoes, s.cbVersaoDF));
  s.Conta_Voxa_Vista = r.Texto("Geral", "CodCtaVoxaAV", "");
  s.Conta_VOXA_Prazo = r.Texto("Geral", "CodCtaVoxaAP", "");
  {
    // Three outcomes: a code with no digit at all becomes "1" without a notice, a code of digits
    // is taken, and a mixed one such as "12A" is named and the code already in the settings stays,
    // unless that one is not all digits either. The current code is also the default for a missing
    // key.
    const std::string codigo = r.Texto("Emitente", "CODIGO", s.Codigo_Empresa);
    if (!TemDigito(codigo)) {
      s.Codigo_Empresa = "1";
    } else if (SoDigitos(codigo)) {
      s.Codigo_Empresa = codigo;
    } else {
      // A code that names the NFC-e generator holds digits only.
      r.Invalido("Emitente", "CODIGO", "\"" + codigo + "\" deve conter somente números");
      if (!SoDigitos(s.Codigo_Empresa)) s.Codigo_Empresa = "1";
    }
  }

  // 3. Receipt printer and DANFCe layout.
  fb.Log("Leitura_Arquivo_PDV 03");
  s.cbxModelo = Ordinal(r, "CONFIG", "Modelo", 14);
  {
    // The list holds only the ports found now, so the port named in the file may not be in it. Its
    // text is kept beside the index for that reason.
    const auto portas = view.PortasUSB();
    const std::string porta = r.Texto("CONFIG", "Porta", "");
    s.cbxPorta_NFCe = {portas, IndiceDe(portas, porta), porta};
    const std::string baud = r.Texto("CONFIG", "Baud", "9600");
    s.cbxVelocidade.ItemIndex = IndiceDe(s.cbxVelocidade.Items, baud);
    // A speed the list does not offer is named; the panel then shows none chosen.
    if (s.cbxVelocidade.ItemIndex < 0 && !baud.empty()) {
      std::string lista;
      for (const auto& v : s.cbxVelocidade.Items) lista += (lista.empty() ? "" : ", ") + v;
      r.Invalido("CONFIG", "Baud", "\"" + baud + "\" não está na lista (" + lista + ")");
    }
  }
  // Shared by the line and copy counts. A value outside 1 to 50, say 80, is named and replaced by
  // the common default, so both edits always receive a number in range, as text.
  auto faixa = [&](const char* chave) {
    long long v = r.Inteiro("CONFIG", chave, funx::kLinhasCopiasPadrao);
    if (!funx::LinhasOuCopiasValidas(v)) {
      r.Invalido("CONFIG", chave, std::to_string(v) + " fora da faixa 1 a 50");
      v = funx::kLinhasCopiasPadrao;
    }
    return std::to_string(v);
  };
  s.edtLinhasEntreCupom = faixa("Linhas");
  s.EdtCopias = faixa("Copias");
  s.edtLogoMarca = r.Texto("CONFIG", "Logo", "");
  s.Edt_Logo_NFCe = r.Texto("CONFIG", "Logo_NFCe", "");
  s.Edt_Largura_Bobina = r.Texto("CONFIG", "Largura_Bobina", "");
  s.Edt_Margem_Superior = r.Texto("CONFIG", "Margem_Superior", "");
  s.Edt_Margem_Inferior = r.Texto("CONFIG", "Margem_Inferior", "");
  s.Edt_Margem_Esquerda = r.Texto("CONFIG", "Margem_Esquerda", "");
  s.Edt_Margem_Direita = r.Texto("CONFIG", "Margem_Direita", "");
  // A measure that is no number would fail every DANFCe: named here, and the DANFCe's default used.
  for (auto [chave, medida] :
       {std::pair{"Largura_Bobina", &s.Edt_Largura_Bobina}, std::pair{"Margem_Superior", &s.Edt_Margem_Superior},
        std::pair{"Margem_Inferior", &s.Edt_Margem_Inferior}, std::pair{"Margem_Esquerda", &s.Edt_Margem_Esquerda},
        std::pair{"Margem_Direita", &s.Edt_Margem_Direita}}) {
    // Empty passes here without a notice and gets its default further down, the same as a measure
    // cleared below.
    if (MedidaValida(*medida)) continue;
    r.Invalido("CONFIG", chave, "\"" + *medida + "\" não é um número de até 4 dígitos");
    medida->clear();
  }
  s.Chk_Usa_Logo = r.Booleano("CONFIG", "Usa_Logo_NFCe", false);
  s.chkImprimirItem1Linha = r.Booleano("CONFIG", "ImprimirItem1Linha", false);
  s.chkDanfeResumido = r.Booleano("CONFIG", "DANFCeResumido", false);
  s.chkViaConsumidor = r.Booleano("CONFIG", "ImprimirViaConsumidor", false);
  s.chkIgnorarTagsFormatacao = r.Booleano("CONFIG", "IgnorarTagsFormatacao", false);
  s.chkImprimirDescAcresItem = r.Booleano("CONFIG", "ImprimirDescAcresItem", true);
  s.edtCSCId = r.Texto("CONFIG", "CscId", "");
  s.edtCSCNumero = r.Protegido("CONFIG", "CscNumero");
  s.CbPC = Ordinal(r, "CONFIG", "PC", 2);
  // These defaults must come after the check above, so that a cleared measure is filled as well: a
  // width of "28O" is named, cleared and then becomes "280". TextoArquivoPDV fills the same five
  // values before saving, and the two sets have to agree.
  if (s.Edt_Largura_Bobina.empty()) s.Edt_Largura_Bobina = "280";
  if (s.Edt_Margem_Inferior.empty()) s.Edt_Margem_Inferior = "1";
  if (s.Edt_Margem_Superior.empty()) s.Edt_Margem_Superior = "10";
  if (s.Edt_Margem_Esquerda.empty()) s.Edt_Margem_Esquerda = "1";
  if (s.Edt_Margem_Direita.empty()) s.Edt_Margem_Direita = "5";

  // 4. Fiscal-document settings from the controls.
  fb.Log("Leitura_Arquivo_PDV 04");
  auto& g = c.Geral();
  // The casts from here on are within range because Ordinal returned an index below the size of
  // each name table. Each table must therefore keep the length and order of its enumeration.
  g.SetSSLLib(static_cast<TSSLLib>(s.cbSSLLib));
  g.SetSSLCryptLib(static_cast<TSSLCryptLib>(s.cbCryptLib));
  g.SetSSLHttpLib(static_cast<TSSLHttpLib>(s.cbHttpLib));
  g.SetSSLXmlSignLib(static_cast<TSSLXmlSignLib>(s.cbXmlSignLib));
  // Runs after all four setters, so the combos show what the tree really holds rather than what
  // the file asked for.
  AtualizarSSLLibsCombo(s, c);
  g.SetExibirErroSchema(s.cbxExibirErroSchema);
  g.SetFormatoAlerta(s.edtFormatoAlerta);
  g.SetFormaEmissao(static_cast<TPdkTipoEmissao>(s.cbFormaEmissao));
  g.SetModeloDF(static_cast<TdfModeloDF>(s.cbModeloDF));
  g.SetVersaoDF(static_cast<TdfVersaoDF>(s.cbVersaoDF));
  // The tree's CSC comes from IdToken and Token of [Geral]. CscId and CscNumero of [CONFIG], read
  // above, go to the panel only.
  g.SetIdCSC(s.edtIdToken);
  g.SetCSC(s.edtToken);
  g.SetSalvar(s.ckSalvar);

  // 5. Web services and proxy.
  fb.Log("Leitura_Arquivo_PDV 05");
  {
    // A state no authority serves leaves the notes with no address to go to: named here, and left unchosen (never
    // another state's authority) for the panel to set.
    const std::string uf = r.Texto("WebService", "UF", "RS");
    s.cbUF.ItemIndex = IndiceDe(s.cbUF.Items, uf);
    if (s.cbUF.ItemIndex < 0) r.Invalido("WebService", "UF", "\"" + uf + "\" não é uma UF da lista");
  }
  // Tells a chosen environment from a missing or unusable one. A missing key is not reported as
  // invalid, only by the closing notice about the environment; a value such as "2" gets both that
  // notice and its own.
  bool ambienteEscolhido = false;
  if (arq->ValueExists("WebService", "Ambiente")) {
    const std::string texto = r.Texto("WebService", "Ambiente", "");
    auto v = ParseInteiro(texto);
    if (v && (*v == 0 || *v == 1)) {
      s.rgTipoAmb = static_cast<int>(*v);
      ambienteEscolhido = true;
    } else {
      r.Invalido("WebService", "Ambiente", "\"" + texto + "\" não é 0 (Produção) nem 1 (Homologação)");
    }
  }
  // -1 leaves the panel with neither option marked, and the save then skips the key, so the
  // question stays open until someone answers it.
  if (!ambienteEscolhido) s.rgTipoAmb = -1;
  s.cbxVisualizar = r.Booleano("WebService", "Visualizar", false);
  s.cbxSalvarSOAP = r.Booleano("WebService", "SalvarSOAP", false);
  s.cbxAjustarAut = r.Booleano("WebService", "AjustarAut", false);
  // These three are only read here. They are checked and handed to the tree further down, once the
  // web-service settings are at hand.
  s.edtAguardar = r.Texto("WebService", "Aguardar", "0");
  s.edtTentativas = r.Texto("WebService", "Tentativas", "5");
  s.edtIntervalo = r.Texto("WebService", "Intervalo", "0");
  {
    // "5" is 5 seconds and gives 5000; "90" gives 90000 and is cut to 60000. A missing, empty or
    // unusable value takes the standard time-out, and only the unusable one is named.
    const std::string texto = r.Texto("WebService", "TimeOutStatus", "");
    const auto ms = texto.empty() ? std::optional<std::uint32_t>() : MilissegundosDe(texto);
    if (!texto.empty() && !ms)
      r.Invalido("WebService", "TimeOutStatus", "\"" + texto + "\" não é um número inteiro válido");
    // Within half a second and a minute: never so short that a working authority looks down.
    s.TimeOutStatus =
        ms ? static_cast<int>(std::clamp<std::uint32_t>(*ms, 500, 60000)) : PdvIniSettings::kTimeOutStatusPadrao;
  }
  s.cbSSLType = Ordinal(r, "WebService", "SSLType", static_cast<int>(kSSLTypeNames.size()));
  s.edtProxyHost = r.Texto("Proxy", "Host", "");
  s.edtProxyPorta = r.Texto("Proxy", "Porta", "");
  // No port a proxy can listen on: named here and left unset, instead of failing every send.
  if (!PortaValida(s.edtProxyPorta)) {
    r.Invalido("Proxy", "Porta", "\"" + s.edtProxyPorta + "\" não é uma porta de 1 a 65535");
    s.edtProxyPorta.clear();
  }
  s.edtProxyUser = r.Texto("Proxy", "User", "");
  s.edtProxySenha = r.Protegido("Proxy", "Pass");
  fb.Log("Leitura_Arquivo_PDV 06");
  // The added 1 makes the log read 0 for not chosen, 1 for production and 2 for homologation.
  fb.Log("Leitura_Arquivo_PDV 07 - UF:" + s.cbUF.Text() + " ambiente: " + std::to_string(s.rgTipoAmb + 1));

  // 6.
  auto& ws = c.WebServices();
  ws.SetUF(s.cbUF.Text());
  // Only 0 selects production. The unchosen -1 falls to homologation together with 1, so no note
  // goes out with fiscal value by default.
  ws.SetAmbiente(s.rgTipoAmb == 0 ? TPdkTipoAmbiente::taProducao : TPdkTipoAmbiente::taHomologacao);
  ws.SetVisualizar(s.cbxVisualizar);
  ws.SetSalvar(s.cbxSalvarSOAP);
  ws.SetAjustaAguardaConsultaRet(s.cbxAjustarAut);
  // Time zone of the fiscal date-times (0 the computer's, 1 the state's, 2 the fixed offset TimeZone.Str).
  TTimeZoneConf fuso{static_cast<TTimeZoneModoDeteccao>(Ordinal(r, "WebService", "TimeZone.Modo", 3)),
                     r.Texto("WebService", "TimeZone.Str", "")};
  // A fixed offset that is no offset would fail every note's date-time: named here, and the computer's zone taken,
  // as with no mode set.
  if (int minutos = 0; fuso.Modo == TTimeZoneModoDeteccao::tzManual && !fiscal::LerOffset(fuso.TimeZoneStr, minutos)) {
    // Only the fixed-offset mode gets here, so text left in TimeZone.Str is not named while
    // another mode is in use. The parsed minutes are not needed; the call serves as a test.
    r.Invalido("WebService", "TimeZone.Str",
               "\"" + fuso.TimeZoneStr + "\" não é um fuso horário como -03:00; usado o fuso do computador");
    fuso.Modo = TTimeZoneModoDeteccao::tzSistema;
  }
  // The clock below takes its zone from the tree, so both this setting and the state set above
  // must already be there; in the state's mode an older state would give the wrong day.
  ws.SetTimeZoneConf(fuso);
  // The shop's day is the notes' day: the program's clock (the cash rows, the reports, the screens) takes the same
  // zone, whatever zone the machine is kept in.
  clock::SetZone(fiscal::ZonaDaLoja(ws.TimeZoneConf(), ws.UF()));

  // 7. Wait, interval and attempts.
  AplicarTempo(r, "Aguardar", s.edtAguardar, ws.AguardarConsultaRet(), &TWebServicesConf::SetAguardarConsultaRet, ws);
  AplicarTempo(r, "Intervalo", s.edtIntervalo, ws.IntervaloTentativas(), &TWebServicesConf::SetIntervaloTentativas, ws);
  // Attempts outside 0 to 99 (each waits while the sale waits) are named here and the tree's value stays.
  if (s.edtTentativas.empty()) {
    s.edtTentativas = std::to_string(ws.Tentativas());
  } else if (TentativasValidas(s.edtTentativas)) {
    // stoi cannot throw here: the empty text, which TentativasValidas accepts, was handled by the
    // branch above, which leaves one or two digits. "007" has three and goes to the branch below.
    ws.SetTentativas(std::stoi(s.edtTentativas));
  } else {
    r.Invalido("WebService", "Tentativas", "\"" + s.edtTentativas + "\" não é um número de 0 a 99");
    s.edtTentativas = std::to_string(ws.Tentativas());
  }

  // 8.
  ws.SetProxyHost(s.edtProxyHost);
  ws.SetProxyPort(s.edtProxyPorta);
  ws.SetProxyUser(s.edtProxyUser);
  ws.SetProxyPass(s.edtProxySenha);

  // 9. Folders; the Windows folders of the file are placed under the base folder.
  fb.Log("Leitura_Arquivo_PDV 08");
  s.cbxSalvarArqs = r.Booleano("Arquivos", "Salvar", false);
  s.cbxPastaMensal = r.Booleano("Arquivos", "PastaMensal", false);
  s.cbxAdicionaLiteral = r.Booleano("Arquivos", "AddLiteral", false);
  s.cbxEmissaoPathNFe = r.Booleano("Arquivos", "EmissaoPathNFe", false);
  s.cbxSalvaPathEvento = r.Booleano("Arquivos", "SalvarCCeCanPathEvento", false);
  s.cbxSepararPorCNPJ = r.Booleano("Arquivos", "SepararPorCNPJ", false);
  s.cbxSepararPorModelo = r.Booleano("Arquivos", "SepararPorModelo", false);
  s.edtPathNFe = r.Texto("Arquivos", "PathNFe", "");
  s.edtPathCan = r.Texto("Arquivos", "PathCan", "");
  s.edtPathInu = r.Texto("Arquivos", "PathInu", "");
  s.edtPathDPEC = r.Texto("Arquivos", "PathDPEC", "");
  s.edtPathCCe = r.Texto("Arquivos", "PathCCe", "");
  s.edtPathEvento = r.Texto("Arquivos", "PathEvento", "");
  fb.Log("Leitura_Arquivo_PDV 09");
  auto& a = c.Arquivos();
  a.SetSalvar(s.cbxSalvarArqs);
  a.SetSepararPorMes(s.cbxPastaMensal);
  a.SetAdicionarLiteral(s.cbxAdicionaLiteral);
  a.SetEmissaoPathNFe(s.cbxEmissaoPathNFe);
  a.SetSalvarEvento(s.cbxSalvaPathEvento);
  a.SetSepararPorCNPJ(s.cbxSepararPorCNPJ);
  a.SetSepararPorModelo(s.cbxSepararPorModelo);
  // Only the tree receives mapped paths; the panel keeps the file's text. The PathCan, PathDPEC
  // and PathCCe folders have no setter call here and remain in the panel.
  a.SetPathSalvar(Local(s.edtPathLogs));
  a.SetPathSchemas(Local(s.edtPathSchemas));
  a.SetPathNFe(Local(s.edtPathNFe));
  a.SetPathInu(Local(s.edtPathInu));
  a.SetPathEvento(Local(s.edtPathEvento));

  // 10. E-mail.
  fb.Log("Leitura_Arquivo_PDV 10");
  // The e-mail settings stop at the panel's settings; nothing in this section goes to the tree.
  s.edtSmtpHost = r.Texto("Email", "Host", "");
  s.edtSmtpPort = r.Texto("Email", "Port", "");
  // As the proxy's: no port a mail server can listen on is named here and left unset.
  if (!PortaValida(s.edtSmtpPort)) {
    r.Invalido("Email", "Port", "\"" + s.edtSmtpPort + "\" não é uma porta de 1 a 65535");
    s.edtSmtpPort.clear();
  }
  s.edtSmtpUser = r.Texto("Email", "User", "");
  s.edtSmtpPass = r.Protegido("Email", "Pass");
  s.edtEmailAssunto = r.Texto("Email", "Assunto", "");
  s.cbEmailSSL = r.Booleano("Email", "SSL", false);
  {
    // The message is stored as hexadecimal, which lets a text of several lines sit on one line of
    // the ini. If it cannot be decoded, the message already in the settings stays.
    const std::string hex = r.Texto("Email", "Mensagem", "");
    if (auto texto = HexParaTexto(hex))
      s.mmEmailMsg = *texto;
    else
      r.Invalido("Email", "Mensagem", "texto hexadecimal inválido");
  }

  // 11. DANFE; its logo wins over [CONFIG] Logo.
  fb.Log("Leitura_Arquivo_PDV 11");
  s.rgTipoDanfe = Ordinal(r, "DANFE", "Tipo", 2);
  // The logo read from [CONFIG] is passed as the default, so it survives when [DANFE] names none.
  s.edtLogoMarca = r.Texto("DANFE", "LogoMarca", s.edtLogoMarca);
  view.SetDANFETipo(s.rgTipoDanfe);
  fb.Log("saida leitura Arquivo pdv");

  // A secret still kept in the clear (a hand edit, an older installation) is stored back protected now, as
  // Config.ini's passwords are, rather than at the next save of the panel.
  for (const auto& [secao, chave] : r.ValoresSimples()) {
    // Each secret has its own try, so one that cannot be protected does not keep the others in the
    // clear. The failure goes to the log only, with section and key but not the value, and does
    // not join the operator's message.
    try {
      arq->ProtectValue(secao, chave);
    } catch (const std::exception& e) {
      fb.Log("PDV.ini [" + secao + "] " + chave + " não protegida: " + e.what());
    }
  }
  for (const auto& i : r.Invalidos()) falhas.push_back(i);
  if (!ambienteEscolhido)
    falhas.push_back(
        "[WebService] Ambiente: ambiente de emissão não escolhido; usado Homologação até que "
        "Produção ou Homologação seja escolhido e gravado");
  if (!falhas.empty()) {
    // Each failure gets its own log line, while the operator sees one message with all of them
    // joined by "; ".
    std::string lista;
    for (const auto& f : falhas) {
      lista += (lista.empty() ? "" : "; ") + f;
      fb.Log(std::string(kFalhaLeituraPdv) + " - Falha: " + f);
    }
    fb.Mensagem(std::string(kFalhaLeituraPdv) + "\nFalha: " + lista);
  }
}

// Returns the text without writing the file, which lets a caller save it along with something
// else. The settings are not const because empty layout edits are filled in on the way, and they
// stay filled even if the later write fails.
std::string TextoArquivoPDV(PdvIniSettings& s, const std::filesystem::path& arquivo) {
  {
    // Starts from the file as it is, so keys this function does not write, such as TimeZone.Modo,
    // CodCtaVoxaAV or the emitter's CODIGO, keep their stored text. Starting from an empty ini
    // would drop them.
    ini::TIniFile ini(arquivo, ini::IniOptions{false, nullptr});
    auto i = [](int v) { return static_cast<std::int64_t>(v); };

    ini.WriteString("Certificado", "Caminho", s.edtCaminho);
    ini.WriteProtectedString("Certificado", "Senha", s.edtSenha);
    ini.WriteString("Certificado", "NumSerie", s.edtNumSerie);
    // Libraries and the other enumerations are stored by position, and Ordinal reads them back the
    // same way. Reordering an enumeration would change the meaning of files already saved. The
    // state and the printer speed are stored as text and do not depend on list order.
    ini.WriteInteger("Certificado", "SSLLib", i(s.cbSSLLib));
    ini.WriteInteger("Certificado", "CryptLib", i(s.cbCryptLib));
    ini.WriteInteger("Certificado", "HttpLib", i(s.cbHttpLib));
    ini.WriteInteger("Certificado", "XmlSignLib", i(s.cbXmlSignLib));

    ini.WriteBool("Geral", "AtualizarXML", s.cbxAtualizarXML);
    ini.WriteBool("Geral", "ExibirErroSchema", s.cbxExibirErroSchema);
    ini.WriteString("Geral", "FormatoAlerta", s.edtFormatoAlerta);
    ini.WriteInteger("Geral", "FormaEmissao", i(s.cbFormaEmissao));
    ini.WriteInteger("Geral", "ModeloDF", i(s.cbModeloDF));
    ini.WriteInteger("Geral", "VersaoDF", i(s.cbVersaoDF));
    ini.WriteString("Geral", "IdToken", s.edtIdToken);
    ini.WriteString("Geral", "SerieCupom", s.EdtSerie_Cupom);
    ini.WriteString("Geral", "SerieNFe", s.EdtSerie_NFe);
    ini.WriteString("Geral", "NumPDV", s.EdPDV);
    ini.WriteProtectedString("Geral", "Token", s.edtToken);
    ini.WriteBool("Geral", "RetirarAcentos", s.cbxRetirarAcentos);
    ini.WriteBool("Geral", "Salvar", s.ckSalvar);
    ini.WriteString("Geral", "PathSalvar", s.edtPathLogs);
    ini.WriteString("Geral", "PathSchemas", s.edtPathSchemas);

    ini.WriteInteger("CONFIG", "Modelo", i(s.cbxModelo));
    ini.WriteString("CONFIG", "Porta", s.cbxPorta_NFCe.TextoGravado());
    ini.WriteString("CONFIG", "Baud", s.cbxVelocidade.Text());
    ini.WriteString("CONFIG", "Linhas", s.edtLinhasEntreCupom);
    ini.WriteString("CONFIG", "Copias", s.EdtCopias);
    ini.WriteString("CONFIG", "Logo_NFCe", s.Edt_Logo_NFCe);
    // Same values as in the reading. They are put into the settings, not just into the file, so
    // the panel shows what was saved.
    if (s.Edt_Largura_Bobina.empty()) s.Edt_Largura_Bobina = "280";
    if (s.Edt_Margem_Inferior.empty()) s.Edt_Margem_Inferior = "1";
    if (s.Edt_Margem_Superior.empty()) s.Edt_Margem_Superior = "10";
    if (s.Edt_Margem_Esquerda.empty()) s.Edt_Margem_Esquerda = "1";
    if (s.Edt_Margem_Direita.empty()) s.Edt_Margem_Direita = "5";
    ini.WriteString("CONFIG", "Largura_Bobina", s.Edt_Largura_Bobina);
    ini.WriteString("CONFIG", "Margem_Superior", s.Edt_Margem_Superior);
    ini.WriteString("CONFIG", "Margem_Inferior", s.Edt_Margem_Inferior);
    ini.WriteString("CONFIG", "Margem_Esquerda", s.Edt_Margem_Esquerda);
    ini.WriteString("CONFIG", "Margem_Direita", s.Edt_Margem_Direita);
    // One edit feeds both this key and LogoMarca of [DANFE] below, so after a save the two hold
    // the same logo and the reading's preference for the second makes no difference.
    ini.WriteString("CONFIG", "Logo", s.edtLogoMarca);
    ini.WriteBool("CONFIG", "Usa_Logo_NFCe", s.Chk_Usa_Logo);
    ini.WriteBool("CONFIG", "ImprimirItem1Linha", s.chkImprimirItem1Linha);
    ini.WriteBool("CONFIG", "DANFCeResumido", s.chkDanfeResumido);
    ini.WriteBool("CONFIG", "ImprimirViaConsumidor", s.chkViaConsumidor);
    ini.WriteBool("CONFIG", "IgnorarTagsFormatacao", s.chkIgnorarTagsFormatacao);
    ini.WriteBool("CONFIG", "ImprimirDescAcresItem", s.chkImprimirDescAcresItem);
    ini.WriteString("CONFIG", "CscId", s.edtCSCId);
    ini.WriteProtectedString("CONFIG", "CscNumero", s.edtCSCNumero);
    ini.WriteInteger("CONFIG", "PC", i(s.CbPC));

    ini.WriteString("WebService", "UF", s.cbUF.Text());
    // An environment never chosen stays unwritten, so it is never taken for production.
    if (s.rgTipoAmb == 0 || s.rgTipoAmb == 1) ini.WriteInteger("WebService", "Ambiente", i(s.rgTipoAmb));
    ini.WriteBool("WebService", "Visualizar", s.cbxVisualizar);
    ini.WriteBool("WebService", "SalvarSOAP", s.cbxSalvarSOAP);
    ini.WriteBool("WebService", "AjustarAut", s.cbxAjustarAut);
    ini.WriteString("WebService", "Aguardar", s.edtAguardar);
    ini.WriteString("WebService", "Tentativas", s.edtTentativas);
    ini.WriteString("WebService", "Intervalo", s.edtIntervalo);
    ini.WriteInteger("WebService", "TimeOutStatus", s.TimeOutStatus);
    ini.WriteInteger("WebService", "SSLType", i(s.cbSSLType));

    ini.WriteString("Proxy", "Host", s.edtProxyHost);
    ini.WriteString("Proxy", "Porta", s.edtProxyPorta);
    ini.WriteString("Proxy", "User", s.edtProxyUser);
    ini.WriteProtectedString("Proxy", "Pass", s.edtProxySenha);

    ini.WriteBool("Arquivos", "Salvar", s.cbxSalvarArqs);
    ini.WriteBool("Arquivos", "PastaMensal", s.cbxPastaMensal);
    ini.WriteBool("Arquivos", "AddLiteral", s.cbxAdicionaLiteral);
    ini.WriteBool("Arquivos", "EmissaoPathNFe", s.cbxEmissaoPathNFe);
    ini.WriteBool("Arquivos", "SalvarCCeCanPathEvento", s.cbxSalvaPathEvento);
    ini.WriteBool("Arquivos", "SepararPorCNPJ", s.cbxSepararPorCNPJ);
    ini.WriteBool("Arquivos", "SepararPorModelo", s.cbxSepararPorModelo);
    ini.WriteString("Arquivos", "PathNFe", s.edtPathNFe);
    ini.WriteString("Arquivos", "PathCan", s.edtPathCan);
    ini.WriteString("Arquivos", "PathInu", s.edtPathInu);
    ini.WriteString("Arquivos", "PathDPEC", s.edtPathDPEC);
    ini.WriteString("Arquivos", "PathCCe", s.edtPathCCe);
    ini.WriteString("Arquivos", "PathEvento", s.edtPathEvento);

    ini.WriteString("Email", "Host", s.edtSmtpHost);
    ini.WriteString("Email", "Port", s.edtSmtpPort);
    ini.WriteString("Email", "User", s.edtSmtpUser);
    ini.WriteProtectedString("Email", "Pass", s.edtSmtpPass);
    ini.WriteString("Email", "Assunto", s.edtEmailAssunto);
    ini.WriteBool("Email", "SSL", s.cbEmailSSL);
    // The counterpart of HexParaTexto in the reading; both sides have to change together.
    ini.WriteString("Email", "Mensagem", TextoParaHex(s.mmEmailMsg));

    ini.WriteInteger("DANFE", "Tipo", i(s.rgTipoDanfe));
    ini.WriteString("DANFE", "LogoMarca", s.edtLogoMarca);
    return ini.ToText();
  }
}

bool GravarArquivoPDV(PdvIniSettings& s, ConfigFeedback& fb, const std::filesystem::path& arquivo) {
  try {
    // The whole text is built before the write starts, so a failure while building it leaves the
    // file on disk as it was. The atomic replacement covers a failure during the write itself.
    files::WriteFileAtomically(arquivo, TextoArquivoPDV(s, arquivo));
  } catch (const std::exception& e) {
    const std::string msg =
        "Erro PDV 2809 - Falha ao gravar o arquivo PDV.ini; nada foi gravado. Falha: " + std::string(e.what());
    fb.Mensagem(msg);
    fb.Log(msg + " - Procedure GravarConfiguracao");
    // The operator has already been told by now, so a caller needs only to stop and not show the
    // error again.
    return false;
  }
  return true;
}

}  // namespace morvela::config
