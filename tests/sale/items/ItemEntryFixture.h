/*
 * Gives item entry tests a database, a list of lines, a scripted screen and the EntradaItem that
 * joins them. A test queues the answers its dialogs will need, rings codes with Entra, then looks
 * at the list, the screen's records or the tables. Answers must be queued before the entry that
 * asks for them.
 */
#pragma once
// Item entry on a real embedded terminal database, with the sale screen's
// dialogs scripted.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AmountText.h"
#include "platform/db/Query.h"
#include "sale/items/EntradaItem.h"
#include "tests/db/support/TestDatabase.h"

namespace morvela::sale::items::test {

class ScriptUi : public ItemEntryUi {
 public:
  struct Aviso_ {
    std::string texto;
    int intervalo;
  };
  std::vector<Aviso_> avisos;
  std::vector<std::string> mensagens;
  // An entry may itself be nullopt, to cancel one dialog between two that are answered.
  std::deque<std::optional<Currency>> valores;      // answers of the price dialog
  std::deque<std::optional<Currency>> quantidades;  // answers of the quantity dialog
  std::vector<std::string> textosQuantidade;        // what the quantity dialog started at
  int valoresPedidos = 0;

  void Aviso(const std::string& texto, int intervaloMs) override { avisos.push_back({texto, intervaloMs}); }
  void Mensagem(const std::string& texto) override { mensagens.push_back(texto); }
  std::optional<Currency> EntraValor() override;
  std::optional<Currency> EntraQuantidade(const std::string& textoInicial) override;
  // Forgets what was shown; queued answers and the dialog records stay.
  void Limpa() {
    avisos.clear();
    mensagens.clear();
  }
};

// Tests fill this by designated initializers, which must follow the order of the fields, so moving
// a field breaks them. Amounts are text with a decimal comma.
struct NovoProduto {
  int codigo = 0;
  std::string codbarras;
  std::string alternativo;
  std::string descricao = "PRODUTO";
  std::string preco = "10,00";
  std::string status = "A";
  std::string saldo = "100";
  std::string unidade = "UN";
  std::string kit = "N";
};

class ItemEntryTest : public ::testing::Test {
 protected:
  static constexpr std::int32_t kPedido = 501;

  void SetUp() override;

  db::Database& Db() { return banco->Db(); }
  void Produto_(const NovoProduto& p);
  void Config(const std::string& coluna, const std::string& valor);
  void ConfigNumero(const std::string& coluna, int valor);
  int Insumos(std::int32_t pedido = kPedido);
  int ItensGravados();
  ResultadoEntrada Entra(const std::string& codigo) { return entrada->ProcessaCodigo(codigo); }
  bool AvisoVisto(const std::string& texto) const;

  // Declared ahead of the list, screen and entrada, so it is destroyed after them.
  std::unique_ptr<dbtest::TestDatabase> banco;
  ListaItens lista;
  ScriptUi ui;
  std::unique_ptr<EntradaItem> entrada;
  std::vector<std::string> logs;
};

}  // namespace morvela::sale::items::test
