#pragma once
// The tables-and-tabs screen without a window: the open tables, the chosen table's items with what
// is paid, marking items (or part quantities) to pay now, splitting an item into equal shares,
// dividing the bill by persons, deleting an item, freeing a table, the consumption report, and the
// hand-over of the chosen items to the sale ("Selecionar"). The form renders it and forwards its
// commands; questions and notices go through `Interacao`.
//
// Include as: #include "customers/tabs/ModeloComandas.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/print/report/Relatorio.h"
#include "platform/types/Currency.h"
#include "sale/items/ComandaVenda.h"

namespace morvela::customers::tabs {

// TBCONFIGURACOES switches of the screen.
struct ConfigComandas {
  bool comandas = false;        // MESAS_COMANDAS 'C' (tabs) instead of 'M' (tables)
  bool cobraServico = false;    // COBRA_SRV_REST 'S'
  Currency percServico;         // PERC_SRV_REST (Percentual_Servico when charged)
  std::int32_t codProduto = 0;  // COD_PRO_RESTAURANTE: the product of a whole-table or per-person line
};
ConfigComandas LeConfigComandas(db::Database& banco);

// A MESA row listed (STATUS 'A').
struct Mesa {
  std::int32_t ID_MESA = 0;
  std::int32_t NUM_MESA = 0;
  std::optional<db::DateTime> DATA_HORA;
  std::string STATUS;
  std::optional<std::int32_t> NUM_MESA2;
  Currency VALOR_ANTECIPADO;
};

// A line of the working list (CDS_MESA_ITENS).
struct ItemMesa {
  std::string PAGO = "N";
  std::string PRODUTO;
  Currency QTD, VL_UNIT, VL_TOTAL;
  std::string PARA_LEVAR;
  std::int32_t COD_PRODUTO = 0;
  std::int32_t ID_MESA_ITENS = 0;
  bool PAGAR = false;
  std::string JA_IMPRIMIU_COZINHA;
  std::int32_t MESA = 0;
  Currency DESCONTO;
  bool Pago() const { return PAGO == "S"; }
};

// The amounts of the screen (four decimals held, two shown).
struct ValoresComanda {
  Currency Total_Mesa, Adicional, Totalizacao, Total_Pago, SubTotal_Pago;
  Currency Total_Prod_Selecao, Servico_Selecao, Total_Selecao;
  Currency Total_Produtos_Pagar, Servico_pagar, Total_pagar;
  int Qtd_Pessoas = 0;
  Currency Valor_Pessoa;  // in cents: what each person but the last pays (sale::PartesPorPessoa)
};

// What the sale receives when a payment is handed over.
struct EntregaComanda {
  std::string Codigo_Mesa;  // NUM_MESA; empty: nothing handed over
  bool Fechar_Mesa_Parcial = false;
  bool Fechar_Mesa_Total = false;
  Currency Valor_Adicional_Comandas;
  int Qtd_Impressoes = 0;  // sales the payment is split into (0: one)
  sale::ComandaVenda comanda;
};

// The questions and notices of the screen.
struct InteracaoComandas {
  std::function<void(const std::string&)> Mensagem;
  std::function<bool(const std::string&)> Confirma;  // Yes/No
  // The quantity to pay of a line holding more than 1 (nullopt: cancelled).
  std::function<std::optional<Currency>(Currency quantidade)> EntraQtd;
  // The administrator login: nullopt failed, false a user who is not an administrator.
  std::function<std::optional<bool>()> LoginAdministrador;
  bool administrador = false;  // the operator is an administrator (TfrmPDV.Administrador 'S')
};

enum class Marcacao { Nada, Desmarcada, Marcada };

class ModeloComandas {
 public:
  ModeloComandas(db::Database& banco, ConfigComandas config, InteracaoComandas interacao);

