#pragma once
// Item entry: one confirmed code of the code field becomes one line of the
// open sale. The sale form calls ProcessaCodigo(text) on Enter (and the touch
// panel and the product search with the product's code); the members below
// are the sale form's fields of the same names, kept here so that the logic
// runs and is tested without a window.
//
//   EntradaItem entrada(db, ui, lista);
//   entrada.IniciaVenda(numero);          // [F1]
//   entrada.ProcessaCodigo("7891234567895");
//   ... lista.Totvenda(), entrada.tela ...

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "sale/items/DescontoItem.h"
#include "sale/items/EtiquetaBalanca.h"
#include "sale/items/ItemEntryUi.h"
#include "sale/items/LeituraBalanca.h"
#include "sale/items/ListaItens.h"
#include "sale/items/PlanoBusca.h"
#include "sale/items/Produto.h"
#include "sale/items/ProdutosDb.h"

namespace morvela::sale::items {

// The settings panel controls and Config.ini fields item entry reads.
struct ControlesEntrada {
  int RG_Prior_Pesquisa = 1;             // 0 internal, 1 barcode, 2 alternative; -1 none
  bool Chk_Habilita_Desc_Grade = false;  // HAB_DESC_DEPOIS
  bool Chk_lanca_insumos_cupom = false;  // INSUMOS_CUPOM
  bool Chk_Exibe_msg = false;            // MSG_BAL
  std::string Usa_Bal_Checkout;          // "1": checkout scale attached
  db::DateTime Data = db::MakeDateTime(std::chrono::year{2025} / 10 / 1, {});  // DATA_REFORMA
};

// Raised by ProcessaCodigo while no sale is open; the sale form's handler drops it.
class CaixaFechado : public std::runtime_error {
 public:
  CaixaFechado() : std::runtime_error("Caixa está fechado! Clique em F1 para abrir o caixa.") {}
};

enum class ResultadoEntrada { Nada, Adicionado, NaoLocalizado, Recusado };

class EntradaItem {
 public:
  EntradaItem(db::Database& db, ItemEntryUi& ui, ListaItens& lista);

  ControlesEntrada controles;
  std::function<void(std::string_view)> Log;  // default: the daily log
  std::function<db::DateTime()> Agora;        // default: the local clock
  BalancaCheckout* Balanca = nullptr;         // the checkout scale, when attached
  PainelTesteBalanca* PainelTeste = nullptr;  // the settings' scale test, when open

  // --- the sale form's fields -------------------------------------------------------
  std::int32_t NUMERO = 0;  // the open order
  bool VendaAberta = false;
  std::string LbProduto;
  double Saldo_Estoque = 0;
  Currency Saldo_Estoque_Calculado;
  std::string Quant_Prod = "1";
  Currency Valor_Unitario;
  Currency Calctotunit;
  Currency Desconto_Aplicado;
  std::string Tipo_Desconto;
  Currency Desconto_Item;
  bool Controle_Desconto_Item = false;
  bool produto_ja_pesado = false;
  bool preco_informado = false;
  int CodigoPeso = 0;
  int RegistrandoVenda = 0;
  int PesagemCancelada = 0;
  Currency Valqtd;
  Currency Qtd_prod_principal;
  std::int32_t CodProB = 0;
  Currency VlPeso;
  Currency VlPreco;
  std::string ValorPeso;
  std::optional<Produto> IBQ_Produtos;
  SwitchesItem IBCONFIGURACOES;
  TelaItem tela;

  // --- the sale -------------------------------------------------------------------------
  // A new sale (the [F1] row): the list, Item and Totvenda start over.
  void IniciaVenda(std::int32_t numero);
  // The sale `numero` goes on with the lines already in the list (a sale restored after a crash).
  void RetomaVenda(std::int32_t numero);
  // The open sale is cancelled or abandoned: its ingredient rows are removed
  // (nothing was sold) and the list is emptied.
  void AbandonaVenda();
  // The sale was finished: the list is emptied; its ingredient rows stay for the stock.
  void EncerraVenda();

  // The code typed or scanned: EdtCodigo := text, then the entry. Throws CaixaFechado while no sale is open.
  ResultadoEntrada ProcessaCodigo(std::string_view codigo);
  // The product chosen by its key (PRODUTOS.CODIGO) in the product search or on the touch panel:
  // the same entry, but the row is found by its key alone, never through the lookup priority
  // (a barcode equal to another product's code, or a code of more than 7 digits, would name
  // another product or none). Throws CaixaFechado while no sale is open.
  ResultadoEntrada ProcessaProduto(std::int32_t codigo);
  ResultadoEntrada entrada_de_produtos();
  ResultadoEntrada entradaDoCodigo();

