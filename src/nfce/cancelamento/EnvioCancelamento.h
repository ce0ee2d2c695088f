#pragma once
// The cancellation event (110111) of one authorised NFC-e through the fiscal component, and what
// the authority made of it. A cancellation the authority registered is always found out:
//   135 / 155   registered now: its protocol and the stored procEventoNFe;
//   573         registered before (a lost answer, a crash before it was recorded): the key is
//               consulted and the registered cancellation taken from the authority, with its
//               protocol and its procEventoNFe stored;
//   other cStat refused (501 past the deadline, 222 wrong protocol ...): nothing registered;
//   no answer   failed, with the reason (a batch without retEvento is a failed call).
// The procEventoNFe is always stored in the component's event folder, so the printout reads the
// event's own file, and beside the note's XML when the note's folder is given.
//
// Include as: #include "nfce/cancelamento/EnvioCancelamento.h"

#include <string>

#include "fiscal/services/TPdkNFe.h"

namespace morvela::nfce::cancelamento {

struct PedidoDoEvento {
  std::string chave;      // CHAVEACESSO (digits are taken)
  std::string protocolo;  // PROTOCOLO of the authorisation
  std::string cnpj;       // the emitter's CNPJ (TEMPRESA.CGC)
  std::string justificativa;
  // The folder of the note's authorised XML: the registered event is kept there too, beside the note, where the
  // XML archive for the accountant picks the month's files. Empty: only the component's event folder.
  std::string pastaDaNota;
};

struct ResultadoEvento {
  enum class Desfecho { Registrado, Recusado, Falhou };
  Desfecho desfecho = Desfecho::Falhou;
  int cStat = 0;
  std::string xMotivo;            // the authority's reason, or what failed
  std::string protocolo;          // of the registered cancellation
  std::string arquivoEvento;      // the stored procEventoNFe (registered)
  std::string eventoJuntoDaNota;  // its copy beside the note's XML (empty when there is none)
  bool porConsulta = false;       // 573: taken from the key consultation
};

ResultadoEvento EnviaCancelamento(fiscal::TPdkNFe& pdk, const PedidoDoEvento& pedido);

// "110111" + key + "01-procEventoNFe.xml" in the component's event folder of cancellations.
std::string ArquivoDoEvento(fiscal::TPdkNFe& pdk, const std::string& chave, const std::string& cnpj);

}  // namespace morvela::nfce::cancelamento
