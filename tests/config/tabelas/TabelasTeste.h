#pragma once
// What the reference-table tests share: a progress recorder and the rows of a table as text.
#include <string>
#include <vector>

#include "config/tabelas/Progresso.h"
#include "platform/db/Database.h"

namespace morvela::config::tabelas::test {

struct ProgressoGravado : Progresso {
  void Mostra() override { eventos.push_back("mostra"); }
  void Titulo(const std::string& t) override { titulos.push_back(t); }
  void Faixa(int m) override { maximo = m; }
  void Avanca(int p, int c) override {
    posicao = p;
    contador = c;
    ++avancos;
  }
  void Esconde() override { eventos.push_back("esconde"); }
  std::vector<std::string> eventos, titulos;
  int maximo = -1, posicao = 0, contador = 0, avancos = 0;
};

// The rows of `select` as lines of '|'-joined values (NULL as "<null>").
std::vector<std::string> Linhas(db::Database& banco, const std::string& select);

}  // namespace morvela::config::tabelas::test
