/*
 * Turns a typed code, a chosen product or a scale label into a line of the open sale, and also
 * adds delivered and quoted lines, kits, discounts and cancellations. An entry looks the product
 * up, settles its price and quantity, checks the limits, and then PreencheCupom builds the line
 * and hands it to the list. The steps talk through members: LbProduto carries the outcome of the
 * lookup, IBQ_Produtos the product found, Quant_Prod the quantity for the next item, and tela what
 * the form shows. Failures go through Erro, which passes a lost connection on to the caller and
 * reports the others.
 */
#include "sale/items/EntradaItem.h"

#include <ctime>

#include "platform/db/ConexaoPerdida.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/UnitOfWork.h"
#include "platform/types/Clock.h"
#include "platform/types/Numeros.h"
#include "sale/items/CodigoTexto.h"
#include "sale/items/LinhaItem.h"
#include "shell/util/funx/Funx.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::sale::items {

namespace {

std::string Formata(Currency v) { return v.FormatBR(2); }

}  // namespace

EntradaItem::EntradaItem(db::Database& db, ItemEntryUi& ui, ListaItens& lista)
    : db_(db), ui_(ui), lista_(lista), produtos_(db) {
  // Defaults for the log and the clock; Agora decides both the promotional price of a label and
  // whether the tax reform is in force.
  Log = [](std::string_view m) { shell::GeraLog(m); };
  Agora = db::AgoraLocal;
}

// --- the sale ----------------------------------------------------------------------------

void EntradaItem::IniciaVenda(std::int32_t numero) {
  // The list is emptied before RetomaVenda, which works out Controle_Desconto_Item from the lines
  // it finds there.
  lista_.Limpa();
  RetomaVenda(numero);
}

// Sets the entry state for a sale whose lines are already in the list, and leaves those lines
// alone. Whatever an earlier sale left behind (quantity, pending discount, weighing flags, product
// found) is reset here, so nothing of it reaches the first item.
void EntradaItem::RetomaVenda(std::int32_t numero) {
  NUMERO = numero;
  VendaAberta = true;
  Quant_Prod = "1";
  Valor_Unitario = Calctotunit = Desconto_Aplicado = Desconto_Item = Valqtd = Qtd_prod_principal = VlPeso = VlPreco =
      Saldo_Estoque_Calculado = Currency::Zero();
  Saldo_Estoque = 0;
  Tipo_Desconto.clear();
  descontoPendenteTipo_ = TipoDesconto::Nenhum;
  Controle_Desconto_Item = lista_.TemDesconto();  // a restored sale keeps its discounts
  PesagemCancelada = RegistrandoVenda = 0;
  IBQ_Produtos.reset();
  tela = TelaItem{};
  tela.edt_produto = "CAIXA LIVRE";
  Atualiza();
}

// Deletes the order's ingredient rows in a transaction of their own, then closes the sale. An
// ordinary database error is reported and the sale still closes; a lost connection leaves through
// Erro before the list is cleared, so the sale stays open with its lines.
void EntradaItem::AbandonaVenda() {
  try {
    db::UnitOfWork work(db_);
    produtos_.ExcluiInsumosDoPedido(NUMERO);
    work.Commit();
  } catch (const db::DatabaseError& e) {
    Erro("Erro PDV 3243 - Ocorreu um erro ao excluir da tabela Itens Insumos!",
         "Erro PDV 3243 - Procedure AbandonaVenda ", e);
  }
  lista_.Limpa();
  VendaAberta = false;
  Quant_Prod = "1";
  Atualiza();
}

// Unlike AbandonaVenda, this leaves the ingredient rows of the order in the database, since they
// belong to a sale that was concluded and not dropped.
void EntradaItem::EncerraVenda() {
  lista_.Limpa();
  VendaAberta = false;
  Quant_Prod = "1";
  Atualiza();
}

// --- entry -------------------------------------------------------------------------------

ResultadoEntrada EntradaItem::ProcessaCodigo(std::string_view codigo) {
  if (!VendaAberta) {
    tela.EdtCodigo.clear();
    tela.edt_produto_vermelho = false;
    Atualiza();
    throw CaixaFechado();
  }
  tela.EdtCodigo = std::string(codigo);
  return entrada_de_produtos();
}

ResultadoEntrada EntradaItem::ProcessaProduto(std::int32_t codigo) {
  if (!VendaAberta) {
    tela.EdtCodigo.clear();
    tela.edt_produto_vermelho = false;
    Atualiza();
    throw CaixaFechado();
  }
  tela.EdtCodigo = std::to_string(codigo);
  // While chave_ is set, entradaDoCodigo searches by this key and skips the label check and the
  // search order. The guard below clears it on every way out, exceptions included; otherwise the
  // next typed code would find this product again.
  chave_ = codigo;
  struct Limpa {
    std::optional<std::int32_t>& c;
    ~Limpa() { c.reset(); }
  } limpa{chave_};
  return entrada_de_produtos();
}

ResultadoEntrada EntradaItem::entrada_de_produtos() {
  try {
    return entradaDoCodigo();
  } catch (...) {
    // An entry a lost connection broke off ends as any other: the code typed and its quantity are gone, so the next
    // code, once the sale form's notice has reconnected, is not read run together with this one.
    IBQ_Produtos.reset();
    Quant_Prod = "1";
    tela.EdtCodigo.clear();
    tela.Edt_Qtd.clear();
    Atualiza();
    throw;
  }
}

