/*
 * Moves the company form's values between memory and the two ini files. One table of [Emitente]
 * keys drives both directions, so reading and writing cannot drift apart. Reading layers the files
 * over given defaults; writing loads both files at construction, changes the copies in memory and
 * hands the resulting texts to the caller, who does the saving.
 */
#include "config/empresa/ArquivosEmpresa.h"

#include "platform/ini/IniFile.h"

namespace morvela::config::empresa {

namespace {

ini::TIniFile Abre(const std::filesystem::path& arquivo) { return ini::TIniFile(arquivo, ini::IniOptions{false}); }

}  // namespace

// The pointers to members let one loop read or write the whole section. A new emitter field needs
// an entry here, or it is neither loaded nor saved.
const std::vector<ChaveEmitente>& ChavesEmitente() {
  static const std::vector<ChaveEmitente> chaves = {
      {"CODIGO", &DadosEmitente::CODIGO},
      {"CNPJ", &DadosEmitente::CNPJ},
      {"IE", &DadosEmitente::IE},
      {"RazaoSocial", &DadosEmitente::RazaoSocial},
      {"Fantasia", &DadosEmitente::Fantasia},
      {"Fone", &DadosEmitente::Fone},
      {"CEP", &DadosEmitente::CEP},
      {"Logradouro", &DadosEmitente::Logradouro},
      {"Numero", &DadosEmitente::Numero},
      {"Complemento", &DadosEmitente::Complemento},
      {"Bairro", &DadosEmitente::Bairro},
      {"CodCidade", &DadosEmitente::CodCidade},
      {"Cidade", &DadosEmitente::Cidade},
      {"UF", &DadosEmitente::UF},
      {"CRT", &DadosEmitente::CRT},
  };
  return chaves;
}

ValoresArquivos LeArquivosEmpresa(const ValoresArquivos& inicial, const std::filesystem::path& configIni,
                                  const std::filesystem::path& pdvIni) {
  ValoresArquivos v = inicial;
  const ini::TIniFile config = Abre(configIni);
  v.Banco_VOXA = config.ReadString("BANCOS", "VOXA", v.Banco_VOXA);
  v.Servidor_VOXA = config.ReadString("BANCOS", "Servidor_VOXA", v.Servidor_VOXA);
  const ini::TIniFile pdv = Abre(pdvIni);
  // Unlike the other keys, the two accounts fall back to blank when missing, whatever `inicial`
  // holds.
  v.CodCtaVoxaAV = pdv.ReadString("Geral", "CodCtaVoxaAV", "");
  v.CodCtaVoxaAP = pdv.ReadString("Geral", "CodCtaVoxaAP", "");
  // The field's present value doubles as the default: with a plain DadosEmitente and no CODIGO
  // key, CODIGO stays "1".
  for (const ChaveEmitente& k : ChavesEmitente())
    v.emitente.*k.campo = pdv.ReadString("Emitente", k.chave, v.emitente.*k.campo);
  return v;
}

GravacaoArquivosEmpresa::GravacaoArquivosEmpresa(const std::filesystem::path& configIni,
                                                 const std::filesystem::path& pdvIni)
    : config_(std::make_unique<GravacaoConfigIni>(configIni)), pdv_(std::make_unique<ini::TIniFile>(Abre(pdvIni))) {}

// Defined here because the header only forward-declares ini::TIniFile, and unique_ptr needs the
// complete type to delete it.
GravacaoArquivosEmpresa::~GravacaoArquivosEmpresa() = default;

const std::filesystem::path& GravacaoArquivosEmpresa::ArquivoConfig() const { return config_->Arquivo(); }
const std::filesystem::path& GravacaoArquivosEmpresa::ArquivoPdv() const { return pdv_->FileName(); }
std::string GravacaoArquivosEmpresa::TextoConfig() const { return config_->Texto(); }
std::string GravacaoArquivosEmpresa::TextoPdv() const { return pdv_->ToText(); }

void GravacaoArquivosEmpresa::EscreveConfig(bool usaVoxa, const std::string& bancoVoxa, const std::string& servidorVoxa,
                                            bool usaCardapio) {
  config_->Retaguarda(usaVoxa, bancoVoxa, servidorVoxa, usaCardapio);
}

void GravacaoArquivosEmpresa::EscrevePdv(const std::string& contaVista, const std::string& contaPrazo,
                                         const DadosEmitente& e) {
  // This is the copy loaded by the constructor, so the other sections and keys of the file stay in
  // what TextoPdv returns.
  ini::TIniFile& ini = *pdv_;
  ini.WriteString("Geral", "CodCtaVoxaAV", contaVista);
  ini.WriteString("Geral", "CodCtaVoxaAP", contaPrazo);
  for (const ChaveEmitente& k : ChavesEmitente()) ini.WriteString("Emitente", k.chave, e.*k.campo);
}

}  // namespace morvela::config::empresa
