#pragma once
// The keys of Config.ini and PDV.ini that the company form reads and writes: the back-office database and
// server, the back office's revenue accounts, and the emitter this terminal issues for ([Emitente]).
// The writing is done in memory (the files are read, nothing is saved) so that a file that cannot be read
// stops the save before the database is touched; the new contents are then saved with the database rows as
// one joint save (config/GravacaoConjunta).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/ConfigIniFile.h"
#include "config/PdvIniFile.h"

namespace morvela::ini {
class TIniFile;
}

namespace morvela::config::empresa {

// PDV.ini [Emitente].
struct DadosEmitente {
  std::string CODIGO = "1", CNPJ, IE, RazaoSocial;  // the "Empresa Selecionada" edits
  std::string Fantasia, Fone, CEP, Logradouro, Numero, Complemento, Bairro, CodCidade, Cidade, UF, CRT;
};

// Each [Emitente] key and the field that holds it, in the file's order.
struct ChaveEmitente {
  const char* chave;
  std::string DadosEmitente::*campo;
};
const std::vector<ChaveEmitente>& ChavesEmitente();

struct ValoresArquivos {
  // Config.ini [BANCOS]
  std::string Banco_VOXA, Servidor_VOXA;
  // PDV.ini [Geral]
  std::string CodCtaVoxaAV, CodCtaVoxaAP;
  DadosEmitente emitente;
};

// Reads the keys; a missing key keeps the default of `inicial`. Throws ini::IniError when a file exists but
// cannot be read.
ValoresArquivos LeArquivosEmpresa(const ValoresArquivos& inicial,
                                  const std::filesystem::path& configIni = CaminhoConfigIni(),
                                  const std::filesystem::path& pdvIni = CaminhoPdvIni());

class GravacaoArquivosEmpresa {
 public:
  // Reads both files (ini::IniError when one exists but cannot be read).
  GravacaoArquivosEmpresa(const std::filesystem::path& configIni, const std::filesystem::path& pdvIni);
  ~GravacaoArquivosEmpresa();

  // Config.ini [BANCOS], through the one Config.ini writer: with the back office on USA_VOXA=1, VOXA (double quotes
  // removed) and SERVIDOR_VOXA; off: USA_VOXA=0 and one blank for both. Then USA_CARDAPIO=1/0. In memory: TextoConfig()
  // has the result.
  void EscreveConfig(bool usaVoxa, const std::string& bancoVoxa, const std::string& servidorVoxa, bool usaCardapio);
  // PDV.ini [Geral] CodCtaVoxaAV, CodCtaVoxaAP and the [Emitente] keys. In memory: TextoPdv() has the result.
  void EscrevePdv(const std::string& contaVista, const std::string& contaPrazo, const DadosEmitente& e);
  // The files' whole new contents.
  std::string TextoConfig() const;
  std::string TextoPdv() const;

  const std::filesystem::path& ArquivoConfig() const;
  const std::filesystem::path& ArquivoPdv() const;

 private:
  std::unique_ptr<GravacaoConfigIni> config_;
  std::unique_ptr<ini::TIniFile> pdv_;
};

}  // namespace morvela::config::empresa
