#pragma once
// The card transactions already confirmed with the provider whose sale is not yet booked: one
// small file each in a folder beside the TEF exchange, written when the confirmation goes out and
// removed when the sale is stored or the card undone. A program that stopped in between (a crash,
// a power cut) finds them when the TEF library starts again and settles each as the pending-
// transaction setting says: left confirmed, or cancelled with the provider. A card whose sale was
// stored after all (the stop came between the commit and the removal) is only forgotten.
//
// Include as: #include "payment/tef/CartoesEmAberto.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/types/Currency.h"

namespace morvela::payment {

struct CartaoEmAberto {
  int Pedido = 0;
  std::string Rede, NSU, DataHora;  // DataHora as the provider gave it
  Currency Valor;
};

class CartoesEmAberto {
 public:
  explicit CartoesEmAberto(std::filesystem::path pasta) : pasta_(std::move(pasta)) {}
  void Registra(const CartaoEmAberto& c);
  void Retira(const std::string& rede, const std::string& nsu);
  void RetiraDoPedido(int pedido);  // the sale is stored
  // Takes out what a stop left of a record being written: its card was never confirmed (a card is
  // confirmed only once its record is written).
  void RetiraRestos();
  std::vector<CartaoEmAberto> Lista() const;
  const std::filesystem::path& Pasta() const noexcept { return pasta_; }

 private:
  std::filesystem::path Arquivo(const std::string& rede, const std::string& nsu) const;
  std::filesystem::path pasta_;
};

// What becomes of a confirmed card whose sale was not stored.
enum class DestinoCartaoEmAberto { Confirmar, Cancelar };

// Settles the cards the folder holds: a card whose sale is stored (`vendaGravada`) is forgotten;
// any other is left confirmed or cancelled (`cancela`, the provider's cancellation) by `destino`.
// A card whose cancellation fails stays in the folder for the next start. Returns how many were
// cancelled.
int ResolveCartoesEmAberto(CartoesEmAberto& abertos, const std::function<bool(const CartaoEmAberto&)>& vendaGravada,
                           const std::function<DestinoCartaoEmAberto(const CartaoEmAberto&)>& destino,
                           const std::function<bool(const CartaoEmAberto&)>& cancela,
                           const std::function<void(const std::string&)>& log);

}  // namespace morvela::payment