ResultadoEntrada EntradaItem::entradaDoCodigo() {
  // The settings row is read again for each entry, so limits and stock control changed meanwhile
  // take effect at once. If the read fails with the connection still up, the row from the last
  // successful read stays in use.
  try {
    IBCONFIGURACOES = produtos_.LeConfiguracoes();
  } catch (const db::DatabaseError& e) {
    Erro("Erro PDV 05 - Ocorreu um erro ao selecionar a tabela Configurações!",
         "Erro PDV 05 - Procedure Entrada_de_Produtos ", e);
  }
  tela.edt_produto_vermelho = false;
  // LbProduto is the answer of the lookup below: "NE" means not found, empty means refused or
  // nothing typed, and "S" means the product can be sold. It must start empty, because the
  // refusals on the label path rely on it and do not set it themselves.
  LbProduto.clear();
  CodProB = 0;
  VlPeso = Currency::Zero();
  produto_ja_pesado = false;
  preco_informado = false;
  IBQ_Produtos.reset();
  descontoPendenteTipo_ = TipoDesconto::Nenhum;

  const std::string codigo = tela.EdtCodigo;
  const int linhasAntes = lista_.LbQuant();
  // Two ways to finish: fim reports the entry as ended and clears the code, while para serves
  // refusals that have already tidied their own fields and does not call EntradaTerminada. Neither
  // touches Quant_Prod, so a quantity chosen beforehand still stands after a code that was not
  // found.
  auto fim = [&](ResultadoEntrada r) {
    ui_.EntradaTerminada();
    tela.EdtCodigo.clear();
    ui_.FocoCodigo();
    Atualiza();
    return r;
  };
  auto para = [&](ResultadoEntrada r) {
    IBQ_Produtos.reset();
    Atualiza();
    return r;
  };

  if (chave_) {
    CodigoPeso = ComprimentoTexto(codigo);
    BuscaPorChave(*chave_);
  } else if (!codigo.empty()) {
    CodigoPeso = ComprimentoTexto(codigo);
    if (EhEtiquetaBalanca(codigo))
      Busca_Produto_Balanca();
    else
      BuscaPorPrioridade();
  }

  if (LbProduto == "NE") {
    tela.edt_produto = "Produto não localizado";
    tela.edt_produto_vermelho = true;
    Atualiza();
    ui_.Aviso("Produto não localizado", kAvisoContinuo);
    return fim(ResultadoEntrada::NaoLocalizado);
  }
  if (LbProduto.empty()) return fim(codigo.empty() ? ResultadoEntrada::Nada : ResultadoEntrada::Recusado);

  // p refers into IBQ_Produtos, so it is valid only until that is reset; every branch that calls
  // para must return at once and not read p again.
  const Produto& p = *IBQ_Produtos;
  // Goods from a scale label arrive with price and quantity already set by Balanca_peso or
  // Balanca_preco. They skip this whole block: checkout weighing, asking for a price, the advance
  // discount and the maximum value checks.
  if (!produto_ja_pesado) {
    tela.edt_produto = p.DESCRICAO;
    Valor_Unitario = p.PRECOVENDA;

    // The order of the conditions matters, because Pesagem opens the scale and may show a dialog:
    // it runs only for goods sold by the kilo with the checkout scale switched on. On success it
    // normally leaves the weight in Quant_Prod, which the steps below use as the quantity.
    if (controles.Usa_Bal_Checkout == "1" && p.UNIDADE == "KG" && !Pesagem()) {
      tela.EdtCodigo.clear();
      tela.EdtVl_unit.clear();
      tela.edt_produto.clear();
      tela.Edt_Qtd.clear();
      ui_.FocoCodigo();
      PesagemCancelada = 0;
      Valor_Unitario = Currency::Zero();
      return para(ResultadoEntrada::Recusado);
    }

    if (!Valor_Unitario.IsZero()) {
      Valor_Unitario = p.PRECOVENDA;
    } else {
      // A product registered with price zero takes its price from the operator. preco_informado
      // marks the line as priced by hand; no answer, or zero, ends the entry without a line.
      auto valor = ui_.EntraValor();
      if (valor && !valor->IsZero()) {
        Valor_Unitario = *valor;
        preco_informado = true;
      }
      if (Valor_Unitario.IsZero()) {
        ui_.FocoCodigo();
        tela.EdtCodigo.clear();
        return para(ResultadoEntrada::Recusado);
      }
    }

    if (Valor_Unitario.IsNegative()) {
      ui_.Mensagem(" Valor não pode ser Negativo - Favor Relançar o Produto");
      tela.EdtCodigo.clear();
      ui_.FocoCodigo();
      return para(ResultadoEntrada::Recusado);
    }

    // The discount given in advance becomes the line's discount when the line is built, by the
    // same rule as a discount on a line of the list.
    descontoPendenteTipo_ = TipoDesconto::Nenhum;
    // With Chk_Habilita_Desc_Grade on, RecebeDesconto has already applied the discount to a line
    // of the list, so none is taken here.
    if (!controles.Chk_Habilita_Desc_Grade) {
      const TipoDesconto tipo = TipoDescontoDoTexto(Tipo_Desconto);
      if (tipo != TipoDesconto::Nenhum) {
        descontoPendenteTipo_ = tipo;
        descontoPendente_ = Desconto_Aplicado;
        Controle_Desconto_Item = true;
      }
    }
    tela.EdtVl_unit = Formata(Valor_Unitario);
    // Only the amount is used up. The kind stays in Tipo_Desconto, so until another discount is
    // given the following items work out a discount of zero.
    Desconto_Aplicado = Currency::Zero();

    const bool limite = IBCONFIGURACOES.CTRL_PROD == 1;
    // The same maximum is checked twice, first on the unit price and then on quantity x price.
    // With a maximum of 500,00, three units at 200,00 pass here but are refused below, since
    // 600,00 is above it; that second refusal also puts the quantity back to 1.
    if (limite && Valor_Unitario > IBCONFIGURACOES.VL_MAX_PROD) {
      Valor_Unitario = Currency::Zero();
      tela.edt_produto.clear();
      tela.Edt_Qtd.clear();
      ui_.Mensagem("ATENÇÃO - Refaça a venda");
      tela.EdtCodigo.clear();
      tela.EdtVl_unit.clear();
      ui_.FocoCodigo();
      return para(ResultadoEntrada::Recusado);
    }

    tela.Edt_Qtd = Quant_Prod;
    Currency quantidade;
    // A quantity that cannot be read as a number counts as 1, the same rule as in Controla_Estoque
    // and Kit.
    if (!LeNumero(Quant_Prod, quantidade)) quantidade = Currency::FromUnits(1);
    Calctotunit = MultiplicaArredonda(quantidade, Valor_Unitario, 4);
    if (limite && Calctotunit > IBCONFIGURACOES.VL_MAX_PROD) {
      Valor_Unitario = Currency::Zero();
      tela.edt_produto.clear();
      tela.Edt_Qtd.clear();
      ui_.Mensagem("ATENÇÃO - Verifique a Quantidade - Refaça a venda");
      tela.edt_produto_vermelho = false;
      Quant_Prod = "1";
      tela.EdtCodigo.clear();
      tela.EdtVl_unit.clear();
      ui_.FocoCodigo();
      return para(ResultadoEntrada::Recusado);
    }
  }

  // When PreencheCupom returns true its line is the last of the list, so back() is the kit's own
  // line. Kit still reads IBQ_Produtos and Quant_Prod, which is why both are reset only after this
  // step.
  if (PreencheCupom(p.CFOP_SAIDA_DENTRO, p.ICMS) && p.KIT == "S") Kit(lista_.Linhas().back().Id);

  IBQ_Produtos.reset();
  Quant_Prod = "1";
  // The line count decides the result, so a line turned down inside PreencheCupom, for example for
  // too large a discount, is reported as refused.
  return fim(lista_.LbQuant() > linhasAntes ? ResultadoEntrada::Adicionado : ResultadoEntrada::Recusado);
}

