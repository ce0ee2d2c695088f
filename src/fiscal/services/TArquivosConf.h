/*
 * Keeps the choices that decide where fiscal files are stored and turns them into folder names on
 * request. TArquivosConf holds the base folders, the switches that add folder levels and the
 * ordering list; GetPath and the download methods combine these with the literal, CNPJ, IE, date
 * and model passed per call. TArquivosConfNFe adds further folders and switches, with path methods
 * of its own. Both work inside a settings tree, which they reach through the reference given at
 * construction.
 */
#pragma once
// Storage folders of the fiscal files and the rules that build them.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "fiscal/services/SettingsEnums.h"

namespace morvela::fiscal {

class TConfiguracoes;

using TDataPasta = std::optional<std::chrono::year_month_day>;  // empty = today

// Position in the vector is the order, and Add accepts duplicates. The defaulted comparison goes
// item by item, so two lists with the same items in a different order are not equal.
class TOrdenacaoPath {
 public:
  void Add(TTagOrdenacaoPath item) { fItems.push_back(item); }
  void Clear() { fItems.clear(); }
  int Count() const { return static_cast<int>(fItems.size()); }
  // The index is checked by at(), which throws std::out_of_range. A negative i becomes a huge
  // unsigned value in the cast, so it is rejected in the same way.
  TTagOrdenacaoPath Items(int i) const { return fItems.at(static_cast<std::size_t>(i)); }
  // Replaces an existing item and cannot grow the list; a new position has to come from Add first.
  void SetItems(int i, TTagOrdenacaoPath v) { fItems.at(static_cast<std::size_t>(i)) = v; }
  bool operator==(const TOrdenacaoPath&) const = default;

 private:
  std::vector<TTagOrdenacaoPath> fItems;
};

// Display name of an ordering item ("(nenhum)", "CNPJ", "Modelo", "Data", "Literal"; opIE has none).
std::string NomeOrdenacaoPath(TTagOrdenacaoPath item);

struct TDownloadConf {
  std::string PathDownload;
  bool SepararPorNome = false;
};

// Not copyable, because each object is tied to the tree that owns it. Settings move between trees
// through Assign, which leaves that tie alone.
class TArquivosConf {
 public:
  explicit TArquivosConf(TConfiguracoes& configuracoes) : fpConfiguracoes(configuracoes) {}
  virtual ~TArquivosConf() = default;
  TArquivosConf(const TArquivosConf&) = delete;
  TArquivosConf& operator=(const TArquivosConf&) = delete;

  virtual void Assign(const TArquivosConf& de);

  // Empty reads as the program folder + "Docs" / "Schemas" / ResourceName + ".ini"; the two folders are kept
  // trimmed and with a trailing separator.
  std::string PathSalvar();
  // Stores the text exactly as given; the default for an empty folder is applied on reading, so
  // changing the program folder later still has an effect while this stays empty.
  void SetPathSalvar(const std::string& value) { fPathSalvar = value; }
  std::string PathSchemas();
  void SetPathSchemas(const std::string& value) { fPathSchemas = value; }
  std::string IniServicos();
  void SetIniServicos(const std::string& value) { fIniServicos = value; }

  bool Salvar() const { return fSalvar; }
  void SetSalvar(bool v) { fSalvar = v; }
  bool AdicionarLiteral() const { return fAdicionarLiteral; }
  void SetAdicionarLiteral(bool v) { fAdicionarLiteral = v; }
  bool SepararPorCNPJ() const { return fSepararPorCNPJ; }
  void SetSepararPorCNPJ(bool v) { fSepararPorCNPJ = v; }
  bool SepararPorIE() const { return fSepararPorIE; }
  void SetSepararPorIE(bool v) { fSepararPorIE = v; }
  bool SepararPorModelo() const { return fSepararPorModelo; }
  void SetSepararPorModelo(bool v) { fSepararPorModelo = v; }
  bool SepararPorAno() const { return fSepararPorAno; }
  void SetSepararPorAno(bool v) { fSepararPorAno = v; }
  // Clearing the month clears the day; setting the day sets the month.
  bool SepararPorMes() const { return fSepararPorMes; }
  // Order matters when loading settings: turning the day on and then the month off leaves both
  // off. The year is independent, as its setter changes nothing but its own flag.
  void SetSepararPorMes(bool v);
  bool SepararPorDia() const { return fSepararPorDia; }
  void SetSepararPorDia(bool v);

  // Gives access to the list itself, so callers edit the ordering in place and no setter is
  // involved.
  TOrdenacaoPath& OrdenacaoPath() { return fOrdenacaoPath; }
  const TOrdenacaoPath& OrdenacaoPath() const { return fOrdenacaoPath; }
  TDownloadConf& DownloadDFe() { return fDownloadDFe; }
  const TDownloadConf& DownloadDFe() const { return fDownloadDFe; }

