/*
 * Keeps the working state of the open tables: their list, the current one with its item lines, the
 * lines chosen for payment and the amounts that follow from them. Pesquisa fills the list and
 * loads its first table through SelecionaMesa and CarregaItens; marking lines or changing the
 * service then updates the amounts. Seleciona or PagaPorPessoa turns that state into what is
 * handed to the sale. While the user marks lines, the chosen ones stand in the same order as the
 * marked item lines, and unmarking relies on it. Marking stays in memory; Divide, ExcluiItem and
 * Libera write to the database.
 */
#include "customers/tabs/ModeloComandas.h"

#include <algorithm>
#include <stdexcept>

#include "platform/db/ConexaoPerdida.h"
#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/types/Digits.h"
#include "platform/types/Gtin.h"
#include "platform/types/PartesIguais.h"

namespace morvela::customers::tabs {

namespace {

std::string Aparado(std::string t) {
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

bool Ean13Valido(const std::string& t) { return t.size() == 13 && docs::DigitoGTINConfere(t); }

}  // namespace

// Without a settings row the defaults of ConfigComandas stand. The percentage is read only when
// the service is charged, so a stored rate has no effect while COBRA_SRV_REST is not 'S'.
ConfigComandas LeConfigComandas(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("select MESAS_COMANDAS, COBRA_SRV_REST, PERC_SRV_REST, COD_PRO_RESTAURANTE from TBCONFIGURACOES");
  q.Open();
  ConfigComandas c;
  if (q.Eof()) return c;
  c.comandas = db::Texto(q, "MESAS_COMANDAS") == "C";
  c.cobraServico = db::Texto(q, "COBRA_SRV_REST") == "S";
  if (c.cobraServico) c.percServico = db::Dinheiro(q, "PERC_SRV_REST");
  c.codProduto = q.FieldByName("COD_PRO_RESTAURANTE").IsNull() ? 0 : q.FieldByName("COD_PRO_RESTAURANTE").AsInteger();
  return c;
}

// Accepts a typed number or a scanned EAN-13 whose first twelve digits are the table number. For
// example 0000000000420 has the valid check digit 0, which is cut off, and the leading zeros go,
// leaving 42. Blank text, text with other characters and numbers that are too long give nullopt,
// which Pesquisa treats as no filter.
std::optional<std::int32_t> NumeroDaPesquisa(const std::string& entrada) {
  std::string t = entrada;
  while (!t.empty() && t.front() == ' ') t.erase(t.begin());
  t = Aparado(t);
  // Twelve characters may be an EAN-13 without its leading zero, so the zero is put back before
  // the check digit is tested. If the test fails, the added zero does no harm: it is dropped with
  // the other leading zeros.
  if (t.size() == 12) t = "0" + t;
  if (Ean13Valido(t)) t = t.substr(0, 12);
  if (t.empty() || !text::AllDigits(t)) return std::nullopt;
  const auto primeiro = t.find_first_not_of('0');
  // The text is not empty here, so finding no other digit means it is all zeros.
  if (primeiro == std::string::npos) return 0;
  t = t.substr(primeiro);
  // Nine digits, at most 999999999, fit in an int32; ten might not. The length is measured after
  // the leading zeros are gone, so padding does not count.
  if (t.size() > 9) return std::nullopt;
  return static_cast<std::int32_t>(std::stol(t));
}

std::vector<Currency> Partes(Currency total, int n) { return PartesIguais(total, n); }

// Loads no table: the list stays empty until Pesquisa runs. With the service not charged the
// percentage is forced to zero, whatever the caller passed in.
ModeloComandas::ModeloComandas(db::Database& banco, ConfigComandas config, InteracaoComandas interacao)
    : banco_(banco), config_(config), interacao_(std::move(interacao)) {
  servico_ = servicoSelecao_ = config_.cobraServico;
  if (!config_.cobraServico) config_.percServico = Currency();
}

void ModeloComandas::mensagem(const std::string& t) const {
  if (interacao_.Mensagem) interacao_.Mensagem(t);
}

// Text that is not a number lists every open table instead of none. Whatever was marked before is
// lost, because the first table found is loaded afresh.
void ModeloComandas::Pesquisa(const std::string& texto) {
  const std::optional<std::int32_t> numero = NumeroDaPesquisa(texto);
  db::Query q(banco_);
  q.SQL.Add("select ID_MESA, NUM_MESA, DATA_HORA, STATUS, NUM_MESA2, VALOR_ANTECIPADO from MESA");
  q.SQL.Add("where STATUS = 'A'");
  if (numero) q.SQL.Add("and NUM_MESA = :PNUM");
  q.SQL.Add("order by NUM_MESA, ID_MESA");
  if (numero) q.ParamByName("PNUM").AsInteger(*numero);
  q.Open();
  // Cleared only after Open has succeeded, so a query that throws leaves the former list in place.
  mesas_.clear();
  for (; !q.Eof(); q.Next()) {
    Mesa m;
    m.ID_MESA = q.FieldByName("ID_MESA").AsInteger();
    m.NUM_MESA = q.FieldByName("NUM_MESA").IsNull() ? 0 : q.FieldByName("NUM_MESA").AsInteger();
    if (!q.FieldByName("DATA_HORA").IsNull()) m.DATA_HORA = q.FieldByName("DATA_HORA").AsDateTime();
    m.STATUS = db::Texto(q, "STATUS");
    if (!q.FieldByName("NUM_MESA2").IsNull()) m.NUM_MESA2 = q.FieldByName("NUM_MESA2").AsInteger();
    m.VALOR_ANTECIPADO = db::Dinheiro(q, "VALOR_ANTECIPADO");
    mesas_.push_back(m);
  }
  if (mesas_.empty()) {
    atual_.reset();
    itens_.clear();
    selecao_.clear();
    recalcula();
    return;
  }
  SelecionaMesa(0);
}

const Mesa* ModeloComandas::MesaAtual() const { return atual_ ? &*atual_ : nullptr; }

// Reads the items of a listed table and makes it the current one. An index outside the list
// changes nothing. A read error caught here is reported by message, and the table still becomes
// current, with the lines read up to then.
void ModeloComandas::SelecionaMesa(std::size_t indice) {
  if (indice >= mesas_.size()) return;
  const Mesa mesa = mesas_[indice];
  std::vector<ItemMesa> itens;
  Mesa lida = mesa;
  try {
    db::Query q(banco_);
    q.SQL.Add("select MI.ID_MESAITENS, MI.FK_MESA, MI.FK_PRODUTO, MI.QTD, MI.VAL_UNITARIO, MI.VAL_DESCONTO,");
    q.SQL.Add("  MI.TOTAL_ITEM, MI.JA_IMPRIMIU_COZINHA, MI.PARALEVAR, COALESCE(MI.PAGO,'N') AS PAGO,");
    q.SQL.Add("  COALESCE(MI.NOME_PRODUTO, P.DESCRICAO) AS DESCRICAO, M.VALOR_ANTECIPADO");
    q.SQL.Add("from MESA_ITENS MI");
    q.SQL.Add("left join PRODUTOS P on P.CODIGO = MI.FK_PRODUTO");
    q.SQL.Add("left join MESA M on M.ID_MESA = MI.FK_MESA");
    q.SQL.Add("where MI.FK_MESA = :PMESA order by MI.ID_MESAITENS");
    q.ParamByName("PMESA").AsInteger(mesa.ID_MESA);
    q.Open();
    for (; !q.Eof(); q.Next()) {
      ItemMesa i;
      i.PAGO = db::Texto(q, "PAGO");
      i.PRODUTO = db::Texto(q, "DESCRICAO");
      i.QTD = db::Dinheiro(q, "QTD");
      i.VL_UNIT = db::Dinheiro(q, "VAL_UNITARIO");
      i.VL_TOTAL = db::Dinheiro(q, "TOTAL_ITEM");
      i.PARA_LEVAR = db::Texto(q, "PARALEVAR");
      i.COD_PRODUTO = q.FieldByName("FK_PRODUTO").IsNull() ? 0 : q.FieldByName("FK_PRODUTO").AsInteger();
      i.ID_MESA_ITENS = q.FieldByName("ID_MESAITENS").AsInteger();
      i.JA_IMPRIMIU_COZINHA = db::Texto(q, "JA_IMPRIMIU_COZINHA");
      i.MESA = mesa.ID_MESA;
      i.DESCONTO = db::Dinheiro(q, "VAL_DESCONTO");
      // The advance is taken again from MESA with each item row, so it is as recent as the items
      // and not as old as the list. A table without items keeps the value the list had.
      lida.VALOR_ANTECIPADO = db::Dinheiro(q, "VALOR_ANTECIPADO");
      itens.push_back(i);
    }
  } catch (const std::exception& e) {
    db::RepassaConexaoPerdida(e);
    mensagem(std::string("Erro PDV 1320 - Ocorreu um erro ao selecionar a tabela mesa_itens!") + e.what());
  }
  CarregaItens(lida, std::move(itens));
}

// Starts a table with nothing marked, nothing chosen and no persons; marks and selection must be
// cleared together because one mirrors the other. The two service settings are left alone, so they
// carry over from the previous table.
void ModeloComandas::CarregaItens(const Mesa& mesa, std::vector<ItemMesa> itens) {
  atual_ = mesa;
  itens_ = std::move(itens);
  for (ItemMesa& i : itens_) i.PAGAR = false;
  selecao_.clear();
  valores_.Qtd_Pessoas = 0;
  recalcula();
}

// Total_Mesa counts the paid lines too, and so does the service in Adicional; Total_Pago holds
// their share so that calculaSelecao can take it off. Despite its name, SubTotal_Pago is the
// advance of the table, not a sum of items.
void ModeloComandas::calculaTotal() {
  ValoresComanda& v = valores_;
  v.Total_Mesa = v.Total_Pago = v.Adicional = Currency();
  v.SubTotal_Pago = atual_ ? atual_->VALOR_ANTECIPADO : Currency();
  for (const ItemMesa& i : itens_) {
    v.Total_Mesa += i.VL_TOTAL;
    if (i.Pago()) v.Total_Pago += i.VL_TOTAL;
  }
  if (servico_) v.Adicional = v.Total_Mesa.Multiply(config_.percServico).DivideBy(100);
  v.Totalizacao = v.Total_Mesa + v.Adicional;
}

// Splits the bill into the chosen part and the rest, from the totals calculaTotal left. Items of
// 100 with 20 paid, an advance of 10 and 30 chosen leave 100 - 30 - 20 - 10 = 40 to pay. At 10%
// service the selection costs 33 and the rest 44.
void ModeloComandas::calculaSelecao() {
  ValoresComanda& v = valores_;
  v.Total_Prod_Selecao = Currency();
  for (const sale::ProdutoSelecionado& s : selecao_) v.Total_Prod_Selecao += s.QTD.Multiply(s.VALOR_UNIT);
  // Goes below zero when the chosen lines are worth more than what the advance and the paid lines
  // leave; Seleciona handles that case.
  v.Total_Produtos_Pagar = v.Total_Mesa - v.Total_Prod_Selecao - v.Total_Pago - v.SubTotal_Pago;
  if (servicoSelecao_) {
    v.Servico_Selecao = v.Total_Prod_Selecao.Multiply(config_.percServico).DivideBy(100);
    v.Total_Selecao = v.Total_Prod_Selecao + v.Servico_Selecao;
    // The rest carries service only while both settings are on; the else branch below sets it to
    // zero even if servico_ is on.
    v.Servico_pagar = servico_ ? v.Total_Produtos_Pagar.Multiply(config_.percServico).DivideBy(100) : Currency();
  } else {
    v.Servico_Selecao = Currency();
    v.Total_Selecao = v.Total_Prod_Selecao;
    v.Servico_pagar = Currency();
  }
  v.Total_pagar = v.Total_Produtos_Pagar + v.Servico_pagar;
}

std::vector<sale::PartePessoa> ModeloComandas::partesDasPessoas() const {
  return sale::PartesPorPessoa(valores_.Total_Produtos_Pagar, valores_.Servico_pagar, valores_.Qtd_Pessoas);
}

void ModeloComandas::calculaPessoa() {
  // The amount each person pays (the last one pays what is left): the sales of the parts charge it.
  const std::vector<sale::PartePessoa> partes = partesDasPessoas();
  valores_.Valor_Pessoa = partes.empty() ? Currency() : partes.front().Total();
}

// The order matters: the selection is taken off the totals of calculaTotal, and the persons share
// what calculaSelecao leaves. Call it after any change to the items, the selection or the service.
void ModeloComandas::recalcula() {
  calculaTotal();
  calculaSelecao();
  calculaPessoa();
}

// Sets both service settings, so a separate choice made for the selection is overwritten. Neither
// can be switched on when the configuration does not charge service.
void ModeloComandas::DefineServico(bool marcado) {
  servico_ = marcado && config_.cobraServico;
  servicoSelecao_ = servico_;
  recalcula();
}

void ModeloComandas::DefineServicoSelecao(bool marcado) {
  servicoSelecao_ = marcado && config_.cobraServico;
  // With nothing chosen the amounts stay as they are until the next recalcula.
  if (!selecao_.empty()) recalcula();
}

// Appends at the end, so callers must add lines in item order. The total is worked out from
// quantity and unit price and is not taken from the item's VL_TOTAL.
void ModeloComandas::adicionaSelecao(const ItemMesa& item, Currency qtd) {
  sale::ProdutoSelecionado s;
  s.ID_MESA_ITENS = item.ID_MESA_ITENS;
  s.COD_PRODUTO = item.COD_PRODUTO;
  s.PRODUTO = item.PRODUTO;
  s.PAGO = item.PAGO;
  s.JA_IMPRIMIU_COZINHA = item.JA_IMPRIMIU_COZINHA;
  s.QTD = qtd;
  s.VALOR_UNIT = item.VL_UNIT;
  s.VALOR_TOTAL = qtd.Multiply(item.VL_UNIT);
  s.PAGAR = true;
  selecao_.push_back(s);
}

// Toggles one line. A paid line, an index outside the list or a quantity that is cancelled or not
// above zero gives Nada and changes nothing. Unmarking does not join a line that was split earlier
// with its rest.
Marcacao ModeloComandas::Marca(std::size_t linha) {
  if (linha >= itens_.size()) return Marcacao::Nada;
  ItemMesa& item = itens_[linha];
  if (item.Pago()) return Marcacao::Nada;
  if (item.PAGAR) {
    // The selection line of this working line: marked lines and selection lines keep one order.
    std::size_t n = 0;
    for (std::size_t i = 0; i < linha; ++i)
      if (itens_[i].PAGAR) ++n;
    item.PAGAR = false;
    if (n < selecao_.size()) selecao_.erase(selecao_.begin() + static_cast<std::ptrdiff_t>(n));
    recalcula();
    return Marcacao::Desmarcada;
  }
  const Currency um = Currency::FromUnits(1);
  // One unit or less, such as 0.5, is taken whole without asking for a quantity.
  if (item.QTD <= um) {
    item.PAGAR = true;
  } else {
    const std::optional<Currency> qtd = interacao_.EntraQtd ? interacao_.EntraQtd(item.QTD) : std::nullopt;
    if (!qtd || qtd->IsZero() || qtd->IsNegative()) return Marcacao::Nada;
    if (*qtd > item.QTD) {
      mensagem("Quantidade maior que a permitida, refaça o lançamento");
      return Marcacao::Nada;
    }
    if (*qtd < item.QTD) {
      // The chosen part stays on this line; the rest is a new unmarked line of the same item.
      ItemMesa resto = item;
      // Choosing 2 of 5 units at 4.00 leaves 2 for 8.00 on this line and 3 for 12.00 on the new
      // one. Both keep the same ID_MESA_ITENS because the stored row is not split, so code that
      // goes by that id must expect duplicates.
      resto.QTD = item.QTD - *qtd;
      resto.VL_TOTAL = item.VL_UNIT.Multiply(resto.QTD);
      resto.PAGAR = false;
      resto.PAGO = "N";
      item.QTD = *qtd;
      item.VL_TOTAL = item.VL_UNIT.Multiply(*qtd);
      item.PAGAR = true;
      // The insert may move the vector's storage and leave the reference `item` dangling, so it
      // must not be used after this point.
      itens_.insert(itens_.begin() + static_cast<std::ptrdiff_t>(linha) + 1, resto);
    } else {
      itens_[linha].PAGAR = true;
    }
  }
  // Rebuilt in working-list order, so a selection line follows its working line.
  selecao_.clear();
  for (const ItemMesa& i : itens_)
    if (i.PAGAR) adicionaSelecao(i, i.QTD);
  recalcula();
  return Marcacao::Marcada;
}

// The selection holds no index into the items, so the matching line is found by counting marked
// lines: index 1 is the second one. Its mark and its selection line must go together, or later
// positions would no longer agree.
void ModeloComandas::RemoveDaSelecao(std::size_t indice) {
  if (indice >= selecao_.size()) return;
  std::size_t n = 0;
  for (ItemMesa& i : itens_) {
    if (!i.PAGAR) continue;
    if (n++ == indice) {
      i.PAGAR = false;
      break;
    }
  }
  selecao_.erase(selecao_.begin() + static_cast<std::ptrdiff_t>(indice));
  recalcula();
}

// Replaces the stored item with `partes` rows, each an item of its own that can be paid
// separately. The delete and the inserts share one unit of work, so a failure keeps the original
// row. Returns whether the shares were written.
bool ModeloComandas::Divide(std::size_t linha, int partes) {
  if (linha >= itens_.size() || !atual_) return false;
  // A number outside 2 to 20 is adjusted, not refused: 1 becomes 2 and 50 becomes 20.
  partes = std::clamp(partes, 2, 20);
  // A copy, because SelecionaMesa below replaces itens_.
  const ItemMesa item = itens_[linha];
  if (item.Pago()) {
    mensagem("Este produto não pode ser dividido porque já foi pago!");
    return false;
  }
  const std::vector<Currency> valores = Partes(item.VL_TOTAL, partes);
  // Splitting Pizza in three names each share "1/3 Pizza", which the item list shows instead of
  // the product's description.
  const std::string descricao = "1/" + std::to_string(partes) + " " + item.PRODUTO;
  bool gravou = true;
  try {
    db::RunInUnitOfWork(banco_, [&] {
      db::Query apaga(banco_);
      apaga.SQL.Add("delete from MESA_ITENS where ID_MESAITENS = :PID");
      apaga.ParamByName("PID").AsInteger(item.ID_MESA_ITENS);
      apaga.ExecSQL();
      db::Query insere(banco_);
      insere.SQL.Add("insert into MESA_ITENS (FK_MESA, FK_PRODUTO, QTD, VAL_UNITARIO, TOTAL_ITEM,");
      insere.SQL.Add("  JA_IMPRIMIU_COZINHA, PARALEVAR, NOME_PRODUTO, PAGO)");
      // Each share is stored with quantity 1, so its value serves as both unit price and total.
      // The 'S' marks it as already printed in the kitchen.
      insere.SQL.Add("values (:PMESA, :PPROD, 1, :PVALOR, :PVALOR, 'S', 'N', :PNOME, 'N')");
      for (const Currency& v : valores) {
        insere.ParamByName("PMESA").AsInteger(atual_->ID_MESA);
        insere.ParamByName("PPROD").AsInteger(item.COD_PRODUTO);
        insere.ParamByName("PVALOR").AsCurrency(v);
        insere.ParamByName("PNOME").AsString(descricao.substr(0, 100));
        insere.ExecSQL();
      }
    });
  } catch (const std::exception& e) {
    db::RepassaConexaoPerdida(e);
    mensagem(std::string("Falha ao Gravar os itens na base de dados, falha: ") + e.what());
    gravou = false;
  }
  // The table as stored, whether or not the shares were written.
  const auto it =
      std::find_if(mesas_.begin(), mesas_.end(), [&](const Mesa& m) { return m.ID_MESA == atual_->ID_MESA; });
  if (it != mesas_.end()) SelecionaMesa(static_cast<std::size_t>(it - mesas_.begin()));
  return gravou;
}

// A negative number counts as zero. The other totals do not depend on the persons, so
// calculaPessoa alone is enough.
void ModeloComandas::DefinePessoas(int pessoas) {
  valores_.Qtd_Pessoas = std::max(0, pessoas);
  calculaPessoa();
}

// The login has three outcomes: nullopt ends quietly, false shows a message and true lets the
// action go on. The result is not remembered, so the next action asks again.
bool ModeloComandas::autorizaAdministrador() {
  if (interacao_.administrador) return true;
  const std::optional<bool> login = interacao_.LoginAdministrador ? interacao_.LoginAdministrador() : std::nullopt;
  if (!login) return false;
  if (!*login) {
    mensagem("Desculpe, mas para esta função precisa estar logado como Administrador");
    return false;
  }
  return true;
}

// Deletes the stored item after the paid check, the confirmation and the administrator check, in
// that order. Database errors are not caught here and reach the caller, unlike in Divide and
// Libera.
bool ModeloComandas::ExcluiItem(std::size_t linha) {
  if (linha >= itens_.size()) return false;
  const ItemMesa item = itens_[linha];
  if (item.Pago()) {
    mensagem("Este produto não pode ser excluído, já foi pago - Libere a Mesa pelo botão Libera (F10)");
    return false;
  }
  if (!interacao_.Confirma || !interacao_.Confirma("Tem Certeza de que deseja excluir este item?")) return false;
  if (!autorizaAdministrador()) return false;
  // Set inside the unit of work and shown after it ends, so the transaction is not held open while
  // the message waits for the user.
  std::string recusa;
  db::RunInUnitOfWork(banco_, [&] {
    // An advance is never left above what the table owes: the money taken would have no bill to pay.
    db::Query conta(banco_);
    // DEVIDO is what would remain unpaid without this item. With items of 30 and 40 and an advance
    // of 50, deleting the 40 would leave 30 and is refused; with an advance of 30 it is allowed,
    // as 30 is not above 30.
    conta.SQL.Add("select coalesce(m.VALOR_ANTECIPADO, 0) as ANTECIPADO, m.NUM_MESA,");
    conta.SQL.Add("  coalesce((select sum(i.TOTAL_ITEM) from MESA_ITENS i where i.FK_MESA = m.ID_MESA");
    conta.SQL.Add("    and coalesce(i.PAGO, 'N') <> 'S' and i.ID_MESAITENS <> :PID), 0) as DEVIDO");
    conta.SQL.Add("from MESA m where m.ID_MESA = (select FK_MESA from MESA_ITENS where ID_MESAITENS = :PID2)");
    conta.ParamByName("PID").AsInteger(item.ID_MESA_ITENS);
    conta.ParamByName("PID2").AsInteger(item.ID_MESA_ITENS);
    conta.Open();
    // No row means the stored item is already gone; the delete then finds nothing and the working
    // lines are still removed.
    if (!conta.Eof()) {
      const Currency antecipado = db::Dinheiro(conta, "ANTECIPADO");
      const Currency devido = db::Dinheiro(conta, "DEVIDO");
      if (antecipado > devido) {
        recusa = "Erro PDV 22422 - Excluir item - A mesa/comanda " + std::to_string(db::Inteiro(conta, "NUM_MESA")) +
                 " tem R$ " + antecipado.FormatBR(2) + " antecipados e sem este item deveria R$ " + devido.FormatBR(2) +
                 ": o valor antecipado passaria do que ela deve. Nada foi excluído.";
        return;
      }
    }
    conta.Close();
    db::Query q(banco_);
    q.SQL.Add("delete from MESA_ITENS where ID_MESAITENS = :PID");
    q.ParamByName("PID").AsInteger(item.ID_MESA_ITENS);
    q.ExecSQL();
  });
  if (!recusa.empty()) {
    mensagem(recusa);
    return false;
  }
  // The stored row leaves with every working line of it (a part chosen and its rest).
  std::erase_if(itens_, [&](const ItemMesa& i) { return i.ID_MESA_ITENS == item.ID_MESA_ITENS; });
  selecao_.clear();
  for (const ItemMesa& i : itens_)
    if (i.PAGAR) adicionaSelecao(i, i.QTD);
  recalcula();
  return true;
}

bool ModeloComandas::Libera() {
  if (!atual_) return false;
  if (!interacao_.Confirma || !interacao_.Confirma("Tem certeza que deseja Liberar a Mesa?")) return false;
  // Taken for the error numbers alone: it tells whether the administrator had to log in for this
  // action or was logged in already.
  const bool agora = !interacao_.administrador;
  if (!autorizaAdministrador()) return false;
  const std::int32_t id = atual_->ID_MESA;
  // The table and its items leave together: a failure of either leaves both as they were.
  bool mesaApagada = false;
  std::string recusa;
  try {
    db::RunInUnitOfWork(banco_, [&] {
      // Money taken in advance stays in the drawer: freeing the table would leave it paying no bill, so a table
      // with an advance is closed through its bill, which deducts it.
      db::Query antecipado(banco_);
      antecipado.SQL.Add("select NUM_MESA, coalesce(VALOR_ANTECIPADO, 0) as ANTECIPADO from MESA where ID_MESA = :PID");
      antecipado.ParamByName("PID").AsInteger(id);
      antecipado.Open();
      // Tells a table that is already gone from one that has just received an advance. In both
      // cases the delete below affects no row, but only the second is refused.
      const bool existe = !antecipado.Eof();
      if (existe && db::Dinheiro(antecipado, "ANTECIPADO") > Currency()) {
        recusa = "Erro PDV 22423 - Liberar - A mesa/comanda " + std::to_string(db::Inteiro(antecipado, "NUM_MESA")) +
                 " tem R$ " + db::Dinheiro(antecipado, "ANTECIPADO").FormatBR(2) +
                 " antecipados: feche a conta pelo \"Selecionar\", que desconta o valor antecipado. Nada foi "
                 "apagado.";
        return;
      }
      antecipado.Close();
      db::Query q(banco_);
      // Only while no advance is on it: one another terminal records meanwhile keeps the table.
      q.SQL.Add("delete from MESA where ID_MESA = :PID and coalesce(VALOR_ANTECIPADO, 0) = 0");
      q.ParamByName("PID").AsInteger(id);
      q.ExecSQL();
      if (existe && q.RowsAffected() == 0) {
        recusa = "Erro PDV 22423 - Liberar - A mesa/comanda " + std::to_string(atual_->NUM_MESA) +
                 " recebeu um valor antecipado em outro terminal: feche a conta pelo \"Selecionar\". Nada foi "
                 "apagado.";
        return;
      }
      // From here a failure belongs to the items, and the handler below picks its message by this
      // flag.
      mesaApagada = true;
      db::Query itens(banco_);
      itens.SQL.Add("delete from MESA_ITENS where FK_MESA = :PID");
      itens.ParamByName("PID").AsInteger(id);
      itens.ExecSQL();
    });
  } catch (const std::exception& e) {
    db::RepassaConexaoPerdida(e);
    if (!mesaApagada)
      mensagem(std::string(agora ? "Erro PDV 73 - Ocorreu um erro ao apagar a tabela Mesas!"
                                 : "Erro PDV 71 - Ocorreu um erro ao apagar a tabela mesas!") +
               e.what());
    else
      mensagem(std::string(agora ? "Erro PDV 74 - Ocorreu um erro ao apagar a tabela Mesa_Itens!"
                                 : "Erro PDV 72 - Ocorreu um erro ao apagar a tabela Mesa_Itens!") +
               e.what());
  }
  if (!recusa.empty()) {
    mensagem(recusa);
    return false;
  }
  // Reached after a caught failure as well, so the list shows what the database really holds.
  Pesquisa();
  return true;
}

void ModeloComandas::Cancela() {
  valores_ = ValoresComanda{};
  Pesquisa();
}

// Without a Confirma callback a pending selection keeps the screen open, since nobody can agree to
// drop it.
bool ModeloComandas::Sai() {
  if (selecao_.empty()) return true;
  // Marking writes nothing: giving the selection up leaves the stored rows as they are.
  return interacao_.Confirma && interacao_.Confirma("Deseja cancelar a seleção de produtos pagos?");
}

std::string ModeloComandas::descricaoProdutoRestaurante() const {
  db::Query q(banco_);
  q.SQL.Add("Select DESCRICAO from Produtos where codigo = :pcod");
  q.ParamByName("pcod").AsInteger(config_.codProduto);
  q.Open();
  return q.Eof() ? std::string() : db::Texto(q, "DESCRICAO");
}

// Stands for an amount that matches no single item: quantity 1 of the configured restaurant
// product. It borrows the id of the first item line, so that id does not mean the amount belongs
// to that item.
sale::ProdutoSelecionado ModeloComandas::linhaUnica(const std::string& descricao, Currency valor) const {
  sale::ProdutoSelecionado s;
  s.PRODUTO = descricao;
  s.QTD = Currency::FromUnits(1);
  s.VALOR_UNIT = s.VALOR_TOTAL = valor;
  s.ID_MESA_ITENS = itens_.empty() ? 0 : itens_.front().ID_MESA_ITENS;
  s.COD_PRODUTO = config_.codProduto;
  s.PAGAR = !itens_.empty() && itens_.front().PAGAR;
  return s;
}

// Needs a current table: atual_ is read without a check.
sale::LinhaMesa ModeloComandas::linhaMesa(const std::string& fechamento, std::int32_t idItem, Currency servico) const {
  sale::LinhaMesa l;
  l.Id_Mesa = atual_->ID_MESA;
  l.Num_Mesa = atual_->NUM_MESA;
  l.FECHAMENTO = fechamento;
  l.ID_MESA_ITENS = idItem;
  l.SERVICO = servico;
  // The advance the bill handed over was worked out with: the closing refuses the sale when the
  // table's advance is no longer this one (another terminal took one meanwhile).
  if (fechamento == "T") l.VALOR_PAGO = atual_->VALOR_ANTECIPADO;
  return l;
}

void ModeloComandas::acrescentaItensCobrados(std::vector<sale::LinhaMesa>& linhas) const {
  // The clean-up after the payment takes exactly these rows: items another terminal adds to the
  // table meanwhile stay on it.
  std::vector<std::int32_t> ids;
  // Lines split by Marca share one stored id, so each id is taken once.
  for (const ItemMesa& i : itens_)
    if (!i.Pago() && i.ID_MESA_ITENS > 0 && std::find(ids.begin(), ids.end(), i.ID_MESA_ITENS) == ids.end())
      ids.push_back(i.ID_MESA_ITENS);
  for (std::int32_t id : ids) {
    // The service is zero because the caller's first line already carries the fee of the whole
    // bill; repeating it here would charge it again.
    sale::LinhaMesa l = linhaMesa("T", id, Currency());
    l.PAGAR = true;
    linhas.push_back(l);
  }
  if (!ids.empty()) return;
  // A table loaded with every row paid: its rows are named as paid ones, so the close removes those
  // and leaves a row added meanwhile.
  for (const ItemMesa& i : itens_)
    if (i.Pago() && i.ID_MESA_ITENS > 0 && std::find(ids.begin(), ids.end(), i.ID_MESA_ITENS) == ids.end()) {
      ids.push_back(i.ID_MESA_ITENS);
      sale::LinhaMesa l = linhaMesa("T", i.ID_MESA_ITENS, Currency());
      l.PAGO = "S";
      linhas.push_back(l);
    }
}

// Hands over the first person's share and the figures the other shares are worked out from.
// Returns nullopt without a current table or with no persons set.
std::optional<EntregaComanda> ModeloComandas::PagaPorPessoa() {
  if (!atual_ || valores_.Qtd_Pessoas <= 0) return std::nullopt;
  const int pessoas = valores_.Qtd_Pessoas;
  // The persons share everything unpaid: chosen items go back to the table first, so no item is
  // rung in every one of the sales on top of the shares.
  for (ItemMesa& i : itens_) i.PAGAR = false;
  selecao_.clear();
  recalcula();
  // Each sale carries its part's products as the line and its part's service as the sale's fee:
  // the line and the fee add up to the amount per person shown, the last sale's to what is left
  // (the completion prices each part from the products and the service handed over here).
  const Currency produtos = valores_.Total_Produtos_Pagar.RoundTo(2, Rounding::HalfEven);
  const Currency servico = valores_.Servico_pagar.RoundTo(2, Rounding::HalfEven);
  // Must come after recalcula: the parts are computed from the totals, which until then still left
  // out the chosen items.
  const sale::PartePessoa primeira = partesDasPessoas().front();
  EntregaComanda e;
  e.comanda.Cds_Produtos_Selecionados.push_back(linhaUnica(descricaoProdutoRestaurante(), primeira.produtos));
  sale::LinhaMesa pessoasLinha = linhaMesa("T", itens_.empty() ? 0 : itens_.front().ID_MESA_ITENS, primeira.servico);
  // This first line reuses its fields: QTD is the number of persons, VL_TOTAL the products of all
  // shares and VL_UNIT their service. Four persons sharing 100.00 plus 10.00 service give 4,
  // 100.00 and 10.00, while SERVICO holds the first share's fee.
  pessoasLinha.QTD = Currency::FromUnits(pessoas);
  pessoasLinha.VL_TOTAL = produtos;
  pessoasLinha.VL_UNIT = servico;
  e.comanda.Cds_Mesa.push_back(pessoasLinha);
  acrescentaItensCobrados(e.comanda.Cds_Mesa);
  // The selection now holds the share line while no item is marked, so it no longer mirrors the
  // marks until it is rebuilt or the table is loaded again.
  selecao_ = e.comanda.Cds_Produtos_Selecionados;
  e.Codigo_Mesa = std::to_string(atual_->NUM_MESA);
  e.Qtd_Impressoes = pessoas;
  return e;
}

// Hands over the whole table ("T") or just the chosen lines ("P"). It is the whole table when
// nothing is chosen or the selection leaves at most one cent, and an advance then gets its own
// treatment. The amounts are those of the last recalcula; changes made to selecao_ here do not
// update them. Without a current table the result is empty.
EntregaComanda ModeloComandas::Seleciona() {
  EntregaComanda e;
  if (!atual_) return e;
  const ValoresComanda& v = valores_;
  const Currency centavo = Currency::FromCents(1);
  const bool mesaToda = v.Total_Produtos_Pagar <= centavo || selecao_.empty();
  // Noted before the branches below add lines to the selection, because the service depends on
  // whether the user chose any.
  const bool selecaoTinhaLinhas = !selecao_.empty();
  const std::int32_t primeiro = itens_.empty() ? 0 : itens_.front().ID_MESA_ITENS;
  const std::int32_t ultimo = itens_.empty() ? 0 : itens_.back().ID_MESA_ITENS;
  e.Codigo_Mesa = std::to_string(atual_->NUM_MESA);
  if (mesaToda && !atual_->VALOR_ANTECIPADO.IsZero()) {
    // What the table still owes once the advance and the paid items are taken off.
    const Currency devido = v.Total_Mesa - v.Total_Pago - v.SubTotal_Pago;
    Currency resto = v.Total_Produtos_Pagar;
    // Chosen items worth more than that would leave a negative rest: the table's debt is rung
    // as one line instead, so the sale neither charges the advance twice nor drops the table.
    if (resto < Currency()) {
      // Items of 100, an advance of 30 and everything chosen give a rest of 100 - 100 - 30 = -30,
      // so the sale gets one line of 70. With nothing chosen the rest is already 70 and the same
      // line results.
      selecao_.clear();
      resto = devido;
    }
    // One line for what the advance leaves, beside the chosen lines.
    if (resto > Currency())
      selecao_.push_back(linhaUnica(descricaoProdutoRestaurante(), resto.RoundTo(2, Rounding::HalfEven)));
    const Currency servico = servico_ ? resto.Multiply(config_.percServico).DivideBy(100) : Currency();
    e.comanda.Cds_Mesa.push_back(linhaMesa("T", primeiro, servico.RoundTo(2, Rounding::HalfEven)));
    acrescentaItensCobrados(e.comanda.Cds_Mesa);
    e.Qtd_Impressoes = 1;
    // Nothing to ring only when the advance paid the whole table.
    if (devido.RoundTo(2, Rounding::HalfAwayFromZero) <= Currency()) selecao_.clear();
  } else if (mesaToda) {
    // No advance here: the unpaid lines not yet chosen join the selection, after the chosen ones,
    // so the sale rings the whole table. Marked lines are skipped because they are in the
    // selection already.
    for (ItemMesa& i : itens_)
      if (!i.Pago() && !i.PAGAR) {
        sale::ProdutoSelecionado s;
        s.ID_MESA_ITENS = i.ID_MESA_ITENS;
        s.COD_PRODUTO = i.COD_PRODUTO;
        s.PRODUTO = i.PRODUTO;
        s.QTD = i.QTD;
        s.VALOR_UNIT = i.VL_UNIT;
        s.VALOR_TOTAL = i.VL_TOTAL;
        s.PAGO = i.PAGO;
        s.PAGAR = i.PAGAR;
        s.JA_IMPRIMIU_COZINHA = i.JA_IMPRIMIU_COZINHA;
        selecao_.push_back(s);
      }
    Currency servico;
    // With chosen lines the rest is at most a cent, so the service of the selection stands for the
    // table. With none chosen the rest is the whole unpaid table, and so is its service.
    if (servico_) servico = selecaoTinhaLinhas ? v.Servico_Selecao : v.Servico_pagar;
    e.comanda.Cds_Mesa.push_back(linhaMesa("T", ultimo, servico.RoundTo(2, Rounding::HalfAwayFromZero)));
    acrescentaItensCobrados(e.comanda.Cds_Mesa);
  } else {
    // One line for each chosen item, each with its own service, so the fee of a partial payment is
    // spread over its lines. No VALOR_PAGO is set: the advance stays with the table for its final
    // bill.
    for (const sale::ProdutoSelecionado& s : selecao_) {
      sale::LinhaMesa l =
          linhaMesa("P", s.ID_MESA_ITENS,
                    servicoSelecao_ ? s.VALOR_TOTAL.Multiply(config_.percServico).DivideBy(100) : Currency());
      l.VL_UNIT = s.VALOR_UNIT;
      l.VL_TOTAL = s.VALOR_TOTAL;
      l.QTD = s.QTD;
      l.COD_PRODUTO = s.COD_PRODUTO;
      l.PAGO = s.PAGO;
      l.PAGAR = s.PAGAR;
      l.JA_IMPRIMIU_COZINHA = s.JA_IMPRIMIU_COZINHA;
      e.comanda.Cds_Mesa.push_back(l);
    }
    e.Fechar_Mesa_Parcial = true;
  }
  // Copied last, since the branches above may have cleared or extended the selection.
  e.comanda.Cds_Produtos_Selecionados = selecao_;
  return e;
}

}  // namespace morvela::customers::tabs
