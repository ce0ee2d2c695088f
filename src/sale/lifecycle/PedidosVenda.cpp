/*
 * Writes the order row of a sale from its opening to its end and reads the settings the sale
 * starts from. The defaults read from TBCONFIGURACOES travel in NovoPedido into AbrePedido, whose
 * returned number identifies the order in the later calls. Opening marks the sale in the open-sale
 * journal; cancelling, deleting or completing it erases that mark in the same unit of work. The
 * updates and the delete carry their guards in the where clause, and the row count tells the
 * caller whether the order still qualified.
 */
#include "sale/lifecycle/PedidosVenda.h"

#include "customers/identificacao/ClienteVenda.h"
#include "platform/db/Generators.h"
#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/db/tabelas/Pedidos.h"
#include "platform/types/Clock.h"
#include "sale/lifecycle/DiarioVenda.h"

namespace morvela::sale {

namespace {
// Strips spaces and tabs only. A text made of nothing else returns early, because substr would
// throw on a start of npos. For "  5102 " b is 2 and e is 5, so the length 5 - 2 + 1 keeps the
// four digits.
std::string aparado(std::string s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// The test is on the trimmed text, so a value of blanks alone is stored as null and a padded one
// loses its padding.
void textoOuNulo(db::Param& p, const std::string& valor) {
  const std::string v = aparado(valor);
  if (v.empty())
    p.Clear();
  else
    p.AsString(v);
}

std::string dataHora(db::DateTime quando) {
  // "dd/mm/yyyy-hh:mm:ss", the date and the time as the screen shows them.
  return clock::Format(clock::Civil(quando), "%d/%m/%Y-%H:%M:%S");
}
}  // namespace

// With no settings row the three texts stay empty, which AbrePedido turns into a null CFOP, a null
// payment form and the consumer as customer.
PadroesPedido LePadroesPedido(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("select CFOP_DEFAULT, FP_DEFAULT, CLIENTEDEFAULT from TBCONFIGURACOES");
  q.Open();
  PadroesPedido p;
  if (!q.IsEmpty()) {
    p.cfop = aparado(db::Texto(q, "CFOP_DEFAULT"));
    p.formaPagamento = aparado(db::Texto(q, "FP_DEFAULT"));
    p.cliente = aparado(db::Texto(q, "CLIENTEDEFAULT"));
  }
  return p;
}

int AbrePedido(db::Database& banco, const NovoPedido& pedido) {
  return db::RunInUnitOfWork(banco, [&] {
    const auto numero = static_cast<int>(db::GenId(banco, "codigo_gen", 1));
    db::Query q(banco);
    // Columns and values pair by position: the 18 amount columns from VL_FCP to VL_TOTAL_COFINS_ST
    // take the 18 zeros, so a column added here needs its value at the same place. DATA is bound
    // once and fills both DATAPED and DATASAIDA.
    q.SQL.Add("insert into PEDIDOS (NUMERO, DATAPED, DATASAIDA, HORASAIDA, CFOP, CODFORMAPAG, CODCLIENTE,");
    q.SQL.Add("  PAIS, CODPAIS, TIPO_NFE, EMITE_NFE, STATUS, FINALIDADE_NOTA, FINALIDADE_NOTA_INDEX, FRETE_CONTA,");
    q.SQL.Add("  VL_FCP, VL_TOTAL_ISSQN, BS_ISSQN, VL_DESPESAS, BS_ICMS, VL_ICMS, BS_ICMS_ST, VL_ICMS_ST, BS_IPI,");
    q.SQL.Add("  VL_IPI, VL_PROD, VL_FRETE, VL_SEGURO, VL_SERVICO, VL_TOTAL_PIS, VL_TOTAL_PIS_ST, VL_TOTAL_COFINS,");
    q.SQL.Add("  VL_TOTAL_COFINS_ST, PDV, SERIE, USUARIO, COD_OPERADOR, CODVENDEDOR)");
    q.SQL.Add("values (:NUMERO, :DATA, :DATA, :HORA, :CFOP, :FP, :CLIENTE,");
    q.SQL.Add("  'BRASIL', '1058', 'N', 'S', '', 'VENDA', 0, 'P',");
    q.SQL.Add("  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,");
    q.SQL.Add("  :PDV, :SERIE, :USUARIO, :OPERADOR, :VENDEDOR)");
    q.ParamByName("NUMERO").AsInteger(numero);
    q.ParamByName("DATA").AsDate(db::DatePart(pedido.agora));
    q.ParamByName("HORA").AsTime(db::TimePart(pedido.agora));
    textoOuNulo(q.ParamByName("CFOP"), pedido.padroes.cfop);
    textoOuNulo(q.ParamByName("FP"), pedido.padroes.formaPagamento);
    // Without a default customer the order names the consumer, the customer the completion gives a sale nobody
    // was identified for: such a sale leaves the order's customer (and its index) as the opening wrote it.
    if (const std::string cliente = aparado(pedido.padroes.cliente); cliente.empty())
      q.ParamByName("CLIENTE").AsInteger(customers::kCodigoConsumidor);
    else
      q.ParamByName("CLIENTE").AsString(cliente);
    textoOuNulo(q.ParamByName("PDV"), pedido.pdv);
    // SERIE and USUARIO are bound as they come: neither trimmed nor turned into null when empty.
    q.ParamByName("SERIE").AsString(pedido.serie);
    q.ParamByName("USUARIO").AsString(pedido.usuario);
    textoOuNulo(q.ParamByName("OPERADOR"), pedido.operador);
    textoOuNulo(q.ParamByName("VENDEDOR"), pedido.vendedor);
    q.ExecSQL();
    // Belongs to the same unit as the insert: if the mark fails, the row is undone with it.
    MarcaVendaAberta(banco, numero, NumeroTerminal(pedido.pdv), pedido.usuario, pedido.operador, pedido.agora);
    return numero;
  });
}

TextosCancelamento TextosDoCancelamento(OrigemCancelamento origem, db::DateTime quando, const std::string& total) {
  const std::string quandoTotal = dataHora(quando) + " R$ Total:" + total;
  switch (origem) {
    case OrigemCancelamento::SaidaF9:
      return {"Cancelado Saída Operador F9 - Data/Hora:" + quandoTotal, "Cancelado Saída Operador F9"};
    case OrigemCancelamento::SaidaSistema:
      return {"Cancelado Saída do Sistema - Data/Hora:" + quandoTotal, "Cancelado Saída do Sistema"};
    case OrigemCancelamento::OperadorF5: break;
  }
  // Reached by OperadorF5 and by a value outside the enum, so there is a text for either. Here
  // MOTIVO is not the opening words of OBSERVACAO, as it is in the two cases above.
  return {"Cancelado pelo Operador F5 - Data/Hora:" + quandoTotal, "Cancelamento Operador F5"};
}

bool CancelaPedido(db::Database& banco, int numero, const TextosCancelamento& textos, const std::string& usuario) {
  return db::RunInUnitOfWork(banco, [&] {
    db::Query q(banco);
    q.SQL.Add("update pedidos set STATUS=:pSTATUS, OBSERVACAO=:pOBSERVACAO, USUARIO=:pUSUARIO, MOTIVO=:pmotivo");
    q.SQL.Add(" where numero= :pcodigopedido and nronota is null and chaveacesso is null");
    // A paid order (its payment stored, perhaps by a commit whose reply a lost connection swallowed)
    // is no open sale: its note is still to be issued, never cancelled here.
    q.SQL.Add(" and coalesce(FATURADO, 'N') <> 'S'");
    q.ParamByName("pSTATUS").AsString("CANCELADA");
    q.ParamByName("pOBSERVACAO").AsString(textos.observacao);
    q.ParamByName("pUSUARIO").AsString(usuario);
    q.ParamByName("pmotivo").AsString(textos.motivo);
    q.ParamByName("pcodigopedido").AsInteger(numero);
    q.ExecSQL();
    // Runs even when the guards matched no row: a false result means the order was left as it was,
    // not that its journal entry stayed. The count below is still the update's, since q executes
    // nothing after it.
    ApagaDiario(banco, numero);
    return q.RowsAffected() > 0;
  });
}

bool ExcluiPedidoVazio(db::Database& banco, int numero) {
  return db::RunInUnitOfWork(banco, [&] {
    db::Query q(banco);
    q.SQL.Add("Delete from PEDIDOS WHERE NUMERO =:PCOD and nronota is null and chaveacesso is null");
    // The statement that deletes also checks for lines, so no separate count can go stale between
    // the two.
    q.SQL.Add(" and not exists (select 1 from ITENS where ITENS.NROPED = PEDIDOS.NUMERO)");
    q.ParamByName("PCOD").AsInteger(numero);
    q.ExecSQL();
    if (q.RowsAffected() == 0) return false;  // it has lines: the caller cancels it, which ends its journal
    ApagaDiario(banco, numero);
    return true;
  });
}

bool ConcluiPedidoSemNFCe(db::Database& banco, int numero) {
  return db::RunInUnitOfWork(banco, [&] {
    db::Query q(banco);
    q.SQL.Add("update PEDIDOS set STATUS = :PSTATUS, FATURADO = :PFATURADO");
    q.SQL.Add(" where NUMERO = :PCOD and nronota is null and chaveacesso is null");
    q.ParamByName("PSTATUS").AsString("PEDIDO");
    q.ParamByName("PFATURADO").AsString("S");
    q.ParamByName("PCOD").AsInteger(numero);
    q.ExecSQL();
    // As in CancelaPedido, the journal entry goes whether or not the update found an order without
    // a note.
    ApagaDiario(banco, numero);
    return q.RowsAffected() > 0;
  });
}

void EncerraVendaConcluida(db::Database& banco, int numero) {
  // Joins the unit of work the caller has open, so the entry disappears in the commit that
  // completes the order.
  db::RunInUnitOfWork(banco, [&] { ApagaDiario(banco, numero); });
}

std::optional<Vendedor> VendedorPadrao(db::Database& banco) {
  db::Query q(banco);
  // A null VENDEDORDEFAULT equals no CODIGO and gives no row, hence nullopt. The first 1 keeps the
  // subselect to a single value.
  q.SQL.Add(
      "Select CODIGO, VENDEDOR from VENDEDOR WHERE CODIGO = (select first 1 VENDEDORDEFAULT from TBCONFIGURACOES)");
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  return Vendedor{aparado(db::Texto(q, "CODIGO")), aparado(db::Texto(q, "VENDEDOR"))};
}

std::optional<std::string> StatusDoPedido(db::Database& banco, int numero) {
  const auto p = db::tabelas::LePedido(banco, numero);
  if (!p) return std::nullopt;
  // An order just opened has STATUS '' and comes back as an empty text, which is not the nullopt
  // of a missing row.
  return aparado(p->STATUS);
}

SwitchesVenda LeSwitchesVenda(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("select USA_CARDAPIO, USA_ORCAMENTOS, USA_PET, USA_TELE_ENTREGA, USA_VOXA, TIPO_TEF from TBCONFIGURACOES");
  q.Open();
  SwitchesVenda s;
  // Without a settings row the switches stay off and tipoTef stays 0.
  if (q.IsEmpty()) return s;
  s.usaCardapio = db::Texto(q, "USA_CARDAPIO") == "S";
  s.usaOrcamentos = db::Texto(q, "USA_ORCAMENTOS") == "S";
  s.usaPet = db::Texto(q, "USA_PET") == "S";
  s.usaTeleEntrega = db::Texto(q, "USA_TELE_ENTREGA") == "S";
  s.usaVoxa = db::Texto(q, "USA_VOXA") == "S";
  s.tipoTef = q.FieldByName("TIPO_TEF").IsNull() ? 0 : q.FieldByName("TIPO_TEF").AsInteger();
  return s;
}

}  // namespace morvela::sale