// --- lookup ------------------------------------------------------------------------------

void EntradaItem::BuscaPorPrioridade() { Busca(PrioridadeDoIndice(controles.RG_Prior_Pesquisa)); }
void EntradaItem::Busca_Prioridade_Barras() { Busca(PrioridadePesquisa::Barras); }
void EntradaItem::Busca_Prioridade_Interno() { Busca(PrioridadePesquisa::Interno); }
void EntradaItem::Busca_Prioridade_Alternativo() { Busca(PrioridadePesquisa::Alternativo); }

// Runs the attempts planned for the text in order and stops at the first product found. That
// product settles the matter even if it is then refused as inactive or out of stock; later
// attempts are not made. A failed query is reported and the next attempt follows, unless the
// connection was lost.
void EntradaItem::Busca(PrioridadePesquisa prioridade) {
  const std::string texto = tela.EdtCodigo;
  if (texto.empty()) return;
  // A text no attempt applies to (a short non-number with the internal-code order) is not found.
  LbProduto = "NE";
  for (const Tentativa& t : PlanoDeBusca(texto, prioridade)) {
    std::optional<Produto> p;
    try {
      p = produtos_.Busca(t);
    } catch (const db::DatabaseError& e) {
      Erro(t.mensagemErro, t.logErro, e);
    }
    if (p) {
      LinhaEncontrada(*p);
      return;
    }
    LbProduto = "NE";
  }
}

// Looks up by product key alone; "NE" is set beforehand, so a missing product and a failed query
// both end as not found.
void EntradaItem::BuscaPorChave(std::int32_t codigo) {
  LbProduto = "NE";
  std::optional<Produto> p;
  try {
    p = produtos_.BuscaPorCodigo(codigo);
  } catch (const db::DatabaseError& e) {
    Erro("Erro PDV 20500 - Ocorreu um erro ao selecionar a tabela Produtos - Busca pelo produto escolhido!",
         "Erro PDV 20500 - Procedure BuscaPorChave ", e);
  }
  if (p) LinhaEncontrada(*p);
}

void EntradaItem::LinhaEncontrada(const Produto& p) {
  // The product is kept even when it is refused below. What stops the entry is the empty LbProduto
  // left by Recusa, not a missing IBQ_Produtos.
  IBQ_Produtos = p;
  if (p.Inativo()) {
    Recusa("Produto Inativo");
    return;
  }
  LbProduto = "S";
  Saldo_Estoque = p.SALDO;
  // Only "S" controls stock (null does not), as the settings panel's "Controla Estoque" shows it.
  if (IBCONFIGURACOES.CONTROLA_EST == "S") Controla_Estoque();
}

void EntradaItem::Controla_Estoque() {
  Currency quantidade;
  if (!LeNumero(Quant_Prod, quantidade)) quantidade = Currency::FromUnits(1);
  // The last units may be sold: with 5 in stock, a quantity of 5 leaves 0 and passes, while 6
  // leaves -1 and is refused.
  Saldo_Estoque_Calculado = Currency::FromDouble(Saldo_Estoque) - quantidade;
  if (!Saldo_Estoque_Calculado.IsNegative()) {
    LbProduto = "S";
    return;
  }
  Recusa("Produto Sem Estoque");
}

void EntradaItem::Recusa(const std::string& texto) {
  ui_.Aviso(texto, kAvisoPorSegundo);
  // Empty, not "NE": entradaDoCodigo then returns Recusado without adding its own not-found notice
  // to the one just shown.
  LbProduto.clear();
  tela.EdtCodigo.clear();
  tela.Edt_Qtd.clear();
  ui_.FocoCodigo();
}

std::string EntradaItem::Busca_Produto(std::int32_t codigo) { return produtos_.Busca_Produto(codigo); }

// --- scale labels ------------------------------------------------------------------------

