#include "sale/completion/BaixaFinanceiro.h"

#include <algorithm>
#include <stdexcept>

#include "platform/db/LockWait.h"
#include "platform/db/Query.h"
#include "sale/lifecycle/PartesDaMesa.h"

namespace morvela::sale::completion {

namespace {

std::int32_t Inteiro(const std::string& texto) {
  std::int64_t n = 0;
  bool algum = false;
  for (char c : texto) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
    if (n > 2147483647) return 0;
    algum = true;
  }
  return algum ? static_cast<std::int32_t>(n) : 0;
}

}  // namespace

std::int32_t Baixa_financeiro(db::Database& banco, const DadosBaixa& d) {
  db::Query p(banco);
  p.SQL.Add("UPDATE PEDIDOS SET STATUS =:PSTATUS,FINALIDADE_NOTA = :PFINAL ");
  p.SQL.Add("WHERE NUMERO =:PCOD");
  p.ParamByName("PSTATUS").AsString("ENVIADA");
  p.ParamByName("PFINAL").AsString("PAGAMENTO");
  p.ParamByName("PCOD").AsInteger(d.numeroPedido);
  p.ExecSQL();

  const db::Date hoje = db::DatePart(d.agora);
  std::int32_t recibo = 0;
  std::int32_t idTitulo = 0;
  if (d.tipoCR != "C") {
    db::Query t(banco);
    t.SQL.Add("update titulos");
    t.SQL.Add(
        "set valor = :valor, Vl_juros = :Juros, Vl_Desconto = :Desc, saldo = 0, datapagamento = :Data, "
        "status_pag = :status,");
    t.SQL.Add("Observacao = 'Pagamento', TP_Lancamento = 'P', NroPed = :Ped");
    // Only a title still open: one another terminal received first is refused, and the caller's
    // unit of work then charges nothing.
    t.SQL.Add("where cod_controle = :codigocontrole and coalesce(status_pag, '0') <> '2'");
    t.SQL.Add("  and coalesce(TP_Lancamento, '') <> 'P' and coalesce(Flg_Cancela, 'N') <> 'S'");
    // In code order, so two terminals receiving titles of one customer never wait on each other
    // in a circle.
    std::vector<TituloPago> titulos = d.titulos;
    std::stable_sort(titulos.begin(), titulos.end(),
                     [](const TituloPago& a, const TituloPago& b) { return a.Cod_controle < b.Cod_controle; });
    for (const TituloPago& titulo : titulos) {
      t.ParamByName("valor").AsCurrency(titulo.Valor + titulo.juros);
      t.ParamByName("Juros").AsCurrency(titulo.juros);
      t.ParamByName("Desc").AsCurrency(Currency());
      t.ParamByName("Data").AsDate(hoje);
      t.ParamByName("status").AsString("2");
      t.ParamByName("Ped").AsInteger(d.numeroPedido);
      t.ParamByName("codigocontrole").AsInteger(titulo.Cod_controle);
      db::ExecSQLAguardandoBloqueio(t);
      if (t.RowsAffected() != 1)
        throw std::runtime_error("o título " + std::to_string(titulo.Cod_controle) +
                                 " já foi recebido (ou cancelado) em outro terminal: a venda não foi concluída e "
                                 "nada foi cobrado.");
    }
    // The receipt names the last title of the list, as chosen.
    if (!d.titulos.empty()) recibo = d.titulos.back().Cod_controle;
  } else {
    db::Query t(banco);
    t.SQL.Add("insert into TITULOS (DATAPAGAMENTO, VALOR, TP_LANCAMENTO, CODCLIENTE, FLG_CANCELA, VL_TOTAL,");
    t.SQL.Add("  VL_DESCONTO, VL_JUROS, DT_LANCAMENTO, SALDO, STATUS_PAG, OBSERVACAO, NROPED)");
    t.SQL.Add("values (:DATA, :VALOR, 'P', :CLIENTE, 'N', 0, 0, 0, :DATA, 0, '0', 'Pagamento', :PED)");
    t.SQL.Add("returning COD_CONTROLE");
    t.ParamByName("DATA").AsDate(hoje);
    t.ParamByName("VALOR").AsCurrency(d.vlContasReceber);
    t.ParamByName("CLIENTE").AsInteger(Inteiro(d.codCliente));
    t.ParamByName("PED").AsInteger(d.numeroPedido);
    t.ExecSQL();
    idTitulo = recibo = t.FieldByName("COD_CONTROLE").AsInteger();
  }

  db::Query c(banco);
  c.SQL.Add("Update Caixa");
  c.SQL.Add("set DESC_TIPO = :PDESC,ID_TITULOS = :PTIT");
  c.SQL.Add("where COD_PEDIDO = :PCOD");
  c.ParamByName("PDESC").AsString("CT RECEBER");
  c.ParamByName("PTIT").AsInteger(idTitulo);
  c.ParamByName("PCOD").AsInteger(d.numeroPedido);
  c.ExecSQL();
  return recibo;
}