  // The lookups (the verdict in LbProduto, the row in IBQ_Produtos).
  void BuscaPorPrioridade();
  void Busca_Prioridade_Barras();
  void Busca_Prioridade_Interno();
  void Busca_Prioridade_Alternativo();
  void Controla_Estoque();
  void Busca_Produto_Balanca();
  std::string Busca_Produto(std::int32_t codigo);

  // A line handed over by another screen (a table's item): the product by its key, the given
  // description, quantity and unit price, its tax columns from the product. False when the product
  // is missing or the line could not be written (the failure is shown and logged).
  bool AcrescentaLinhaEntregue(std::int32_t codigo, const std::string& descricao, Currency quantidade,
                               Currency valorUnitario);
  // Lines handed over together (the items of a table or tab): every one rung, or none. When one
  // cannot be rung (the failure is shown and logged) the lines already rung leave the sale again;
  // false then. `tambem` (when given) writes what goes with the lines in their commit (the table
  // they came from); when it raises, none of the lines is rung either.
  struct LinhaEntregue {
    std::int32_t codigo = 0;
    std::string descricao;
    Currency quantidade, valorUnitario;
  };
  bool AcrescentaLinhasEntregues(const std::vector<LinhaEntregue>& linhas, const std::function<void()>& tambem = {});

  // A line another screen built whole (a customer's receipt, "PAGAMENTO DE BOLETO"): appended as it stands and
  // shown as an entered product is, its description in the banner, its price and value beside it. Throws when
  // the list cannot take it; the screen then shows what it showed.
  const LinhaItem& AcrescentaLinhaPronta(LinhaItem linha);

  // A quote's line: appended (idExistente 0) or added to the sale line of that Id, whose quantity,
  // discount and surcharge grow by the given amounts and whose totals and taxes are worked out
  // again from the product. False when the product is missing, the line is gone or could not be
  // written (the failure is shown and logged with `erro`).
  struct LinhaOrcada {
    std::int64_t idExistente = 0;
    std::int32_t codigo = 0;
    std::string descricao;  // empty: the product's
    Currency quantidade, preco, desconto, acrescimo;
    std::optional<Currency> precoCusto;  // empty: the product's
  };
  bool AcrescentaLinhaOrcada(const LinhaOrcada& l, const std::string& erro);

  // Appends the line of the product in IBQ_Produtos; false when it could not be built.
  bool PreencheCupom(const std::string& cfop, Currency icms);

  // The scale's reading event.
  void PdkBAL1LePeso(const std::string& resposta, double peso);
  // [F8]: the quantity of the next item.
  void SbAlteraQuantClick();
  // Ctrl+D after the dialog: `tipo` Nenhum when no kind was chosen (Tipo_Desconto stays). With
  // Chk_Habilita_Desc_Grade the discount goes at once to the line `seqSelecionada`; otherwise it
  // waits for the next item entered. False when the line refused it (the message is shown).
  bool RecebeDesconto(TipoDesconto tipo, Currency valor, std::int32_t seqSelecionada);
  // The discount on a line of the list (journal first); false when refused or there is no line.
  bool DescontoNaLinha(std::int32_t seq, TipoDesconto tipo, Currency valor);

  // Removes the line with that SEQ together with the kit components and the
  // ingredient rows that belong to it; false when there is no such line or
  // the ingredient rows could not be removed (the line then stays).
  bool CancelaItem(std::int32_t seq);

  ListaItens& Lista() { return lista_; }
  ProdutosDb& Produtos() { return produtos_; }

 private:
  void Busca(PrioridadePesquisa prioridade);
  void BuscaPorChave(std::int32_t codigo);
  void LinhaEncontrada(const Produto& p);
  void Recusa(const std::string& texto);
  void Erro(const std::string& mensagem, const std::string& log, const std::exception& e);
  Currency PrecoUnitarioEtiqueta(const Produto& p);
  void Balanca_peso(const Etiqueta& e);
  void Balanca_preco(const Etiqueta& e);
  void VerificaEtiqueta();
  bool Pesagem();
  void Kit(std::int64_t idLinhaKit);
  void Atualiza();
  // The lines of a table that could not be rung whole leave the list again (their journal rows were
  // never committed).
  void RetiraLinhasEntregues(const std::vector<std::int64_t>& ids);
  bool ReformaEmVigor();

  db::Database& db_;
  ItemEntryUi& ui_;
  ListaItens& lista_;
  ProdutosDb produtos_;
  std::string etiqueta_;               // the scale label being decoded
  std::optional<std::int32_t> chave_;  // the product key of ProcessaProduto
  // The discount given in advance, taken by the next line built.
  TipoDesconto descontoPendenteTipo_ = TipoDesconto::Nenhum;
  Currency descontoPendente_;
};

}  // namespace morvela::sale::items