void EntradaItem::Busca_Produto_Balanca() {
  // The label text is kept because EdtCodigo is cleared later, and VerificaEtiqueta still has to
  // examine it.
  etiqueta_ = tela.EdtCodigo;
  auto etiqueta = DecodificaEtiqueta(etiqueta_, IBCONFIGURACOES.TAMANHO_CODBAL, IBCONFIGURACOES.BAL_PESO,
                                     IBCONFIGURACOES.BAL_PRECO);
  if (!etiqueta) {  // key or value not digits: an ordinary code
    BuscaPorPrioridade();
    return;
  }
  CodProB = etiqueta->CodProB;
  std::optional<Produto> p;
  try {
    p = produtos_.BuscaPorCodBarras(etiqueta->CodBarras);
  } catch (const db::DatabaseError& e) {
    Erro("Erro PDV 06 - Ocorreu um erro ao selecionar a tabela Produtos - Busca por código codbarras - balança !",
         "Erro PDV 06 - Procedure Entrada_de_Produtos ", e);
  }
  if (!p) {
    // A text shaped like a label may still be an ordinary barcode, so it is searched again as
    // typed. produto_ja_pesado is still false here, so such a product goes through the normal
    // price and quantity steps.
    BuscaPorPrioridade();
    return;
  }
  IBQ_Produtos = *p;
  if (p->Inativo()) {
    Recusa("Produto Inativo");
    return;
  }
  produto_ja_pesado = true;
  Saldo_Estoque = p->SALDO;
  // For labels any balance above zero is enough; the weight is not compared with it. LbProduto is
  // still empty at this point, so returning here makes the entry a refusal.
  if (IBCONFIGURACOES.CONTROLA_EST == "S" && Saldo_Estoque <= 0) {
    ui_.Aviso("Produto sem saldo", kAvisoPorSegundo);
    tela.EdtCodigo.clear();
    ui_.FocoCodigo();
    return;
  }
  if (etiqueta->tipo == TipoEtiqueta::Preco)
    Balanca_preco(*etiqueta);
  else if (etiqueta->tipo == TipoEtiqueta::Peso)
    Balanca_peso(*etiqueta);
  tela.EdtCodigo.clear();
  ui_.FocoCodigo();
}

// Gives the promotional price valid now, or the normal sale price when there is none. A failed
// query is reported and also falls back to the normal price, unless the connection was lost.
Currency EntradaItem::PrecoUnitarioEtiqueta(const Produto& p) {
  try {
    if (auto promocional = produtos_.PrecoPromocional(p.CODIGO, Agora())) return *promocional;
  } catch (const db::DatabaseError& e) {
    Erro("Erro PDV 0601 - Ocorreu um erro ao selecionar a tabela Promoção - balança !",
         "Erro PDV 0601 - Procedure Busca_Produto_Balanca ", e);
  }
  return p.PRECOVENDA;
}

void EntradaItem::Balanca_peso(const Etiqueta& e) {
  const Produto& p = *IBQ_Produtos;
  VlPeso = e.VlPeso;
  VlPreco = Valor_Unitario = PrecoUnitarioEtiqueta(p);
  LinhaEtiqueta l = PreparaEtiqueta(e, VlPreco);
  tela.EdtVl_unit = l.EdtVl_unit;
  ValorPeso = l.ValorPeso;
  Calctotunit = l.Calctotunit;
  tela.edt_produto = p.DESCRICAO;
  // PreencheCupom takes the line's quantity from this field and not from Quant_Prod, so a label
  // has to fill it before the line is built.
  tela.Edt_Qtd = l.Edt_Qtd;
  VerificaEtiqueta();
  LbProduto = "S";
}

void EntradaItem::Balanca_preco(const Etiqueta& e) {
  const Produto& p = *IBQ_Produtos;
  VlPeso = e.VlPeso;
  VlPreco = Valor_Unitario = PrecoUnitarioEtiqueta(p);
  LinhaEtiqueta l = PreparaEtiqueta(e, VlPreco);
  tela.Edt_Qtd = l.Edt_Qtd;
  tela.EdtVl_unit = l.EdtVl_unit;
  // A price label takes its unit price from what PreparaEtiqueta returns, whereas Balanca_peso
  // keeps the price it looked up. VlPreco still holds the looked-up price.
  Valor_Unitario = l.Valor_Unitario;
  ValorPeso = l.ValorPeso;
  Calctotunit = l.Calctotunit;
  tela.edt_produto = p.DESCRICAO;
  VerificaEtiqueta();
  LbProduto = "S";
}

void EntradaItem::VerificaEtiqueta() {
  // This is a notice and not a refusal: both callers set LbProduto to "S" afterwards and the line
  // goes on. It has to run after the description is shown, because it overwrites that text.
  if (!controles.Chk_Exibe_msg || !EtiquetaSemProduto(etiqueta_)) return;
  tela.edt_produto = "Produto Balança não localizado";
  tela.edt_produto_vermelho = true;
  Atualiza();
  ui_.Aviso("Produto Balança não localizado", kAvisoContinuo);
}

// --- the checkout scale --------------------------------------------------------------------

bool EntradaItem::Pesagem() {
  PesagemCancelada = 0;  // a cancel of an earlier quantity dialog does not count for this weighing
  // While this is 1, PdkBAL1LePeso treats a reading as the quantity of the item being sold;
  // otherwise the reading goes to the test panel. A missing scale or a failed reading falls back
  // to typing the quantity. A cancel in either dialog sets PesagemCancelada, which makes this
  // method return false.
  RegistrandoVenda = 1;
  try {
    if (!Balanca) throw std::runtime_error("Balança Checkout não configurada");
    Balanca->LerPeso();
  } catch (const std::exception& e) {
    Log(std::string("Leitura da Balança Checkout - Falha: ") + e.what());
    SbAlteraQuantClick();
  }
  if (Balanca) Balanca->Desativar();
  RegistrandoVenda = 0;
  return PesagemCancelada != 1;
}

