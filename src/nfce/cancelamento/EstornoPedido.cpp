#include "nfce/cancelamento/EstornoPedido.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/db/LeituraCampos.h"
#include "platform/db/LockWait.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/db/tabelas/LinhasEstoque.h"
#include "platform/db/tabelas/Pedidos.h"
#include "platform/types/Clock.h"
#include "platform/types/Currency.h"
#include "platform/types/TextEncoding.h"
#include "shell/util/funx/Funx.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::nfce::cancelamento {

namespace {

using db::DatabaseError;
using db::Query;

// Runs one step; a database failure becomes FalhaEstorno with the step's text, logged. A lost connection leaves as
// itself (logged with the step's text), for the screen to close on and the sale form's notice to reconnect.
void Passo(const std::string& falha, const std::function<void()>& passo) {
  try {
    passo();
  } catch (const DatabaseError& e) {
    const std::string texto = falha + e.Message();
    shell::GeraLog(texto);
    if (e.IsConnectionLost()) throw;
    throw FalhaEstorno(texto);
  }
}

// A line of the order or an ingredient of its kits (`insumo`) given back.
using Item = db::tabelas::LinhaEstoque;

std::vector<Item> ItensDoPedido(db::Database& banco, std::int32_t pedido) {
  std::vector<Item> itens;
  Query q(banco);
  q.SQL.Add("SELECT CODPRODUTO, QUANTIDADE FROM ITENS WHERE NROPED = :P ORDER BY SEQ, ID_ITENS");
  q.ParamByName("P").AsInteger(pedido);
  for (q.Open(); !q.Eof(); q.Next())
    if (!q.FieldByName("CODPRODUTO").IsNull() && q.FieldByName("CODPRODUTO").AsInteger() != 0)
      itens.push_back({q.FieldByName("CODPRODUTO").AsInteger(), db::Numero(q, "QUANTIDADE"), false});
  return itens;
}

// The kits' ingredients the sale took.
std::vector<Item> InsumosDoPedido(db::Database& banco, std::int32_t pedido) {
  std::vector<Item> insumos;
  Query l(banco);
  l.SQL.Add("SELECT COD_PRODUTO, QTD_PRODUTO FROM ITENS_INSUMOS WHERE COD_PEDIDO = :P");
  l.ParamByName("P").AsInteger(pedido);
  for (l.Open(); !l.Eof(); l.Next())
    insumos.push_back({l.FieldByName("COD_PRODUTO").AsInteger(), db::Numero(l, "QTD_PRODUTO"), true});
  return insumos;
}

// Sets the status when the order may still be cancelled; false when it may not.
bool MarcaCancelado(db::Database& banco, const PedidoACancelar& p) {
  Query q(banco);
  q.SQL.Add("UPDATE PEDIDOS SET STATUS = 'CANCELADA', OBSERVACAO = :OBS, PROTOCOLO_CANC = :PROT");
  if (!p.motivo.empty()) q.SQL.Add(", MOTIVO = :MOT");
  q.SQL.Add("WHERE NUMERO = :N");
  if (p.comNota)
    q.SQL.Add("AND STATUS = 'ENVIADA' AND CHAVEACESSO IS NOT NULL");
  else if (p.notaNaoAutorizada)
    q.SQL.Add("AND STATUS IN ('DENEGADA', 'NÃO ENVIADA')");
  else
    q.SQL.Add("AND STATUS IS NOT NULL AND STATUS <> 'CANCELADA' AND NRONOTA IS NULL AND CHAVEACESSO IS NULL");
  q.ParamByName("OBS").AsString(text::Utf8Left(p.observacao, 2000));
  if (p.protocolo.empty())
    q.ParamByName("PROT").Clear();
  else
    q.ParamByName("PROT").AsString(p.protocolo.substr(0, 20));
  if (!p.motivo.empty()) q.ParamByName("MOT").AsString(text::Utf8Left(p.motivo, 255));
  q.ParamByName("N").AsInteger(p.pedido);
  db::ExecSQLAguardandoBloqueio(q);
  return q.RowsAffected() == 1;
}

bool JaCancelado(db::Database& banco, std::int32_t pedido) {
  const auto p = db::tabelas::LePedido(banco, pedido);
  return p && p->STATUS == "CANCELADA";
}

// The success lines of the daily log, written once the whole cancellation is committed: a rolled-back
// cancellation must not read as done in the log.
using LinhasDoDiario = std::vector<std::string>;

// The titles a receipt sale settled in titles mode (turned into kind 'P', STATUS_PAG '2', NROPED the
// receipt's order) open again as the sale on account wrote them: the money goes back to the
// customer, so the debt comes back. The title's own order is its document number, which the
// settlement left alone; an interest row (no principal) keeps the interest it was settled with.
// A payment row of the current account (STATUS_PAG '0') is not touched here: flagged cancelled, it
// credits nothing. Returns the titles reopened.
int ReabreTitulosRecebidos(db::Database& banco, std::int32_t pedido) {
  struct Recebido {
    std::int32_t codigo;
    std::string documento;
    bool juros;
  };
  std::vector<Recebido> recebidos;
  {
    Query q(banco);
    q.SQL.Add("SELECT COD_CONTROLE, NRODOCUMENTO, COALESCE(VL_TOTAL, 0) AS VL_TOTAL FROM TITULOS");
    q.SQL.Add("WHERE NROPED = :P AND TP_LANCAMENTO = 'P' AND STATUS_PAG = '2' AND COALESCE(FLG_CANCELA, 'N') <> 'S'");
    q.SQL.Add("ORDER BY COD_CONTROLE");
    q.ParamByName("P").AsInteger(pedido);
    for (q.Open(); !q.Eof(); q.Next())
      recebidos.push_back(
          {q.FieldByName("COD_CONTROLE").AsInteger(),
           q.FieldByName("NRODOCUMENTO").IsNull() ? std::string() : q.FieldByName("NRODOCUMENTO").AsString(),
           q.FieldByName("VL_TOTAL").AsCurrency().IsZero()});
  }
  // A title's principal is owed again in full; an interest row owes its interest.
  const auto reabre = [&banco](const char* tipo, const char* observacao, const char* saldo) {
    auto u = std::make_unique<Query>(banco);
    u->SQL.Add(std::string("UPDATE TITULOS SET TP_LANCAMENTO = '") + tipo + "', OBSERVACAO = '" + observacao +
               "', NROPED = :PED,");
    u->SQL.Add("  STATUS_PAG = '0', VALOR = NULL, VL_DESCONTO = 0, DATAPAGAMENTO = NULL,");
    u->SQL.Add(std::string("  ") + saldo + " WHERE COD_CONTROLE = :C");
    return u;
  };
  const auto titulo = reabre("V", "Venda", "VL_JUROS = 0, SALDO = VL_TOTAL");
  const auto juros = reabre("J", "Juros", "SALDO = VL_JUROS");
  for (const Recebido& r : recebidos) {
    Query& u = r.juros ? *juros : *titulo;
    const std::string doc = funx::SomenteNumeros(r.documento);
    if (r.juros || doc.empty() || doc != r.documento || doc.size() > 9)
      u.ParamByName("PED").Clear();
    else
      u.ParamByName("PED").AsInteger(std::stoi(doc));
    u.ParamByName("C").AsInteger(r.codigo);
    db::ExecSQLAguardandoBloqueio(u);
  }
  return static_cast<int>(recebidos.size());
}

void Apagarcaixa(db::Database& banco, std::int32_t pedido, db::Date hoje, LinhasDoDiario& diario) {
  const std::string n = std::to_string(pedido);
  Passo("Erro 420 FRMLocalizarNFC - Falha no Update Tabela Caixa - Pedido: " + n + " / ", [&] {
    Query q(banco);
    q.SQL.Add("UPDATE CAIXA SET DATA_MOV = :D, DESC_TIPO = 'Cupom Cancelado', TIPO = 'E', CX_ENVIADO = 1");
    q.SQL.Add("WHERE COD_PEDIDO = :P");
    q.ParamByName("D").AsDate(hoje);
    q.ParamByName("P").AsInteger(pedido);
    db::ExecSQLAguardandoBloqueio(q);
  });
  diario.push_back("415 - Update Tabela Caixa Cupom Cancelado - Pedido: " + n);
}

// A title the sale left on account that a receipt at any terminal has settled since: the customer paid it, so
// cancelling the sale would keep that money for goods given back. The receipt is cancelled first (its title opens
// again as the sale wrote it); the cancellation refuses until then.
void RecusaComTituloRecebido(db::Database& banco, std::int32_t pedido) {
  Query q(banco);
  q.SQL.Add("SELECT FIRST 1 COD_CONTROLE, NROPED FROM TITULOS WHERE NRODOCUMENTO = :DOC AND NROPED <> :P");
  q.SQL.Add("  AND TP_LANCAMENTO = 'P' AND STATUS_PAG = '2' AND COALESCE(FLG_CANCELA, 'N') <> 'S'");
  q.SQL.Add("ORDER BY COD_CONTROLE");
  q.ParamByName("DOC").AsString(std::to_string(pedido));
  q.ParamByName("P").AsInteger(pedido);
  q.Open();
  if (q.Eof()) return;
  const std::string n = std::to_string(pedido);
  const std::string texto = "Erro PDV 21146 - FRMLocalizarNFC - O título " +
                            std::to_string(q.FieldByName("COD_CONTROLE").AsInteger()) +
                            " desta venda já foi recebido no pedido " + db::Texto(q, "NROPED") +
                            ": cancele primeiro esse recebimento - Pedido: " + n;
  shell::GeraLog(texto);
  throw FalhaEstorno(texto);
}

// The receivables of the order: the titles a receipt sale settled open again, and the order's rows flagged cancelled.
void CancelaTitulos(db::Database& banco, std::int32_t pedido, LinhasDoDiario& diario) {
  const std::string n = std::to_string(pedido);
  Passo("Erro 418 FRMLocalizarNFC - Falha no Update Tabela Titulos - Pedido: " + n + " / ",
        [&] { RecusaComTituloRecebido(banco, pedido); });
  int reabertos = 0;
  Passo("Erro 418 FRMLocalizarNFC - Falha no Update Tabela Titulos - Pedido: " + n + " / ",
        [&] { reabertos = ReabreTitulosRecebidos(banco, pedido); });
  if (reabertos > 0)
    diario.push_back("Títulos recebidos pela venda reabertos: " + std::to_string(reabertos) + " - Pedido: " + n);
  Passo("Erro 418 FRMLocalizarNFC - Falha no Update Tabela Titulos - Pedido: " + n + " / ", [&] {
    Query q(banco);
    q.SQL.Add("UPDATE TITULOS SET FLG_CANCELA = 'S' WHERE NROPED = :P");
    q.ParamByName("P").AsInteger(pedido);
    db::ExecSQLAguardandoBloqueio(q);
  });
  diario.push_back("434 - Update Tabela Titulos Flag Cancela - Pedido: " + n);
}

// The order without NFC-e ([F12]) flags its receivables once more, as its own step.
void CancelaTitulosDoPedido(db::Database& banco, std::int32_t pedido, LinhasDoDiario& diario) {
  const std::string n = std::to_string(pedido);
  Passo("Erro 683 FRMLocalizarNFC - Falha no Update Tabela Titulos - Pedido: " + n + " / ", [&] {
    Query q(banco);
    q.SQL.Add("UPDATE TITULOS SET FLG_CANCELA = 'S' WHERE NROPED = :P");
    q.ParamByName("P").AsInteger(pedido);
    db::ExecSQLAguardandoBloqueio(q);
  });
  diario.push_back("684 - Update Tabela Titulos FLG Cancela - Pedido: " + n);
}

struct SaldoDepois {
  double saldo = 0, pedidos = 0;
  bool estocado = false;  // a stocked product (TIPOPRODUTO 'P'): the sale lowered its balance
};

// The balance back by a relative update; only stocked products, the ones the sale lowered.
SaldoDepois DevolveSaldo(db::Database& banco, const Item& i) {
  Query q(banco);
  q.SQL.Add("UPDATE PRODUTOS SET SALDO = COALESCE(SALDO, 0) + :Q,");
  q.SQL.Add("  SALDO_LOJA = COALESCE(SALDO, 0) + :Q - COALESCE(QTD_PROD_PED, 0)");
  q.SQL.Add("WHERE CODIGO = :C AND TIPOPRODUTO = 'P'");
  q.SQL.Add("RETURNING SALDO, QTD_PROD_PED");
  q.ParamByName("Q").AsDouble(i.quantidade);
  q.ParamByName("C").AsInteger(i.produto);
  db::ExecSQLAguardandoBloqueio(q);
  if (q.RowsAffected() == 0) return {};
  return {db::Numero(q, "SALDO"), db::Numero(q, "QTD_PROD_PED"), true};
}

// One stock-history header and line of a stocked item given back.
void GravaHistoricoDoEstorno(db::Database& banco, const std::string& n, const Item& i, const SaldoDepois& s,
                             const ContextoEstorno& c, db::DateTime agora) {
  std::int32_t historico = 0;
  Passo("Falha 802 - FRMLocalizarNFC PDV  - Falha: ", [&] {
    Query q(banco);
    q.SQL.Add("INSERT INTO HISTORICO_ESTOQUE (DATAHORA, USUARIO, COD_USUARIO, COMPUTADOR, TIPO_REGISTRO, OBSERVACAO)");
    // Dated by the cancellation's moment (the shop's clock), never the engine's.
    q.SQL.Add("VALUES (:DH, :U, :CU, :PC, 'T', :OBS) RETURNING ID_HIST_ESTOQUE");
    q.ParamByName("DH").AsDateTime(agora);
    q.ParamByName("U").AsString(text::Utf8Left(c.usuario, 40));
    const std::string codigo = funx::SomenteNumeros(c.codigoUsuario);
    if (codigo.empty() || codigo.size() > 9)
      q.ParamByName("CU").Clear();
    else
      q.ParamByName("CU").AsInteger(std::stoi(codigo));
    q.ParamByName("PC").AsString(text::Utf8Left(c.computador, 100));
    q.ParamByName("OBS").AsString("Entrada Estoque via Cancelamento NFCe Pedido nº: " + n);
    q.ExecSQL();
    historico = q.FieldByName("ID_HIST_ESTOQUE").AsInteger();
  });
  Passo("Falha 823 - FRMLocalizarNFC PDV  - Falha: ", [&] {
    Query q(banco);
    q.SQL.Add("INSERT INTO ITENS_HISTORICO_ESTOQUE (ID_HISTORICO, COD_PRODUTO, SALDO_ESTOQUE, SALDO_EST_DIGITADO,");
    q.SQL.Add(
        "  EST_MINIMO, EST_MIN_DIGITADO, ENTRADA_ESTOQUE, SAIDA_ESTOQUE, SALDO_ANTERIOR, QTD_PEDIDOS, SALDO_LOJA)");
    q.SQL.Add("VALUES (:H, :C, :S, 0, 0, 0, :E, 0, :A, :QP, :L)");
    q.ParamByName("H").AsInteger(historico);
    q.ParamByName("C").AsInteger(i.produto);
    q.ParamByName("S").AsDouble(s.saldo);
    q.ParamByName("E").AsDouble(i.quantidade);
    q.ParamByName("A").AsDouble(s.saldo - i.quantidade);
    q.ParamByName("QP").AsDouble(s.pedidos);
    q.ParamByName("L").AsDouble(s.saldo - s.pedidos);
    q.ExecSQL();
  });
}

// An ingredient's balance back by a relative update, as the sale lowered it (whatever its type), and its movement
// queued back for the back office, as the sale queued it.
void DevolveInsumo(Query& devolve, Query& fila, const Item& i, const ContextoEstorno& c) {
  devolve.ParamByName("Q").AsDouble(i.quantidade);
  devolve.ParamByName("C").AsInteger(i.produto);
  db::ExecSQLAguardandoBloqueio(devolve);
  if (!c.usaVoxa) return;
  fila.ParamByName("C").AsInteger(i.produto);
  fila.ParamByName("Q").AsDouble(-i.quantidade);
  fila.ExecSQL();
}

// The order's lines and its kits' ingredients are all read first, then given back in the sale's one product order
// (items and ingredients together), so a sale at another terminal never holds one of these rows while waiting for
// one this holds.
void Estorna_Estoque_PDV(db::Database& banco, std::int32_t pedido, const ContextoEstorno& c, db::DateTime agora,
                         LinhasDoDiario& diario) {
  const std::string n = std::to_string(pedido);
  const std::string falhaItens = "Erro 629 FRMLocalizarNFC - Falha no Update Tabela Produtos - Pedido: " + n + " / ";
  const std::string falhaInsumos =
      "Erro PDV 21101 - FRMLocalizarNFC - Falha ao devolver os insumos - Pedido: " + n + " / ";
  std::vector<Item> itens;
  Passo(falhaItens, [&] { itens = ItensDoPedido(banco, pedido); });
  if (!c.insumosNoCupom) {
    std::vector<Item> insumos;
    Passo(falhaInsumos, [&] { insumos = InsumosDoPedido(banco, pedido); });
    itens.insert(itens.end(), insumos.begin(), insumos.end());
  }
  db::tabelas::EmOrdemDeProduto(itens);

  Query devolveInsumo(banco);
  devolveInsumo.SQL.Add("UPDATE PRODUTOS P SET P.SALDO = COALESCE(P.SALDO, 0) + :Q,");
  devolveInsumo.SQL.Add("  P.SALDO_LOJA = COALESCE(P.SALDO, 0) + :Q - COALESCE(P.QTD_PROD_PED, 0) WHERE P.CODIGO = :C");
  Query filaInsumo(banco);
  filaInsumo.SQL.Add("INSERT INTO QTD_VENDIDA (COD_PROD, QTD, QTD_ENVIADO) VALUES (:C, :Q, 1)");
  for (const Item& i : itens) {
    if (i.insumo) {
      Passo(falhaInsumos, [&] { DevolveInsumo(devolveInsumo, filaInsumo, i, c); });
      continue;
    }
    SaldoDepois s;
    Passo(falhaItens, [&] { s = DevolveSaldo(banco, i); });
    diario.push_back("630 - Update Tabela Produtos - Estorna Estoque - Pedido: " + n);
    if (s.estocado) GravaHistoricoDoEstorno(banco, n, i, s, c, agora);
    // The sale queued every line for the back office, stocked or not: every line comes back there.
    if (!c.usaVoxa) continue;
    Passo("Erro 649 FRMLocalizarNFC - Falha no Insert Tabela QTD_VENDIDA - Pedido: " + n + " / ", [&] {
      Query q(banco);
      q.SQL.Add("INSERT INTO QTD_VENDIDA (COD_PROD, QTD, QTD_ENVIADO) VALUES (:C, :Q, 1)");
      q.ParamByName("C").AsInteger(i.produto);
      q.ParamByName("Q").AsDouble(-i.quantidade);
      q.ExecSQL();
    });
  }
}

void Estorna_CashBack(db::Database& banco, std::int32_t pedido, db::Date hoje) {
  Passo("Erro PDV 21102 - FRMLocalizarNFC - Falha no estorno do CashBack - Pedido: " + std::to_string(pedido) + " / ",
        [&] {
          Query r(banco);
          r.SQL.Add("SELECT FIRST 1 C.ID_CASHBACK, C.VALOR_CASHBACK, C.VALOR_CASHBACK_USADO, P.CODCLIENTE,");
          r.SQL.Add("  CL.USA_CASHBACK FROM CASHBACK C JOIN PEDIDOS P ON P.NUMERO = C.NROPED");
          r.SQL.Add("  LEFT JOIN CLIENTES CL ON CL.CODIGO = P.CODCLIENTE");
          r.SQL.Add("WHERE C.NROPED = :P ORDER BY C.ID_CASHBACK");
          r.ParamByName("P").AsInteger(pedido);
          r.Open();
          if (r.Eof()) return;
          Query v(banco);
          v.SQL.Add("UPDATE CASHBACK SET DT_VALIDADE = :D WHERE ID_CASHBACK = :ID");
          v.ParamByName("D").AsDate(hoje);
          v.ParamByName("ID").AsInteger(r.FieldByName("ID_CASHBACK").AsInteger());
          db::ExecSQLAguardandoBloqueio(v);
          const auto usa = r.FieldByName("USA_CASHBACK");
          if (usa.IsNull() || usa.AsString() != "S" || r.FieldByName("CODCLIENTE").IsNull()) return;
          Query c(banco);
          c.SQL.Add("UPDATE CLIENTES SET VALOR_CASHBACK = COALESCE(VALOR_CASHBACK, 0) + :USADO - :GERADO");
          c.SQL.Add("WHERE CODIGO = :C");
          c.ParamByName("USADO").AsCurrency(db::Dinheiro(r, "VALOR_CASHBACK_USADO"));
          c.ParamByName("GERADO").AsCurrency(db::Dinheiro(r, "VALOR_CASHBACK"));
          c.ParamByName("C").AsInteger(r.FieldByName("CODCLIENTE").AsInteger());
          db::ExecSQLAguardandoBloqueio(c);
        });
}

// The vouchers the sale took come back to the customer with the rest of its money: free again, no
// longer tied to the order. A voucher taken before the order was recorded on it stays used.
void DevolveVales(db::Database& banco, std::int32_t pedido) {
  const std::string n = std::to_string(pedido);
  int devolvidos = 0;
  Passo("Erro PDV 21140 - FRMLocalizarNFC - Falha ao devolver os vales do pedido - Pedido: " + n + " / ", [&] {
    for (const char* sql : {"UPDATE TROCA SET VALE_RECEBIDO = 'N', NROPED_USO = NULL WHERE NROPED_USO = :P",
                            "UPDATE VALE_PRESENTE SET VALE_RECEBIDO = 'N', DATA_SAIDA = NULL, NROPED_USO = NULL "
                            "WHERE NROPED_USO = :P"}) {
      Query q(banco);
      q.SQL.Add(sql);
      q.ParamByName("P").AsInteger(pedido);
      db::ExecSQLAguardandoBloqueio(q);
      devolvidos += static_cast<int>(q.RowsAffected());
    }
  });
  if (devolvidos > 0)
    shell::GeraLog("21141 - Vales do pedido cancelado devolvidos: " + std::to_string(devolvidos) + " - Pedido: " + n);
}

// The quotes the sale invoiced come free again: the cancelled sale charged nothing for them. The
// order keeps ORCAMENTO and NUM_ORC, so which quotes it had stays readable.
void LiberaOrcamentos(db::Database& banco, std::int32_t pedido) {
  const std::string n = std::to_string(pedido);
  int liberados = 0;
  Passo("Erro PDV 23130 - FRMLocalizarNFC - Falha ao liberar os orçamentos do pedido - Pedido: " + n + " / ", [&] {
    Query q(banco);
    q.SQL.Add("UPDATE ORCAMENTO SET FATURADO = 'N', NROPED = NULL WHERE NROPED = :P AND FATURADO = 'S'");
    q.ParamByName("P").AsInteger(pedido);
    db::ExecSQLAguardandoBloqueio(q);
    liberados = static_cast<int>(q.RowsAffected());
  });
  if (liberados > 0)
    shell::GeraLog("23131 - Orçamentos do pedido cancelado liberados: " + std::to_string(liberados) +
                   " - Pedido: " + n);
}

// The cards the order still holds charged are marked to be given back, with the books: the refund with the
// provider runs after the commit, and a stop before it ends leaves the mark for the next start to finish. Each
// mark keeps the withdrawal its card handed out, read before the cash rows are renamed.
void MarcaCartoesAEstornar(db::Database& banco, std::int32_t pedido, db::DateTime agora) {
  const std::string n = std::to_string(pedido);
  Passo("Erro PDV 21124 - FRMLocalizarNFC - Falha ao marcar os cartões a estornar - Pedido: " + n + " / ", [&] {
    Query q(banco);
    q.SQL.Add("INSERT INTO TEF_A_ESTORNAR (ID_TEF, NUM_PED, PDV, SAQUE, MOMENTO)");
    q.SQL.Add("SELECT T.ID_TEF, T.NUM_PED, T.PDV,");
    q.SQL.Add("  (SELECT COALESCE(SUM(C.VALOR), 0) FROM CAIXA C WHERE C.COD_PEDIDO = T.NUM_PED");
    q.SQL.Add("    AND C.DESC_TIPO = 'SAQUE TEF' AND C.NUM_NSU = T.NSU),");
    q.SQL.Add("  CAST(:M AS TIMESTAMP) FROM TEF T WHERE T.NUM_PED = :P");
    q.SQL.Add("  AND COALESCE(T.CNF, '') <> 'EST'");
    q.SQL.Add("  AND NOT EXISTS (SELECT 1 FROM TEF_A_ESTORNAR A WHERE A.ID_TEF = T.ID_TEF)");
    q.ParamByName("M").AsDateTime(agora);
    q.ParamByName("P").AsInteger(pedido);
    db::ExecSQLAguardandoBloqueio(q);
  });
}

}  // namespace