  // The folder built from APath (PathSalvar when empty) by the level rules; created with its parents.
  std::string GetPath(const std::string& APath, const std::string& ALiteral, const std::string& CNPJ = {},
                      const std::string& IE = {}, TDataPasta Data = {}, const std::string& ModeloDescr = {});
  std::string GetPathDownload(const std::string& xNome = {}, const std::string& CNPJ = {}, const std::string& IE = {},
                              TDataPasta Data = {});
  // With AdicionarLiteral the event type adds a level named after it ("Cancelamento", "CCe" ...).
  std::string GetPathDownloadEvento(TPdkTipoEvento tipoEvento, const std::string& xNome = {},
                                    const std::string& CNPJ = {}, const std::string& IE = {}, TDataPasta Data = {});

 protected:
  // Bound once and not owned. The tree creates this object with itself as the argument and must
  // outlive it.
  TConfiguracoes& fpConfiguracoes;
  // The path comes in by value and the method is const, so the longer path is returned and the
  // stored folders stay as they are.
  std::string AdicionarNivelEvento(std::string path, TPdkTipoEvento tipoEvento) const;

 private:
  std::string BaseDownload();

  std::string fPathSalvar, fPathSchemas, fIniServicos;
  // A fresh object has saving on and each level switch below off, so no separation happens until
  // the configuration asks for it.
  bool fSalvar = true;
  bool fAdicionarLiteral = false;
  bool fSepararPorCNPJ = false;
  bool fSepararPorIE = false;
  bool fSepararPorModelo = false;
  bool fSepararPorAno = false;
  bool fSepararPorMes = false;
  bool fSepararPorDia = false;
  TOrdenacaoPath fOrdenacaoPath;
  TDownloadConf fDownloadDFe;
};

// NF-e / NFC-e layer of the storage settings.
class TArquivosConfNFe : public TArquivosConf {
 public:
  using TArquivosConf::TArquivosConf;

  // Takes the base type because the tree copies its sections through base references; the source
  // may therefore be a plain TArquivosConf that has none of the fields below.
  void Assign(const TArquivosConf& de) override;

  bool EmissaoPathNFe() const { return fEmissaoPathNFe; }
  void SetEmissaoPathNFe(bool v) { fEmissaoPathNFe = v; }
  bool SalvarEvento() const { return fSalvarEvento; }
  void SetSalvarEvento(bool v) { fSalvarEvento = v; }
  bool SalvarApenasNFeProcessadas() const { return fSalvarApenasNFeProcessadas; }
  void SetSalvarApenasNFeProcessadas(bool v) { fSalvarApenasNFeProcessadas = v; }
  bool NormatizarMunicipios() const { return fNormatizarMunicipios; }
  void SetNormatizarMunicipios(bool v) { fNormatizarMunicipios = v; }
  // Unlike PathSalvar, this getter and the three after it return the stored text unchanged, so an
  // unset folder reads as empty.
  const std::string& PathNFe() const { return fPathNFe; }
  void SetPathNFe(const std::string& v) { fPathNFe = v; }
  const std::string& PathInu() const { return fPathInu; }
  void SetPathInu(const std::string& v) { fPathInu = v; }
  const std::string& PathEvento() const { return fPathEvento; }
  void SetPathEvento(const std::string& v) { fPathEvento = v; }
  const std::string& PathArquivoMunicipios() const { return fPathArquivoMunicipios; }
  void SetPathArquivoMunicipios(const std::string& v) { fPathArquivoMunicipios = v; }

  // Modelo: 55 "NFe", 65 "NFCe", 0 the component's current model, anything else no model level.
  std::string GetPathNFe(TDataPasta Data = {}, const std::string& CNPJ = {}, const std::string& IE = {},
                         int Modelo = 0);
  // The date comes last here but first in GetPathNFe. CNPJ and IE are both plain strings, so the
  // compiler does not notice when they are swapped.
  std::string GetPathEvento(TPdkTipoEvento tipoEvento, const std::string& CNPJ = {}, const std::string& IE = {},
                            TDataPasta Data = {});
  // The model is text here, not the number GetPathNFe takes, and there is no date parameter.
  std::string GetPathInu(const std::string& CNPJ = {}, const std::string& IE = {}, const std::string& AModelo = {});

 private:
  bool fEmissaoPathNFe = false;
  bool fSalvarEvento = false;
  bool fSalvarApenasNFeProcessadas = false;
  bool fNormatizarMunicipios = false;
  std::string fPathNFe, fPathInu, fPathEvento, fPathArquivoMunicipios;
};

}  // namespace morvela::fiscal