void EntradaItem::PdkBAL1LePeso(const std::string& resposta, double peso) {
  if (RegistrandoVenda == 1) {
    // A state reading (unstable, negative, overload, time-out) proposes nothing to confirm.
    Currency proposta = peso > 0 ? Currency::FromDouble(peso).RoundTo(3, Rounding::HalfEven) : Currency::Zero();
    // The weight is offered with three decimals for the operator to confirm or change: a reading
    // of 0,3456 is proposed as 0,346, and exactly one kilo simply as 1.
    std::string texto = proposta == Currency::FromUnits(1) ? "1" : proposta.FormatBRNoGrouping(3);
    auto q = ui_.EntraQuantidade(texto);
    if (q && *q > Currency::Zero()) {
      Valqtd = *q;
      Quant_Prod = TextoNumero(*q);
      tela.Edt_Qtd = Quant_Prod;
      Atualiza();
    } else {
      // Closing the dialog or confirming zero counts as a cancel, and Pesagem then drops the item.
      Valqtd = Currency::Zero();
      PesagemCancelada = 1;
      ui_.FocoCodigo();
    }
    return;
  }
  if (PainelTeste) RegistraLeituraTeste(*PainelTeste, resposta, peso, peso);
}

void EntradaItem::SbAlteraQuantClick() {
  try {
    IBCONFIGURACOES = produtos_.LeConfiguracoes();
  } catch (const db::DatabaseError& e) {
    if (e.IsConnectionLost()) throw;
    // otherwise the row read last is used
  }
  auto q = ui_.EntraQuantidade("0,000");
  if (!q || q->IsZero() || q->IsNegative()) {
    if (!q) PesagemCancelada = 1;
    Valqtd = Currency::Zero();
    tela.EdtCodigo.clear();
    ui_.FocoCodigo();
    Atualiza();
    return;
  }
  Valqtd = *q;
  // The limit applies only when CTRL_QTD is 1, and the maximum itself is allowed: with a maximum
  // of 10, a quantity of 10 is kept, while 10,5 is refused with a message and the quantity returns
  // to 1.
  if (IBCONFIGURACOES.CTRL_QTD != 1 || Valqtd <= IBCONFIGURACOES.QTD_MAX_PROD) {
    Quant_Prod = TextoNumero(Valqtd);
    tela.Edt_Qtd = Quant_Prod;
    Atualiza();
    return;
  }
  tela.edt_produto = "Quantidade Produto Acima Permitido";
  tela.edt_produto_vermelho = true;
  Atualiza();
  ui_.Mensagem("ATENÇÃO - Refaça a venda - Quantidade Produto Acima Permitido");
  tela.EdtCodigo.clear();
  tela.EdtVl_unit.clear();
  tela.edt_produto.clear();
  tela.Edt_Qtd.clear();
  Valor_Unitario = Valqtd = Currency::Zero();
  Quant_Prod = "1";
  ui_.FocoCodigo();
  Atualiza();
}

// --- the line ------------------------------------------------------------------------------

bool EntradaItem::ReformaEmVigor() { return Agora() >= controles.Data; }

bool EntradaItem::PreencheCupom(const std::string& cfop, Currency icms) {
  try {
    if (!IBQ_Produtos) throw std::runtime_error("nenhum produto selecionado");
    Currency quantidade;
    // The quantity comes from the screen field, which entradaDoCodigo fills from Quant_Prod and
    // the label methods from the label. Here an unreadable one is an error, not 1.
    if (!LeNumero(tela.Edt_Qtd, quantidade)) throw std::runtime_error("quantidade inválida: " + tela.Edt_Qtd);
    DadosLinha d;
    d.nroped = NUMERO;
    d.quantidade = quantidade;
    d.valorUnitario = Valor_Unitario;
    d.desconto = Desconto_Item;
    d.cfop = cfop;
    d.aliqIcms = icms;
    d.pesado = produto_ja_pesado;
    d.precoInformado = preco_informado;
    d.usaCashback = IBCONFIGURACOES.USA_CASHBACK == "S";
    d.reformaEmVigor = ReformaEmVigor();
    LinhaItem linha = MontaLinha(*IBQ_Produtos, d);
    // The discount needs the line's total, so it can be worked out only once MontaLinha has built
    // the line. The pending kind is cleared before the result is checked, so a discount that was
    // refused does not pass to the next item.
    if (descontoPendenteTipo_ != TipoDesconto::Nenhum) {
      const auto desconto = DescontoDaLinha(linha, descontoPendenteTipo_, descontoPendente_);
      descontoPendenteTipo_ = TipoDesconto::Nenhum;
      if (!desconto) {
        Desconto_Item = Currency::Zero();
        ui_.Mensagem(kDescontoMaiorQueTotal);
        tela.EdtVl_unit.clear();
        tela.Edt_Qtd.clear();
        return false;
      }
      linha.DESCONTO = Desconto_Item = *desconto;
    }
    linha.DESCRICAO = Busca_Produto(linha.CODPRODUTO);
    // The tax notice is shown and logged, but it does not hold the line back.
    if (auto aviso = CodigosReformaTributaria(*IBQ_Produtos, d.reformaEmVigor).aviso) {
      ui_.Mensagem(*aviso);
      Log(*aviso);
    }
    const LinhaItem& posta = lista_.Acrescenta(std::move(linha));
    tela.ED_VL_Prod = Formata(posta.TOTAL);
    tela.Edt_Qtd.clear();
    Desconto_Item = Currency::Zero();
    ui_.FocoCodigo();
    Atualiza();
    return true;
  } catch (const std::exception& e) {
    Erro("Erro PDV 4771 - Falha na função PreencheCupom, Insert Cds_Itens:",
         "Erro PDV 4771 - Falha na função PreencheCupom, Insert Cds_Itens: - Procedure PreencheCupom  ", e);
    return false;
  }
}

