/*
 * Builds the settings tree, copies one tree into another and loads web service parameters from a
 * file. The base constructor creates the sections through two factory functions, which is how the
 * NF-e tree gets its richer general and storage sections while sharing the rest.
 */
#include "fiscal/services/TConfiguracoesNFe.h"

#include <filesystem>
#include <fstream>

#include "fiscal/services/PdkDFeException.h"

namespace morvela::fiscal {
namespace {

// Plain functions handed to the constructor, since a virtual call made there would not reach the
// derived class.
std::unique_ptr<TGeralConf> NovoGeral(TConfiguracoes& c) { return std::make_unique<TGeralConf>(c); }
std::unique_ptr<TArquivosConf> NovoArquivos(TConfiguracoes& c) { return std::make_unique<TArquivosConf>(c); }
std::unique_ptr<TGeralConf> NovoGeralNFe(TConfiguracoes& c) { return std::make_unique<TGeralConfNFe>(c); }
std::unique_ptr<TArquivosConf> NovoArquivosNFe(TConfiguracoes& c) { return std::make_unique<TArquivosConfNFe>(c); }

}  // namespace

TConfiguracoes::TConfiguracoes() : TConfiguracoes(&NovoGeral, &NovoArquivos, {}) {}

TConfiguracoes::TConfiguracoes(std::unique_ptr<TGeralConf> (*geral)(TConfiguracoes&),
                               std::unique_ptr<TArquivosConf> (*arquivos)(TConfiguracoes&), std::string sessaoIni)
    : fSessaoIni(std::move(sessaoIni)) {
  // Sections receive the tree while it is still being built. Their constructors may keep the
  // reference but must not ask for a section created further down, whose pointer is still null.
  fGeral = geral(*this);
  fWebServices = std::make_unique<TWebServicesConf>(*this);
  fCertificados = std::make_unique<TCertificadosConf>(*this);
  fArquivos = arquivos(*this);
  fRespTec = std::make_unique<TRespTecConf>();
}

TConfiguracoes::~TConfiguracoes() = default;

// Copies the five sections only. The attached signing layer, program folder, clock, INI section
// name and INI key stay those of the target.
void TConfiguracoes::Assign(const TConfiguracoes& de) {
  fGeral->Assign(*de.fGeral);
  fWebServices->Assign(*de.fWebServices);
  fCertificados->Assign(*de.fCertificados);
  fArquivos->Assign(*de.fArquivos);
  fRespTec->Assign(*de.fRespTec);
}

void TConfiguracoes::LerParams(const std::string& NomeArqParams) {
  std::error_code ec;
  // The error_code form makes an unreadable path count as missing, so callers get this exception
  // and not a filesystem one.
  if (!std::filesystem::is_regular_file(NomeArqParams, ec))
    throw EPdkDFeException("Arquivo de Parâmetro não encontrado: " + NomeArqParams);
  std::ifstream in(NomeArqParams, std::ios::binary);
  std::vector<std::string> linhas;
  std::string linha;
  while (std::getline(in, linha)) {
    // Binary mode keeps the carriage return of Windows line ends, so it is cut here. Blank lines
    // stay as empty entries.
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    linhas.push_back(linha);
  }
  fWebServices->SetParams(linhas);
}

// The casts in Geral() and Arquivos() of this class rely on these two factories creating the NF-e
// types.
TConfiguracoesNFe::TConfiguracoesNFe() : TConfiguracoes(&NovoGeralNFe, &NovoArquivosNFe, "NFe") {
  WebServices().SetResourceName("PdkNFeServicos");
}

std::string TConfiguracoesNFe::NomeModeloDFe() const {
  return Geral().ModeloDF() == TdfModeloDF::moNFCe ? "NFCe" : "NFe";
}

}  // namespace morvela::fiscal
