/*
 * Lays out the cash reports for an 80 mm roll: the day closing, the shift closing and the receipt
 * of one entry. The figures arrive already computed in FigurasCaixa, and the code here only
 * formats and orders them. Both closings are assembled from the same pieces, namely the heading,
 * the payment kinds, the cash block and the footer, so a change in one of those shows in both. The
 * finished report then goes to EnviaRelatorio or EnviaComprovantes, which choose between preview
 * and printer.
 */
#include "cash/RelatoriosCaixa.h"

#include "platform/db/DateTypes.h"

namespace morvela::cash {

using print::report::Alinhamento;
using print::report::Banda;
using print::report::Campo;
using print::report::Estilo;
using print::report::Papel;
using print::report::Relatorio;

namespace {

const Estilo kNormal{};
const Estilo kNegrito{.negrito = true};
const Estilo kCentro{.alinhamento = Alinhamento::Centro};
const Estilo kTitulo{.negrito = true, .tamanho = 10, .alinhamento = Alinhamento::Centro};

// V writes 1234.5 without a thousands separator and VAgrupado writes it with one; the closings use
// the grouped form for the payment kinds and the movement total.
std::string V(Currency v) { return v.FormatBRNoGrouping(2); }  // "#0.00"
std::string VAgrupado(Currency v) { return v.FormatBR(2); }    // "#,0.00"

std::string Data(db::DateTime t) { return db::DataBR(db::DatePart(t)); }
std::string Hora(db::DateTime t) { return db::HoraBR(db::TimePart(t)); }

// Ends with `movimentacao`, the title of the list that Especies prints, so Especies has to be the
// next call.
void Cabecalho(Relatorio& r, const CabecalhoFechamento& c, const char* titulo, const char* movimentacao) {
  auto& b = r.NovaBanda("cabecalho");
  b.Espaco(10);
  const auto& e = c.empresa;
  b.Texto(e.FANTASIA, kTitulo);
  b.Texto(e.EMPRESA, kCentro);
  b.Texto(e.RUA + " " + e.NUMERO, kCentro);
  b.Texto(e.BAIRRO + " " + e.CIDADE + " " + e.ESTADO, kCentro);
  b.Campos({Campo{"CEP: " + e.CEP, 1}, Campo{"TEL: " + e.TELEFONE, 1}});
  b.Campos({Campo{"CNPJ: " + e.CGC, 1}, Campo{"INSC: " + e.INSCRICAO, 1}});
  b.Traco();
  b.Campos({Campo{"Data Início: " + Data(c.emissao), 1}, Campo{"Data Fim: " + Data(c.emissao), 1}});
  b.Traco();
  b.Texto(titulo, kTitulo);
  b.Valor("Operador:", c.operador, kNegrito);
  b.Traco();
  b.Texto(movimentacao, kNegrito);
}

void Especies(Relatorio& r, const FigurasCaixa& f) {
  auto& d = r.NovaBanda("detalhe");
  // One line per payment kind in the order of f.especies, with the net amount from Liquido(); an
  // empty list leaves the band without lines.
  for (const auto& l : f.especies) d.Valor(l.nome, VAgrupado(l.Liquido()));
}

// From "(+) Saldo Inicial:" to "Cancelamentos R$:", as both reports print them.
void DinheiroETotalizacoes(Banda& s, const FigurasCaixa& f) {
  // The signs are only part of the labels: each amount is printed as it comes, and the total below
  // is f.totalDinheiro, not a sum made here. A new line in this block therefore does not alter the
  // total.
  s.Valor("(+) Saldo Inicial:", V(f.saldoInicial), kNegrito);
  s.Valor("(+) Dinheiro Vendas:", V(f.dinheiroVendas), kNegrito);
  s.Valor("(+) Recebimentos:", V(f.recebimentos), kNegrito);
  s.Valor("(+) Suprimentos:", V(f.suprimentos), kNegrito);
  s.Valor("(+) Contas Receber R$", V(f.contasReceberDinheiro), kNegrito);
  s.Valor("(-) Sangria:", V(f.sangria), kNegrito);
  s.Valor("(-) Pagamentos:", V(f.pagamentos), kNegrito);
  s.Valor("(-) Saque TEF:", V(f.saqueTEF), kNegrito);
  s.Traco();
  s.Valor("Total Dinheiro no Caixa R$:", V(f.totalDinheiro), kNegrito);
  s.Traco();
  s.Texto("Totalizações Adicionais", kNegrito);
  s.Valor("Qtd Vendas:", std::to_string(f.qtdVendas), kNegrito);
  s.Valor("Descontos:", V(f.descontos), kNegrito);
  s.Valor("Acréscimos:", V(f.acrescimos), kNegrito);
  s.Valor("Cancelamentos R$:", V(f.cancelamentos), kNegrito);
}

// Opens with its own rule, so the caller must not draw one before it.
void PedidosENotas(Banda& s, const FigurasCaixa& f) {
  s.Traco();
  s.Texto("Dados Referente à Pedidos e Notas", kNegrito);
  s.Valor("Pedidos R$:", V(f.pedidos), kNormal);
  s.Valor("Notas R$:", V(f.notas), kNormal);
  s.Valor("OffLine R$:", V(f.offline), kNormal);
}

void Rodape(Banda& b, const CabecalhoFechamento& c) {
  b.Traco();
  b.Campos({Campo{"Data: " + Data(c.emissao), 1}, Campo{"Hora Emissão: " + Hora(c.emissao), 1}});
  b.Traco();
  b.Texto("** RELATÓRIO DE CAIXA **", kCentro);
  b.Traco();
}

}  // namespace

// The bands print in the order they are created: heading, kinds, summary. Rodape writes into the
// summary band instead of opening one, so it must come after everything else in `s`.
Relatorio RelatorioFechamentoDia(const FigurasCaixa& f, const CabecalhoFechamento& c) {
  Relatorio r("Relatório de Caixa", Papel::Bobina80mm);
  r.SetMargemMm(0);
  Cabecalho(r, c, "Relatório de Caixa", "Movimentação por Espécie");
  Especies(r, f);
  auto& s = r.NovaBanda("resumo");
  s.Traco();
  s.Valor("Total Movimento R$:", VAgrupado(f.totalMovimento), kNegrito);
  s.Traco();
  s.Valor("Total em Vendas:", V(f.totalVendas), kNegrito);
  s.Valor("Movimento Via TEF:", V(f.movimentoTEF), kNegrito);
  s.Traco();
  s.Valor("Total Contas à Receber: ", V(f.contasReceber), kNegrito);
  s.Traco();
  s.Texto("Movimentação à dinheiro", kNegrito);
  DinheiroETotalizacoes(s, f);
  // A negative average prints as zero here; the shift report prints f.ticketMedio as it is.
  s.Valor("Ticket Médio R$:", V(f.ticketMedio > Currency{} ? f.ticketMedio : Currency{}), kNegrito);
  PedidosENotas(s, f);
  s.Traco();
  s.Texto("Resumo Transações TEF", kNegrito);
  // The widths 0.35, 0.4 and 0.25 add up to 1 and are repeated in the rows below; change both
  // together or the columns no longer line up. Without TEF rows the heading still prints.
  s.Campos({Campo{"Rede", 0.35, kNegrito}, Campo{"Forma Pagto", 0.4, kNegrito},
            Campo{"Valor R$", 0.25, {.negrito = true, .alinhamento = Alinhamento::Direita}}});
  for (const auto& t : f.tef)
    s.Campos(
        {Campo{t.rede, 0.35}, Campo{t.forma, 0.4}, Campo{V(t.valor), 0.25, {.alinhamento = Alinhamento::Direita}}});
  Rodape(s, c);
  return r;
}

// Differs from the day closing in its labels, in leaving out the total of sales and the TEF
// summary, and in the plain average. f.totalMovimento appears here as "Total Vendas Espécie:".
Relatorio RelatorioFechamentoTurno(const FigurasCaixa& f, const CabecalhoFechamento& c) {
  Relatorio r("Relatório de Caixa Especial", Papel::Bobina80mm);
  r.SetMargemMm(0);
  Cabecalho(r, c, "Relatório de Caixa Especial", "Movimentação Venda p/ Espécie");
  Especies(r, f);
  auto& s = r.NovaBanda("resumo");
  s.Traco();
  s.Valor("Total Vendas Espécie:", VAgrupado(f.totalMovimento), kNegrito);
  s.Valor("Total Vendas Via TEF:", V(f.movimentoTEF), kNegrito);
  s.Traco();
  s.Valor("Contas à Receber: ", V(f.contasReceber), kNegrito);
  s.Traco();
  DinheiroETotalizacoes(s, f);
  s.Valor("Ticket Médio R$:", V(f.ticketMedio), kNegrito);
  PedidosENotas(s, f);
  Rodape(s, c);
  return r;
}

Relatorio RelatorioComprovanteLancamento(const DadosComprovante& d, int copias) {
  Relatorio r("Lançamento Caixa", Papel::Bobina80mm);
  r.SetMargemMm(0);
  // Zero or negative copies still give one, so the report is never empty; EnviaComprovantes is
  // where a count below 1 means no receipt.
  const int n = copias < 1 ? 1 : copias;
  for (int i = 1; i <= n; ++i) {
    // Numbers the band names so that they differ between copies: with n = 2 they are "cabecalho1"
    // and "cabecalho2", while a single copy keeps plain "cabecalho" and has no "Cópia" line.
    const std::string via = n > 1 ? std::to_string(i) : std::string();
    auto& cab = r.NovaBanda("cabecalho" + via);
    cab.Texto(d.fantasia, kTitulo);
    if (n > 1) cab.Texto("Cópia " + std::to_string(i) + " de " + std::to_string(n), kCentro);
    cab.Valor("Tipo Lançamento: ", d.tipo == 'C' ? "Crédito" : "Débito");
    cab.Valor("Data / Hora Movimento:", Data(d.agora) + " " + Hora(d.agora));
    cab.Traco();
    cab.Traco();
    auto& det = r.NovaBanda("detalhe" + via);
    det.Texto("Movimento de: " + d.movimento, kNegrito);
    det.Texto("Espécie: " + d.especie);
    det.Texto("Valor R$: " + d.valor.FormatBR(2), kNegrito);
    det.Traco();
    auto& res = r.NovaBanda("resumo" + via);
    res.Texto("Histórico do Lançamento:", kNegrito);
    res.Texto(d.historico);
    res.Espaco(15);
    res.Campos({Campo{"______________________", 1, kCentro}, Campo{"______________________", 1, kCentro}});
    res.Campos({Campo{"GERENTE", 1, kCentro}, Campo{"Operador: " + d.operador, 1, kCentro}});
    res.Espaco(10);
    // Breaks between copies only; after the last one it would add an empty page.
    if (i < n) res.QuebraPagina();
  }
  return r;
}

// The copies are made in two ways. A preview has no count to pass, so with copias = 2 the report
// itself holds both, marked "Cópia 1 de 2" and "Cópia 2 de 2". Printing builds the receipt without
// a copy argument and hands the 2 to Imprimir; giving the count to both would multiply the copies.
void EnviaComprovantes(print::report::SaidaRelatorios& saida, const DadosComprovante& d, int copias,
                       const std::string& impressora, const std::string& preview) {
  if (copias < 1) return;
  if (preview == "1")
    saida.Visualizar(RelatorioComprovanteLancamento(d, copias), impressora);
  else
    saida.Imprimir(RelatorioComprovanteLancamento(d), impressora, copias);
}

void EnviaRelatorio(print::report::SaidaRelatorios& saida, const Relatorio& r, const std::string& impressora,
                    const std::string& preview) {
  // Only the exact text "1" selects the preview; an empty or different setting prints one copy
  // straight away.
  if (preview == "1")
    saida.Visualizar(r, impressora);
  else
    saida.Imprimir(r, impressora, 1);
}

}  // namespace morvela::cash