// Adds a line that is already complete, without lookup, limits or stock check. Nothing is caught
// here, so a failure in the list reaches the caller.
const LinhaItem& EntradaItem::AcrescentaLinhaPronta(LinhaItem linha) {
  const LinhaItem& posta = lista_.Acrescenta(std::move(linha));
  tela.edt_produto = posta.DESCRICAO;
  tela.edt_produto_vermelho = false;
  tela.EdtVl_unit = Formata(posta.PRECO);
  tela.ED_VL_Prod = Formata(posta.TOTAL);
  tela.Edt_Qtd.clear();
  Atualiza();
  return posta;
}

// Builds the line with the quantity and price it was delivered with, not the product's current
// price, and does not check stock or whether the product is inactive. The cashback setting comes
// from the settings row read last. It returns false after reporting a failure, and a lost
// connection is thrown on.
bool EntradaItem::AcrescentaLinhaEntregue(std::int32_t codigo, const std::string& descricao, Currency quantidade,
                                          Currency valorUnitario) {
  try {
    const std::optional<Produto> p = produtos_.BuscaPorCodigo(codigo);
    if (!p) throw std::runtime_error("produto " + std::to_string(codigo) + " não cadastrado");
    DadosLinha d;
    d.nroped = NUMERO;
    d.quantidade = quantidade;
    d.valorUnitario = valorUnitario;
    d.cfop = p->CFOP_SAIDA_DENTRO;
    d.aliqIcms = p->ICMS;
    d.usaCashback = IBCONFIGURACOES.USA_CASHBACK == "S";
    d.reformaEmVigor = ReformaEmVigor();
    LinhaItem linha = MontaLinha(*p, d);
    linha.DESCRICAO = descricao.empty() ? p->DESCRICAO : descricao;
    lista_.Acrescenta(std::move(linha));
    Atualiza();
    return true;
  } catch (const std::exception& e) {
    Erro("Erro PDV 21400 - Falha ao lançar o item da mesa/comanda na venda:",
         "Erro PDV 21400 - Falha ao lançar o item da mesa/comanda na venda: ", e);
    return false;
  }
}

// Adds all the lines or none, stopping at the first that fails. tambem runs inside the same
// transaction, before the commit, so if it throws the lines go too.
bool EntradaItem::AcrescentaLinhasEntregues(const std::vector<LinhaEntregue>& linhas,
                                            const std::function<void()>& tambem) {
  std::vector<std::int64_t> postas;
  bool todas = true;
  try {
    // The journal gets the lines in one commit: a crash half way leaves none of them.
    db::UnitOfWork trabalho(db_);
    for (const LinhaEntregue& l : linhas) {
      if (!AcrescentaLinhaEntregue(l.codigo, l.descricao, l.quantidade, l.valorUnitario)) {
        todas = false;
        break;
      }
      postas.push_back(lista_.Linhas().back().Id);
    }
    if (todas && tambem) tambem();
    if (todas) trabalho.Commit();
  } catch (const std::exception& e) {
    todas = false;
    // A lost connection goes on to the form once the list is as it was.
    const auto* d = dynamic_cast<const db::DatabaseError*>(&e);
    // This test must come before Erro, which would throw the lost connection on and skip the
    // removal, leaving lines on the list that the journal does not have. trabalho is already gone
    // when the catch runs, so its rows are undone by then.
    if (d && d->IsConnectionLost()) {
      RetiraLinhasEntregues(postas);
      throw;
    }
    Erro("Erro PDV 23137 - Falha ao gravar os itens da mesa/comanda na venda:",
         "Erro PDV 23137 - Falha ao gravar os itens da mesa/comanda na venda: ", e);
  }
  if (todas) return true;
  RetiraLinhasEntregues(postas);
  return false;
}

void EntradaItem::RetiraLinhasEntregues(const std::vector<std::int64_t>& ids) {
  // Their journal rows went with the work rolled back, so only the list lets them go (the newest
  // first: each removal renumbers only the lines after it).
  DiarioItens* diario = lista_.Diario;
  // With no journal attached, Remove changes just the list. The pointer is put back afterwards so
  // that later lines are recorded again. Lines are found by Id because SEQ changes as others are
  // removed.
  lista_.Diario = nullptr;
  for (auto id = ids.rbegin(); id != ids.rend(); ++id)
    if (const LinhaItem* l = lista_.PorId(*id)) lista_.Remove(l->SEQ);
  lista_.Diario = diario;
  tela.ED_VL_Prod.clear();
  Atualiza();
}

