#pragma once
// A terminal database with the rows the printouts read, each written by the program's own writers: the
// customers through the customer register, their sales (with cashback, on account, one cancelled), an interest
// row and a receipt through a sale, a delivery as the delivery form records it, and two sales made by the
// checkout's own completion ([F4] on account, its note left on the order by the emitter's writer, and [F10]). Only
// master data is inserted (company, products, payment kinds, a courier). Tables of later subsystems are created here
// when the schema does not have them yet.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/ConfigFeedback.h"
#include "platform/print/report/Relatorio.h"
#include "platform/print/report/SaidaRelatorios.h"
#include "sale/printouts/ImpressosVenda.h"
#include "tests/db/support/TestDatabase.h"

namespace morvela::sale::printouts::test {

inline constexpr int kPedido = 1234;         // 2 items, customer 7, 70,00 on account, a delivery
inline constexpr int kPedidoSimples = 1235;  // 1 item, no customer, nothing on account
inline constexpr int kCliente = 7;           // limit 500,00
inline constexpr int kClienteSemLimite = 8;

// Keeps the reports instead of printing them.
class SaidaGravada : public print::report::SaidaRelatorios {
 public:
  struct Pedido {
    print::report::Relatorio relatorio;
    std::string impressora;
    bool visualizado;
  };
  void Imprimir(const print::report::Relatorio& r, const std::string& impressora, int) override {
    if (falhar) throw std::runtime_error("impressora desligada");
    pedidos.push_back({r, impressora, false});
  }
  void Visualizar(const print::report::Relatorio& r, const std::string& impressora) override {
    pedidos.push_back({r, impressora, true});
  }
  std::vector<Pedido> pedidos;
  bool falhar = false;
};

class PrintoutsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  db::Database& Db() { return banco->Db(); }
  ImpressosVenda& Impressos() { return *impressos; }
  void Exec(const std::string& sql);
  // The title customer 7's receipt through a sale left (its current-account payment row).
  int TituloRecebido();
  // The PDF of a report as text (pdftotext -layout).
  static std::string TextoDoPdf(const print::report::Relatorio& r);

  std::unique_ptr<dbtest::TestDatabase> banco;
  config::ConfigFeedbackRecorder avisos;
  SaidaGravada saida;
  std::unique_ptr<ImpressosVenda> impressos;
  std::vector<std::chrono::milliseconds> esperas;
  std::filesystem::path pasta;
};

// 10 March 2026 at the given time.
db::DateTime Em(int dia, int hora, int minuto = 0, int segundo = 0);

}  // namespace morvela::sale::printouts::test
