/*
 * Works out the folders in which the component keeps its files. The path getters put a default in
 * place of an empty setting and store it, so reading them changes the object. GetPath starts from
 * a base folder, appends the levels listed in fOrdenacaoPath, creates the result on disk and
 * returns it. The functions for notes, events, downloads and PathInu only choose base folder,
 * literal and model name before handing over to it, and the event ones add a last level named
 * after the event type. Assign copies the settings, the level order included.
 */
#include "fiscal/services/TArquivosConf.h"
#include "fiscal/services/CaminhoPasta.h"
#include "fiscal/services/FormatosDFeReport.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "fiscal/document/ConversionsDFe.h"
#include "fiscal/document/TimeZoneNow.h"
#include "fiscal/document/XmlElementRules.h"
#include "fiscal/services/TConfiguracoesNFe.h"
#include "platform/files/WindowsPath.h"
#include "platform/types/Digits.h"

namespace morvela::fiscal {
namespace {

// An empty name adds nothing, so a missing value shortens the path instead of leaving an empty
// level.
void AdicionarNivel(std::string& path, const std::string& nome) {
  if (nome.empty()) return;
  if (!path.empty() && !TerminaComSeparador(path)) path += '/';
  path += nome;
}

// Separators and punctuation are dropped, so a name cannot open further folder levels: "Loja A/B"
// becomes "LojaAB" when case is kept.
std::string LetrasEDigitos(const std::string& s, bool maiusculas) {
  std::string out;
  for (unsigned char c : s)
    if (std::isalnum(c)) out += static_cast<char>(maiusculas ? std::toupper(c) : c);
  return out;
}

// Today's date where the terminal is: the local date in the configured time zone, not the universal date (after
// 21:00 in Brazil the universal date is already tomorrow).
std::chrono::year_month_day Hoje(TConfiguracoes& c) {
  const auto p = xmlregras::DecodificarDataHora(AgoraNoFusoHorario(c.WebServices().UF(), c.Relogio()));
  return std::chrono::year_month_day{std::chrono::year{p.ano}, std::chrono::month{static_cast<unsigned>(p.mes)},
                                     std::chrono::day{static_cast<unsigned>(p.dia)}};
}

std::string DuasCasas(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02u", v);
  return b;
}

// With no program folder known the result is empty, and the setting that asked for a default stays
// without one.
std::string PadraoNaPastaPrograma(const TConfiguracoes& c, const std::string& nome) {
  if (c.PastaPrograma().empty()) return {};
  return ComSeparador(c.PastaPrograma()) + nome;
}

// Trailing separators are ignored, so "Docs/NFe/" ends in "NFe".
bool TerminaCom(const std::string& path, const std::string& sufixo) {
  std::string p = path;
  while (TerminaComSeparador(p)) p.pop_back();
  return p.size() >= sufixo.size() && p.compare(p.size() - sufixo.size(), sufixo.size(), sufixo) == 0;
}

}  // namespace

std::string NomeOrdenacaoPath(TTagOrdenacaoPath item) {
  switch (item) {
    case TTagOrdenacaoPath::opNenhum: return "(nenhum)";
    case TTagOrdenacaoPath::opCNPJ: return "CNPJ";
    case TTagOrdenacaoPath::opModelo: return "Modelo";
    case TTagOrdenacaoPath::opData: return "Data";
    case TTagOrdenacaoPath::opLiteral: return "Literal";
    case TTagOrdenacaoPath::opIE: return {};
  }
  return {};
}

// The stored value is trimmed and given its final separator on each reading. A default taken from
// the program folder is kept from then on, even if that folder changes later.
std::string TArquivosConf::PathSalvar() {
  if (fPathSalvar.empty()) fPathSalvar = PadraoNaPastaPrograma(fpConfiguracoes, "Docs");
  fPathSalvar = ComSeparador(formatos::Aparar(fPathSalvar));
  return fPathSalvar;
}

std::string TArquivosConf::PathSchemas() {
  if (fPathSchemas.empty()) fPathSchemas = PadraoNaPastaPrograma(fpConfiguracoes, "Schemas");
  fPathSchemas = ComSeparador(formatos::Aparar(fPathSchemas));
  return fPathSchemas;
}

// The default takes its name from the web service resource. It names a file, so no separator is
// added.
std::string TArquivosConf::IniServicos() {
  if (fIniServicos.empty())
    fIniServicos = PadraoNaPastaPrograma(fpConfiguracoes, fpConfiguracoes.WebServices().ResourceName() + ".ini");
  return fIniServicos;
}

// Day folders exist only inside month folders: turning months off turns days off too, and
// SetSepararPorDia(true) turns months on.
void TArquivosConf::SetSepararPorMes(bool v) {
  fSepararPorMes = v;
  if (!v) fSepararPorDia = false;
}

void TArquivosConf::SetSepararPorDia(bool v) {
  fSepararPorDia = v;
  if (v) fSepararPorMes = true;
}

// With CNPJ, model, year and month on, base "Docs/" and a date in March 2026 give
// "Docs/12345678000195/NFe/2026/03". An empty APath starts from PathSalvar().
std::string TArquivosConf::GetPath(const std::string& APath, const std::string& ALiteral, const std::string& CNPJ,
                                   const std::string& IE, TDataPasta Data, const std::string& ModeloDescr) {
  std::string path = APath.empty() ? PathSalvar() : APath;

  // An order that is already set wins. Otherwise it is filled here from the flags as CNPJ, IE,
  // model, date, literal, and kept for later calls.
  if (fOrdenacaoPath.Count() == 0) {
    if (fSepararPorCNPJ) fOrdenacaoPath.Add(TTagOrdenacaoPath::opCNPJ);
    if (fSepararPorIE) fOrdenacaoPath.Add(TTagOrdenacaoPath::opIE);
    if (fSepararPorModelo) fOrdenacaoPath.Add(TTagOrdenacaoPath::opModelo);
    if (fSepararPorAno || fSepararPorMes || fSepararPorDia) fOrdenacaoPath.Add(TTagOrdenacaoPath::opData);
    if (fAdicionarLiteral) fOrdenacaoPath.Add(TTagOrdenacaoPath::opLiteral);
  }

  for (int i = 0; i < fOrdenacaoPath.Count(); ++i) {
    switch (fOrdenacaoPath.Items(i)) {
      case TTagOrdenacaoPath::opCNPJ: {
        std::string nivel = LetrasEDigitos(CNPJ, true);
        // A document without a CNPJ goes under that of the certificate. If no signing layer is
        // attached or it gives none, the level is left out.
        if (nivel.empty())
          if (auto* ssl = fpConfiguracoes.SSL()) nivel = LetrasEDigitos(ssl->CertCNPJ(), true);
        AdicionarNivel(path, nivel);
        break;
      }
      // Only digits count, so a text such as "ISENTO" adds no level.
      case TTagOrdenacaoPath::opIE: AdicionarNivel(path, text::DigitsOnly(IE)); break;
      case TTagOrdenacaoPath::opModelo:
        AdicionarNivel(path, ModeloDescr.empty() ? fpConfiguracoes.NomeModeloDFe() : ModeloDescr);
        break;
      case TTagOrdenacaoPath::opData: {
        // Without a date from the caller the terminal's current day decides the folder.
        const auto d = Data ? *Data : Hoje(fpConfiguracoes);
        const std::string ano = std::to_string(static_cast<int>(d.year()));
        const std::string mes = DuasCasas(static_cast<unsigned>(d.month()));
        if (fSepararPorAno) AdicionarNivel(path, ano);
        if (fSepararPorMes) {
          // Without a year level the month carries the year, "202603" instead of "2026/03", so
          // that the same month of two years does not share a folder.
          AdicionarNivel(path, fSepararPorAno ? mes : ano + mes);
          if (fSepararPorDia) AdicionarNivel(path, DuasCasas(static_cast<unsigned>(d.day())));
        }
        break;
      }
      case TTagOrdenacaoPath::opLiteral:
        // With models on and dates off a note's path already ends in "NFe"; the check avoids
        // "NFe/NFe". When a date level follows the model, the literal is added after it.
        if (!ALiteral.empty() && !TerminaCom(path, ALiteral)) AdicionarNivel(path, ALiteral);
        break;
      case TTagOrdenacaoPath::opNenhum: break;
    }
  }

  // A folder spelled in another case ("contingencia" / "Contingencia") is the one that exists. A folder that
  // cannot be created shows up when a file is written into it.
  if (path.empty()) return path;
  // Noted before the path is resolved, since the resolved text may come back without its final
  // separator.
  const bool separadorFinal = TerminaComSeparador(path);
  std::string resolvido = files::ResolveCaseInsensitive(std::filesystem::path(path)).string();
  if (separadorFinal && !TerminaComSeparador(resolvido)) resolvido += '/';
  std::error_code ec;
  std::filesystem::create_directories(resolvido, ec);
  return resolvido;
}

// Adds the event's name only when literals are on and the type has one. GetPath has created just
// the folder above, so the new level is created here.
std::string TArquivosConf::AdicionarNivelEvento(std::string path, TPdkTipoEvento tipoEvento) const {
  const std::string nome = dfTpEventoToDescStr(tipoEvento);
  if (fAdicionarLiteral && !nome.empty()) {
    AdicionarNivel(path, nome);
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
  }
  return path;
}

std::string TArquivosConf::BaseDownload() {
  if (fDownloadDFe.PathDownload.empty()) fDownloadDFe.PathDownload = PathSalvar();
  return fDownloadDFe.PathDownload;
}

std::string TArquivosConf::GetPathDownload(const std::string& xNome, const std::string& CNPJ, const std::string& IE,
                                           TDataPasta Data) {
  std::string base = BaseDownload();
  // The name goes directly under the download base, ahead of the levels GetPath adds, so each name
  // gets its own tree.
  if (fDownloadDFe.SepararPorNome && !xNome.empty()) AdicionarNivel(base, LetrasEDigitos(xNome, false));
  return GetPath(base, "Down", CNPJ, IE, Data);
}

std::string TArquivosConf::GetPathDownloadEvento(TPdkTipoEvento tipoEvento, const std::string& xNome,
                                                 const std::string& CNPJ, const std::string& IE, TDataPasta Data) {
  std::string base = BaseDownload();
  if (fDownloadDFe.SepararPorNome && !xNome.empty()) AdicionarNivel(base, LetrasEDigitos(xNome, false));
  return AdicionarNivelEvento(GetPath(base, "Evento", CNPJ, IE, Data), tipoEvento);
}

void TArquivosConf::Assign(const TArquivosConf& de) {
  // The three paths are copied from the fields, not through the getters: an empty one stays empty
  // and takes its default from this object's own settings.
  fPathSalvar = de.fPathSalvar;
  fPathSchemas = de.fPathSchemas;
  fIniServicos = de.fIniServicos;
  SetSalvar(de.Salvar());
  SetAdicionarLiteral(de.AdicionarLiteral());
  SetSepararPorCNPJ(de.SepararPorCNPJ());
  SetSepararPorIE(de.SepararPorIE());
  SetSepararPorModelo(de.SepararPorModelo());
  SetSepararPorAno(de.SepararPorAno());
  SetSepararPorMes(de.SepararPorMes());
  SetSepararPorDia(de.SepararPorDia());
  // Cleared first so that levels of the old order do not remain. An empty source order leaves this
  // one empty, and GetPath then fills it from the flags.
  fOrdenacaoPath.Clear();
  for (int i = 0; i < de.OrdenacaoPath().Count(); ++i) fOrdenacaoPath.Add(de.OrdenacaoPath().Items(i));
  fDownloadDFe = de.DownloadDFe();
}

void TArquivosConfNFe::Assign(const TArquivosConf& de) {
  TArquivosConf::Assign(de);
  // A source that is not a TArquivosConfNFe hands over the common part only; the fields below then
  // keep their present values.
  if (const auto* nfe = dynamic_cast<const TArquivosConfNFe*>(&de)) {
    SetEmissaoPathNFe(nfe->EmissaoPathNFe());
    SetSalvarEvento(nfe->SalvarEvento());
    SetSalvarApenasNFeProcessadas(nfe->SalvarApenasNFeProcessadas());
    SetNormatizarMunicipios(nfe->NormatizarMunicipios());
    SetPathNFe(nfe->PathNFe());
    SetPathInu(nfe->PathInu());
    SetPathEvento(nfe->PathEvento());
    SetPathArquivoMunicipios(nfe->PathArquivoMunicipios());
  }
}

// Models 55 and 65 name both the literal and the model level, and 0 takes the component's current
// model. Any other number leaves the name empty: no literal is added, and GetPath uses the
// component's model for its level.
std::string TArquivosConfNFe::GetPathNFe(TDataPasta Data, const std::string& CNPJ, const std::string& IE, int Modelo) {
  std::string modelo;
  if (Modelo == 55)
    modelo = "NFe";
  else if (Modelo == 65)
    modelo = "NFCe";
  else if (Modelo == 0)
    modelo = fpConfiguracoes.NomeModeloDFe();
  return GetPath(PathNFe(), modelo, CNPJ, IE, Data, modelo);
}

std::string TArquivosConfNFe::GetPathEvento(TPdkTipoEvento tipoEvento, const std::string& CNPJ, const std::string& IE,
                                            TDataPasta Data) {
  return AdicionarNivelEvento(GetPath(PathEvento(), "Evento", CNPJ, IE, Data), tipoEvento);
}

std::string TArquivosConfNFe::GetPathInu(const std::string& CNPJ, const std::string& IE, const std::string& AModelo) {
  // The empty date makes GetPath use the current day.
  return GetPath(PathInu(), "Inu", CNPJ, IE, {}, AModelo);
}

}  // namespace morvela::fiscal