bool EntradaItem::AcrescentaLinhaOrcada(const LinhaOrcada& o, const std::string& erro) {
  try {
    const std::optional<Produto> p = produtos_.BuscaPorCodigo(o.codigo);
    if (!p) throw std::runtime_error("produto " + std::to_string(o.codigo) + " não cadastrado");
    const LinhaItem* atual = nullptr;
    if (o.idExistente != 0) {
      for (const LinhaItem& l : lista_.Linhas())
        if (l.Id == o.idExistente) atual = &l;
      if (!atual) throw std::runtime_error("a linha do produto " + std::to_string(o.codigo) + " saiu da venda");
    }
    DadosLinha d;
    d.nroped = NUMERO;
    // A quoted item either becomes a new line (idExistente 0) or is merged into an existing one.
    // Merging adds quantity, discount and surcharge but keeps the line's own price: 2 at 10,00
    // with 1,00 off plus 3 quoted with 0,50 off become 5 at 10,00 with 1,50 off.
    d.quantidade = atual ? atual->QUANTIDADE + o.quantidade : o.quantidade;
    d.valorUnitario = atual ? atual->PRECO : o.preco;
    d.desconto = atual ? atual->DESCONTO + o.desconto : o.desconto;
    d.cfop = atual ? atual->CFOP : p->CFOP_SAIDA_DENTRO;
    d.aliqIcms = atual ? atual->ALIQ_ICMS : p->ICMS;
    d.usaCashback = IBCONFIGURACOES.USA_CASHBACK == "S";
    d.reformaEmVigor = ReformaEmVigor();
    LinhaItem linha = MontaLinha(*p, d);
    if (atual) {
      // MontaLinha starts from the product, so what the existing line must keep is copied back.
      // Without Insumos, for instance, CancelaItem would no longer find the ingredient rows to
      // delete.
      linha.Id = atual->Id;
      linha.DESCRICAO = atual->DESCRICAO;
      linha.PRECO_CUSTO = atual->PRECO_CUSTO;
      linha.ACRESCIMO = atual->ACRESCIMO + o.acrescimo;
      linha.PESADO = atual->PESADO;
      linha.PRECO_INFORMADO = atual->PRECO_INFORMADO;
      linha.Insumos = atual->Insumos;
      lista_.Substitui(linha);
    } else {
      linha.DESCRICAO = o.descricao.empty() ? p->DESCRICAO : o.descricao;
      linha.ACRESCIMO = o.acrescimo;
      if (o.precoCusto) linha.PRECO_CUSTO = *o.precoCusto;
      lista_.Acrescenta(std::move(linha));
    }
    if (!o.desconto.IsZero()) Controle_Desconto_Item = true;
    Atualiza();
    return true;
  } catch (const std::exception& e) {
    Erro(erro, erro, e);
    return false;
  }
}

void EntradaItem::Kit(std::int64_t idLinhaKit) {
  const std::int32_t codigoKit = IBQ_Produtos->CODIGO;
  // Component quantities are multiplied by the number of kits sold: a component of 0,5 in a kit
  // sold 3 times gives 1,5.
  if (!LeNumero(Quant_Prod, Qtd_prod_principal)) Qtd_prod_principal = Currency::FromUnits(1);
  std::vector<ComponenteKit> componentes;
  try {
    componentes = produtos_.ComponentesKit(codigoKit);
  } catch (const db::DatabaseError& e) {
    Erro("Erro PDV 12 - Ocorreu um erro ao selecionar a tabela KITS!", "Erro PDV 12 - Procedure Entrada_de_Produtos ",
         e);
    return;
  }
  const bool reforma = ReformaEmVigor();
  for (const ComponenteKit& c : componentes) {
    std::optional<Produto> componente;
    if (InteiroNaoZero(c.CODPROD_ADIC)) {
      // At most nine digits are kept, so the largest value is 999999999, which fits in 32 bits.
      std::string digitos = funx::SomenteNumeros(c.CODPROD_ADIC).substr(0, 9);
      try {
        componente = produtos_.BuscaPorCodigo(static_cast<std::int32_t>(std::stol(digitos)));
      } catch (const db::DatabaseError& e) {
        Erro("Erro PDV 13 - Ocorreu um erro ao selecionar a tabela Produtos - Rotina Seleção KITS!",
             "Erro PDV 13 - Procedure Entrada_de_Produtos ", e);
        // The failed query has already been reported, so the component is skipped without the
        // not-found message below.
        continue;
      }
    }
    if (!componente) {
      // Never sold as a line without a product: it is named and left out.
      std::string texto =
          "Erro PDV 15 - Componente do Kit não localizado na tabela Produtos - Kit: " + std::to_string(codigoKit) +
          " Componente: " + c.CODPROD_ADIC;
      ui_.Mensagem(texto);
      Log(texto);
      continue;
    }
    LbProduto.clear();
    const Currency quantidade = MultiplicaArredonda(c.QTD_ADIC, Qtd_prod_principal, 4);
    std::int32_t insumo = 0;  // 0: no ingredient row
    try {
      // Each ingredient row is committed by itself, so a component that fails does not undo the
      // ones before it.
      db::UnitOfWork work(db_);
      insumo = produtos_.InsereInsumo(NUMERO, componente->CODIGO, quantidade, c.VL_TOT_ADIC);
      work.Commit();
    } catch (const std::exception& e) {
      // The row number may already be set when the commit fails. It is cleared so that no line
      // points to a row that was not saved.
      insumo = 0;
      Erro("Erro PDV 3241 - Ocorreu um erro no Insert a tabela Itens Insumos!",
           "Erro PDV 3241 - Ocorreu um erro no Insert a tabela Itens Insumos ", e);
    }
    bool naLinhaDoComponente = false;
    if (controles.Chk_lanca_insumos_cupom) {
      try {
        LinhaItem linha = MontaLinhaComponente(*componente, quantidade, NUMERO, reforma);
        // Ties the component to its kit, so CancelaItem refuses to cancel it alone and gathers its
        // ingredient rows when the kit is cancelled.
        linha.KitId = idLinhaKit;
        if (insumo != 0) linha.Insumos.push_back(insumo);
        if (auto aviso = CodigosReformaTributaria(*componente, reforma).aviso) {
          ui_.Mensagem(*aviso);
          Log(*aviso);
        }
        lista_.Acrescenta(std::move(linha), false);
        naLinhaDoComponente = true;
        tela.ED_VL_Prod = "0,00";
      } catch (const std::exception& e) {
        Erro("Erro PDV 3265 - Ocorreu um erro no Insert a tabela Itens !",
             "Erro PDV 3265 - Ocorreu um erro no Insert a tabela Itens  ", e);
      }
    }
    // Without a component line, whether by setting or by failure, the ingredient is recorded on
    // the kit's own line. It is held in one place or the other, so cancelling the kit still finds
    // it.
    if (insumo != 0 && !naLinhaDoComponente) try {
        lista_.AcrescentaInsumo(idLinhaKit, insumo);
      } catch (const std::exception& e) {
        Erro("Erro PDV 9110 - Ocorreu um erro ao gravar o insumo do kit na venda aberta!",
             "Erro PDV 9110 - Procedure Kit ", e);
      }
  }
  Atualiza();
}