namespace {

[[noreturn]] void ItemJaTomado(std::int32_t id) {
  throw std::runtime_error("o item " + std::to_string(id) +
                           " da mesa/comanda já foi pago ou retirado em outro terminal: a venda não foi concluída e "
                           "nada foi cobrado.");
}

}  // namespace

void MarcaItensCobrados(db::Database& banco, const std::vector<std::int32_t>& itens) {
  db::Query paga(banco);
  paga.SQL.Add("UPDATE MESA_ITENS MI SET MI.PAGO='S'");
  paga.SQL.Add("WHERE MI.ID_MESAITENS = :PID and coalesce(MI.PAGO, 'N') <> 'S'");
  for (std::int32_t id : itens) {
    paga.ParamByName("PID").AsInteger(id);
    db::ExecSQLAguardandoBloqueio(paga);
    if (paga.RowsAffected() != 1) ItemJaTomado(id);
  }
}

namespace {

// The chosen items marked paid, each only while still unpaid; an item paid for part of its
// quantity is split, the paid part a row of its own.
void PagaItensEscolhidos(db::Database& banco, const DadosComanda& comanda) {
  db::Query le(banco);
  le.SQL.Add("SELECT QTD, VAL_UNITARIO, coalesce(PAGO, 'N') as PAGO FROM MESA_ITENS WHERE ID_MESAITENS = :PID");
  db::Query resto(banco);
  resto.SQL.Add("UPDATE MESA_ITENS SET QTD = :PQTD, TOTAL_ITEM = :PTOTAL WHERE ID_MESAITENS = :PID");
  resto.SQL.Add("  and QTD = :PLIDA and coalesce(PAGO, 'N') <> 'S'");
  db::Query parte(banco);
  parte.SQL.Add("insert into MESA_ITENS (FK_MESA, FK_PRODUTO, QTD, VAL_UNITARIO, VAL_DESCONTO, TOTAL_ITEM,");
  parte.SQL.Add("  OBSERVACAO, JA_IMPRIMIU_COZINHA, PARALEVAR, SABORES, PAGO, ORIGEM, NOME_GARCOM, NOME_PRODUTO)");
  parte.SQL.Add("select FK_MESA, FK_PRODUTO, :PQTD, VAL_UNITARIO, VAL_DESCONTO, :PTOTAL, OBSERVACAO,");
  parte.SQL.Add("  JA_IMPRIMIU_COZINHA, PARALEVAR, SABORES, 'S', ORIGEM, NOME_GARCOM, NOME_PRODUTO");
  parte.SQL.Add("from MESA_ITENS where ID_MESAITENS = :PID");
  for (const sale::ProdutoSelecionado& s : comanda.selecionados) {
    if (s.ID_MESA_ITENS <= 0) continue;
    le.Close();
    le.ParamByName("PID").AsInteger(s.ID_MESA_ITENS);
    le.Open();
    if (le.Eof() || le.FieldByName("PAGO").AsString() == "S") ItemJaTomado(s.ID_MESA_ITENS);
    const Currency qtd = le.FieldByName("QTD").AsCurrency();
    const Currency unit = le.FieldByName("VAL_UNITARIO").AsCurrency();
    le.Close();
    // Less left on the row than was charged: another terminal paid part of it meanwhile.
    if (s.QTD > qtd) ItemJaTomado(s.ID_MESA_ITENS);
    if (s.QTD.IsZero() || s.QTD == qtd) {
      MarcaItensCobrados(banco, {s.ID_MESA_ITENS});
      continue;
    }
    // Part of the quantity: the row keeps the rest unpaid (while nobody changed it meanwhile).
    const Currency restante = qtd - s.QTD;
    resto.ParamByName("PQTD").AsCurrency(restante);
    resto.ParamByName("PTOTAL").AsCurrency(unit.Multiply(restante).RoundTo(2, Rounding::HalfEven));
    resto.ParamByName("PID").AsInteger(s.ID_MESA_ITENS);
    resto.ParamByName("PLIDA").AsCurrency(qtd);
    db::ExecSQLAguardandoBloqueio(resto);
    if (resto.RowsAffected() != 1) ItemJaTomado(s.ID_MESA_ITENS);
    parte.ParamByName("PQTD").AsCurrency(s.QTD);
    parte.ParamByName("PTOTAL").AsCurrency(unit.Multiply(s.QTD).RoundTo(2, Rounding::HalfEven));
    parte.ParamByName("PID").AsInteger(s.ID_MESA_ITENS);
    parte.ExecSQL();
  }
}

// The MESA row of line `l`: by its ID_MESA when known, so a table opened later under the same
// number (after this one was freed) stays; else every table of its number.
void ApagaMesa(db::Database& banco, const LinhaMesa& l) {
  db::Query mesa(banco);
  mesa.SQL.Add("Delete From MESA");
  if (l.Id_Mesa > 0) {
    mesa.SQL.Add("WHERE ID_MESA = :PID");
    mesa.ParamByName("PID").AsInteger(l.Id_Mesa);
  } else {
    mesa.SQL.Add("WHERE Num_Mesa = :PCODMESA");
    mesa.ParamByName("PCODMESA").AsInteger(l.Num_Mesa);
  }
  db::ExecSQLAguardandoBloqueio(mesa);
}

// The advance of each table the sale closes must be the one its bill was worked out with: an
// advance another terminal recorded after the table was loaded is money the customer paid that this
// sale would charge again, so the sale is refused whole (the table held, nothing written).
void ConfereAdiantamento(db::Database& banco, const std::vector<LinhaMesa>& linhas) {
  std::vector<std::int32_t> vistas;
  for (const LinhaMesa& l : linhas) {
    if (l.FECHAMENTO != "T" || std::find(vistas.begin(), vistas.end(), l.Id_Mesa) != vistas.end()) continue;
    vistas.push_back(l.Id_Mesa);
    Currency descontado;
    for (const LinhaMesa& m : linhas)
      if (m.Id_Mesa == l.Id_Mesa && m.VALOR_PAGO > descontado) descontado = m.VALOR_PAGO;
    db::Query q(banco);
    q.SQL.Add("select coalesce(sum(VALOR_ANTECIPADO), 0) as V from MESA");
    q.SQL.Add(l.Id_Mesa > 0 ? "where ID_MESA = :P" : "where NUM_MESA = :P");
    q.ParamByName("P").AsInteger(l.Id_Mesa > 0 ? l.Id_Mesa : l.Num_Mesa);
    q.Open();
    const Currency agora = q.FieldByName("V").AsCurrency();
    if (agora == descontado) continue;
    throw std::runtime_error("Erro PDV 23151 - A mesa/comanda " + std::to_string(l.Num_Mesa) + " tem R$ " +
                             agora.FormatBR(2) + " de valor antecipado e esta venda descontou R$ " +
                             descontado.FormatBR(2) +
                             " (um valor foi lançado em outro terminal depois que ela foi carregada): a venda não "
                             "foi concluída e nada foi cobrado. Cancele a venda e carregue a mesa/comanda de novo.");
  }
}

// The MESA_ITENS rows the sale charged: those its whole-table lines name as covered, and the rows of chosen items
// a closing that is not a partial one still carries.
std::vector<std::int32_t> ItensDaVenda(const DadosComanda& comanda) {
  std::vector<std::int32_t> ids = ItensCobrados(ComandaVenda{comanda.linhas, comanda.selecionados});
  for (const LinhaMesa& l : comanda.linhas)
    if (l.FECHAMENTO != "T" && l.PAGAR && l.ID_MESA_ITENS > 0 &&
        std::find(ids.begin(), ids.end(), l.ID_MESA_ITENS) == ids.end())
      ids.push_back(l.ID_MESA_ITENS);
  return ids;
}

// A closing that is not a partial one: the rows it covers are taken (unless an earlier part took them), and each
// table it closes whole leaves with those and the rows paid before; the table itself leaves once nothing unpaid is
// left on it, otherwise it stays with what was added meanwhile, its advance used up. No row is deleted by its table
// alone: a row another terminal added meanwhile is unpaid, so it stays, and so does every row when the lines name
// none.
void FechaMesaCobrada(db::Database& banco, const DadosComanda& comanda, bool itensJaMarcados) {
  // The tables' rows before their items, in the order a payment in parts takes them: two
  // terminals paying one table never wait on each other in a circle.
  std::vector<LinhaMesa> porMesa = comanda.linhas;
  std::sort(porMesa.begin(), porMesa.end(),
            [](const LinhaMesa& a, const LinhaMesa& b) { return a.Id_Mesa < b.Id_Mesa; });
  for (std::size_t i = 0; i < porMesa.size(); ++i)
    if (i == 0 || porMesa[i].Id_Mesa != porMesa[i - 1].Id_Mesa)
      SeguraMesa(banco, porMesa[i].Num_Mesa, porMesa[i].Id_Mesa);
  // A table paid in parts was taken by its first part, before any later advance could be refused.
  if (!itensJaMarcados) ConfereAdiantamento(banco, comanda.linhas);
  if (!itensJaMarcados) MarcaItensCobrados(banco, ItensDaVenda(comanda));
  std::vector<std::int32_t> mesas;
  for (const LinhaMesa& l : comanda.linhas) {
    if (l.FECHAMENTO != "T" || std::find(mesas.begin(), mesas.end(), l.Id_Mesa) != mesas.end()) continue;
    mesas.push_back(l.Id_Mesa);
    // The rows of the table: by its ID_MESA, or those of the tables of its number when the line has no id.
    const std::string daMesa =
        l.Id_Mesa > 0 ? "Fk_Mesa = :PMESA" : "Fk_Mesa in (select ID_MESA from MESA where NUM_MESA = :PMESA)";
    const std::int32_t mesaId = l.Id_Mesa > 0 ? l.Id_Mesa : l.Num_Mesa;
    db::Query apaga(banco);
    apaga.SQL.Add("Delete From MESA_ITENS");
    apaga.SQL.Add("WHERE " + daMesa + " and PAGO = 'S'");
    apaga.ParamByName("PMESA").AsInteger(mesaId);
    db::ExecSQLAguardandoBloqueio(apaga);
    db::Query resta(banco);
    resta.SQL.Add("select count(*) as N from MESA_ITENS where " + daMesa);
    resta.ParamByName("PMESA").AsInteger(mesaId);
    resta.Open();
    const bool vazia = resta.FieldByName("N").AsInteger() == 0;
    resta.Close();
    if (vazia) {
      ApagaMesa(banco, l);
      continue;
    }
    db::Query mesa(banco);
    mesa.SQL.Add(l.Id_Mesa > 0 ? "update MESA set VALOR_ANTECIPADO = 0 where ID_MESA = :PID"
                               : "update MESA set VALOR_ANTECIPADO = 0 where NUM_MESA = :PID");
    mesa.ParamByName("PID").AsInteger(mesaId);
    db::ExecSQLAguardandoBloqueio(mesa);
  }
}

}  // namespace

void ConfereAdiantamentoDaComanda(db::Database& banco, const DadosComanda& comanda, bool itensJaMarcados) {
  if (!itensJaMarcados && !comanda.parcial) ConfereAdiantamento(banco, comanda.linhas);
}

void LimpaComanda(db::Database& banco, const DadosComanda& comanda, bool itensJaMarcados) {
  if (comanda.parcial) {
    PagaItensEscolhidos(banco, comanda);
    return;
  }
  if (comanda.linhas.empty()) return;
  FechaMesaCobrada(banco, comanda, itensJaMarcados);
}

}  // namespace morvela::sale::completion
