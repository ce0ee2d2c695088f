#pragma once
// One day of a terminal's cash register, every sale made by the checkout's own completion and every entry by
// the fiscal menu's: cash, card (TEF with two networks), voucher, on-account, a cancelled sale, a contingency
// sale, change (one beside a card), a card payment with a cash withdrawal, a sale paid with a payment kind the
// shop registered itself, an order, a sale whose note is not issued yet, receivables received, the five cash
// entries, a closed row today and an open row of yesterday, and rows of another terminal (a sale and an open
// opening balance of the same operator) and another operator, and a SmartTEF card approved and refunded by the
// service (its double) before its sale was paid in cash. The notes are not built nor sent here: what their
// emission leaves on each order (status, number, key) is written by the emitter's own writer (Emitida).
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/DateTypes.h"
#include "platform/db/Query.h"
#include "platform/print/report/SaidaRelatorios.h"
#include "tests/db/support/TestDatabase.h"
#include "tests/support/AplicacaoQt.h"

namespace morvela::cash::teste {

inline constexpr int kTerminal = 1;
inline constexpr int kOperador = 7;
inline const db::Date kDia = std::chrono::year{2026} / 3 / 10;
inline const db::Date kOntem = std::chrono::year{2026} / 3 / 9;

inline void Executa(db::Database& d, const std::string& sql) {
  db::Query q(d);
  q.SQL.Add(sql);
  q.ExecSQL();
}

inline void GaranteAplicacao() { morvela::testsupport::GaranteAplicacaoQt(); }

// ESPECIE and TEMPRESA rows every cash test uses.
void CadastrosBasicos(db::Database& d);
// The fixture day (2026-03-10) of operator 7 at terminal 1.
void DiaDeCaixa(db::Database& d);
// What the note's emission leaves on a completed order ("ENVIADA", "OFFLINE"), stored at `quando` by the
// emitter's own writer.
void Emitida(db::Database& d, int pedido, const char* status, db::DateTime quando);

// Keeps the reports instead of printing them.
class SaidaGuardada : public print::report::SaidaRelatorios {
 public:
  struct Pedido {
    print::report::Relatorio relatorio;
    std::string impressora;
    bool visualizado;
    int copias = 1;
  };
  void Imprimir(const print::report::Relatorio& r, const std::string& impressora, int copias) override {
    if (aoImprimir) aoImprimir();
    pedidos.push_back({r, impressora, false, copias});
  }
  void Visualizar(const print::report::Relatorio& r, const std::string& impressora) override {
    pedidos.push_back({r, impressora, true, 1});
  }
  std::vector<Pedido> pedidos;
  std::function<void()> aoImprimir;
};

// The PDF of a report as text (pdftotext -layout), runs of blanks as one blank.
std::string TextoDoPdf(const print::report::Relatorio& r);

}  // namespace morvela::cash::teste
