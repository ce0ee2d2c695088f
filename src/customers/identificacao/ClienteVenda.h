#pragma once
// The customer of a sale as one value: what the sale holds and its screen shows, what the payment
// screen takes and hands back, and the NFC-e's recipient. A recorded delivery's receiver and
// address stand in it in place of the register customer's (the document and the code stay the
// customer's). Plain data, so the sale, the payment screen and the note all share it.
//
// Include as: #include "customers/identificacao/ClienteVenda.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace morvela::customers {

// The register code an order carries when nobody was identified for its sale: the consumer's. The order is opened
// with it (unless the shop names a default customer) and a sale completed without a customer stores it, so such a
// sale never changes the order's customer.
inline constexpr std::int32_t kCodigoConsumidor = 1;

struct ClienteVenda {
  std::string documento;  // the CPF or CNPJ the sale carries (EdtCPF; "" when none; with or without separators)
  std::string codigo;     // CLIENTES.CODIGO (LbCod; "" without a register customer)
  std::string nome;       // the recipient's name (the delivery's receiver on a delivery sale)
  std::string endereco, numero, complemento, bairro, cidade, uf, cep;
  std::string fone, celular;
  std::string bloqueio;  // BLOQUEADO of the register customer ('S': no sale on account)
  // The name the sale screen shows (LbNome): the identified customer's, which a delivery's receiver
  // does not replace.
  std::string nomeNaTela;

  // The register code as a number; 0 when there is none or it is not a whole number.
  std::int32_t CodigoNumerico() const noexcept {
    constexpr const char* kEspacos = " \t\r\n\v\f";
    const std::size_t inicio = codigo.find_first_not_of(kEspacos);
    if (inicio == std::string::npos) return 0;
    const std::size_t fim = codigo.find_last_not_of(kEspacos) + 1;
    std::int32_t n = 0;
    const auto [ate, ec] = std::from_chars(codigo.data() + inicio, codigo.data() + fim, n);
    return ec == std::errc{} && ate == codigo.data() + fim ? n : 0;
  }

  bool operator==(const ClienteVenda&) const = default;
};

}  // namespace morvela::customers