  const ConfigComandas& Config() const noexcept { return config_; }
  // The open tables ordered by NUM_MESA; a text lists only that table (a scanned EAN-13 of the
  // table number counts as the number). The first listed becomes current.
  void Pesquisa(const std::string& texto = {});
  const std::vector<Mesa>& Mesas() const noexcept { return mesas_; }
  // Makes a listed table current: its items are read again and the selection emptied.
  void SelecionaMesa(std::size_t indice);
  const Mesa* MesaAtual() const;
  // The working list of a table given directly (the read above, tests).
  void CarregaItens(const Mesa& mesa, std::vector<ItemMesa> itens);

  const std::vector<ItemMesa>& Itens() const noexcept { return itens_; }
  const std::vector<sale::ProdutoSelecionado>& Selecao() const noexcept { return selecao_; }
  const ValoresComanda& Valores() const noexcept { return valores_; }

  // "Serviço" (the table) and the selection's service box; the first sets both.
  bool Servico() const noexcept { return servico_; }
  bool ServicoSelecao() const noexcept { return servicoSelecao_; }
  void DefineServico(bool marcado);
  void DefineServicoSelecao(bool marcado);

  // A click in the "Pagar" column of a line.
  Marcacao Marca(std::size_t linha);
  // "Remover Produto" on a selection line.
  void RemoveDaSelecao(std::size_t indice);
  // "Confirmar" of the split panel: the line in `partes` equal shares (2..20), stored.
  bool Divide(std::size_t linha, int partes);
  // "Qtd Pessoas ": the amount per person.
  void DefinePessoas(int pessoas);
  // "Excluir " (F6) and "Liberar" (F10): true when done.
  bool ExcluiItem(std::size_t linha);
  bool Libera();
  // "Cancelar" (F5): the screen reset and the list read again.
  void Cancela();
  // "Sair": true when the screen may close (a selection is given up after a Yes).
  bool Sai();

  // "Confirma" under "Divisão por Pessoas": nullopt while no persons are given.
  std::optional<EntregaComanda> PagaPorPessoa();
  // "Selecionar" (F4).
  EntregaComanda Seleciona();

  // The consumption report of the current table ("Imprimir", F12).
  print::report::Relatorio RelatorioConsumo(int codigoEmpresa, db::DateTime agora) const;

 private:
  void calculaTotal();
  void calculaSelecao();
  void calculaPessoa();
  // The persons' parts of what is to pay (sale::PartesPorPessoa).
  std::vector<sale::PartePessoa> partesDasPessoas() const;
  void recalcula();
  void adicionaSelecao(const ItemMesa& item, Currency qtd);
  bool autorizaAdministrador();
  void mensagem(const std::string& t) const;
  sale::ProdutoSelecionado linhaUnica(const std::string& descricao, Currency valor) const;
  sale::LinhaMesa linhaMesa(const std::string& fechamento, std::int32_t idItem, Currency servico) const;
  // One covered-row line ("T", PAGAR) per unpaid item of the table as loaded; with none unpaid, one
  // line ("T", PAGO "S") per paid item, the rows the close may remove.
  void acrescentaItensCobrados(std::vector<sale::LinhaMesa>& linhas) const;
  std::string descricaoProdutoRestaurante() const;

  db::Database& banco_;
  ConfigComandas config_;
  InteracaoComandas interacao_;
  std::vector<Mesa> mesas_;
  std::optional<Mesa> atual_;
  std::vector<ItemMesa> itens_;
  std::vector<sale::ProdutoSelecionado> selecao_;
  ValoresComanda valores_;
  bool servico_ = false, servicoSelecao_ = false;
};

// The table number a search text names: a 12-character text gets a leading "0"; a valid EAN-13
// is read without its check digit. nullopt for an empty text or one that is not a number.
std::optional<std::int32_t> NumeroDaPesquisa(const std::string& texto);

// The shares of a split in cents: n − 1 equal shares and the last one what is left to T.
std::vector<Currency> Partes(Currency total, int partes);

}  // namespace morvela::customers::tabs
