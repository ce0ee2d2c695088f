#pragma once
// The stages an NFC-e attempt goes through, and the moves allowed between
// them (the journal refuses any other move):
//
//   Numerada --------> Assinada ---------> Autorizada
//      |                  |  |  |--------> AutorizadaSemProc -> Autorizada
//      |                  |  |------------> Rejeitada | Duplicada | Falhou | Denegada
//      |                  |---------------> Substituida -> Autorizada | NaoRecebida | Denegada
//      |---------------> ContingenciaAssinada -> Contingencia -> Descartada
//      |                                             |-------> Autorizada | AutorizadaSemProc
//      |---------------> Rejeitada | Falhou
//
// Numerada: the number is this attempt's (marked used); nothing was sent.
// Assinada: the signed note is kept; it may have reached the authority.
// Substituida: its answer never came and an offline note with the same number
// stands in for it until a consultation tells which one the sale keeps.
// Contingencia: the offline note is issued; the transmission of offline notes
// moves it on once the authority authorises it.
//
// Include as: #include "nfce/emissao/EtapasEmissao.h"

#include <optional>
#include <string>

namespace morvela::nfce {

enum class EtapaEmissao {
  Numerada,
  Assinada,
  Autorizada,
  AutorizadaSemProc,  // authorised (204 for this key) but the protocol element still to be fetched
  Rejeitada,          // refused: the order is 'NÃO ENVIADA' and the number free again
  Duplicada,          // the number belongs to another note: kept used, the sale went on with another
  Falhou,             // the note could not be built or signed: the order says so
  Substituida,
  NaoRecebida,  // the authority never got it: the offline note is the sale's
  ContingenciaAssinada,
  Contingencia,
  Descartada,  // an offline note whose online predecessor turned out authorised
  Denegada,    // its use was denied: number spent for good, the denial's protocol and nfeProc kept
};

const char* NomeEtapa(EtapaEmissao e);
std::optional<EtapaEmissao> EtapaPorNome(const std::string& nome);
bool MovimentoPermitido(EtapaEmissao de, EtapaEmissao para);
// Nothing more happens to an attempt in this stage.
bool EtapaFinal(EtapaEmissao e);

}  // namespace morvela::nfce
