#pragma once
// The receivables list without its window (TFrm_Listagem_Contas_Receber, titles kept one by one,
// TIPO_CR 'T'): the rows loaded by the default view, the filter items and "Pesquisar", the four
// totals, the selection with daily interest, sorting by a column, the buttons' states and the
// hand-over of the selected titles to the sale.
//
//   ListagemContasReceber lista(banco, permissoes, interacao);
//   lista.Atualiza_Titulos_Tela();          // titles due today
//   lista.ClicaCelula(0, true);             // select the first title
//   if (lista.Receber()) ... lista.Entrega() ...
//
// The selection always equals the rows marked: a reload drops it, and only "Receber" hands it over.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "customers/identificacao/ClienteEscolhido.h"
#include "customers/receber/CondicaoTitulos.h"
#include "customers/receber/TitulosDb.h"
#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/types/Currency.h"
#include "sale/items/TitulosRecebidos.h"

namespace morvela::customers::receber {

// The filter radio group's items, in order ("Filtrar").
enum class Filtro {
  Nenhum = -1,
  AReceber,
  Atrasadas,
  Recebidas,
  VencendoNoDia,
  VencimentoNoPeriodo,
  PorCliente,
  DataLancamento,
};

// The permission-tagged buttons (560, 565, 566, 567).
struct PermissoesListagem {
  bool novo = false, gerarParcelas = false, retornoRemessa = false, receber = false;
};

struct InteracaoListagem {
  std::function<void(const std::string&)> Mensagem;  // a message box (and the log)
  // The customer search; nullopt or an empty code: none chosen.
  std::function<std::optional<ClienteEscolhido>()> EscolheCliente;
  std::function<db::DateTime()> Relogio;  // default: the program clock
  std::function<Currency()> JuroDiario;   // TBCONFIGURACOES JURO_DIARIO, read at each selection
};

// What "Receber" hands to the opener: the interest of each title in cents.
struct EntregaListagem {
  Currency Vl_Receber, Valor_Total, Valor_Juros;
  // What the sale charges for the titles: their principal and their interest, in cents.
  Currency ValorDaVenda() const { return Valor_Total + Valor_Juros; }
  std::int32_t CODCLIENTE = 0;            // the customer of the selected titles
  std::vector<sale::TituloPago> titulos;  // each selected title once
};

class ListagemContasReceber {
 public:
  ListagemContasReceber(db::Database& banco, PermissoesListagem permissoes, InteracaoListagem interacao);

  // The four totals as their edits show them.
  struct Totais {
    std::string receber = "0,00", vencido = "0,00", recebido = "0,00", total = "0,00";
  };
  // What the form enables and shows.
  struct Estado {
    bool receber = false, selecionar = false, pesquisar = false, imprimir = false;
    bool painelCliente = false, painelDatas = false;
    bool chkTodas = false;
    // The selection bar: count, principal, interest, principal + interest.
    std::string Label7 = "00", Label9 = "0,00", Label12 = "0,00", Label14 = "0,00";
  };

  // Loading.
  void Atualiza_Titulos_Tela();  // the default view (shown with the form)
  void EscolheFiltro(Filtro filtro);
  void Pesquisar();
  // "Cliente" (and "Por Cliente"): the customer search; true when one was chosen.
  bool Cliente();
  void Cancelar();
  // Enter in the date edits; true when the search ran.
  bool EnterDataInicial();
  bool EnterDataFinal();

  // Selection.
  void ClicaCelula(int linha, bool colunaSel);
  void MarcaTodos(bool marcado);

  // Leaving: "Receber" (false when refused: the list stays open), "Sair - Esc".
  bool Receber();
  void Sair();
  const std::optional<EntregaListagem>& Entrega() const noexcept { return entrega_; }

  // Sorting by a column's field ("_ASC" first, then "_DESC" ...).
  void Ordena(const std::string& campo);
  const std::string& Ordem() const noexcept { return ordem_; }

  // Rows and the current row.
  const std::vector<LinhaTitulo>& Linhas() const noexcept { return linhas_; }
  int Atual() const noexcept { return atual_; }
  void Posiciona(int linha);

  // The customer and date edits.
  std::string Codigo_Cliente;
  std::string Edt_CodCliente, Edt_Nome_cliente;
  std::optional<db::Date> datainicial, datafinal;

  Filtro FiltroEscolhido() const noexcept { return filtro_; }
  const Totais& TotaisTela() const noexcept { return totais_; }
  const Estado& Tela() const noexcept { return estado_; }
  int Contador() const noexcept { return contador_; }
  Currency Vl_Receber() const noexcept { return vlReceber_; }
  Currency Valor_Total() const noexcept { return valorTotal_; }
  Currency Valor_Juros() const noexcept { return valorJuros_; }

 private:
  // A load: the list query and the four sums (nullopt: "0,00" without a query).
  struct Plano {
    Condicao lista;
    std::optional<Condicao> total, vencido, receber, recebido;
  };
  void carrega(const Plano& plano);
  void esvaziaSelecao();
  void atualizaLabels();
  void mensagem(const std::string& texto) const;
  db::DateTime agora() const;
  ValoresFiltro valores() const;
  bool clienteEscolhido() const { return !Codigo_Cliente.empty(); }
  bool semDatas() const { return !datainicial && !datafinal; }
  void ordenaPor(const std::string& campo, bool descendente);

  db::Database& banco_;
  PermissoesListagem permissoes_;
  InteracaoListagem interacao_;
  std::vector<LinhaTitulo> linhas_;
  int atual_ = -1;
  Filtro filtro_ = Filtro::Nenhum;
  Totais totais_;
  Estado estado_;
  int contador_ = 0;
  Currency vlReceber_, valorTotal_, valorJuros_;
  std::string ordem_;
  std::optional<EntregaListagem> entrega_;
};

// A total or selection amount as the screen shows it ("#,0.00").
std::string TextoTotal(Currency valor);

}  // namespace morvela::customers::receber
