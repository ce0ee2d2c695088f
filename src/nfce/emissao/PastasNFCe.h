#pragma once
// Where the NFC-e XML files of a sale are kept, under the component's NF-e
// folder (PDV.ini [Arquivos] PathNFe):
//   NFCe/<YYYYMM>/<key>-nfe.xml               authorised note with its protocol (nfeProc)
//   NFCe/<YYYYMM>/Contingencia/<key>-nfe.xml  signed note issued offline
//   NFCe/<YYYYMM>/Descartadas/<key>-nfe.xml   offline note set aside: its online predecessor was authorised
//   NFCe/<YYYYMM>/Denegadas/<key>-nfe.xml     note whose use was denied, with the denial's protocol (nfeProc)
//   Não Enviadas/<key>-nfe.xml                signed note whose send was refused
// YYYYMM is the month of the note's emission date-time (dhEmi, in the zone the
// note carries), so every later reader (reprint, retransmission, archive)
// finds a note in the month it bears, whenever it was written. Existing
// folders are matched whatever the case of their names ("contingencia").
//
// Include as: #include "nfce/emissao/PastasNFCe.h"

#include <filesystem>
#include <string>

#include "fiscal/document/ModelTypes.h"

namespace morvela::nfce {

enum class PastaNFCe { Autorizada, Contingencia, Descartada, Denegada, NaoEnviada };

// "202603" for a note issued in March 2026.
std::string MesDaEmissao(fiscal::TDateTime dhEmi);
// The file of the note with key `chave` (44 characters) in its folder.
std::filesystem::path ArquivoNFCe(const std::filesystem::path& pathNFe, PastaNFCe pasta, fiscal::TDateTime dhEmi,
                                  const std::string& chave);
// Writes the text there atomically (folders created); the path written.
std::filesystem::path GravaArquivoNFCe(const std::filesystem::path& pathNFe, PastaNFCe pasta, fiscal::TDateTime dhEmi,
                                       const std::string& chave, const std::string& xml);

}  // namespace morvela::nfce
