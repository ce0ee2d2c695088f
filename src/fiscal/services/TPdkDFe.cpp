/*
 * Finds the address, SOAP texts and version for calling a fiscal service, locates the matching XSD
 * file and writes XML files to disk. An endpoint search loads the table on first use, follows
 * "Usar" from section to section and then lets the schema folder settle the version. Versions
 * travel as in/out doubles: the caller passes the wanted one and gets back the one found, and a
 * single lookup answers 0 when no versioned entry fits. Save failures go to the log hook before
 * they are raised, while lookup failures are thrown directly.
 */
#include "fiscal/services/TPdkDFe.h"
#include "fiscal/services/CaminhoPasta.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "fiscal/document/FieldUtils.h"
#include "fiscal/services/SettingsDFeSSLAdapter.h"
#include "fiscal/services/TConfiguracoesNFe.h"
#include "fiscal/services/TTabelaServicos.h"
#include "fiscal/services/XmlDeclaracao.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/WindowsPath.h"
#include "platform/ini/IniText.h"

namespace morvela::fiscal {
namespace fs = std::filesystem;

namespace {

std::string Maiusculas(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Aspas(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

TPdkDFe::TPdkDFe(std::unique_ptr<TConfiguracoes> configuracoes)
    : fConfiguracoes(std::move(configuracoes)),
      fSSL(std::make_unique<dfe::TDFeSSL>()),
      fSSLLink(std::make_unique<SettingsDFeSSLAdapter>(*fSSL)),
      fTabelaServicos(std::make_unique<TTabelaServicos>()) {
  // The signing layer starts from the tree's values; from now on every setter forwards at once.
  auto& cert = fConfiguracoes->Certificados();
  auto& ws = fConfiguracoes->WebServices();
  fSSL->SetURLPFX(cert.URLPFX());
  fSSL->SetArquivoPFX(cert.ArquivoPFX());
  fSSL->SetDadosPFX(cert.DadosPFX());
  fSSL->SetNumeroSerie(cert.NumeroSerie());
  fSSL->SetSenha(cert.Senha());
  fSSL->SetProxyHost(ws.ProxyHost());
  fSSL->SetProxyPort(ws.ProxyPort());
  fSSL->SetProxyUser(ws.ProxyUser());
  fSSL->SetProxyPass(ws.ProxyPass());
  fSSL->SetTimeOut(ws.TimeOut());
  fSSL->SetTimeOutPorThread(ws.TimeOutPorThread());
  fSSL->SetSSLType(ws.SSLType());
  fConfiguracoes->SetSSL(fSSLLink.get());
}

// Members die in reverse order of declaration, so fSSLLink and fSSL go before fConfiguracoes.
// Detaching first keeps the settings tree from holding a pointer to a dead adapter.
TPdkDFe::~TPdkDFe() {
  if (fConfiguracoes) fConfiguracoes->SetSSL(nullptr);
}

void TPdkDFe::FazerLog(const std::string& Msg, bool& Tratado) {
  // Reset before the hook runs, so an unset hook, an empty message or a hook that ignores Tratado
  // all leave the failure unhandled.
  Tratado = false;
  if (!Msg.empty() && OnGerarLog) OnGerarLog(Msg, Tratado);
}

// Returns normally when the hook sets Tratado, so callers need their own way out afterwards, as
// Gravar has with its return false. An empty Msg leaves E's text alone; otherwise E's text follows
// on a new line.
void TPdkDFe::GerarException(const std::string& Msg, const std::exception* E) {
  std::string texto = Msg;
  if (E != nullptr) texto = texto.empty() ? std::string(E->what()) : texto + "\r\n" + E->what();
  bool tratado = false;
  FazerLog("ERRO: " + texto, tratado);
  if (!tratado) throw EPdkDFeException(texto);
}

bool TPdkDFe::Gravar(const std::string& NomeArquivo, const std::string& ConteudoXML, const std::string& aPath,
                     bool ConteudoEhUTF8, bool AguardaDisco) {
  try {
    const fs::path nome(NomeArquivo);
    if (nome.filename().empty()) throw EPdkDFeException("Nome de arquivo não informado");
    std::string pasta = nome.parent_path().string();
    if (pasta.empty()) pasta = aPath;
    if (pasta.empty()) pasta = fConfiguracoes->Arquivos().PathSalvar();
    // A folder spelled in another case ("contingencia" / "Contingencia") is the existing one.
    const fs::path destino = files::EnsureFolder(fs::path(pasta)) / nome.filename();

    // A signed text is written exactly as it was signed; only unsigned text loses the generator's markers.
    std::string conteudo = ConteudoXML;
    if (!XmlEstaAssinado(conteudo)) {
      // Each search restarts at the beginning, so a marker that closes up when another is removed
      // goes too: "<-<-><->><->" becomes "<-><->" and then nothing.
      for (std::size_t p; (p = conteudo.find("<-><->")) != std::string::npos;) conteudo.erase(p, 6);
    }
    conteudo = ComDeclaracaoUTF8(conteudo, ConteudoEhUTF8);
    // Notes and the copies of what was sent and received hold the buyer's CPF and name: the owner alone reads them.
    files::WritePrivateFileAtomically(destino, conteudo,
                                      AguardaDisco ? files::Flush::ToDisk : files::Flush::RenameOnly);
    return true;
  } catch (const EPdkDFeException& e) {
    // This handler comes before the general one so that the message keeps its own wording, without
    // "Erro ao salvar." in front.
    bool tratado = false;
    FazerLog(std::string("ERRO: ") + e.what(), tratado);
    if (!tratado) throw;
    return false;
  } catch (const std::exception& e) {
    GerarException("Erro ao salvar.", &e);
    return false;
  }
}

// ---------------------------------------------------------------- endpoint table

void TPdkDFe::CarregarTabelaServicos(bool ApenasSeNaoLida) {
  // The lookups here load with true, so after a change to Params only a call with false makes them
  // see it. That call rebuilds from the Params in memory; LerParams runs only when they are empty.
  if (ApenasSeNaoLida && fTabelaServicosLida) return;
  auto& ws = fConfiguracoes->WebServices();
  if (ws.Params().empty()) ws.LerParams();
  fTabelaServicos->Carregar(ws.Params());
  fTabelaServicosLida = true;
}

void TPdkDFe::LerServicoChaveDeParams(const std::string& NomeSessao, const std::string& NomeServico, std::string& URL,
                                      double& Versao) {
  URL.clear();
  CarregarTabelaServicos(true);
  if (!fTabelaServicos->SecaoExiste(NomeSessao)) return;
  const double pedida = Versao;
  const std::string servico = Maiusculas(NomeServico);
  if (auto v = fTabelaServicos->Valor(NomeSessao, servico + "_" + VersaoSchemaParaTexto(pedida)); v && !v->empty()) {
    URL = *v;
    return;
  }
  // Highest versioned key not above the wanted version, in the section's order.
  double melhor = 0;
  std::string escolhida;
  const std::string prefixo = servico + "_";
  for (const auto& [chave, valor] : fTabelaServicos->Secao(NomeSessao)) {
    const std::string k = Maiusculas(chave);
    if (k.rfind(prefixo, 0) != 0 || valor.empty()) continue;  // an empty address serves no version
    // A suffix that does not parse gives 0 and cannot beat melhor. The 1e-9 margin keeps rounding
    // from rejecting a version equal to the wanted one.
    const double versao = TextoParaVersaoSchema(k.substr(prefixo.size()));
    if (versao > melhor && versao <= pedida + 1e-9) {
      melhor = versao;
      escolhida = valor;
    }
  }
  Versao = melhor;
  if (melhor > 0)
    URL = escolhida;
  else
    URL = fTabelaServicos->Valor(NomeSessao, NomeServico).value_or("");
}

void TPdkDFe::LerDeParams(const std::string& NomeSessao, const std::string& NomeServico, std::string& Valor,
                          double& Versao) {
  LerServicoChaveDeParams(NomeSessao, NomeServico, Valor, Versao);
}

// The section name joins model, state and environment, as in "NFe_SP_P"; anything but production
// ends in "H". SoapAction and Servico keep the caller's text unless a visited section names the
// section that holds them.
void TPdkDFe::LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF, std::string& SoapAction,
                                 std::string& Servico, std::string& URL, double& Versao, const std::string& NomeServico,
                                 TPdkTipoAmbiente TipoAmbiente) {
  if (ModeloDFe.empty()) throw EPdkDFeException("ModeloDFe não pode ser vazio");
  if (UF.empty()) throw EPdkDFeException("UF não pode ser vazia");
  CarregarTabelaServicos(true);
  const std::string arquivo = fConfiguracoes->WebServices().ResourceName();
  std::string secao = ModeloDFe + "_" + UF + "_" + (TipoAmbiente == TPdkTipoAmbiente::taProducao ? "P" : "H");
  const double pedida = Versao;
  double w = pedida;

  auto buscar = [&](const std::string& s) {
    LerServicoChaveDeParams(s, NomeServico, URL, w);
    // The values of WSDL and SoapAction are themselves section names, where the service is looked
    // up again from the wanted version. A version above 0 found there replaces the address's, and
    // SoapAction, coming last, wins.
    for (auto [chave, destino] : {std::pair{"WSDL", &Servico}, std::pair{"SoapAction", &SoapAction}}) {
      const std::string valores = fTabelaServicos->Valor(s, chave).value_or("");
      if (valores.empty() || !fTabelaServicos->SecaoExiste(valores)) continue;
      double wv = pedida;
      LerDeParams(valores, NomeServico, *destino, wv);
      if (wv > 0) w = wv;
    }
  };

  buscar(secao);
  // Stops sections that point at each other: with A using B and B using A, the second arrival at A
  // raises the error. Upper case keeps a different spelling from hiding the loop.
  std::vector<std::string> visitadas;
  while (URL.empty()) {
    const std::string chave = Maiusculas(secao);
    if (!secao.empty() && std::find(visitadas.begin(), visitadas.end(), chave) != visitadas.end())
      throw EPdkDFeException("Redirecionamento circular detectado: Sessão " + Aspas(secao) + " no arquivo " +
                             Aspas(arquivo));
    visitadas.push_back(chave);
    if (!fTabelaServicos->SecaoExiste(secao))
      throw EPdkDFeException("Sessão " + Aspas(secao) + ", não encontrada no arquivo " + Aspas(arquivo));
    const std::string usar = fTabelaServicos->Valor(secao, "Usar").value_or("");
    if (usar.empty()) {
      // The NFC-e receipt addresses may be empty: that is an empty answer, not a failure.
      if (NomeServico.rfind("URL-", 0) == 0) break;
      throw EPdkDFeException("URL para o serviço " + Aspas(NomeServico) + " não encontrada na sessão " + Aspas(secao) +
                             " no arquivo " + Aspas(arquivo));
    }
    secao = usar;
    // The failed search may have left w at 0, which would rule out the versioned keys of the next
    // section.
    w = pedida;
    buscar(secao);
  }

  // The request carries the version of the schema the folder holds for it (exact, else the highest lower one).
  const std::string stem = NomeSchemaDoServico(NomeServico);
  // A fitting schema overrides the table's version: wanted 4.00, address key 3.10 and a schema
  // file at 4.00 give 4.00. A service without a schema name never touches the schema folder.
  if (!stem.empty()) {
    double vs = pedida;
    LocalizarArquivoSchema(stem, vs);
    if (vs > 0) w = vs;
  }
  if (w > 0) Versao = w;
}

double TPdkDFe::LerVersaoDeParams(const std::string& ModeloDFe, const std::string& UF, double VersaoBase,
                                  const std::string& NomeServico, TPdkTipoAmbiente TipoAmbiente) {
  std::string soap, servico, url;
  double versao = VersaoBase;
  LerServicoDeParams(ModeloDFe, UF, soap, servico, url, versao, NomeServico, TipoAmbiente);
  return versao;
}

std::string TPdkDFe::LerURLDeParams(const std::string& ModeloDFe, const std::string& UF, double VersaoBase,
                                    const std::string& NomeServico, TPdkTipoAmbiente TipoAmbiente) {
  std::string soap, servico, url;
  double versao = VersaoBase;
  LerServicoDeParams(ModeloDFe, UF, soap, servico, url, versao, NomeServico, TipoAmbiente);
  return url;
}

// ---------------------------------------------------------------- schema files

std::string TPdkDFe::VersaoDoNomeSchema(const std::string& NomeArquivo) const {
  const auto p = NomeArquivo.find("_v");
  if (p == std::string::npos) return {};
  const auto inicio = p + 2;
  const auto fim = NomeArquivo.find(".xsd", inicio);
  return NomeArquivo.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
}

// The text becomes part of table keys and file names, so two decimals are fixed: 4 gives "4.00"
// and 3.1 gives "3.10".
std::string TPdkDFe::VersaoSchemaParaTexto(double Versao) {
  if (Versao <= 0) return {};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", Versao);
  return buf;
}

double TPdkDFe::TextoParaVersaoSchema(const std::string& Texto) {
  double v = 0;
  return ini::detail::ParseFloat(Texto, v) ? v : 0;
}

// Versao of 0 or less asks for the unversioned file. Otherwise an exact name leaves Versao alone
// and a fallback lowers it: wanted 4.00 with nfe_v2.00.xsd and nfe_v3.10.xsd returns the second
// and sets 3.10. When nothing fits, the path is empty and Versao becomes 0.
std::string TPdkDFe::LocalizarArquivoSchema(const std::string& Stem, double& Versao) {
  if (Stem.empty()) return {};
  std::string pasta = fConfiguracoes->Arquivos().PathSchemas();
  // The listing is kept until the folder setting changes, so files added to the same folder later
  // are not seen once it holds names.
  if (pasta != fPastaSchemas) {
    fSchemas.clear();
    fPastaSchemas = pasta;
  }
  if (fSchemas.empty()) {
    // With the error_code forms, a folder that cannot be opened just leaves the list empty, which
    // leads to the exception below.
    std::error_code ec;
    for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec)) {
      const std::string nome = it->path().filename().string();
      if (nome.size() > 4 && Maiusculas(nome.substr(nome.size() - 4)) == ".XSD") fSchemas.push_back(nome);
    }
    // Directory order is unspecified; sorting makes the choice between names that differ only in
    // case repeatable.
    std::sort(fSchemas.begin(), fSchemas.end());
  }
  if (fSchemas.empty()) throw EPdkDFeException("Nenhum arquivo de Schema encontrado na pasta: \r\n" + pasta);
  if (!TerminaComSeparador(pasta)) pasta += '/';

  const std::string procurado = Versao > 0 ? Stem + "_v" + VersaoSchemaParaTexto(Versao) + ".xsd" : Stem + ".xsd";
  const std::string procuradoM = Maiusculas(procurado);
  for (const auto& nome : fSchemas)
    if (Maiusculas(nome) == procuradoM) return pasta + nome;
  if (Versao <= 0) return {};

  double melhor = 0;
  std::string escolhido;
  const std::string prefixo = Stem + "_v";
  for (const auto& nome : fSchemas) {
    if (nome.rfind(prefixo, 0) != 0) continue;
    const double v = TextoParaVersaoSchema(VersaoDoNomeSchema(nome));
    if (v > melhor && v <= Versao + 1e-9) {
      melhor = v;
      escolhido = nome;
    }
  }
  Versao = melhor;
  return escolhido.empty() ? std::string{} : pasta + escolhido;
}

}  // namespace morvela::fiscal
