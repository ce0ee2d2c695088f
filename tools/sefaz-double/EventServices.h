#pragma once
// The event reception of the double (NFeRecepcaoEvento4: envEvento -> retEnvEvento), with the state a real
// authority keeps for the notes it authorised:
//   batch   215 when the batch is not an envEvento of 1 to 20 events whose each evento passes the schema of its own
//           type (cancellation and substitution by their published schemas; correction letter checked field by
//           field); otherwise 128 with one retEvento per evento, in order.
//   event   297 bad signature, 252 environment, 494 unknown key, 491 a type the double does not register;
//           cancellation 110111: 573 already cancelled, 222 nProt differs from the authorisation, 135 within the
//           deadline, 155 past it but within the extended one, 501 past that (NFC-e: 30 minutes / 24 hours; NF-e:
//           24 hours / 168 hours); substitution 110112 likewise, plus 494 when the substitute note is unknown;
//           correction letter 110110: 218 the note is cancelled, 573 the same sequence again, 135.
// Registered cancellations reach the protocol consultation (101 with the procEventoNFe).
// Switches: 128 without any retEvento, answers in reverse order, the authority's clock ahead of real time.

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "sefaz-double/SefazDouble.h"

namespace morvela::sefaz {

class ServicosNFe;

struct ChavesEvento {
  bool semRetEvento = false;
  bool ordemInversa = false;
  std::chrono::seconds relogioAdiantado{0};
};

class ServicosEvento {
 public:
  explicit ServicosEvento(ServicosNFe& nfe) : nfe_(nfe) {}

  std::string Recepcao(const PedidoServico& pedido);
  void DefinirChaves(const ChavesEvento& chaves) { chaves_ = chaves; }
  void Limpar() { registrados_.clear(); }
  // Events registered for the key, as "tpEvento|nSeqEvento".
  std::vector<std::string> Registrados(const std::string& chave) const;

  static constexpr std::chrono::minutes kPrazoNFCe{30};
  static constexpr std::chrono::hours kPrazoForaNFCe{24};
  static constexpr std::chrono::hours kPrazoNFe{24};
  static constexpr std::chrono::hours kPrazoForaNFe{168};

 private:
  friend class ServicosNFe;  // keeps the registered events in its state file
  struct Registro {
    std::string tpEvento, nSeq, nProt;
  };
  ServicosNFe& nfe_;
  ChavesEvento chaves_;
  std::map<std::string, std::vector<Registro>> registrados_;  // by access key
};

}  // namespace morvela::sefaz
