#pragma once
// The customer lookup grid without its window (TfrmLocalizarclientes): every customer in memory,
// sorted by the chosen order; typing moves to the first customer whose sort column starts with the
// text (letter case ignored); selecting hands the current customer to the caller.
//
//   LocalizacaoClientes l(banco, nomeNaVenda);   // the sale screen's customer name, or empty
//   std::string texto = l.Abre();                // the edit's text after the change rule
//   texto = l.MudaTexto("MAR");
//   l.Seleciona();                               // l.Selecionado() for the caller

#include <optional>
#include <string>
#include <vector>

#include "customers/identificacao/ClienteEscolhido.h"
#include "platform/db/Database.h"

namespace morvela::customers {

// "POR NOME", "POR CÓDIGO", "POR CNPJ", "POR FANTASIA", "POR CONTRATO", "POR ORGÃO".
enum class OrdemLocalizacao { Nome, Codigo, CNPJ, Fantasia, Contrato, Orgao };

struct ClienteLocalizado {
  ClienteEscolhido Cliente;
  std::string Apelido;
  std::optional<int> CodContrato, CodOrgao;
  int CodVendedor = 0;
};

// What "S&elecionar" hands over.
struct SelecaoLocalizada {
  std::string NomeCliente;  // empty: nothing was selected
  std::string TelCliente;
  int CodigoCliente = 0;
  int Limite = 0;  // LIMITE without its fraction
  int CodigoVendedor = 0;
  int CodigoPag = 0;         // never filled here
  ClienteEscolhido Cliente;  // the selected row: documents, name, address
};

class LocalizacaoClientes {
 public:
  LocalizacaoClientes(db::Database& banco, std::string nomeNaVenda);

  // Showing: loads every customer, sorts by name and applies the change rule to an empty edit;
  // returns the edit's text.
  std::string Abre();
  // Every change of the edit: the sale's customer name replaces the text when there is one; then
  // the first customer whose sort column starts with the text becomes current. Returns the text.
  std::string MudaTexto(const std::string& texto);
  void Ordena(OrdemLocalizacao ordem);
  OrdemLocalizacao Ordem() const noexcept { return ordem_; }

  const std::vector<ClienteLocalizado>& Linhas() const noexcept { return linhas_; }
  int Atual() const noexcept { return atual_; }
  void Posiciona(int linha);

  // "S&elecionar" or a double click: the current row into Selecionado() (nothing without rows).
  void Seleciona();
  const SelecaoLocalizada& Selecionado() const noexcept { return selecionado_; }

 private:
  std::string colunaDeOrdem(const ClienteLocalizado& c) const;

  db::Database& banco_;
  std::string nomeNaVenda_;
  OrdemLocalizacao ordem_ = OrdemLocalizacao::Nome;
  std::vector<ClienteLocalizado> linhas_;
  int atual_ = -1;
  SelecaoLocalizada selecionado_;
};

}  // namespace morvela::customers
