/*
 * Builds the path of a note's XML file from folder kind, emission month and key, and writes the
 * file there. ArquivoNFCe is the single place that decides the layout, and GravaArquivoNFCe goes
 * through it, so searches and writes agree on where a note lies.
 */
#include "nfce/emissao/PastasNFCe.h"

#include <cstdio>

#include "fiscal/document/XmlElementRules.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/WindowsPath.h"

namespace morvela::nfce {

std::string MesDaEmissao(fiscal::TDateTime dhEmi) {
  const fiscal::xmlregras::XmlDateParts p = fiscal::xmlregras::DecodificarDataHora(dhEmi);
  char texto[16];
  // Zero padding keeps the name at six characters, so the folders sort by date.
  std::snprintf(texto, sizeof texto, "%04d%02d", p.ano, p.mes);
  return texto;
}

std::filesystem::path ArquivoNFCe(const std::filesystem::path& pathNFe, PastaNFCe pasta, fiscal::TDateTime dhEmi,
                                  const std::string& chave) {
  std::filesystem::path relativo;
  // There is no default: a new kind without a case would leave `relativo` empty and put its files
  // directly in pathNFe.
  switch (pasta) {
    case PastaNFCe::Autorizada: relativo = std::filesystem::path("NFCe") / MesDaEmissao(dhEmi); break;
    case PastaNFCe::Contingencia:
      relativo = std::filesystem::path("NFCe") / MesDaEmissao(dhEmi) / "Contingencia";
      break;
    case PastaNFCe::Descartada: relativo = std::filesystem::path("NFCe") / MesDaEmissao(dhEmi) / "Descartadas"; break;
    case PastaNFCe::Denegada: relativo = std::filesystem::path("NFCe") / MesDaEmissao(dhEmi) / "Denegadas"; break;
    case PastaNFCe::NaoEnviada: relativo = "Não Enviadas"; break;
  }
  // Only the folder part is matched whatever its case; the file name is appended afterwards,
  // exactly as the key gives it.
  return files::ResolveCaseInsensitive(pathNFe / relativo, pathNFe) / (chave + "-nfe.xml");
}

std::filesystem::path GravaArquivoNFCe(const std::filesystem::path& pathNFe, PastaNFCe pasta, fiscal::TDateTime dhEmi,
                                       const std::string& chave, const std::string& xml) {
  const std::filesystem::path arquivo = ArquivoNFCe(pathNFe, pasta, dhEmi, chave);
  // The folder must exist before the write. The target is rebuilt on the path EnsureFolder
  // returns, and callers should use the returned path too.
  const std::filesystem::path pastaReal = files::EnsureFolder(arquivo.parent_path(), pathNFe);
  const std::filesystem::path destino = pastaReal / arquivo.filename();
  // The note holds the buyer's CPF and name: the owner alone reads it.
  files::WritePrivateFileAtomically(destino, xml);
  return destino;
}

}  // namespace morvela::nfce
