/*
 * Turns the data gathered for a sale's printouts into report models for an 80 mm roll, one builder
 * for each layout. Each builder opens a Relatorio, adds named bands to it and fills them from top
 * to bottom, so the order of the calls is the order on paper. The moment printed comes in with the
 * data, and no builder keeps anything between calls; they share only constant styles and small
 * formatting helpers. Missing optional data does not stop a layout: labels stay with nothing after
 * them, or the line is left out. Where a printout has two copies, the caller builds each one with
 * its own call.
 */
#include "sale/printouts/RelatoriosVenda.h"

#include "platform/types/Numeros.h"
#include "sale/printouts/CupomPedido.h"
#include "shell/util/funx/Funx.h"

namespace morvela::sale::printouts {

using print::report::Alinhamento;
using print::report::Banda;
using print::report::Campo;
using print::report::Estilo;
using print::report::Papel;
using print::report::Relatorio;

namespace {

// Designated initializers must follow the order in which Estilo declares its members, and members
// not named keep their defaults.
const Estilo kNegrito{.negrito = true};
const Estilo kCentro{.alinhamento = Alinhamento::Centro};
const Estilo kTitulo{.negrito = true, .tamanho = 10, .alinhamento = Alinhamento::Centro};
const Estilo kCentroNegrito{.negrito = true, .alinhamento = Alinhamento::Centro};

std::string Quantidade(double q) { return Currency::FromDouble(q).FormatBRNoGrouping(3); }

// FANTASIA, EMPRESA, "TEL: ", "CNPJ: ", "INSC: ".
void CabecalhoEmpresa(Banda& b, const Empresa& e) {
  // Only the cashback statement and the debt confirmation use this heading. The other layouts
  // write their own company lines, so a change here does not reach them.
  b.Texto(e.FANTASIA, kTitulo);
  b.Texto(e.EMPRESA, kCentro);
  b.Texto("TEL: " + funx::FormataFone(e.TELEFONE), kCentro);
  b.Texto("CNPJ: " + funx::FormataCNPJ(e.CGC), kCentro);
  b.Texto("INSC: " + funx::FormataIE(e.INSCRICAO, e.ESTADO), kCentro);
}

// Prints the moment handed in and never reads the clock, so two copies built from the same data
// carry the same date and time.
void DataHora(Banda& b, db::DateTime agora) {
  b.Campos(
      {Campo{"DATA: " + db::DataBR(db::DatePart(agora)), 1}, Campo{"HORA: " + db::HoraBR(db::TimePart(agora)), 1}});
}

}  // namespace

// Without grouping, 1234.5 prints as 1234,50; ValorAgrupado gives 1.234,50 for the same amount.
// Which of the two a line uses is chosen line by line in the layouts below.
std::string Valor(Currency v) { return v.FormatBRNoGrouping(2); }
std::string ValorAgrupado(Currency v) { return v.FormatBR(2); }

// Builds four bands: company, customer, items and totals. Each band is filled completely before
// the next is opened, so no band reference is used after a later NovaBanda; keep that order when
// adding lines.
Relatorio RelatorioPedido(const DadosPedidoRelatorio& d) {
  Relatorio r("Pedido " + std::to_string(d.numeroPedido), Papel::Bobina80mm);
  const Empresa& e = d.empresa;
  auto& cab = r.NovaBanda("cabecalho");
  cab.Texto(e.FANTASIA, kTitulo);
  cab.Texto(e.EMPRESA, kCentro);
  cab.Texto(e.RUA + " " + e.NUMERO + " " + e.COMPL, kCentro);
  cab.Texto(e.BAIRRO + " " + e.CIDADE + " " + e.ESTADO, kCentro);
  cab.Campos({Campo{"CEP: " + CepFormatadoOuVazio(e.CEP), 1}, Campo{"TEL: " + funx::FormataFone(e.TELEFONE), 1}});
  cab.Campos(
      {Campo{"CNPJ: " + funx::FormataCNPJ(e.CGC), 1}, Campo{"INSC: " + funx::FormataIE(e.INSCRICAO, e.ESTADO), 1}});
  cab.Texto("PEDIDO: " + std::to_string(d.numeroPedido), kCentroNegrito);
  cab.Traco();

  auto& cli = r.NovaBanda("cliente");
  // Stands in for a missing customer, so the lines below need no test of their own. It has to be a
  // named object that lives as long as the reference c, which is bound to it or to the customer in
  // d without a copy.
  const Cliente vazio;
  const Cliente& c = d.cliente ? *d.cliente : vazio;
  cli.Texto("Nome: " + c.NOME);
  // The test keeps the separators off the paper: without a customer, joining empty fields would
  // print "//" after the label.
  cli.Texto("Endereço: " + (d.cliente ? c.ENDERECO + "/" + c.NUMERO + "/" + c.COMPL : std::string()));
  cli.Texto("Bairro/Cidade: " + (d.cliente ? c.BAIRRO + "/" + c.CIDADE : std::string()));
  // The CPF wins when both numbers are filled; the CGC is printed only when the CPF is empty.
  cli.Texto("CPF/CNPJ " + (!c.CPF.empty() ? c.CPF : c.CGC));
  cli.Texto("Telefone: " + c.TELEFONE);
  cli.Traco();

  auto& itens = r.NovaBanda("itens");
  itens.Texto("# |SEQ|     |CODIGO|   |DESCRIÇÃO PRODUTO|", kNegrito);
  itens.Texto("# |QTD|    |UNI|  |VL UNIT. R$|    |DESC.|  |VL TOTAL R$|", kNegrito);
  // Adds up the quantities sold, not the number of rows, for the QTD ITENS line of the totals.
  double quantidade = 0;
  for (const auto& i : d.itens) {
    // The shares of an item row add up to 1 (0.12 + 0.18 + 0.70 here), so widening one field means
    // narrowing another.
    itens.Campos(
        {Campo{std::to_string(i.SEQ), 0.12}, Campo{std::to_string(i.CODPRODUTO), 0.18}, Campo{i.DESCRICAO, 0.70}});
    itens.Campos({Campo{Quantidade(i.QUANTIDADE), 0.2}, Campo{i.UNIDADE, 0.1}, Campo{"X", 0.06},
                  Campo{Valor(i.PRECO), 0.2, {.alinhamento = Alinhamento::Direita}},
                  Campo{Valor(Currency::FromDouble(i.DESCONTO)), 0.2, {.alinhamento = Alinhamento::Direita}},
                  Campo{Valor(i.VALOR_TOTAL), 0.24, {.alinhamento = Alinhamento::Direita}}});
    quantidade += i.QUANTIDADE;
  }
  itens.Traco();

  auto& resumo = r.NovaBanda("resumo");
  // Without an order the totals are still printed, from a default Pedido. A missing date or time
  // leaves its label alone.
  const Pedido p = d.pedido.value_or(Pedido{});
  resumo.Campos({Campo{"DATA: " + (p.DATASAIDA ? db::DataBR(*p.DATASAIDA) : std::string()), 1},
                 Campo{"HORA: " + (p.HORASAIDA ? db::HoraBR(*p.HORASAIDA) : std::string()), 1}});
  // Adding 0.5 before the cast rounds the sum, not each row, to a whole number: 1.25 + 1.5 = 2.75
  // gives 003, and 2.25 gives 002.
  resumo.Valor("QTD ITENS: ", funx::ZerosEsquerda(std::to_string(static_cast<long long>(quantidade + 0.5)), 3));
  // Every amount line below is taken from this one result and not from p, with VL_DESCONTO_REAL as
  // the discount. Replacing a single line with a field of the order could make it disagree with
  // the printed total.
  const ContaDoCupom conta = ContaImpressa(p, p.VL_DESCONTO_REAL);
  resumo.Valor("VALOR PRODUTOS R$: ", Valor(conta.produtos));
  resumo.Valor("TAXA DE SERVIÇO R$: ", Valor(conta.servico));
  // What the order charges on top of its rows besides the fee, so that the lines add up to the total.
  if (!conta.acrescimo.IsZero()) resumo.Valor("VALOR ACRÉSCIMO R$: ", Valor(conta.acrescimo));
  resumo.Valor("VALOR DESCONTO R$: ", Valor(conta.desconto));
  resumo.Valor("VALOR TOTAL R$: ", Valor(conta.total), kNegrito);
  resumo.Texto("CÓD. VENDA CARTÃO: " + p.OBSERVACAO);
  // The text already carries its "SENHA: " label here, while the kitchen ticket receives the bare
  // ticket and adds the label itself.
  if (!d.senha.empty()) resumo.Texto(d.senha, kTitulo);
  if (!d.mensagem.empty()) resumo.Texto(d.mensagem, kCentro);
  resumo.Texto("*** PEDIDO CLIENTE  ***", kCentroNegrito);
  resumo.Texto("**** ESTE DOCUMENTO NÃO TEM VALOR FISCAL ****", kCentro);
  return r;
}

// A single band for the kitchen: items show only quantity and description, with no prices, and the
// ticket is set in the largest type of these layouts.
Relatorio RelatorioSenhaCozinha(const DadosSenhaCozinha& d) {
  Relatorio r("Senha " + d.senha, Papel::Bobina80mm);
  auto& b = r.NovaBanda("senha");
  b.Texto(d.empresa.FANTASIA, kTitulo);
  b.Texto(d.empresa.EMPRESA, kCentro);
  b.Texto("***Via Cozinha***", kCentroNegrito);
  DataHora(b, d.agora);
  b.Campos({Campo{"PDV: " + d.pdv, 1}, Campo{"OPER: " + d.operador, 1}});
  b.Texto("PEDIDO: " + std::to_string(d.numeroPedido));
  b.Texto("SENHA: " + d.senha, {.negrito = true, .tamanho = 16, .alinhamento = Alinhamento::Centro});
  b.Traco();
  b.Campos({Campo{"Qtd.", 0.25, kNegrito}, Campo{"Produto", 0.75, kNegrito}});
  for (const auto& i : d.itens) b.Campos({Campo{Quantidade(i.QUANTIDADE), 0.25}, Campo{i.DESCRICAO, 0.75}});
  b.Traco();
  // An empty note adds no line at all, so the closing text follows the rule directly.
  if (!d.infoCozinha.empty()) b.Texto(d.infoCozinha);
  b.Texto("***Comanda de Senha - Sem Valor Fiscal ***", kCentro);
  return r;
}

Relatorio RelatorioExtratoCashBack(const DadosExtratoCashBack& d) {
  Relatorio r("Extrato CashBack Cliente", Papel::Bobina80mm);
  auto& b = r.NovaBanda("extrato");
  CabecalhoEmpresa(b, d.empresa);
  b.Traco();
  b.Texto("Extrato CashBack", kTitulo);
  b.Texto("*** DOCUMENTO NÃO FISCAL***", kCentro);
  // Without a customer the statement is still built from a default Cliente, with empty name and
  // document numbers.
  const Cliente c = d.cliente.value_or(Cliente{});
  b.Texto("Cliente: " + c.NOME);
  b.Texto("CPF/CNPJ: " + c.CGC + " " + c.CPF);
  b.Valor("R$ CashBack Disp. Resgate", ValorAgrupado(c.VALOR_CASHBACK), kNegrito);
  // This amount comes from the sale, while the line above comes from the customer's record. The
  // two are printed side by side and never added together here.
  b.Valor("R$ CashBack Compra", Valor(d.cashbackDaCompra), kNegrito);
  b.Traco();
  DataHora(b, d.agora);
  b.Texto("***** VIA CLIENTE  *****", kCentro);
  return r;
}

Relatorio RelatorioReciboPagamento(const DadosReciboPagamento& d, ViaRecibo via) {
  Relatorio r("Relatório Recibo Pagamento", Papel::Bobina80mm);
  const Empresa& e = d.empresa;
  // Both stamps are built before the copies part ways, so the two layouts word them alike.
  const std::string data = "DATA PAGTO: " + db::DataBR(db::DatePart(d.agora));
  const std::string hora = "HORA: " + db::HoraBR(db::TimePart(d.agora));
  // The two copies are separate layouts, not one with variations: this branch returns its own
  // report, and a change to the customer's copy below has to be repeated here if both should show
  // it.
  if (via == ViaRecibo::Empresa) {
    // The cashier's copy: the trade name, the title, who paid and how much, when.
    auto& b = r.NovaBanda("recibo");
    b.Texto(e.FANTASIA, kCentroNegrito);
    b.Traco();
    b.Texto("*** RECIBO DE PAGAMENTO ***", kCentroNegrito);
    b.Texto("Recebemos de ");
    b.Texto(d.nomeCliente, kNegrito);
    b.Texto("Valor R$: " + Valor(d.valor), kNegrito);
    b.Texto(data);
    b.Texto(hora);
    auto& fim = r.NovaBanda("resumo");
    fim.Traco();
    fim.Texto("Via Caixa Empresa", kCentro);
    fim.Traco();
    return r;
  }
  // The short receipt, the customer's: the company's lines, who paid and how much, then the company again.
  auto& b = r.NovaBanda("recibo");
  b.Texto(e.FANTASIA, kCentroNegrito);
  b.Texto(e.EMPRESA, kCentro);
  b.Texto(e.RUA + " " + e.NUMERO, kCentro);
  b.Texto(e.BAIRRO + " " + e.CIDADE + " " + e.ESTADO, kCentro);
  b.Texto("CEP: " + e.CEP + "  TEL: " + funx::FormataFone(e.TELEFONE), kCentro);
  b.Texto("CNPJ: " + funx::FormataCNPJ(e.CGC) + "  INSC: " + funx::FormataIE(e.INSCRICAO, e.ESTADO), kCentro);
  b.Traco();
  b.Texto("Recebemos de ");
  b.Texto(d.nomeCliente, kNegrito);
  b.Valor("o valor de R$:", Valor(d.valor), kNegrito);
  b.Texto("nesta data.");
  auto& fim = r.NovaBanda("resumo");
  fim.Campos({Campo{data, 1}, Campo{hora, 1}});
  fim.Texto(e.EMPRESA, kCentroNegrito);
  fim.Traco();
  fim.Texto("*** RECIBO DE PAGAMENTO ***", kCentroNegrito);
  fim.Traco();
  return r;
}

// Both copies share one body; `via` picks the report title, the wording of the debt, the message,
// the signature and the closing line.
Relatorio RelatorioConfissaoDivida(const DadosConfissaoDivida& d, ViaDivida via) {
  const bool cliente = via == ViaDivida::Cliente;
  Relatorio r(cliente ? "Relatório de Confissão Dívida Cliente" : "Relatório Confissão Dívida Estabelecimento",
              Papel::Bobina80mm);
  auto& b = r.NovaBanda("divida");
  CabecalhoEmpresa(b, d.empresa);
  b.Traco();
  b.Texto("RELATÓRIO GERENCIAL", kTitulo);
  b.Texto("*** DOCUMENTO NÃO FISCAL***", kCentro);
  b.Texto("Cliente: " + d.nomeCliente);
  // Without a note number this stays empty, and the sentence below ends after "NFCe".
  const std::string nota = d.nronota ? std::to_string(*d.nronota) : std::string();
  if (cliente) {
    b.Texto("Comprei à crédito com o valor de R$ " + Valor(d.valor));
    b.Texto("conforme Cupom Fiscal NFCe " + nota);
  } else {
    b.Texto("Assumo que devo R$ " + Valor(d.valor) + " neste estabelecimento");
    b.Texto("referente Cupom Fiscal NFCe " + nota);
  }
  b.Texto("valor este a ser acertado no prazo máximo de 30 dias a");
  b.Texto("partir desta data.");
  b.Texto("Valor em Aberto até esta data: R$ " + Valor(d.saldo), kNegrito);
  b.Valor("Limite de Crédito R$:", d.limite ? Valor(*d.limite) : "0,00");
  // A customer without a limit gets 0,00 on both lines, not the balance as a negative credit. With
  // a limit the difference is not held at zero: limit 100 and balance 130 give minus 30.
  b.Valor("Crédito Disponível R$:", d.limite ? Valor(*d.limite - d.saldo) : "0,00");
  b.Texto("CPF/CNPJ: " + d.cpf + " " + d.cgc);
  b.Texto("Operador: " + d.operador);
  b.Texto("Pedido: " + std::to_string(d.numeroPedido));
  if (cliente && !d.mensagem.empty()) b.Texto(d.mensagem, kCentro);
  // Only the establishment's copy is signed, so only it gets the blank space, the signature line
  // and the customer's name beneath.
  if (!cliente) {
    b.Espaco(10);
    b.Texto("Ass. ________________________________", kCentro);
    b.Texto(d.nomeCliente, kCentro);
  }
  b.Traco();
  DataHora(b, d.agora);
  b.Texto(cliente ? "***** VIA CLIENTE  *****" : "***** VIA ESTABELECIMENTO  *****", kCentro);
  return r;
}

Relatorio RelatorioTeleEntrega(const DadosTeleEntregaRelatorio& d) {
  Relatorio r("PDV - Módulo Tele Entrega - Comprovante ", Papel::Bobina80mm);
  const TeleEntrega& t = d.tele;
  auto& cab = r.NovaBanda("cabecalho");
  cab.Texto(d.empresa.FANTASIA, kTitulo);
  cab.Texto("TELEFONE: " + funx::FormataFone(d.empresa.TELEFONE), kCentro);
  cab.Campos(
      {Campo{"PEDIDO: " + std::to_string(t.PED_CODIGO), 1}, Campo{"Tele Entrega: " + std::to_string(t.ID_TELE), 1}});
  // Date and time are the order's, not the moment of printing, so a note printed again later shows
  // the same ones.
  cab.Campos({Campo{"DATA: " + (d.dataHoraPedido ? db::DataBR(db::DatePart(*d.dataHoraPedido)) : std::string()), 1},
              Campo{"HORA: " + (d.dataHoraPedido ? db::HoraBR(db::TimePart(*d.dataHoraPedido)) : std::string()), 1}});
  cab.Texto("Nome: " + t.NOME_CLIENTE);
  cab.Campos({Campo{"Telefone: " + t.TELEFONE, 1}, Campo{"Celular: " + t.CELULAR, 1}});
  cab.Texto("End: " + t.END_TELE);
  cab.Texto("Nº/Compl: " + t.NUMERO + " / " + t.COMPL_TELE);
  cab.Texto("Bairro/Cidade: " + t.BAIRRO_TELE + " / " + t.CIDADE);
  cab.Traco();
  auto& itens = r.NovaBanda("itens");
  itens.Texto("# |SEQ|       |DESCRIÇÃO PRODUTO|", kNegrito);
  itens.Texto("# |QTD|                 |VL UNIT. R$|                |VL TOTAL R$|", kNegrito);
  for (const auto& i : t.itens) {
    itens.Campos({Campo{std::to_string(i.SEQ), 0.12}, Campo{i.DESCRICAO, 0.88}});
    // The row total is worked out here from price and quantity, whereas the order receipt prints
    // the total held in its item.
    const Currency total = TotalDaLinha(i.PRECOVENDA, Currency::FromDouble(i.QUANTIDADE));
    itens.Campos({Campo{Quantidade(i.QUANTIDADE), 0.25}, Campo{"X", 0.1},
                  Campo{ValorAgrupado(i.PRECOVENDA), 0.3, {.alinhamento = Alinhamento::Direita}},
                  Campo{ValorAgrupado(total), 0.35, {.alinhamento = Alinhamento::Direita}}});
  }
  itens.Traco();
  auto& resumo = r.NovaBanda("resumo");
  // These amounts are printed as the delivery holds them; they are not summed from the rows above.
  resumo.Valor("Produtos R$:", Valor(t.VL_PROD));
  resumo.Valor("Tele Entrega R$ (+)", Valor(t.VALOR_TELE));
  resumo.Valor("Descontos R$ (-)", Valor(t.VL_DESCONTO));
  resumo.Valor("VALOR TOTAL R$ (=)", Valor(t.VL_TOTAL), kNegrito);
  resumo.Valor("FORMA PAGAMENTO", t.ESPECIE);
  resumo.Texto("MOTOBOY: " + t.NOME_MOTOBOY);
  resumo.Texto("PONTO DE REFERÊNCIA: " + t.PONTOREF);
  resumo.Valor("RECEBER VALOR DE R$:", Valor(d.valorASerRecebido), kNegrito);
  // The delivery's own change counts only when it is above zero, and the discount is then added:
  // 20.00 with a discount of 5.00 prints 25,00. At zero or below, the payment screen's change is
  // printed if there is one, even when it is zero; otherwise the delivery's value is printed as it
  // is.
  std::string troco;
  if (t.TROCO_TELE <= Currency{})
    troco = d.trocoTelaPagamento ? Valor(*d.trocoTelaPagamento) : Valor(t.TROCO_TELE);
  else
    troco = Valor(t.TROCO_TELE + t.VL_DESCONTO);
  resumo.Valor("TROCO:", troco);
  resumo.Traco();
  // The caller supplies the whole copy label, and the layout does not branch on it, so this line
  // is what tells the two copies apart.
  resumo.Texto(d.via, kCentroNegrito);
  resumo.Texto("**** ESTE DOCUMENTO NÃO TEM VALOR FISCAL ****", kCentro);
  return r;
}

}  // namespace morvela::sale::printouts
