/*
 * Reads and writes the payment screen's data through the database handle each function is given,
 * keeping no state between calls. The loaders turn rows into plain structs for the screen. A
 * voucher goes through two stages: a check that only reads and reports its state and value, then a
 * conditional update that marks it used and throws when it matches no free voucher, since another
 * till may have taken it in between. Order entries are deleted as one unit of work, and only while
 * the order is not invoiced.
 */
#include "payment/model/PagamentoDb.h"

#include <charconv>

#include "platform/db/LockWait.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"

namespace morvela::payment {

namespace {

// Takes the leading digits and ignores what follows: "05" gives 5 and "12x" gives 12. Empty text,
// a leading space or plus sign, and a number too large for an int all give 0, so callers treat 0
// as no code.
int Inteiro(const std::string& t) {
  int v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  return r.ec == std::errc() ? v : 0;
}

// Only a capital S counts as yes; a lowercase "s" or any other text is no.
bool Sim(const std::string& t) { return t == "S"; }

}  // namespace

// The query's descending code order becomes the order of the grid rows, so changing it also
// changes which kind comes first.
std::vector<FormaPagamento> CarregaFormasPagamento(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("Select * From Especie where ativa ='S' order by codigo desc");
  q.Open();
  std::vector<FormaPagamento> formas;
  formas.reserve(q.RecordCount());
  for (; !q.Eof(); q.Next()) {
    FormaPagamento f;
    f.CODIGO = q.FieldByName("CODIGO").AsInteger();
    f.ESPECIE = q.FieldByName("ESPECIE").AsString();
    // Cut to the first 30 bytes; shorter or empty text passes unchanged.
    f.FORMA_XML = q.FieldByName("FORMA_XML").AsString().substr(0, 30);
    // The column is read as text, so a code that is not numeric becomes 0, which equals none of
    // the kTPag constants.
    f.CODIGO_TPAG_XML = Inteiro(q.FieldByName("CODIGO_TPAG_XML").AsString());
    f.ATIVA = q.FieldByName("ATIVA").AsString();
    const auto conta = q.FieldByName("CONTA_CODIGO");
    // A kind with no account set falls back to account 1, the same default the struct carries.
    f.PLANO_CONTAS = conta.IsNull() ? 1 : conta.AsInteger();
    formas.push_back(std::move(f));
  }
  return formas;
}

ConfiguracaoPagamento LeConfiguracaoPagamento(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("SELECT USA_TEF, TIPO_TEF, USA_CASHBACK, NSU, USA_VOXA FROM TBCONFIGURACOES");
  q.Open();
  ConfiguracaoPagamento c;
  // With no configuration row the struct's own defaults are returned; with several, only the first
  // is read.
  if (q.Eof()) return c;
  c.USA_TEF = Sim(q.FieldByName("USA_TEF").AsString());
  c.TIPO_TEF = q.FieldByName("TIPO_TEF").AsInteger();
  c.USA_CASHBACK = Sim(q.FieldByName("USA_CASHBACK").AsString());
  c.NSU = Sim(q.FieldByName("NSU").AsString());
  c.USA_VOXA = Sim(q.FieldByName("USA_VOXA").AsString());
  return c;
}

// Writes nothing, so an accepted voucher is still free for others until MarcaValeTrocaRecebido
// claims it. A number with no row returns the result with its initial values.
ConferenciaVale ConfereValeTroca(db::Database& banco, const std::string& numero) {
  ConferenciaVale c;
  if (numero.empty() || numero == "0") {
    c.resultado = ResultadoVale::NaoInformado;
    return c;
  }
  db::Query q(banco);
  q.SQL.Add("select * from troca where id_troca= :Ptroca");
  q.ParamByName("Ptroca").AsString(numero);
  q.Open();
  if (q.Eof()) return c;
  // Tested before the received flag, so an exchange that produced no voucher is reported as such
  // whatever that flag holds.
  if (q.FieldByName("VALE").AsString() != "S")
    c.resultado = ResultadoVale::NaoGerouVale;
  else if (q.FieldByName("VALE_RECEBIDO").AsString() == "S")
    c.resultado = ResultadoVale::JaRegistrado;
  else
    c.resultado = ResultadoVale::Aceito;
  // Value and number are filled for refused vouchers too, so callers must look at resultado before
  // using the amount. The number is the stored key, not the text typed.
  c.valor = q.FieldByName("VL_VALE").AsCurrency();
  c.numero = q.FieldByName("ID_TROCA").AsString();
  return c;
}

ConferenciaVale ConfereValePresente(db::Database& banco, const std::string& numero) {
  ConferenciaVale c;
  if (numero.empty() || numero == "0") {
    c.resultado = ResultadoVale::NaoInformado;
    return c;
  }
  db::Query q(banco);
  q.SQL.Add("select * from Vale_Presente where Id_Vale_Presente = :PCod");
  q.ParamByName("PCod").AsString(numero);
  q.Open();
  if (q.Eof()) return c;
  c.resultado = q.FieldByName("VALE_RECEBIDO").AsString() == "S" ? ResultadoVale::JaRegistrado : ResultadoVale::Aceito;
  c.valor = q.FieldByName("VL_VALE_PRESENTE").AsCurrency();
  c.numero = q.FieldByName("ID_VALE_PRESENTE").AsString();
  return c;
}

// An empty text means there is nothing to refuse.
std::string MensagemVale(bool presente, ResultadoVale r) {
  switch (r) {
    case ResultadoVale::Aceito: return {};
    case ResultadoVale::NaoInformado:
      return presente ? "Atenção - Nenhum Vale Presente Informado" : "Atenção - Nenhuma Vale-Troca Informado";
    case ResultadoVale::NaoEncontrado: return presente ? "Vale Presente não Encontrado" : "Vale-Troca não Encontrado";
    case ResultadoVale::NaoGerouVale: return "Esta Troca não gerou Vale";
    case ResultadoVale::JaRegistrado:
      return presente ? "Este ValePresente já foi Registrado no Sistema - Favor Verificar e entrar com um Vale "
                        "Presente Válido"
                      : "Este Vale-Troca já foi Registrado no Sistema - Favor Verificar e entrar com um Vale-Troca "
                        "Válido";
    case ResultadoVale::JaNestaVenda:
      return presente ? "Este Vale Presente já foi informado nesta venda"
                      : "Este Vale-Troca já foi informado nesta venda";
  }
  return {};
}

void MarcaValeTrocaRecebido(db::Database& banco, const std::string& numero, std::int32_t pedido) {
  db::Query q(banco);
  q.SQL.Add("update Troca");
  q.SQL.Add("set vale_recebido = :PRecebido, nroped_uso = :PPed");
  // The null test is needed because in SQL a null compared with 'S' is neither true nor false, and
  // a voucher whose flag was not yet set would match no row.
  q.SQL.Add("where id_troca= :Ptroca and vale = 'S' and (vale_recebido is null or vale_recebido <> 'S')");
  q.ParamByName("PRecebido").AsString("S");
  q.ParamByName("PPed").AsInteger(pedido);
  q.ParamByName("Ptroca").AsString(numero);
  // Another terminal's sale may hold the row until it ends: it is waited for, then the voucher is still free or not.
  db::ExecSQLAguardandoBloqueio(q);
  // The row count decides who gets the voucher. If two tills both had voucher 15 accepted, the
  // first update changes one row; the second finds the flag already 'S', changes none and throws.
  if (q.RowsAffected() != 1) throw ValeJaUtilizado("Vale-Troca " + numero + " já foi utilizado");
}

void MarcaValePresenteRecebido(db::Database& banco, const std::string& numero, db::Date hoje, std::int32_t pedido) {
  db::Query q(banco);
  q.SQL.Add("update Vale_Presente");
  q.SQL.Add("set vale_recebido = :PRecebido, Data_Saida = :pdata, nroped_uso = :PPed");
  q.SQL.Add("where id_Vale_Presente= :PCod and (vale_recebido is null or vale_recebido <> 'S')");
  q.ParamByName("PRecebido").AsString("S");
  q.ParamByName("pdata").AsDate(hoje);
  q.ParamByName("PPed").AsInteger(pedido);
  q.ParamByName("PCod").AsString(numero);
  db::ExecSQLAguardandoBloqueio(q);  // as for the exchange voucher
  if (q.RowsAffected() != 1) throw ValeJaUtilizado("Vale Presente " + numero + " já foi utilizado");
}

std::optional<ClienteCashback> LeClienteCashback(db::Database& banco, const std::string& codigo) {
  const int cod = Inteiro(codigo);
  // Empty or non-numeric text also arrives here as 0 and returns without a query.
  if (cod == 0) return std::nullopt;
  db::Query q(banco);
  q.SQL.Add("Select * from clientes");
  q.SQL.Add("where codigo = :pcod");
  q.ParamByName("pcod").AsInteger(cod);
  q.Open();
  if (q.Eof()) return std::nullopt;
  ClienteCashback c;
  c.CODIGO = q.FieldByName("CODIGO").AsInteger();
  c.NOME = q.FieldByName("NOME").AsString();
  c.USA_CASHBACK = q.FieldByName("USA_CASHBACK").AsString();
  c.VALOR_CASHBACK = q.FieldByName("VALOR_CASHBACK").AsCurrency();
  return c;
}

bool PedidoJaPago(db::Database& banco, int numeroPedido) {
  db::Query q(banco);
  q.SQL.Add("select count(*) as N from PEDIDOS where NUMERO = :P and FATURADO = 'S'");
  q.ParamByName("P").AsInteger(numeroPedido);
  q.Open();
  // A count returns one row even when nothing matches, so no end-of-data test is needed.
  return q.FieldByName("N").AsInt64() > 0;
}

void ApagaLancamentosDoPedido(db::Database& banco, int numeroPedido) {
  db::RunInUnitOfWork(banco, [&] {
    // An order already paid keeps its rows: its completion reached the database (also when a lost connection
    // swallowed the commit's reply, the sale then still open on the form), and they are its money.
    if (PedidoJaPago(banco, numeroPedido)) return;
    db::Query q(banco);
    // Must run before the titles are deleted: these rows are found only through their title's
    // order number, and would match nothing once the titles are gone.
    q.SQL.Add("delete from baixas where cod_controle in (select cod_controle from titulos where nroped=:Pcod_Ped)");
    q.ParamByName("Pcod_Ped").AsInteger(numeroPedido);
    q.ExecSQL();
    // Add appends to the statement text, so the previous delete has to be cleared first.
    q.SQL.Clear();
    q.SQL.Add("delete from caixa where cod_pedido=:Pcod_Ped");
    q.ParamByName("Pcod_Ped").AsInteger(numeroPedido);
    q.ExecSQL();
    q.SQL.Clear();
    q.SQL.Add("delete from titulos where nroped=:Pcod_Ped");
    q.ParamByName("Pcod_Ped").AsInteger(numeroPedido);
    q.ExecSQL();
  });
}

// Order and NSU must match in the same cash row; the same NSU under another order does not count.
bool PedidoTemCaixaComNSU(db::Database& banco, int numeroPedido, const std::string& nsu) {
  db::Query q(banco);
  q.SQL.Add("select count(*) as N from CAIXA where COD_PEDIDO = :P and NUM_NSU = :NSU");
  q.ParamByName("P").AsInteger(numeroPedido);
  q.ParamByName("NSU").AsString(nsu);
  q.Open();
  return q.FieldByName("N").AsInt64() > 0;
}

}  // namespace morvela::payment