// --- the item discount ---------------------------------------------------------------------------

bool EntradaItem::RecebeDesconto(TipoDesconto tipo, Currency valor, std::int32_t seqSelecionada) {
  Desconto_Aplicado = Currency::Zero();
  // With no kind given, the previous one stays and applies to the new value. Without the grid
  // setting the discount just waits for the next item, and true does not yet mean it fits;
  // PreencheCupom checks that.
  if (tipo != TipoDesconto::Nenhum) Tipo_Desconto = TextoDoTipoDesconto(tipo);
  Desconto_Aplicado = valor;
  bool ok = true;
  if (controles.Chk_Habilita_Desc_Grade) {
    ok = DescontoNaLinha(seqSelecionada, TipoDescontoDoTexto(Tipo_Desconto), Desconto_Aplicado);
    Desconto_Aplicado = Desconto_Item = Currency::Zero();
  }
  ui_.FocoCodigo();
  Atualiza();
  return ok;
}

bool EntradaItem::DescontoNaLinha(std::int32_t seq, TipoDesconto tipo, Currency valor) {
  const LinhaItem* linha = lista_.PorSeq(seq);
  // A missing line or kind returns false silently; the other failures show a message.
  if (!linha || tipo == TipoDesconto::Nenhum) return false;
  const auto desconto = DescontoDaLinha(*linha, tipo, valor);
  if (!desconto) {
    ui_.Mensagem(kDescontoMaiorQueTotal);
    return false;
  }
  try {
    lista_.AlteraDesconto(seq, *desconto);
  } catch (const std::exception& e) {
    Erro("Erro PDV 20501 - Ocorreu um erro ao gravar o desconto do item na venda aberta!",
         "Erro PDV 20501 - Procedure DescontoNaLinha ", e);
    return false;
  }
  Controle_Desconto_Item = true;
  return true;
}

// --- cancelling a line -------------------------------------------------------------------------

bool EntradaItem::CancelaItem(std::int32_t seq) {
  const LinhaItem* linha = lista_.PorSeq(seq);
  if (!linha) return false;
  if (linha->KitId != 0) {
    // A component line leaves only with its kit (the kit's stock would be taken short otherwise).
    std::int32_t seqKit = 0;
    for (const LinhaItem& l : lista_.Linhas())
      if (l.Id == linha->KitId) seqKit = l.SEQ;
    ui_.Mensagem("Sequência: " + std::to_string(seq) + " é componente do kit da sequência " + std::to_string(seqKit) +
                 " - cancele o kit");
    return false;
  }
  std::vector<std::int32_t> insumos;
  // Collects the ingredients of the line and, if it is a kit, of its component lines. Ordinary
  // lines have KitId 0, and the test for it keeps them from matching.
  for (const LinhaItem& l : lista_.Linhas())
    if (l.Id == linha->Id || (l.KitId != 0 && l.KitId == linha->Id))
      insumos.insert(insumos.end(), l.Insumos.begin(), l.Insumos.end());
  if (!insumos.empty()) {
    try {
      db::UnitOfWork work(db_);
      produtos_.ExcluiInsumos(insumos);
      work.Commit();
    } catch (const db::DatabaseError& e) {
      Erro("Erro PDV 3242 - Ocorreu um erro ao excluir da tabela Itens Insumos!",
           "Erro PDV 3242 - Procedure CancelaItem ", e);
      // The rows are deleted before the line leaves the list. If that fails the line stays, still
      // holding the row numbers, and the cancel can be tried again.
      return false;
    }
  }
  // Copied because linha points into the list and must not be used after Remove, while the text is
  // shown afterwards.
  const std::string descricao = linha->DESCRICAO;
  Log("Cancelamento de Item F6 - Pedido: " + std::to_string(linha->NROPED) + " Código/Descrição: " +
      std::to_string(linha->CODPRODUTO) + "/" + descricao + " Valor: R$" + TextoNumero(linha->VALOR_TOTAL));
  lista_.Remove(seq);
  tela.edt_produto = "ITEM CANCELADO - " + descricao;
  tela.EdtVl_unit.clear();
  tela.ED_VL_Prod.clear();
  Atualiza();
  return true;
}

// --- helpers ---------------------------------------------------------------------------------

void EntradaItem::Erro(const std::string& mensagem, const std::string& log, const std::exception& e) {
  // Logging comes first, so a lost connection leaves a trace even though no box is shown. When
  // this method returns, the caller carries on with its own fallback.
  Log(log + e.what());
  // A lost connection ends the entry here: the sale form shows its one lost-connection notice
  // instead of a box for every attempt that would fail the same way.
  db::RepassaConexaoPerdida(e);
  ui_.Mensagem(mensagem + e.what());
}

// Quantity and total are taken from the list each time, so a change to the list or to tela reaches
// the form once this is called. With no sale open the next quantity is shown blank.
void EntradaItem::Atualiza() {
  tela.LbQuant = lista_.LbQuant();
  tela.Edt_Total_venda = Formata(lista_.Totvenda());
  tela.QuantidadeSeguinte = VendaAberta ? Quant_Prod : std::string();
  ui_.TelaAtualizada(tela);
}

}  // namespace morvela::sale::items
