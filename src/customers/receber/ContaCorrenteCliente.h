#pragma once
// The current-account receipt screen without its window (TFRM_Contas_Receber, TIPO_CR 'C'): the
// opening overview, the customer search by code, name, CPF or CNPJ, a customer's debits and
// credits with the four figures, the interest entry, and the amount handed back ("Rec.Total",
// "Rec. Parcial"). Receiving needs a loaded account: the amount and the customer handed back are
// always that account's.
//
// Include as: #include "customers/receber/ContaCorrenteCliente.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "customers/receber/TitulosDb.h"
#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/types/Currency.h"

namespace morvela::customers::receber {

struct FigurasConta {
  Currency compras, juros, pago, aberto;  // open = purchases + interest - paid
};
// paid = VALOR + VL_DESCONTO of the credits; purchases = VL_TOTAL and interest = VL_JUROS of the debits.
FigurasConta SomaValorTitulos(const std::vector<LancamentoConta>& debitos,
                              const std::vector<LancamentoConta>& creditos);

// How the typed search text is read.
enum class BuscaConta { Nome, CNPJ, CPF, Codigo, Nenhuma };
BuscaConta ClassificaBuscaConta(const std::string& texto);

struct InteracaoConta {
  std::function<void(const std::string&)> Mensagem;  // a message box (the form logs it)
  std::function<void(const std::string&)> Log;       // the daily log only
  std::function<db::DateTime()> Relogio;             // default: the program clock
};

class ContaCorrenteCliente {
 public:
  ContaCorrenteCliente(db::Database& banco, InteracaoConta interacao);

  struct Estado {
    bool juros = false, parcial = false, total = false;
    bool primeiro = false, voltar = false, avancar = true, ultimo = true;
    bool listaClientes = false, listaDebitos = false;
    bool bloqueado = false;  // "Cliente Bloqueado"
  };

  // FormShow: every title of every customer. Database failures are shown and logged.
  void Abre();
  // Enter in the search edit; the form clears the edit afterwards when true (a search ran).
  bool Pesquisa(const std::string& texto);
  // A click on a customer row: its account is loaded.
  void EscolheCliente(int linha);
  // The interest box confirmed with `juros` (0: cancelled).
  void Juros(Currency juros);
  // "Cancelar": the overview again.
  void Cancelar();
  // Navigation over the customer list.
  void Primeiro();
  void Voltar();
  void Avancar();
  void Ultimo();

  // Purchase detail. The current debit moved to `linha`: its order's items are read.
  void MudaDebito(int linha);
  // A double click on debit `linha`: an interest entry has no products (said, nothing given);
  // any other gives its order's items and payments, read again.
  struct DetalheCompra {
    std::vector<ItemCompra> itens;
    std::vector<PagamentoCompra> pagamentos;
  };
  std::optional<DetalheCompra> DetalheDoDebito(int linha);
  const std::vector<ItemCompra>& ItensDoDebito() const noexcept { return itensDoDebito_; }

  // The ways out: the loaded account's open balance, a typed amount, nothing.
  bool RecebeTotal();
  bool RecebeParcial(Currency valor);
  void Sair();

  Currency Vl_Receber;
  Currency Juros_Receber;
  std::string codigocliente;  // the customer whose account is loaded

  const std::vector<ClienteRecebimento>& Clientes() const noexcept { return clientes_; }
  int ClienteAtual() const noexcept { return atual_; }
  const std::vector<LancamentoConta>& Debitos() const noexcept { return debitos_; }
  const FigurasConta& Figuras() const noexcept { return figuras_; }
  const Estado& Tela() const noexcept { return estado_; }
  // The one current customer: the account loaded by the last click, while the list still stands
  // on its row. The interest box, the interest row, "Rec. Parcial" and "Rec.Total" all read it.
  const std::optional<ClienteRecebimento>& ClienteCarregado() const noexcept { return carregado_; }
  // The customer handed back (set by the ways out that receive).
  const std::optional<ClienteRecebimento>& ClienteEntregue() const noexcept { return entregue_; }

 private:
  void buscanoreceber(std::int32_t codigo);
  void falha(const std::string& texto, const std::exception& e) const;
  void navega(int linha);
  db::DateTime agora() const;

  db::Database& banco_;
  InteracaoConta interacao_;
  std::vector<ClienteRecebimento> clientes_;
  int atual_ = -1;
  std::vector<LancamentoConta> debitos_, creditos_;
  FigurasConta figuras_;
  Estado estado_;
  std::optional<ClienteRecebimento> carregado_;  // the account on screen
  std::optional<ClienteRecebimento> entregue_;
  std::vector<ItemCompra> itensDoDebito_;
};

}  // namespace morvela::customers::receber
