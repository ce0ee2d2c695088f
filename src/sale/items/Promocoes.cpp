/*
 * Works out the promotion and wholesale discounts of an order's stored lines, writes them back to
 * ITENS, and sums the order against the customer's credit limit. TesteDePromocao reads the lines
 * and the promotions in force, hands both to AvaliaPromocoes, and writes the changes it gets back
 * in one unit of work before it shows notices or a refusal. AvaliaPromocoes uses no database: its
 * result depends only on the lines, the promotions and the weekday passed in. CalculaTotal reads
 * VALOR_TOTAL as stored, so it has to run after the promotions for a changed price to count.
 */
#include "sale/items/Promocoes.h"

#include <chrono>
#include <cstdio>

#include "platform/db/DatabaseError.h"
#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/types/Numeros.h"

namespace morvela::sale::items {

namespace {

// Whole groups of `m` in `q` (both positive): the quotient truncated.
std::int64_t Grupos(Currency q, Currency m) { return q.Scaled() / m.Scaled(); }

// The share of the product's group discount `d` that row `i` of `rows` carries: in proportion to
// its quantity, the last row taking what the rounding left, so the shares add up to `d`.
Currency Parte(Currency d, const std::vector<const LinhaPromocao*>& rows, std::size_t i, Currency q) {
  // `q` is the product's quantity over all its rows and must not be zero, as it is the divisor
  // below.
  if (rows.size() == 1) return d;
  // Multiplies before dividing, to keep the precision. With d 10.00 over three rows of quantity 1,
  // the first two get 3.33 each and the last 10.00 - 6.66 = 3.34.
  auto parte = [&](std::size_t k) { return DivideArredonda(MultiplicaArredonda(d, rows[k]->qtd, 4), q, 2); };
  if (i + 1 < rows.size()) return parte(i);
  // The earlier shares are worked out again instead of being remembered, so each call stands
  // alone. They add up only if every call for a product gets the same `d`, row order and quantity.
  Currency resto = d;
  for (std::size_t k = 0; k + 1 < rows.size(); ++k) resto -= parte(k);
  return resto;
}

std::string Numero(Currency v) { return TextoNumero(v); }

}  // namespace

// `dias` is filled Monday first by LePromocoes while the weekday number starts at Sunday; the
// table turns one into the other. Wednesday is 4, which gives index 2, QUA.
bool PromocaoEmVigor::ValidaNoDia(int diaSemana) const {
  // 1 Sunday ... 7 Saturday -> DOM, SEG, TER, QUA, QUI, SEX, SAB.
  static constexpr int kIndice[8] = {-1, 6, 0, 1, 2, 3, 4, 5};
  // Also keeps the -1 at position 0 from being used as an index.
  if (diaSemana < 1 || diaSemana > 7) return false;
  return dias[static_cast<std::size_t>(kIndice[diaSemana])] == "S";
}

std::vector<std::string> RecusaLimite::Linhas() const {
  return {"Atenção - Produto com QTD Acima do Limite Permitido por CPF.", "Produto: " + DESCRICAO,
          "Código: " + std::to_string(CODPRODUTO), "Limite Permitido para esta Promoção: " + Numero(QTD_LIMITE),
          "Refaça o Lançamento deste Produto"};
}

// Goes over the lines several times: first to gather totals per product, then to apply wholesale
// prices and promotions line by line, and last to grant the kind 3 discounts, which depend on the
// lines together. Changes are recorded in the order they are made, and one line may have several.
ResultadoPromocao AvaliaPromocoes(const std::vector<LinhaPromocao>& linhas,
                                  const std::map<std::int32_t, std::vector<PromocaoEmVigor>>& promocoes,
                                  int diaSemana) {
  ResultadoPromocao r;
  // The rows of each product and their total quantity Q; the current kind tag of every row.
  std::map<std::int32_t, std::vector<const LinhaPromocao*>> doProduto;
  // A product rung on several lines reaches a minimum with their sum: lines of 2 and 1 meet a
  // minimum of 3.
  std::map<std::int32_t, Currency> qtdProduto;
  // Starts from the tags stored by an earlier run and is overwritten as promotions are met. Kind 3
  // counts its lines by these tags.
  std::map<std::int32_t, std::optional<int>> codPromo;  // by SEQ
  for (const auto& l : linhas) {
    doProduto[l.CODPRODUTO].push_back(&l);
    qtdProduto[l.CODPRODUTO] += l.qtd;
    codPromo[l.SEQ] = l.COD_PROMO;
  }
  // A kind 3 discount on hold: it is worked out when its line is visited, but written only once
  // the group is known to reach its minimum.
  struct Kind3 {
    std::int32_t codproduto, seq;
    Currency desconto;
  };
  std::vector<Kind3> auxiliar;  // Cds_Auxiliar_Promo
  bool confirmaKind3 = false;

  // Each row as the writes so far leave it: its total and discount.
  struct Estado {
    Currency total, desconto;
    Currency Liquido() const { return total - desconto; }
  };
  // Keyed by SEQ alone, so SEQ has to be unique within the order.
  std::map<std::int32_t, Estado> estado;  // by SEQ
  for (const auto& l : linhas) estado[l.SEQ] = {l.total, l.DESCONTO};
  // A write of a discount and (kind 2) a price; the money part is dropped when it would make the
  // row cost more than it does now.
  auto escreve = [&](const LinhaPromocao& l, std::optional<Currency> desconto, std::optional<Currency> preco,
                     std::optional<int> kind) {
    Estado& e = estado[l.SEQ];
    // The change is tried on a copy, so a rejected one leaves the line's state as it was.
    Estado novo = e;
    if (preco) novo.total = MultiplicaArredonda(*preco, l.qtd, 2);
    if (desconto) novo.desconto = *desconto;
    // Compares what the customer pays. A line of 30.00 less 5.00 costs 25.00; a new price making
    // it 27.00 without more discount is dropped, while an equal net amount passes. The kind tag is
    // still written in either case.
    if ((desconto || preco) && novo.Liquido() > e.Liquido()) {
      desconto = preco = std::nullopt;
      novo = e;
    }
    if (!desconto && !preco && !kind) return;
    // The total is sent only along with a new price. Without one it stays empty, and the update
    // keeps the stored VALOR_TOTAL.
    std::optional<Currency> total;
    if (preco) total = novo.total;
    // Later promotions of this line are compared with this new state, not with the stored one.
    e = novo;
    r.alteracoes.push_back({l.CODPRODUTO, l.SEQ, desconto, preco, kind, total});
  };
  // Ends the whole evaluation: later lines are not visited and the kind 3 discounts on hold are
  // not granted. Changes recorded up to then stay in the result.
  auto recusa = [&](const LinhaPromocao& l, Currency limite) {
    r.recusa = RecusaLimite{l.DESCRICAO, l.CODPRODUTO, limite};
    r.Promocao_OK = false;
    return r;
  };

  for (const auto& l : linhas) {
    // Wholesale price, tested on the line's own quantity: a discount down to it from the line's own
    // price, never a price of its own.
    if (l.USA_PRECOATACADO == "S" && l.qtd >= l.QTD_ATACADO) {
      // With PRECO 10.00, PRECOATACADO 8.50 and quantity 12 the discount is 12 x 1.50 = 18.00. No
      // kind is passed, so COD_PROMO stays as it is. A promotion further down replaces this
      // discount instead of adding to it, and only if the line does not get dearer.
      if (l.PRECOATACADO < l.PRECO)
        escreve(l, MultiplicaArredonda(l.qtd, l.PRECO - l.PRECOATACADO, 2), std::nullopt, std::nullopt);
      r.Promocao_OK = true;
    }
    // Comes after the wholesale test, so a weighed line or one without promotions can still have
    // the wholesale discount.
    auto it = promocoes.find(l.CODPRODUTO);
    if (it == promocoes.end() || it->second.empty() || l.PESADO == "S") {
      r.Promocao_OK = true;  // no promotion, or a weighed line: none applies
      continue;
    }
    const auto& rows = doProduto[l.CODPRODUTO];
    // Finds the line among its product's rows by address. This ends only because `l` is a
    // reference into the same vector the pointers were taken from; a copy of the line would not be
    // found.
    std::size_t posicao = 0;
    while (rows[posicao] != &l) ++posicao;
    // `Q` is the product's quantity over all its lines, `q` that of this line alone. Minimums are
    // tested on the former, while some discounts and limits use the latter.
    const Currency Q = qtdProduto[l.CODPRODUTO];
    const Currency q = l.qtd;
    for (const PromocaoEmVigor& p : it->second) {
      r.Promocao_OK = true;
      if (!p.ValidaNoDia(diaSemana)) continue;
      const Currency M = p.QTD_MIN, P = p.QTD_PROMOCAO, L = p.QTD_LIMITE, V = p.DESC_VALOR, R = p.PRECOVENDA;
      // A limit of zero means no limit. The limit itself is still allowed: with 5, a quantity of 5
      // passes and 6 is refused.
      auto excede = [&](Currency x) { return !L.IsZero() && x > L; };
      // Kinds 1 and 2 divide by the minimum in Grupos, so zero has to be stopped here. Kinds 0 and
      // 3 only compare with it and accept zero.
      if ((p.INDEX_PROMOCAO == 1 || p.INDEX_PROMOCAO == 2) && M <= Currency::Zero()) {
        r.avisos.push_back("Erro PDV 20510 - Promoção " + std::to_string(p.ID_PROMOCAO) + " - " + p.NOME_PROMOCAO +
                           " sem quantidade mínima (QTD_MIN zero): não aplicada ao produto " +
                           std::to_string(l.CODPRODUTO));
        continue;
      }
      // Tagged before any minimum is tested, so a line counts as part of the promotion even while
      // its quantity is too low.
      codPromo[l.SEQ] = p.INDEX_PROMOCAO;
      r.Origem_Promocao = true;
      switch (p.INDEX_PROMOCAO) {
        case 0:
          // Kind 0 takes DESC_VALOR off each unit once the product reaches the minimum. With
          // minimum 3 and 0.50 a unit, two lines of 2 make 4, and each gets 1.00. The limit is
          // tested on the single line here, not on the product.
          if (Q >= M) {
            if (excede(q)) return recusa(l, L);
            escreve(l, MultiplicaArredonda(q, V, 2), std::nullopt, 0);
          } else {
            // Below the minimum only the tag is written; a discount already on the line stays.
            escreve(l, std::nullopt, std::nullopt, 0);
          }
          break;
        case 1:
          // Kind 1 gives the unit discount for whole groups of the minimum only. With minimum 3,
          // 1.00 a unit and 7 units there are 2 groups, so 6.00; over lines of 4 and 3 that is
          // shared as 3.43 and 2.57.
          if (Q >= M) {
            if (excede(Q)) return recusa(l, L);
            const Currency d = MultiplicaArredonda(V, M, 2) * Grupos(Q, M);
            escreve(l, Parte(d, rows, posicao, Q), std::nullopt, 1);
          } else {
            escreve(l, std::nullopt, std::nullopt, 1);
          }
          break;
        case 2:
          // Kind 2 starts when the paid and the granted units are both present: with a minimum of
          // 2 and QTD_PROMOCAO 1, from 3 units on.
          if (Q >= M + P) {
            if (excede(Q)) return recusa(l, L);
            std::int64_t g = Grupos(Q - P, M);
            if (Q < (P + M) * g) g -= P.Scaled() / Currency::kScale;
            const Currency d = MultiplicaArredonda(R, P, 2) * g;
            // Price and discount go in one call, so they are accepted or dropped together when the
            // net amounts are compared.
            escreve(l, Parte(d, rows, posicao, Q), R, 2);
          } else {
            escreve(l, std::nullopt, std::nullopt, 2);
          }
          break;
        case 3: {
          // The tag is written at once, but the discount has to wait for the other lines.
          escreve(l, std::nullopt, std::nullopt, 3);
          Currency T;
          // Adds up lines of different products, as long as they are tagged kind 3. With a minimum
          // of 3 and three untagged products of 1 unit, the sum grows 1, 2, 3 and is enough only
          // at the third line; that is why the first two discounts are kept on hold.
          for (const auto& outra : linhas)
            if (codPromo[outra.SEQ] == 3) T += outra.qtd;
          if (excede(T)) return recusa(l, L);
          auxiliar.push_back({l.CODPRODUTO, l.SEQ, MultiplicaArredonda(V, q, 2)});
          confirmaKind3 = T >= M;
          break;
        }
        // Other kinds, and a null kind read as -1, change no column of the line; they only produce
        // a notice.
        default: {
          std::string aviso = "Tipo de Promoção: " + std::to_string(p.INDEX_PROMOCAO);
          if (p.INDEX_PROMOCAO == 8)
            aviso += " - ID_Promocao: " + std::to_string(p.ID_PROMOCAO) + " - Qtd da tabela itens " + Numero(Q) +
                     " - qtd promoção " + Numero(P);
          r.avisos.push_back(aviso);
          break;
        }
      }
    }
  }
  // Grants the discounts on hold through the same write as the others, so one that would make its
  // line dearer is dropped here too.
  if (confirmaKind3)
    for (const Kind3& k : auxiliar)
      for (const auto& l : linhas)
        if (l.SEQ == k.seq && l.CODPRODUTO == k.codproduto) escreve(l, k.desconto, std::nullopt, std::nullopt);
  return r;
}

namespace {

// The left join keeps a line whose product no longer exists. The order by SEQ fixes which row of a
// product is the last, the one that takes the rounding remainder in Parte.
std::vector<LinhaPromocao> LeLinhas(db::Database& banco, std::int32_t nroped) {
  db::Query q(banco);
  q.SQL.Add("select i.CODPRODUTO, i.SEQ, p.DESCRICAO, i.PESADO, i.COD_PROMO, i.VALOR_TOTAL, i.QUANTIDADE,");
  q.SQL.Add("  i.PRECO, i.DESCONTO,");
  q.SQL.Add("  p.USA_PRECOATACADO, p.PRECOATACADO, p.QTD_ATACADO, p.PRECOVENDA");
  q.SQL.Add("from ITENS i left join PRODUTOS p on p.CODIGO = i.CODPRODUTO");
  q.SQL.Add("where i.NROPED = :PNUM order by i.CODPRODUTO, i.SEQ");
  q.ParamByName("PNUM").AsInteger(nroped);
  q.Open();
  std::vector<LinhaPromocao> linhas;
  for (; !q.Eof(); q.Next()) {
    LinhaPromocao l;
    l.CODPRODUTO = q.FieldByName("CODPRODUTO").AsInteger();
    l.SEQ = q.FieldByName("SEQ").AsInteger();
    l.DESCRICAO = db::Texto(q, "DESCRICAO");
    l.PESADO = db::Texto(q, "PESADO");
    // Null has to stay apart from 0, which is a promotion kind of its own.
    if (!q.FieldByName("COD_PROMO").IsNull()) l.COD_PROMO = q.FieldByName("COD_PROMO").AsInteger();
    l.total = q.FieldByName("VALOR_TOTAL").AsCurrency();
    l.qtd = q.FieldByName("QUANTIDADE").AsCurrency();
    l.PRECO = db::Dinheiro(q, "PRECO");
    l.DESCONTO = db::Dinheiro(q, "DESCONTO");
    l.USA_PRECOATACADO = db::Texto(q, "USA_PRECOATACADO");
    l.PRECOATACADO = q.FieldByName("PRECOATACADO").AsCurrency();
    l.QTD_ATACADO = q.FieldByName("QTD_ATACADO").AsCurrency();
    l.PRECOVENDA = q.FieldByName("PRECOVENDA").AsCurrency();
    linhas.push_back(std::move(l));
  }
  return linhas;
}

// The caller passes one query with its SQL set, and it is run once per product; it is closed at
// the end so that the next product can reuse it.
std::vector<PromocaoEmVigor> LePromocoes(db::Query& q, std::int32_t codproduto, db::DateTime agora) {
  q.ParamByName("PCOD").AsInteger(codproduto);
  q.ParamByName("PDATA").AsDate(db::DatePart(agora));
  q.ParamByName("PHORA").AsTime(db::TimePart(agora));
  q.Open();
  std::vector<PromocaoEmVigor> lista;
  for (; !q.Eof(); q.Next()) {
    PromocaoEmVigor p;
    p.ID_PROMOCAO = q.FieldByName("ID_PROMOCAO").AsInteger();
    p.NOME_PROMOCAO = db::Texto(q, "NOME_PROMOCAO");
    // A null kind must not be read as 0, or the line would get the kind 0 discount.
    p.INDEX_PROMOCAO = q.FieldByName("INDEX_PROMOCAO").IsNull() ? -1 : q.FieldByName("INDEX_PROMOCAO").AsInteger();
    // This order has to match the index table in ValidaNoDia.
    const char* dias[7] = {"SEG", "TER", "QUA", "QUI", "SEX", "SAB", "DOM"};
    for (std::size_t i = 0; i < 7; ++i) p.dias[i] = db::Texto(q, dias[i]);
    p.PRECOVENDA = q.FieldByName("PRECOVENDA").AsCurrency();
    p.QTD_MIN = q.FieldByName("QTD_MIN").AsCurrency();
    p.QTD_PROMOCAO = q.FieldByName("QTD_PROMOCAO").AsCurrency();
    p.DESC_VALOR = q.FieldByName("DESC_VALOR").AsCurrency();
    p.QTD_LIMITE = q.FieldByName("QTD_LIMITE").AsCurrency();
    lista.push_back(std::move(p));
  }
  q.Close();
  return lista;
}

// The library counts Sunday as 0, hence the added 1.
int DiaSemana(db::DateTime agora) {
  const std::chrono::weekday d{std::chrono::local_days(db::DatePart(agora))};
  return static_cast<int>(d.c_encoding()) + 1;  // 1 Sunday ... 7 Saturday
}

// Fractions of a second are cut off, not rounded: 14:05:09.9 gives 14:05:09.
std::string Hora(db::DateTime agora) {
  const auto t = std::chrono::hh_mm_ss(std::chrono::duration_cast<std::chrono::seconds>(db::TimePart(agora)));
  char b[16];
  std::snprintf(b, sizeof b, "%02d:%02d:%02d", static_cast<int>(t.hours().count()),
                static_cast<int>(t.minutes().count()), static_cast<int>(t.seconds().count()));
  return b;
}

}  // namespace

// The same `agora` serves the log, the date and time filter and the weekday, so they cannot
// disagree around midnight.
ResultadoPromocao TesteDePromocao(db::Database& banco, std::int32_t nroped, db::DateTime agora, TelaPromocao& tela) {
  tela.Log("5620 - Teste de Promoção - Pedido: " + std::to_string(nroped) + " Hora: " + Hora(agora));
  std::vector<LinhaPromocao> linhas;
  try {
    linhas = LeLinhas(banco, nroped);
  } catch (const db::DatabaseError& e) {
    // A lost connection goes to the caller. After another database error the list stays empty, so
    // the run goes on without lines and changes nothing.
    if (e.IsConnectionLost()) throw;
    const std::string texto = std::string("Erro PDV 5045 - Ocorreu um erro no Select Tabela Itens!") + e.what();
    tela.Mensagem(texto);
    tela.Log(texto);
  }
  std::map<std::int32_t, std::vector<PromocaoEmVigor>> promocoes;
  {
    db::Query q(banco);
    q.SQL.Add("select ip.PRECOVENDA, ip.QTD_MIN, ip.QTD_PROMOCAO, ip.DESC_VALOR, ip.QTD_LIMITE, p.ID_PROMOCAO,");
    q.SQL.Add("  p.NOME_PROMOCAO, p.INDEX_PROMOCAO, p.SEG, p.TER, p.QUA, p.QUI, p.SEX, p.SAB, p.DOM");
    q.SQL.Add("from ITENS_PROMOCAO ip join PROMOCAO p on p.ID_PROMOCAO = ip.ID_PROMOCAO");
    q.SQL.Add("where ip.CODPRODUTO = :PCOD and :PDATA between p.DATA_INI and p.DATA_FIM");
    q.SQL.Add("  and :PHORA between p.HORA_INI and p.HORA_FIM and p.ATIVA = 'S'");
    q.SQL.Add("order by p.ID_PROMOCAO");
    // Each product is read once, however many lines it has; an empty answer is kept as well, so it
    // is not asked for again.
    for (const auto& l : linhas)
      if (!promocoes.contains(l.CODPRODUTO)) promocoes[l.CODPRODUTO] = LePromocoes(q, l.CODPRODUTO, agora);
  }
  ResultadoPromocao r = AvaliaPromocoes(linhas, promocoes, DiaSemana(agora));
  // The writing is finished before any notice is shown, so a message waiting for the user does not
  // hold this unit of work open.
  if (!r.alteracoes.empty()) db::RunInUnitOfWork(banco, [&] { GravaAlteracoesPromocao(banco, nroped, r.alteracoes); });
  for (const auto& aviso : r.avisos) {
    tela.Mensagem(aviso);
    tela.Log(aviso);
  }
  if (r.recusa) tela.MensagemPromocao(r.recusa->Linhas());
  return r;
}

// Starts no transaction of its own. The changes must be run in the order given, because a line can
// occur more than once and its last values have to win.
void GravaAlteracoesPromocao(db::Database& banco, std::int32_t nroped, const std::vector<AlteracaoItem>& alteracoes) {
  if (alteracoes.empty()) return;
  db::Query u(banco);
  // A null parameter keeps the column's present value, so each change touches only what it
  // carries. It also means that this statement cannot set a column to null.
  u.SQL.Add("update ITENS set DESCONTO = coalesce(:PDESC, DESCONTO), PRECO = coalesce(:PPRECO, PRECO),");
  u.SQL.Add("  COD_PROMO = coalesce(:PINDEX, COD_PROMO), VALOR_TOTAL = coalesce(:PTOTAL, VALOR_TOTAL)");
  u.SQL.Add("where NROPED = :PCOD and CODPRODUTO = :PPROD and SEQ = :PSEQ");
  // The query is reused for each row, so an absent value has to be cleared explicitly, or the one
  // from the previous row would be written again.
  auto valor = [&](const char* nome, const std::optional<Currency>& v) {
    if (v)
      u.ParamByName(nome).AsCurrency(*v);
    else
      u.ParamByName(nome).Clear();
  };
  for (const AlteracaoItem& a : alteracoes) {
    valor("PDESC", a.DESCONTO);
    valor("PPRECO", a.PRECO);
    valor("PTOTAL", a.VALOR_TOTAL);
    if (a.COD_PROMO)
      u.ParamByName("PINDEX").AsInteger(*a.COD_PROMO);
    else
      u.ParamByName("PINDEX").Clear();
    u.ParamByName("PCOD").AsInteger(nroped);
    u.ParamByName("PPROD").AsInteger(a.CODPRODUTO);
    u.ParamByName("PSEQ").AsInteger(a.SEQ);
    u.ExecSQL();
  }
}

// Exceeding the limit only shows a message and sets a flag; `ok` turns false only when the sum
// could not be read.
ResultadoTotal CalculaTotal(db::Database& banco, std::int32_t nroped, Currency totalReceber, Currency limiteCliente,
                            TelaPromocao& tela) {
  ResultadoTotal t;
  try {
    db::Query q(banco);
    q.SQL.Add("Select sum(Valor_total) as TOTAL From ITENS Where NROPED =:PCOD ");
    q.ParamByName("PCOD").AsInteger(nroped);
    q.Open();
    t.Totvenda = q.IsEmpty() ? Currency::Zero() : q.FieldByName("TOTAL").AsCurrency();
  } catch (const db::DatabaseError& e) {
    if (e.IsConnectionLost()) throw;
    tela.Mensagem(std::string("Erro PDV 42 - Ocorreu um erro ao calcular o total do cupom!") + e.what());
    tela.Log(std::string("Erro PDV 42 - Ocorreu um erro ao calcular o total do cupom - Procedure CalculaTotal ") +
             e.what());
    t.ok = false;
    return t;
  }
  // An order with nothing to pay skips the credit check, even for a customer already over the
  // limit.
  if (t.Totvenda.IsZero()) return t;
  t.Valor_Controle_Cliente = totalReceber + t.Totvenda;
  // A limit of zero means none. With 450.00 open and a sale of 80.00 the sum is 530.00, which
  // passes a limit of 500.00 and warns; a sum equal to the limit does not.
  if (limiteCliente > Currency::Zero() && limiteCliente < t.Valor_Controle_Cliente) {
    tela.Mensagem("Cliente ultrapassou o limite de crédito");
    t.limiteUltrapassado = true;
  }
  return t;
}

}  // namespace morvela::sale::items