std::string DataCurta(db::DateTime t) { return clock::Format(clock::Civil(t), "%d/%m/%Y"); }

std::string HoraLonga(db::DateTime t) { return clock::Format(clock::Civil(t), "%H:%M:%S"); }

DesfechoEstorno CancelaEEstorna(db::Database& banco, const PedidoACancelar& p, const ContextoEstorno& c,
                                db::DateTime agora) {
  const std::string n = std::to_string(p.pedido);
  const db::Date hoje = db::DatePart(agora);
  const auto passa = [&c](const char* passo) {
    if (c.aoPassar) c.aoPassar(passo);
  };
  db::UnitOfWork trabalho(banco);
  bool marcado = false;
  passa("pedido");
  Passo(p.comNota ? "Erro 297 FRMLocalizarNFC - Falha no Update Tabela Pedidos - Pedido: " + n + " / "
                  : "Erro 702 FRMLocalizarNFC - Falha no Update Tabela Pedidos - Pedido: " + n + " / ",
        [&] { marcado = MarcaCancelado(banco, p); });
  if (!marcado) {
    bool cancelado = false;
    Passo("Erro 297 FRMLocalizarNFC - Falha no Update Tabela Pedidos - Pedido: " + n + " / ",
          [&] { cancelado = JaCancelado(banco, p.pedido); });
    return cancelado ? DesfechoEstorno::JaCancelado : DesfechoEstorno::NaoCancelavel;
  }
  LinhasDoDiario diario;
  MarcaCartoesAEstornar(banco, p.pedido, agora);
  // The shared rows in the order a sale's completion takes them (its vouchers, the customer's row, its quotes, the
  // products, then the titles a receipt settles), so a sale at another terminal never holds one of them while
  // waiting for one this holds: the order's own cash rows and receivables are no other sale's.
  passa("vales");
  DevolveVales(banco, p.pedido);
  passa("caixa");
  Apagarcaixa(banco, p.pedido, hoje, diario);
  passa("cashback");
  if (c.usaCashback) Estorna_CashBack(banco, p.pedido, hoje);
  passa("orcamentos");
  LiberaOrcamentos(banco, p.pedido);
  passa("estoque");
  Estorna_Estoque_PDV(banco, p.pedido, c, agora, diario);
  passa("titulos");
  CancelaTitulos(banco, p.pedido, diario);
  if (!p.comNota) CancelaTitulosDoPedido(banco, p.pedido, diario);
  passa("gravacao");
  Passo("Erro PDV 21103 - FRMLocalizarNFC - Falha ao gravar o cancelamento - Pedido: " + n + " / ",
        [&] { trabalho.Commit(); });
  passa("gravado");
  for (const std::string& linha : diario) shell::GeraLog(linha);
  shell::GeraLog(p.comNota ? "294 - Update Tabela Pedidos Cancela NFCe - Pedido: " + n
                           : "707 - Update Tabela Pedidos Cancelamento - Pedido: " + n);
  return DesfechoEstorno::Estornado;
}

}  // namespace morvela::nfce::cancelamento
