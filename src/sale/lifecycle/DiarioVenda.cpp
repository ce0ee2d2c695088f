/*
 * Keeps an open sale in the database so that it can be rebuilt after an interruption: a
 * VENDA_ABERTA row for the sale, its lines, its quotes and the rows of its table. MarcaVendaAberta
 * inserts the sale's row and has to run first, because GravaEstadoDaVenda and GravaMesaDaVenda
 * just update it by number. DiarioVendaDb writes the lines as they change, and
 * GravaOrcamentoDaVenda records a quote under a row lock. VendasInterrompidas reads everything
 * back for one terminal, and ApagaDiario removes it. Functions that open no unit of work here
 * (MarcaVendaAberta, ApagaDiario, GravaLinhasComanda, ApagaLinhasComanda) leave the transaction to
 * their caller.
 */
#include "sale/lifecycle/DiarioVenda.h"

#include "platform/db/LeituraCampos.h"
#include "platform/db/LockWait.h"
#include "platform/db/UnitOfWork.h"
#include "platform/types/Digits.h"

#include <charconv>
#include <sstream>

namespace morvela::sale {

namespace {

// Shared by the constructor's write and the select in VendasInterrompidas. The write pairs these
// names with its values by position, so a new column goes at the same place in both lists, and
// also needs a parameter in Grava and a read in leLinha.
constexpr const char* kColunasLinha =
    "NROPED, ID_LINHA, KIT_ID, CODPRODUTO, DESCRICAO, UNIDADE, QUANTIDADE, PRECO, DESCONTO, TOTAL, VALOR_TOTAL,"
    " ACRESCIMO, PRECO_CUSTO, ALIQ_ICMS, CFOP, CSOSN, PESADO, PRECO_INFORMADO, GERA_CASHBACK, VUNIT_CASHBACK,"
    " VL_CASHBACK, PERC_CASHBACK, CST_IBSCBS, CCLASS_TRIB, PIBS_UF, PIBS_MUN, PCBS, PIBSREDALIQUF, PIBSREDALIQMUN,"
    " PCBSREDALIQ, VIBS_UF, VIBS_MUN, VCBS, PERC_COMISSAO, INSUMOS";

// Joins the ids with commas for the INSUMOS column: 12 and 7 become "12,7". An empty list gives an
// empty text, which insumosDoTexto turns back into an empty list.
std::string insumosTexto(const std::vector<std::int32_t>& ids) {
  std::string t;
  for (auto id : ids) {
    if (!t.empty()) t += ',';
    t += std::to_string(id);
  }
  return t;
}

// Reverse of insumosTexto. Parts that are not a whole positive number fitting 32 bits are dropped
// rather than stopping the read: "12,,7x,0,9" gives 12 and 9.
std::vector<std::int32_t> insumosDoTexto(const std::string& t) {
  std::vector<std::int32_t> ids;
  std::stringstream in(t);
  std::string parte;
  while (std::getline(in, parte, ',')) {
    std::int32_t v = 0;
    auto [p, ec] = std::from_chars(parte.data(), parte.data() + parte.size(), v);
    // from_chars reports success once it has read leading digits, so the end pointer is compared
    // too; without that, "7x" would be taken as 7.
    if (ec == std::errc{} && p == parte.data() + parte.size() && v > 0) ids.push_back(v);
  }
  return ids;
}

// Builds a line from the query's current row, looking fields up by name, so the order of the
// select does not matter here but each column of kColunasLinha must be present. It undoes what
// Grava writes, and the two must change together.
items::LinhaItem leLinha(const db::Query& q) {
  items::LinhaItem l;
  l.NROPED = q.FieldByName("NROPED").AsInteger();
  l.Id = q.FieldByName("ID_LINHA").AsInt64();
  // Null stands for no kit and comes back as 0, the value Grava stores as null.
  l.KitId = q.FieldByName("KIT_ID").IsNull() ? 0 : q.FieldByName("KIT_ID").AsInt64();
  l.CODPRODUTO = q.FieldByName("CODPRODUTO").AsInteger();
  l.DESCRICAO = db::Texto(q, "DESCRICAO");
  l.UNIDADE = db::Texto(q, "UNIDADE");
  l.QUANTIDADE = db::Dinheiro(q, "QUANTIDADE");
  l.PRECO = db::Dinheiro(q, "PRECO");
  l.DESCONTO = db::Dinheiro(q, "DESCONTO");
  l.TOTAL = db::Dinheiro(q, "TOTAL");
  l.VALOR_TOTAL = db::Dinheiro(q, "VALOR_TOTAL");
  l.ACRESCIMO = db::Dinheiro(q, "ACRESCIMO");
  l.PRECO_CUSTO = db::Dinheiro(q, "PRECO_CUSTO");
  l.ALIQ_ICMS = db::Dinheiro(q, "ALIQ_ICMS");
  l.CFOP = db::Texto(q, "CFOP");
  l.CSOSN = db::Texto(q, "CSOSN");
  l.PESADO = db::Texto(q, "PESADO");
  l.PRECO_INFORMADO = db::Texto(q, "PRECO_INFORMADO");
  l.GERA_CASHBACK = db::Texto(q, "GERA_CASHBACK");
  l.VUNIT_CASHBACK = db::Dinheiro(q, "VUNIT_CASHBACK");
  l.VL_CASHBACK = db::Dinheiro(q, "VL_CASHBACK");
  l.PERC_CASHBACK = db::Dinheiro(q, "PERC_CASHBACK");
  l.CST_IBSCBS = db::Texto(q, "CST_IBSCBS");
  l.CCLASS_TRIB = db::Texto(q, "CCLASS_TRIB");
  l.pIBS_UF = db::Dinheiro(q, "PIBS_UF");
  l.pIBS_MUN = db::Dinheiro(q, "PIBS_MUN");
  l.pCBS = db::Dinheiro(q, "PCBS");
  l.pIBSRedAliqUF = db::Dinheiro(q, "PIBSREDALIQUF");
  l.pIBSRedAliqMUN = db::Dinheiro(q, "PIBSREDALIQMUN");
  l.pCBSRedAliq = db::Dinheiro(q, "PCBSREDALIQ");
  l.vIBS_UF = db::Dinheiro(q, "VIBS_UF");
  l.vIBS_MUN = db::Dinheiro(q, "VIBS_MUN");
  l.vCBS = db::Dinheiro(q, "VCBS");
  l.PERC_COMISSAO = db::Dinheiro(q, "PERC_COMISSAO");
  l.Insumos = insumosDoTexto(db::Texto(q, "INSUMOS"));
  return l;
}

// The table's lines of `numero` (VENDA_ABERTA_MESA and VENDA_ABERTA_MESA_ITENS), no commit.
void apagaLinhasDaMesa(db::Database& banco, int numero) { ApagaLinhasComanda(banco, kLinhasDaVendaAberta, numero); }

// Clears the four groups of rows kept for the sale, with its VENDA_ABERTA row last, after the rows
// that carry its number. No unit of work is opened, so the deletes form one change when the caller
// runs them inside its own.
void apagaLinhasEMarca(db::Database& banco, int numero) {
  apagaLinhasDaMesa(banco, numero);
  db::Query orcamentos(banco);
  orcamentos.SQL.Add("delete from VENDA_ABERTA_ORCAMENTOS where NROPED = :N");
  orcamentos.ParamByName("N").AsInteger(numero);
  orcamentos.ExecSQL();
  db::Query linhas(banco);
  linhas.SQL.Add("delete from VENDA_ABERTA_ITENS where NROPED = :N");
  linhas.ParamByName("N").AsInteger(numero);
  linhas.ExecSQL();
  db::Query marca(banco);
  marca.SQL.Add("delete from VENDA_ABERTA where NUMERO = :N");
  marca.ParamByName("N").AsInteger(numero);
  marca.ExecSQL();
}

}  // namespace

// The statement is built once and kept in insere_, so Grava just fills in parameters and executes
// it for each line.
DiarioVendaDb::DiarioVendaDb(db::Database& banco) : banco_(banco), insere_(banco) {
  // A row the list does not hold under that line's id is stale: a write whose commit went through while its reply
  // was lost with the connection left it, and the list gives the id again to the line rung next. That line takes the
  // row, so the journal holds what the screen shows.
  insere_.SQL.Add(std::string("update or insert into VENDA_ABERTA_ITENS (") + kColunasLinha + ")");
  // These values follow the order of kColunasLinha, name by name; swapping two here would store
  // them in each other's columns.
  insere_.SQL.Add("values (:NROPED, :ID_LINHA, :KIT_ID, :CODPRODUTO, :DESCRICAO, :UNIDADE, :QUANTIDADE, :PRECO,");
  insere_.SQL.Add("  :DESCONTO, :TOTAL, :VALOR_TOTAL, :ACRESCIMO, :PRECO_CUSTO, :ALIQ_ICMS, :CFOP, :CSOSN, :PESADO,");
  insere_.SQL.Add("  :PRECO_INFORMADO, :GERA_CASHBACK, :VUNIT_CASHBACK, :VL_CASHBACK, :PERC_CASHBACK, :CST_IBSCBS,");
  insere_.SQL.Add("  :CCLASS_TRIB, :PIBS_UF, :PIBS_MUN, :PCBS, :PIBSREDALIQUF, :PIBSREDALIQMUN, :PCBSREDALIQ,");
  insere_.SQL.Add("  :VIBS_UF, :VIBS_MUN, :VCBS, :PERC_COMISSAO, :INSUMOS)");
  insere_.SQL.Add("matching (NROPED, ID_LINHA)");
}

// Writes the whole line, new or already present. As the statement is reused, each parameter is set
// on every call; one left out would carry over the value of the line written before.
void DiarioVendaDb::Grava(const items::LinhaItem& l) {
  db::RunInUnitOfWork(banco_, [&] {
    auto& q = insere_;
    q.ParamByName("NROPED").AsInteger(l.NROPED);
    q.ParamByName("ID_LINHA").AsInt64(l.Id);
    // A line without a kit is stored as null. The explicit Clear matters because the reused
    // parameter may still hold the kit id of the previous line.
    if (l.KitId != 0)
      q.ParamByName("KIT_ID").AsInt64(l.KitId);
    else
      q.ParamByName("KIT_ID").Clear();
    q.ParamByName("CODPRODUTO").AsInteger(l.CODPRODUTO);
    q.ParamByName("DESCRICAO").AsString(l.DESCRICAO);
    q.ParamByName("UNIDADE").AsString(l.UNIDADE);
    q.ParamByName("QUANTIDADE").AsCurrency(l.QUANTIDADE);
    q.ParamByName("PRECO").AsCurrency(l.PRECO);
    q.ParamByName("DESCONTO").AsCurrency(l.DESCONTO);
    q.ParamByName("TOTAL").AsCurrency(l.TOTAL);
    q.ParamByName("VALOR_TOTAL").AsCurrency(l.VALOR_TOTAL);
    q.ParamByName("ACRESCIMO").AsCurrency(l.ACRESCIMO);
    q.ParamByName("PRECO_CUSTO").AsCurrency(l.PRECO_CUSTO);
    q.ParamByName("ALIQ_ICMS").AsCurrency(l.ALIQ_ICMS);
    q.ParamByName("CFOP").AsString(l.CFOP);
    q.ParamByName("CSOSN").AsString(l.CSOSN);
    q.ParamByName("PESADO").AsString(l.PESADO);
    q.ParamByName("PRECO_INFORMADO").AsString(l.PRECO_INFORMADO);
    q.ParamByName("GERA_CASHBACK").AsString(l.GERA_CASHBACK);
    q.ParamByName("VUNIT_CASHBACK").AsCurrency(l.VUNIT_CASHBACK);
    q.ParamByName("VL_CASHBACK").AsCurrency(l.VL_CASHBACK);
    q.ParamByName("PERC_CASHBACK").AsCurrency(l.PERC_CASHBACK);
    q.ParamByName("CST_IBSCBS").AsString(l.CST_IBSCBS);
    q.ParamByName("CCLASS_TRIB").AsString(l.CCLASS_TRIB);
    q.ParamByName("PIBS_UF").AsCurrency(l.pIBS_UF);
    q.ParamByName("PIBS_MUN").AsCurrency(l.pIBS_MUN);
    q.ParamByName("PCBS").AsCurrency(l.pCBS);
    q.ParamByName("PIBSREDALIQUF").AsCurrency(l.pIBSRedAliqUF);
    q.ParamByName("PIBSREDALIQMUN").AsCurrency(l.pIBSRedAliqMUN);
    q.ParamByName("PCBSREDALIQ").AsCurrency(l.pCBSRedAliq);
    q.ParamByName("VIBS_UF").AsCurrency(l.vIBS_UF);
    q.ParamByName("VIBS_MUN").AsCurrency(l.vIBS_MUN);
    q.ParamByName("VCBS").AsCurrency(l.vCBS);
    q.ParamByName("PERC_COMISSAO").AsCurrency(l.PERC_COMISSAO);
    q.ParamByName("INSUMOS").AsString(insumosTexto(l.Insumos));
    q.ExecSQL();
  });
}

// Rewrites just the INSUMOS list of a line already in the journal, found by sale number and line
// id. A line with no row there is not created.
void DiarioVendaDb::AtualizaInsumos(const items::LinhaItem& l) {
  db::RunInUnitOfWork(banco_, [&] {
    db::Query q(banco_);
    q.SQL.Add("update VENDA_ABERTA_ITENS set INSUMOS = :I where NROPED = :N and ID_LINHA = :L");
    q.ParamByName("I").AsString(insumosTexto(l.Insumos));
    q.ParamByName("N").AsInteger(l.NROPED);
    q.ParamByName("L").AsInt64(l.Id);
    q.ExecSQL();
  });
}

// Stores just the new discount; the stored price and totals of the row stay as Grava wrote them.
// Use AtualizaLinha when other fields have changed too.
void DiarioVendaDb::AtualizaDesconto(const items::LinhaItem& l) {
  db::RunInUnitOfWork(banco_, [&] {
    db::Query q(banco_);
    q.SQL.Add("update VENDA_ABERTA_ITENS set DESCONTO = :D where NROPED = :N and ID_LINHA = :L");
    q.ParamByName("D").AsCurrency(l.DESCONTO);
    q.ParamByName("N").AsInteger(l.NROPED);
    q.ParamByName("L").AsInt64(l.Id);
    q.ExecSQL();
  });
}

// Runs one delete per line inside a single unit of work, so lines that leave the sale together
// also leave the journal together. An empty list deletes nothing, and the lines may belong to
// different sales because the number is set for each.
void DiarioVendaDb::Remove(const std::vector<items::LinhaItem>& removidas) {
  db::RunInUnitOfWork(banco_, [&] {
    db::Query q(banco_);
    q.SQL.Add("delete from VENDA_ABERTA_ITENS where NROPED = :N and ID_LINHA = :L");
    for (const auto& l : removidas) {
      q.ParamByName("N").AsInteger(l.NROPED);
      q.ParamByName("L").AsInt64(l.Id);
      q.ExecSQL();
    }
  });
}

// Replaces the stored row with the line's current contents. The outer unit of work encloses the
// ones that Remove and Grava open, since between the two calls the line is absent from the
// journal.
void DiarioVendaDb::AtualizaLinha(const items::LinhaItem& l) {
  db::RunInUnitOfWork(banco_, [&] {
    Remove({l});
    Grava(l);
  });
}

// Creates the row that the later updates look for by NUMERO. Just the number, terminal, user,
// operator and opening time are given; customer and delivery columns are filled by
// GravaEstadoDaVenda, table columns by GravaMesaDaVenda.
void MarcaVendaAberta(db::Database& banco, int numero, int pdv, const std::string& usuario, const std::string& operador,
                      db::DateTime agora) {
  db::Query q(banco);
  q.SQL.Add("insert into VENDA_ABERTA (NUMERO, PDV, USUARIO, COD_OPERADOR, ABERTA_EM)");
  q.SQL.Add("values (:N, :P, :U, :O, :A)");
  q.ParamByName("N").AsInteger(numero);
  q.ParamByName("P").AsInteger(pdv);
  q.ParamByName("U").AsString(usuario);
  int op = 0;
  const auto [p, ec] = std::from_chars(operador.data(), operador.data() + operador.size(), op);
  // The operator code arrives as text and is stored as a number if the whole text is one: "12"
  // gives 12, while "12a" or an empty text gives null.
  if (ec == std::errc{} && p == operador.data() + operador.size() && !operador.empty())
    q.ParamByName("O").AsInteger(op);
  else
    q.ParamByName("O").Clear();
  q.ParamByName("A").AsDateTime(agora);
  q.ExecSQL();
}

// Ends the sale's journal. With no unit of work opened here, the caller can put this removal in
// the same commit as the change that makes the journal unnecessary.
void ApagaDiario(db::Database& banco, int numero) { apagaLinhasEMarca(banco, numero); }

// Ties a quote to this sale and returns nullopt once recorded. Otherwise nothing is recorded and
// the result names the sale that has the quote, with true as third field when it was already
// invoiced; an unknown sale or terminal number is given as 0. The order matters: the quote's row
// is locked before either check, or two terminals could both find it free and both record it.
std::optional<VendaComOrcamento> GravaOrcamentoDaVenda(db::Database& banco, int numero, const OrcamentoDaVenda& o) {
  return db::RunInUnitOfWork(banco, [&]() -> std::optional<VendaComOrcamento> {
    // The quote's row held until this commit: another terminal taking it now waits, then sees this sale's record.
    db::Query trava(banco);
    // Assigning FATURADO to itself changes no data but takes the row's lock, and the returning
    // clause gives the values as they stand once the lock is held.
    trava.SQL.Add("update ORCAMENTO set FATURADO = FATURADO where ID_ORCAMENTO = :O returning FATURADO, NROPED");
    trava.ParamByName("O").AsInteger(o.id);
    db::ExecSQLAguardandoBloqueio(trava);
    // Invoiced by a sale that ended while this one read the quote (its record of the quote gone with it).
    if (!trava.FieldByName("FATURADO").IsNull() && trava.FieldByName("FATURADO").AsString() == "S")
      return VendaComOrcamento{trava.FieldByName("NROPED").IsNull() ? 0 : trava.FieldByName("NROPED").AsInteger(), 0,
                               true};
    // Looks for another open sale holding the quote. Excluding this sale's own number lets it
    // record the same quote again, and the left join still finds a holder that has no PEDIDOS row,
    // whose terminal is then reported as 0.
    db::Query outra(banco);
    outra.SQL.Add("select first 1 v.NROPED, p.PDV from VENDA_ABERTA_ORCAMENTOS v");
    outra.SQL.Add("  left join PEDIDOS p on p.NUMERO = v.NROPED");
    outra.SQL.Add("where v.ID_ORCAMENTO = :O and v.NROPED <> :N");
    outra.ParamByName("O").AsInteger(o.id);
    outra.ParamByName("N").AsInteger(numero);
    outra.Open();
    if (!outra.Eof())
      return VendaComOrcamento{outra.FieldByName("NROPED").AsInteger(),
                               outra.FieldByName("PDV").IsNull() ? 0 : outra.FieldByName("PDV").AsInteger()};
    outra.Close();
    // Recording a quote this sale already has updates its order, discount, surcharge and pet code
    // instead of adding a second row.
    db::Query q(banco);
    q.SQL.Add("update or insert into VENDA_ABERTA_ORCAMENTOS (NROPED, ID_ORCAMENTO, ORDEM, DESCONTO, ACRESCIMO,");
    q.SQL.Add("  CODIGOPET)");
    q.SQL.Add("values (:N, :O, :R, :D, :A, :P) matching (NROPED, ID_ORCAMENTO)");
    q.ParamByName("N").AsInteger(numero);
    q.ParamByName("O").AsInteger(o.id);
    q.ParamByName("R").AsInteger(o.ordem);
    q.ParamByName("D").AsCurrency(o.desconto);
    q.ParamByName("A").AsCurrency(o.acrescimo);
    // Null here means that the quote is not a pet one, and VendasInterrompidas sets its pet flag
    // from that alone. The code is therefore passed as it is when DaPet holds, not turned to null
    // for being empty.
    if (!o.DaPet())
      q.ParamByName("P").Clear();
    else
      q.ParamByName("P").AsString(o.codigoPet);
    q.ExecSQL();
    return std::nullopt;
  });
}

namespace {

// The delivery's columns of VENDA_ABERTA, in the order of entregaNosParametros.
constexpr const char* kColunasEntrega[] = {
    "ID_TELE",       "TELE_DATA",        "TELE_HORA",        "TELE_CLI_CODIGO",  "TELE_PED_TOTAL",    "VALOR_TELE",
    "TROCO_TELE",    "TELE_COD_MOTOBOY", "TELE_COD_ESPECIE", "TELE_OPER_CODIGO", "TELE_OBSERVACAO",   "END_TELE",
    "BAIRRO_TELE",   "NUMERO_TELE",      "COMPL_TELE",       "PONTOREF_TELE",    "NOME_CLIENTE_TELE", "CELULAR_TELE",
    "TELEFONE_TELE", "CIDADE_TELE",      "UF_TELE",          "REGIAO_TELE",      "ID_REGIAO_TELE",    "DOCUMENTO_TELE",
    "CEP_TELE",      "DINHEIRO_TELE"};

// For codes where 0 means none chosen: the column gets null instead of a zero that would look like
// a real code.
void nuloSeZero(db::Param& p, std::int32_t v) {
  if (v != 0)
    p.AsInteger(v);
  else
    p.Clear();
}

// Same idea for texts: an empty document or table code is stored as null.
void nuloSeVazio(db::Param& p, const std::string& v) {
  if (v.empty())
    p.Clear();
  else
    p.AsString(v);
}

// Every delivery column of the statement `q` (named as the columns), null when there is no delivery.
void entregaNosParametros(db::Query& q, const std::optional<EntregaDaVenda>& entrega) {
  // Clearing each column, rather than skipping them, makes the update erase a delivery saved
  // earlier. The loop uses the same list that builds the statement, so a column added there is
  // cleared here as well.
  if (!entrega) {
    for (const char* c : kColunasEntrega) q.ParamByName(c).Clear();
    return;
  }
  const EntregaDaVenda& e = *entrega;
  // ID_TELE also marks that a delivery exists: leEntrega takes a null here as none, so it is
  // written as it is, even when zero.
  q.ParamByName("ID_TELE").AsInteger(e.idTele);
  q.ParamByName("TELE_DATA").AsDate(e.data);
  q.ParamByName("TELE_HORA").AsTime(e.hora);
  // Of the codes, just the customer's turns from zero to null; the courier, payment kind and
  // operator codes below are stored as they come.
  nuloSeZero(q.ParamByName("TELE_CLI_CODIGO"), e.codCliente);
  q.ParamByName("TELE_PED_TOTAL").AsCurrency(e.totalProdutos);
  q.ParamByName("VALOR_TELE").AsCurrency(e.taxa);
  q.ParamByName("TROCO_TELE").AsCurrency(e.troco);
  q.ParamByName("TELE_COD_MOTOBOY").AsInteger(e.codMotoboy);
  q.ParamByName("TELE_COD_ESPECIE").AsInteger(e.codEspecie);
  q.ParamByName("TELE_OPER_CODIGO").AsInteger(e.codOperador);
  q.ParamByName("TELE_OBSERVACAO").AsString(e.observacao);
  q.ParamByName("END_TELE").AsString(e.endereco);
  q.ParamByName("BAIRRO_TELE").AsString(e.bairro);
  q.ParamByName("NUMERO_TELE").AsString(e.numero);
  q.ParamByName("COMPL_TELE").AsString(e.complemento);
  q.ParamByName("PONTOREF_TELE").AsString(e.pontoRef);
  q.ParamByName("NOME_CLIENTE_TELE").AsString(e.nome);
  q.ParamByName("CELULAR_TELE").AsString(e.celular);
  q.ParamByName("TELEFONE_TELE").AsString(e.telefone);
  q.ParamByName("CIDADE_TELE").AsString(e.cidade);
  q.ParamByName("UF_TELE").AsString(e.uf);
  q.ParamByName("REGIAO_TELE").AsString(e.regiao);
  // Null keeps "no region id" apart from an id of zero, and leEntrega restores the same
  // distinction.
  if (e.idRegiao)
    q.ParamByName("ID_REGIAO_TELE").AsInteger(*e.idRegiao);
  else
    q.ParamByName("ID_REGIAO_TELE").Clear();
  q.ParamByName("DOCUMENTO_TELE").AsString(e.documento);
  q.ParamByName("CEP_TELE").AsString(e.cep);
  // Likewise for the cash amount: an amount of 0.00 is stored as a value, while an absent one is
  // stored as null and comes back absent.
  if (e.dinheiro)
    q.ParamByName("DINHEIRO_TELE").AsCurrency(*e.dinheiro);
  else
    q.ParamByName("DINHEIRO_TELE").Clear();
}

// The delivery of the current row of a VENDA_ABERTA select naming every delivery column.
std::optional<EntregaDaVenda> leEntrega(const db::Query& q) {
  // ID_TELE alone decides whether there is a delivery; the other columns are not looked at when it
  // is null.
  if (q.FieldByName("ID_TELE").IsNull()) return std::nullopt;
  EntregaDaVenda e;
  e.idTele = q.FieldByName("ID_TELE").AsInteger();
  // A null date or time leaves the field as a new EntregaDaVenda has it.
  if (!q.FieldByName("TELE_DATA").IsNull()) e.data = q.FieldByName("TELE_DATA").AsDate();
  if (!q.FieldByName("TELE_HORA").IsNull()) e.hora = q.FieldByName("TELE_HORA").AsTime();
  e.codCliente = db::Inteiro(q, "TELE_CLI_CODIGO");
  e.totalProdutos = db::Dinheiro(q, "TELE_PED_TOTAL");
  e.taxa = db::Dinheiro(q, "VALOR_TELE");
  e.troco = db::Dinheiro(q, "TROCO_TELE");
  e.codMotoboy = db::Inteiro(q, "TELE_COD_MOTOBOY");
  e.codEspecie = db::Inteiro(q, "TELE_COD_ESPECIE");
  e.codOperador = db::Inteiro(q, "TELE_OPER_CODIGO");
  e.observacao = db::Texto(q, "TELE_OBSERVACAO");
  e.endereco = db::Texto(q, "END_TELE");
  e.bairro = db::Texto(q, "BAIRRO_TELE");
  e.numero = db::Texto(q, "NUMERO_TELE");
  e.complemento = db::Texto(q, "COMPL_TELE");
  e.pontoRef = db::Texto(q, "PONTOREF_TELE");
  e.nome = db::Texto(q, "NOME_CLIENTE_TELE");
  e.celular = db::Texto(q, "CELULAR_TELE");
  e.telefone = db::Texto(q, "TELEFONE_TELE");
  e.cidade = db::Texto(q, "CIDADE_TELE");
  e.uf = db::Texto(q, "UF_TELE");
  e.regiao = db::Texto(q, "REGIAO_TELE");
  if (!q.FieldByName("ID_REGIAO_TELE").IsNull()) e.idRegiao = q.FieldByName("ID_REGIAO_TELE").AsInteger();
  e.documento = db::Texto(q, "DOCUMENTO_TELE");
  e.cep = db::Texto(q, "CEP_TELE");
  if (!q.FieldByName("DINHEIRO_TELE").IsNull()) e.dinheiro = q.FieldByName("DINHEIRO_TELE").AsCurrency();
  return e;
}

// "v.ID_TELE, v.TELE_DATA, ..." for a select; "ID_TELE = :ID_TELE, ..." for an update.
std::string colunasEntrega(const std::string& prefixo) {
  // The prefix goes before each name, so "v." qualifies the columns for the join in
  // VendasInterrompidas. The separator is added before every name but the first, which leaves no
  // trailing comma.
  std::string t;
  for (const char* c : kColunasEntrega) t += (t.empty() ? "" : ", ") + prefixo + c;
  return t;
}

// Each parameter takes its column's name, which is what lets entregaNosParametros fill or clear it
// by that name. Other parameters of the same statement must use different names.
std::string atribuicoesEntrega() {
  std::string t;
  // The conversion to std::string is needed because two plain C strings cannot be joined with +.
  for (const char* c : kColunasEntrega) t += (t.empty() ? "" : ", ") + std::string(c) + " = :" + c;
  return t;
}

// Flags are stored as "S" or "N". The reads in this code compare with "S", so a null or any other
// text counts as false.
std::string simNao(bool v) { return v ? "S" : "N"; }

// The table's lines of every sale of `vendas` that has a table.
void leLinhasDaMesa(db::Database& banco, std::vector<VendaInterrompida>& vendas) {
  // Relies on v.mesa and v.numero being set already, so it runs after the sales' own rows have
  // been read.
  for (auto& v : vendas)
    if (v.mesa) v.mesa->comanda = LeLinhasComanda(banco, kLinhasDaVendaAberta, v.numero);
}

}  // namespace

// Inserts the table's rows and its selected products under the key `chave`. Table and key column
// names come from `t` and are joined into the SQL because identifiers cannot be parameters, while
// the values are. Nothing old is removed here: to replace a saved set, call ApagaLinhasComanda
// first, as GravaMesaDaVenda does through its helper.
void GravaLinhasComanda(db::Database& banco, const TabelasComanda& t, int chave, const ComandaVenda& c) {
  db::Query mesa(banco);
  mesa.SQL.Add(std::string("insert into ") + t.mesa + " (" + t.chave +
               ", ORDEM, NUM_MESA, ID_MESA, FECHAMENTO, ID_MESA_ITENS, PAGAR,");
  mesa.SQL.Add("  QTD, VL_UNIT, VL_TOTAL, COD_PRODUTO, PAGO, JA_IMPRIMIU_COZINHA, SERVICO, VALOR_PAGO)");
  mesa.SQL.Add("values (:N, :O, :NUM_MESA, :ID_MESA, :FECHAMENTO, :ID_MESA_ITENS, :PAGAR, :QTD, :VL_UNIT,");
  mesa.SQL.Add("  :VL_TOTAL, :COD_PRODUTO, :PAGO, :JA_IMPRIMIU_COZINHA, :SERVICO, :VALOR_PAGO)");
  // ORDEM numbers the rows 1, 2, 3 in list order, so that LeLinhasComanda can return them in the
  // order they had in memory.
  int ordem = 0;
  for (const LinhaMesa& l : c.Cds_Mesa) {
    mesa.ParamByName("N").AsInteger(chave);
    mesa.ParamByName("O").AsInteger(++ordem);
    mesa.ParamByName("NUM_MESA").AsInteger(l.Num_Mesa);
    mesa.ParamByName("ID_MESA").AsInteger(l.Id_Mesa);
    mesa.ParamByName("FECHAMENTO").AsString(l.FECHAMENTO);
    mesa.ParamByName("ID_MESA_ITENS").AsInteger(l.ID_MESA_ITENS);
    mesa.ParamByName("PAGAR").AsString(simNao(l.PAGAR));
    mesa.ParamByName("QTD").AsCurrency(l.QTD);
    mesa.ParamByName("VL_UNIT").AsCurrency(l.VL_UNIT);
    mesa.ParamByName("VL_TOTAL").AsCurrency(l.VL_TOTAL);
    mesa.ParamByName("COD_PRODUTO").AsInteger(l.COD_PRODUTO);
    mesa.ParamByName("PAGO").AsString(l.PAGO);
    mesa.ParamByName("JA_IMPRIMIU_COZINHA").AsString(l.JA_IMPRIMIU_COZINHA);
    mesa.ParamByName("SERVICO").AsCurrency(l.SERVICO);
    mesa.ParamByName("VALOR_PAGO").AsCurrency(l.VALOR_PAGO);
    mesa.ExecSQL();
  }
  db::Query itens(banco);
  itens.SQL.Add(std::string("insert into ") + t.itens + " (" + t.chave +
                ", ORDEM, PRODUTO, QTD, VALOR_UNIT, VALOR_TOTAL,");
  itens.SQL.Add("  ID_MESA_ITENS, COD_PRODUTO, PAGO, PAGAR, JA_IMPRIMIU_COZINHA)");
  itens.SQL.Add("values (:N, :O, :PRODUTO, :QTD, :VALOR_UNIT, :VALOR_TOTAL, :ID_MESA_ITENS, :COD_PRODUTO, :PAGO,");
  itens.SQL.Add("  :PAGAR, :JA_IMPRIMIU_COZINHA)");
  // The products live in their own table and are counted from 1 again.
  ordem = 0;
  for (const ProdutoSelecionado& s : c.Cds_Produtos_Selecionados) {
    itens.ParamByName("N").AsInteger(chave);
    itens.ParamByName("O").AsInteger(++ordem);
    itens.ParamByName("PRODUTO").AsString(s.PRODUTO);
    itens.ParamByName("QTD").AsCurrency(s.QTD);
    itens.ParamByName("VALOR_UNIT").AsCurrency(s.VALOR_UNIT);
    itens.ParamByName("VALOR_TOTAL").AsCurrency(s.VALOR_TOTAL);
    itens.ParamByName("ID_MESA_ITENS").AsInteger(s.ID_MESA_ITENS);
    itens.ParamByName("COD_PRODUTO").AsInteger(s.COD_PRODUTO);
    itens.ParamByName("PAGO").AsString(s.PAGO);
    itens.ParamByName("PAGAR").AsString(simNao(s.PAGAR));
    itens.ParamByName("JA_IMPRIMIU_COZINHA").AsString(s.JA_IMPRIMIU_COZINHA);
    itens.ExecSQL();
  }
}

// Reads back what GravaLinhasComanda wrote for the same tables and key. ORDEM is used for sorting
// and not returned; a key with no rows gives two empty lists.
ComandaVenda LeLinhasComanda(db::Database& banco, const TabelasComanda& t, int chave) {
  ComandaVenda c;
  db::Query mesa(banco);
  mesa.SQL.Add("select NUM_MESA, ID_MESA, FECHAMENTO, ID_MESA_ITENS, PAGAR, QTD, VL_UNIT, VL_TOTAL, COD_PRODUTO,");
  mesa.SQL.Add("  PAGO, JA_IMPRIMIU_COZINHA, SERVICO, VALOR_PAGO");
  mesa.SQL.Add(std::string("from ") + t.mesa + " where " + t.chave + " = :N order by ORDEM");
  mesa.ParamByName("N").AsInteger(chave);
  mesa.Open();
  for (; !mesa.Eof(); mesa.Next()) {
    LinhaMesa l;
    l.Num_Mesa = db::Inteiro(mesa, "NUM_MESA");
    l.Id_Mesa = db::Inteiro(mesa, "ID_MESA");
    l.FECHAMENTO = db::Texto(mesa, "FECHAMENTO");
    l.ID_MESA_ITENS = db::Inteiro(mesa, "ID_MESA_ITENS");
    l.PAGAR = db::Texto(mesa, "PAGAR") == "S";
    l.QTD = db::Dinheiro(mesa, "QTD");
    l.VL_UNIT = db::Dinheiro(mesa, "VL_UNIT");
    l.VL_TOTAL = db::Dinheiro(mesa, "VL_TOTAL");
    l.COD_PRODUTO = db::Inteiro(mesa, "COD_PRODUTO");
    l.PAGO = db::Texto(mesa, "PAGO");
    l.JA_IMPRIMIU_COZINHA = db::Texto(mesa, "JA_IMPRIMIU_COZINHA");
    l.SERVICO = db::Dinheiro(mesa, "SERVICO");
    l.VALOR_PAGO = db::Dinheiro(mesa, "VALOR_PAGO");
    c.Cds_Mesa.push_back(std::move(l));
  }
  mesa.Close();
  db::Query itens(banco);
  itens.SQL.Add("select PRODUTO, QTD, VALOR_UNIT, VALOR_TOTAL, ID_MESA_ITENS, COD_PRODUTO, PAGO, PAGAR,");
  itens.SQL.Add("  JA_IMPRIMIU_COZINHA");
  itens.SQL.Add(std::string("from ") + t.itens + " where " + t.chave + " = :N order by ORDEM");
  itens.ParamByName("N").AsInteger(chave);
  itens.Open();
  for (; !itens.Eof(); itens.Next()) {
    ProdutoSelecionado s;
    s.PRODUTO = db::Texto(itens, "PRODUTO");
    s.QTD = db::Dinheiro(itens, "QTD");
    s.VALOR_UNIT = db::Dinheiro(itens, "VALOR_UNIT");
    s.VALOR_TOTAL = db::Dinheiro(itens, "VALOR_TOTAL");
    s.ID_MESA_ITENS = db::Inteiro(itens, "ID_MESA_ITENS");
    s.COD_PRODUTO = db::Inteiro(itens, "COD_PRODUTO");
    s.PAGO = db::Texto(itens, "PAGO");
    s.PAGAR = db::Texto(itens, "PAGAR") == "S";
    s.JA_IMPRIMIU_COZINHA = db::Texto(itens, "JA_IMPRIMIU_COZINHA");
    c.Cds_Produtos_Selecionados.push_back(std::move(s));
  }
  itens.Close();
  return c;
}

// Deletes the rows of `chave` from both tables of `t`, without a unit of work of its own. Finding
// no rows is a normal case, as for a sale that has no table.
void ApagaLinhasComanda(db::Database& banco, const TabelasComanda& t, int chave) {
  for (const char* tabela : {t.mesa, t.itens}) {
    db::Query q(banco);
    q.SQL.Add(std::string("delete from ") + tabela + " where " + t.chave + " = :N");
    q.ParamByName("N").AsInteger(chave);
    q.ExecSQL();
  }
}

// Replaces the sale's table state as a whole in one unit of work: old rows out, the columns of
// VENDA_ABERTA updated, new rows in. Deleting first keeps a second save from adding its rows,
// again numbered from 1, beside the earlier ones. Without a table the five columns become null and
// no rows remain.
void GravaMesaDaVenda(db::Database& banco, int numero, const std::optional<MesaDaVenda>& mesa) {
  db::RunInUnitOfWork(banco, [&] {
    apagaLinhasDaMesa(banco, numero);
    db::Query q(banco);
    q.SQL.Add("update VENDA_ABERTA set FECHAR_MESA = :F, CODIGO_MESA = :C, FECHAR_MESA_TOTAL = :T,");
    q.SQL.Add("  FECHAR_MESA_PARCIAL = :P, QTD_IMPRESSOES = :Q");
    q.SQL.Add("where NUMERO = :N");
    q.ParamByName("N").AsInteger(numero);
    if (!mesa) {
      // A null FECHAR_MESA is what makes VendasInterrompidas restore the sale without a table. The
      // return below leaves just the lambda, skipping the inserts.
      for (const char* p : {"F", "C", "T", "P", "Q"}) q.ParamByName(p).Clear();
      q.ExecSQL();
      return;
    }
    // Marks that the sale has a table, whatever the total and partial flags say; the reader tests
    // this column before the others.
    q.ParamByName("F").AsString("S");
    nuloSeVazio(q.ParamByName("C"), mesa->codigoMesa);
    q.ParamByName("T").AsString(simNao(mesa->fecharTotal));
    q.ParamByName("P").AsString(simNao(mesa->fecharParcial));
    q.ParamByName("Q").AsInteger(mesa->qtdImpressoes);
    q.ExecSQL();
    GravaLinhasComanda(banco, kLinhasDaVendaAberta, numero, mesa->comanda);
  });
}

// Overwrites the customer and the delivery together, so the caller passes the sale's full current
// state each time: an absent `entrega` erases the saved delivery, and a code of 0 erases the saved
// code.
void GravaEstadoDaVenda(db::Database& banco, int numero, const ClienteDaVenda& c,
                        const std::optional<EntregaDaVenda>& entrega) {
  db::RunInUnitOfWork(banco, [&] {
    db::Query q(banco);
    q.SQL.Add("update VENDA_ABERTA set DOCUMENTO_CLIENTE = :D, COD_CLIENTE = :C, COD_VENDEDOR = :V,");
    q.SQL.Add("  COD_PROMOTOR = :PROMOTOR,");
    q.SQL.Add("  " + atribuicoesEntrega());
    q.SQL.Add("where NUMERO = :N");
    nuloSeVazio(q.ParamByName("D"), c.documento);
    nuloSeZero(q.ParamByName("C"), c.codCliente);
    nuloSeZero(q.ParamByName("V"), c.codVendedor);
    nuloSeZero(q.ParamByName("PROMOTOR"), c.codPromotor);
    entregaNosParametros(q, entrega);
    q.ParamByName("N").AsInteger(numero);
    q.ExecSQL();
  });
}

// Rebuilds the open sales of one terminal, in number order, with an empty result when it has none.
// The sales' rows are read first and that query is closed; the table rows, lines and quotes are
// then read sale by sale and attached to them.
std::vector<VendaInterrompida> VendasInterrompidas(db::Database& banco, int pdv) {
  std::vector<VendaInterrompida> vendas;
  db::Query q(banco);
  q.SQL.Add("select v.NUMERO, v.USUARIO, v.DOCUMENTO_CLIENTE, v.COD_CLIENTE, v.COD_VENDEDOR, v.COD_PROMOTOR,");
  q.SQL.Add("  " + colunasEntrega("v.") + ",");
  q.SQL.Add("  v.FECHAR_MESA, v.CODIGO_MESA, v.FECHAR_MESA_TOTAL, v.FECHAR_MESA_PARCIAL, v.QTD_IMPRESSOES,");
  q.SQL.Add("  p.NUMERO as PEDIDO, p.STATUS, p.NRONOTA, p.CHAVEACESSO");
  // The left join keeps a sale whose order row does not exist. Its PEDIDO column is then null,
  // which becomes pedidoExiste false below.
  q.SQL.Add("from VENDA_ABERTA v left join PEDIDOS p on p.NUMERO = v.NUMERO");
  q.SQL.Add("where v.PDV = :P order by v.NUMERO");
  q.ParamByName("P").AsInteger(pdv);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    VendaInterrompida v;
    v.numero = q.FieldByName("NUMERO").AsInteger();
    v.usuario = db::Texto(q, "USUARIO");
    v.pedidoExiste = !q.FieldByName("PEDIDO").IsNull();
    v.status = db::Texto(q, "STATUS");
    // Either sign is enough: an order with a null NRONOTA but a filled CHAVEACESSO counts as
    // having a note.
    v.temNota = !q.FieldByName("NRONOTA").IsNull() || !db::Texto(q, "CHAVEACESSO").empty();
    v.cliente.documento = db::Texto(q, "DOCUMENTO_CLIENTE");
    v.cliente.codCliente = db::Inteiro(q, "COD_CLIENTE");
    v.cliente.codVendedor = db::Inteiro(q, "COD_VENDEDOR");
    v.cliente.codPromotor = db::Inteiro(q, "COD_PROMOTOR");
    v.entrega = leEntrega(q);
    // v.mesa is set just for sales marked "S"; its rows are loaded later by leLinhasDaMesa, once
    // this query is closed.
    if (db::Texto(q, "FECHAR_MESA") == "S") {
      MesaDaVenda m;
      m.codigoMesa = db::Texto(q, "CODIGO_MESA");
      m.fecharTotal = db::Texto(q, "FECHAR_MESA_TOTAL") == "S";
      m.fecharParcial = db::Texto(q, "FECHAR_MESA_PARCIAL") == "S";
      m.qtdImpressoes = db::Inteiro(q, "QTD_IMPRESSOES");
      v.mesa = std::move(m);
    }
    vendas.push_back(std::move(v));
  }
  q.Close();
  leLinhasDaMesa(banco, vendas);
  db::Query linhas(banco);
  // One statement serves all the sales: each pass sets the number, opens, reads and closes before
  // the next. Ordering by line id gives the lines in ascending id order.
  linhas.SQL.Add(std::string("select ") + kColunasLinha + " from VENDA_ABERTA_ITENS where NROPED = :N");
  linhas.SQL.Add("order by ID_LINHA");
  for (auto& v : vendas) {
    linhas.ParamByName("N").AsInteger(v.numero);
    linhas.Open();
    for (; !linhas.Eof(); linhas.Next()) v.linhas.push_back(leLinha(linhas));
    linhas.Close();
  }
  db::Query orcamentos(banco);
  // The quotes are read the same way, sorted by the ORDEM that GravaOrcamentoDaVenda stored.
  orcamentos.SQL.Add("select ID_ORCAMENTO, ORDEM, DESCONTO, ACRESCIMO, CODIGOPET");
  orcamentos.SQL.Add("from VENDA_ABERTA_ORCAMENTOS where NROPED = :N order by ORDEM");
  for (auto& v : vendas) {
    orcamentos.ParamByName("N").AsInteger(v.numero);
    orcamentos.Open();
    for (; !orcamentos.Eof(); orcamentos.Next()) {
      OrcamentoDaVenda o;
      o.id = orcamentos.FieldByName("ID_ORCAMENTO").AsInteger();
      o.ordem = orcamentos.FieldByName("ORDEM").AsInteger();
      o.desconto = db::Dinheiro(orcamentos, "DESCONTO");
      o.acrescimo = db::Dinheiro(orcamentos, "ACRESCIMO");
      o.codigoPet = db::Texto(orcamentos, "CODIGOPET");
      // Taken from the null test and not from the text, so a pet quote with an empty code is still
      // recognised.
      o.pet = !orcamentos.FieldByName("CODIGOPET").IsNull();
      v.orcamentos.push_back(std::move(o));
    }
    orcamentos.Close();
  }
  return vendas;
}

// Adds VALOR_TOTAL of the lines whose product code is 0 and ignores the rest. With product 15 at
// 10.00 and two lines of code 0 at 30.00 and 5.50, the result is 35.50; with no such line it is
// zero.
Currency RecebimentoDaVendaInterrompida(const VendaInterrompida& venda) {
  Currency total;
  for (const items::LinhaItem& l : venda.linhas)
    if (l.CODPRODUTO == 0) total += l.VALOR_TOTAL;
  return total;
}

// Takes the terminal number from the digits of the text, so "PDV 012" gives 12. No digits, or more
// than nine, gives 0: nine digits reach at most 999999999, which fits an int, while a longer
// number could make stoi throw. Leading zeros count towards the nine.
int NumeroTerminal(const std::string& edPDV) {
  const std::string d = text::DigitsOnly(edPDV);
  if (d.empty() || d.size() > 9) return 0;
  return std::stoi(d);
}

}  // namespace morvela::sale
