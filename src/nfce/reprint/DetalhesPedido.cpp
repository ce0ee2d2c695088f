/*
 * Reads one order through three separate queries and turns the result into text for the details
 * window. LeDetalhesPedido sets the number, then the three readers fill the same structure, each
 * binding that number. Tables that a terminal may lack are looked up in the catalogue first,
 * because Firebird rejects a statement that names a missing table. TextosDoDetalhe works on the
 * filled structure alone, without the database.
 */
#include "nfce/reprint/DetalhesPedido.h"

#include "platform/db/DateTypes.h"
#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"

namespace morvela::nfce::reprint {

namespace {

// Firebird stores unquoted names in upper case, so the name must be passed that way. The catalogue
// pads names with blanks, which the comparison ignores.
bool ExisteTabela(db::Database& db, const char* nome) {
  db::Query q(db);
  q.SQL.Add("SELECT 1 AS EXISTE FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :PNOME");
  q.ParamByName("PNOME").AsString(nome);
  q.Open();
  return !q.IsEmpty();
}

void LeLinhas(db::Database& db, DetalhesPedido& d) {
  db::Query q(db);
  q.SQL.Add("SELECT I.SEQ, I.CODPRODUTO, I.DESCONTO, I.ACRESCIMO, I.QUANTIDADE, I.PRECO, I.VALOR_TOTAL,");
  q.SQL.Add("  P.DESCRICAO, P.UNIDADE, P.ICMS, P.CSOSN, P.NCM, P.CFOP_SAIDA_DENTRO, P.CEST, P.PERC_ICMS_EFETIVA,");
  q.SQL.Add("  PD.STATUS");
  q.SQL.Add("FROM ITENS I");
  // Left joins keep a line whose product no longer exists; its description and tax codes are then
  // null.
  q.SQL.Add("LEFT JOIN PEDIDOS PD ON PD.NUMERO = I.NROPED");
  q.SQL.Add("LEFT JOIN PRODUTOS P ON P.CODIGO = I.CODPRODUTO");
  q.SQL.Add("WHERE I.NROPED = :PCod");
  q.SQL.Add("ORDER BY I.SEQ");
  q.ParamByName("PCod").AsInteger(d.numero);
  q.Open();
  // STATUS repeats on each line, so the first row is enough. An order without lines leaves it
  // empty, even though the order itself may exist.
  if (!q.IsEmpty()) d.STATUS = db::Texto(q, "STATUS");
  for (; !q.Eof(); q.Next()) {
    LinhaDetalhe l;
    l.SEQ = db::Inteiro(q, "SEQ");
    l.CODPRODUTO = db::Inteiro(q, "CODPRODUTO");
    l.DESCRICAO = db::Texto(q, "DESCRICAO");
    l.UNIDADE = db::Texto(q, "UNIDADE");
    l.QUANTIDADE = db::Dinheiro(q, "QUANTIDADE");
    l.PRECO = db::Dinheiro(q, "PRECO");
    l.ACRESCIMO = db::Dinheiro(q, "ACRESCIMO");
    l.DESCONTO = db::Dinheiro(q, "DESCONTO");
    l.VALOR_TOTAL = db::Dinheiro(q, "VALOR_TOTAL");
    l.ICMS = db::Dinheiro(q, "ICMS");
    l.PERC_ICMS_EFETIVA = db::Dinheiro(q, "PERC_ICMS_EFETIVA");
    l.CSOSN = db::Texto(q, "CSOSN");
    l.NCM = db::Texto(q, "NCM");
    l.CFOP = db::Texto(q, "CFOP_SAIDA_DENTRO");
    l.CEST = db::Texto(q, "CEST");
    d.linhas.push_back(std::move(l));
  }
}

void LePagamentos(db::Database& db, DetalhesPedido& d) {
  // The operator's name: the OPERADOR table where the terminal has it, else the user holding that code.
  const bool operador = ExisteTabela(db, "OPERADOR");
  db::Query q(db);
  q.SQL.Add("SELECT C.VALOR, C.TROCO, C.NUM_NSU, C.DATA_MOV, E.ESPECIE, P.HORASAIDA, P.VL_DESCONTO, V.VENDEDOR,");
  // Both forms return a column called OPERADOR, so the reading below is the same. FIRST 1 is
  // needed because a sub-select used as a value fails on more than one row; the ordering makes the
  // lowest USU_CODIGO win when users share an operator code.
  q.SQL.Add(operador ? "  O.OPERADOR"
                     : "  (SELECT FIRST 1 U.USU_NOMECOMPLETO FROM USUARIOS U WHERE U.COD_OPERADOR = C.COD_OPERADOR"
                       "   ORDER BY U.USU_CODIGO) AS OPERADOR");
  q.SQL.Add("FROM CAIXA C");
  q.SQL.Add("LEFT JOIN PEDIDOS P ON P.NUMERO = C.COD_PEDIDO");
  if (operador) q.SQL.Add("LEFT JOIN OPERADOR O ON O.CODIGO = C.COD_OPERADOR");
  q.SQL.Add("LEFT JOIN ESPECIE E ON E.CODIGO = C.COD_FORMA_PAG");
  q.SQL.Add("LEFT JOIN VENDEDOR V ON V.CODIGO = P.CODVENDEDOR");
  q.SQL.Add("WHERE C.COD_PEDIDO = :PCod");
  q.SQL.Add("ORDER BY C.CODIGO");
  q.ParamByName("PCod").AsInteger(d.numero);
  q.Open();
  // Takes the order's own fields from the first row without advancing, so the loop below still
  // starts on that row. With no cash rows the date, time, discount and salesperson keep their
  // defaults.
  if (!q.IsEmpty()) {
    if (auto f = q.FindField("DATA_MOV"); f && !f->IsNull()) d.DATA_MOV = f->AsDate();
    if (auto f = q.FindField("HORASAIDA"); f && !f->IsNull()) d.HORASAIDA = f->AsTime();
    d.VL_DESCONTO = db::Dinheiro(q, "VL_DESCONTO");
    d.VENDEDOR = db::Texto(q, "VENDEDOR");
  }
  // Filled by position in the order PagamentoDetalhe declares: three texts, then paid and change.
  // Two swapped texts would still compile.
  for (; !q.Eof(); q.Next())
    d.pagamentos.push_back({db::Texto(q, "OPERADOR"), db::Texto(q, "ESPECIE"), db::Texto(q, "NUM_NSU"),
                            db::Dinheiro(q, "VALOR"), db::Dinheiro(q, "TROCO")});
}

void LeEntrega(db::Database& db, DetalhesPedido& d) {
  // Terminals without the delivery module have neither table: the delivery labels stay empty.
  if (!ExisteTabela(db, "TELE_ENTREGA")) return;
  // Tested apart from TELE_ENTREGA: a terminal with deliveries but no courier table still gets the
  // other delivery fields.
  const bool motoboy = ExisteTabela(db, "MOTOBOY");
  db::Query q(db);
  q.SQL.Add(std::string("SELECT TE.ID_TELE, TE.VALOR_TELE, TE.NOME_CLIENTE") + (motoboy ? ", MTB.NOME_MOTOBOY" : ""));
  q.SQL.Add("FROM TELE_ENTREGA TE");
  if (motoboy) q.SQL.Add("LEFT JOIN MOTOBOY MTB ON MTB.CODIGO = TE.COD_MOTOBOY");
  q.SQL.Add("WHERE TE.PED_CODIGO = :PCod");
  q.SQL.Add("ORDER BY TE.ID_TELE");
  q.ParamByName("PCod").AsInteger(d.numero);
  q.Open();
  // Only the row with the lowest ID_TELE is read. With none, ID_TELE stays without a value and its
  // label shows just the caption.
  if (q.IsEmpty()) return;
  d.ID_TELE = db::Inteiro(q, "ID_TELE");
  d.VALOR_TELE = db::Dinheiro(q, "VALOR_TELE");
  d.NOME_CLIENTE = db::Texto(q, "NOME_CLIENTE");
  d.NOME_MOTOBOY = db::Texto(q, "NOME_MOTOBOY", db::Coluna::Opcional);  // selected only where MOTOBOY exists
}

std::string Dinheiro(Currency v) { return v.FormatBRNoGrouping(2); }

}  // namespace

DetalhesPedido LeDetalhesPedido(db::Database& db, std::int32_t numero) {
  DetalhesPedido d;
  // Must be set before the readers run, as they take the order number from the structure.
  d.numero = numero;
  LeLinhas(db, d);
  LePagamentos(db, d);
  LeEntrega(db, d);
  return d;
}

const std::vector<std::string>& ColunasLinhasDetalhe() {
  // Fourteen headings in the order of the cells TextosDoDetalhe builds; a column added or moved
  // here must change there too. UNIDADE is read but has no column.
  static const std::vector<std::string> c = {"Seq.",       "Código",   "Produto",  "Qtd",         "R$ Venda",
                                             "R$ Acrésc.", "R$ Desc.", "R$ Total", "ICMS",        "CSOSN",
                                             "NCM",        "CFOP",     "CEST",     "% ICMS Efet."};
  return c;
}

const std::vector<std::string>& ColunasPagamentosDetalhe() {
  // Follows the order of the payment cells, where NSU comes last, not that of the fields in
  // PagamentoDetalhe.
  static const std::vector<std::string> c = {"Operador", "Forma Pagto", "R$ Pago", "R$ Troco", "NSU"};
  return c;
}

TextosDetalhes TextosDoDetalhe(const DetalhesPedido& d, bool comStatus) {
  TextosDetalhes t;
  t.titulo = "Relação de Produtos do Pedido nº: " + std::to_string(d.numero);
  if (comStatus) t.status = "Status Pedido: " + d.STATUS;
  // An absent date, time or delivery number leaves the caption with nothing after it, so the
  // labels keep their count and positions.
  t.rotulos = {
      "Data:      " + (d.DATA_MOV ? db::DataBR(*d.DATA_MOV) : std::string()),
      "Hora:      " + (d.HORASAIDA ? db::HoraBR(*d.HORASAIDA) : std::string()),
      "Desconto:  " + Dinheiro(d.VL_DESCONTO),
      "Vendedor:  " + d.VENDEDOR,
      "Nº Tele_Entrega: " + (d.ID_TELE ? std::to_string(*d.ID_TELE) : std::string()),
      "Motoboy:         " + d.NOME_MOTOBOY,
      "R$ da Tele:      " + Dinheiro(d.VALOR_TELE),
      "Nome Cliente:    " + d.NOME_CLIENTE,
  };
  // Quantities take three decimals and amounts two, so a weighed 0.125 keeps its last digit.
  for (const auto& l : d.linhas)
    t.linhas.push_back({std::to_string(l.SEQ), std::to_string(l.CODPRODUTO), l.DESCRICAO,
                        l.QUANTIDADE.FormatBRNoGrouping(3), Dinheiro(l.PRECO), Dinheiro(l.ACRESCIMO),
                        Dinheiro(l.DESCONTO), Dinheiro(l.VALOR_TOTAL), Dinheiro(l.ICMS), l.CSOSN, l.NCM, l.CFOP, l.CEST,
                        Dinheiro(l.PERC_ICMS_EFETIVA)});
  for (const auto& p : d.pagamentos)
    t.pagamentos.push_back({p.Operador, p.FormaPagto, Dinheiro(p.Pago), Dinheiro(p.Troco), p.NSU});
  return t;
}

}  // namespace morvela::nfce::reprint
