/*
 * Builds a new terminal database for each test and fills it with customers, titles and the
 * interest setting before the test body runs. The title dates are constants chosen around the
 * fixed clock, so code under test must be given Agora() as its time or the overdue and due-today
 * titles lose their meaning. Tests derive from the fixture, reach the database through db() and
 * may change the rows with Executa, which commits at once.
 */
#pragma once

#include "tests/support/LinhasConsulta.h"
// A terminal database with two customers and the receivables the receipt tests read, on a fixed
// clock (10/03/2026 12:00). Titles of ANA (7): 101 overdue 100,00; 102 due today 50,00; 103 due
// 20/03 80,00; 104 received 30,00. Of BETO (8): 105 due today 200,00 but cancelled; 106 overdue
// 40,00 launched after today; 107 received 60,00 due 25/03.

#include <gtest/gtest.h>

#include <string>

#include "platform/db/Query.h"
#include "tests/db/support/TestDatabase.h"

namespace morvela::customers::receber::teste {

inline Currency C(const char* t) { return Currency::ParseBR(t); }

inline db::Date Dia(int dia, int mes = 3) {
  return db::Date{std::chrono::year{2026}, std::chrono::month{static_cast<unsigned>(mes)},
                  std::chrono::day{static_cast<unsigned>(dia)}};
}
// Noon makes lateness fractional: a title due on the 9th is 1,5 days late.
inline db::DateTime Agora() { return db::MakeDateTime(Dia(10), std::chrono::hours(12)); }

inline void Executa(db::Database& banco, const std::string& sql) {
  banco.ExecuteImmediate(sql);
  banco.CommitRetaining();
}

inline std::string Linhas(db::Database& banco, const std::string& sql) {
  return testsupport::LinhasDaConsulta(banco, sql);
}

class ReceberFixture : public ::testing::Test {
 protected:
  ReceberFixture() : t_(dbtest::TestDatabase::Terminal()) {
    Executa(db(),
            "INSERT INTO CLIENTES (CODIGO, NOME, TIPOPESSOA, CPF, BLOQUEADO, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, "
            "CEP, TELEFONE) VALUES (7, 'ANA SOUZA', 'F', '52998224725', 'N', 'RUA A', '10', 'CENTRO', 'PORTO ALEGRE', "
            "'RS', '90010000', '5133330000')");
    Executa(db(),
            "INSERT INTO CLIENTES (CODIGO, NOME, TIPOPESSOA, CGC, BLOQUEADO) VALUES (8, 'BETO COMERCIO LTDA', 'J', "
            "'11222333000181', 'S')");
    // Dates and amounts go into the SQL as written, so they use year-month-day and a decimal
    // point, not the Brazilian format that C() reads.
    Titulo(101, 7, "V", "2026-03-09", "2026-02-01", "100.00", "0", "N");
    Titulo(102, 7, "V", "2026-03-10", "2026-02-10", "50.00", "0", "N");
    Titulo(103, 7, "V", "2026-03-20", "2026-03-01", "80.00", "0", "N");
    Titulo(104, 7, "P", "2026-03-05", "2026-02-01", "30.00", "2", "N", "30.00");
    Titulo(105, 8, "V", "2026-03-10", "2026-03-01", "200.00", "0", "S");
    Titulo(106, 8, "V", "2026-03-01", "2026-03-15", "40.00", "0", "N");
    Titulo(107, 8, "P", "2026-03-25", "2026-03-02", "60.00", "2", "N", "60.00");
    // The rate is a percentage per day: 100,00 late by 1,5 days owes 100,00 × 0,495 / 100 = 0,495.
    Executa(db(), "UPDATE TBCONFIGURACOES SET JURO_DIARIO = 0.33, TIPO_CR = 'T'");
  }

  // Passing valor makes a settled title: 104 gets VALOR 30.00 and SALDO 0, while 101, without it,
  // gets a null VALOR and SALDO 100.00. The status is not derived from valor, so the caller must
  // keep the two consistent.
  void Titulo(int cod, int cliente, const char* tipo, const char* venc, const char* lanc, const char* total,
              const char* status, const char* cancela, const char* valor = nullptr) {
    Executa(db(), std::string("INSERT INTO TITULOS (COD_CONTROLE, CODCLIENTE, TP_LANCAMENTO, VENCIMENTO, "
                              "DT_LANCAMENTO, VL_TOTAL, STATUS_PAG, FLG_CANCELA, VALOR, VL_DESCONTO, VL_JUROS, SALDO, "
                              "PARCELA) VALUES (") +
                      std::to_string(cod) + ", " + std::to_string(cliente) + ", '" + tipo + "', '" + venc + "', '" +
                      lanc + "', " + total + ", '" + status + "', '" + cancela + "', " + (valor ? valor : "null") +
                      ", 0, 0, " + (valor ? "0" : total) + ", 1)");
  }

  db::Database& db() { return t_->Db(); }
  std::unique_ptr<dbtest::TestDatabase> t_;
};

}  // namespace morvela::customers::receber::teste
