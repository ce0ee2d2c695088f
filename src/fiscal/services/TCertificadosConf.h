/*
 * Holds where the signing certificate comes from, its serial number and its password. Reading
 * returns the stored values, with the password unmasked on each call, while the setters defined in
 * the source file also inform the signing layer attached to the tree.
 */
#pragma once
// The signing certificate.
#include <string>

namespace morvela::fiscal {

class TConfiguracoes;

class TCertificadosConf {
 public:
  explicit TCertificadosConf(TConfiguracoes& configuracoes) : fpConfiguracoes(configuracoes) {}
  virtual ~TCertificadosConf() = default;
  TCertificadosConf(const TCertificadosConf&) = delete;
  TCertificadosConf& operator=(const TCertificadosConf&) = delete;

  virtual void Assign(const TCertificadosConf& de);

  const std::string& URLPFX() const { return fURLPFX; }
  void SetURLPFX(const std::string& value);
  const std::string& ArquivoPFX() const { return fArquivoPFX; }
  void SetArquivoPFX(const std::string& value);
  const std::string& DadosPFX() const { return fDadosPFX; }
  void SetDadosPFX(const std::string& value);
  // Stored without spaces, upper-cased and trimmed.
  const std::string& NumeroSerie() const { return fNumeroSerie; }
  void SetNumeroSerie(const std::string& value);
  // Kept masked in memory; the clear value goes to the signing layer.
  std::string Senha() const;
  void SetSenha(const std::string& value);
  bool VerificarValidade() const { return fVerificarValidade; }
  void SetVerificarValidade(bool value) { fVerificarValidade = value; }

 private:
  TConfiguracoes& fpConfiguracoes;
  std::string fURLPFX, fArquivoPFX, fDadosPFX, fNumeroSerie;
  // Readable only together with fChaveMascara; SetSenha replaces both, and changing one alone
  // would make Senha return garbage.
  std::string fSenhaMascarada;
  std::string fChaveMascara;
  // Starts on. Its setter just stores the flag and forwards nothing.
  bool fVerificarValidade = true;
};

}  // namespace morvela::fiscal
