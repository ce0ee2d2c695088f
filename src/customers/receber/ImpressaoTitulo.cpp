/*
 * Reads a title and lays out the paper that goes with its state. RelatorioDoTitulo decides by
 * status: a received title is read again by LeTituloRecibo and laid out by RelatorioReciboTitulo,
 * while an open one fills the data of the debt confirmation, which the sale printouts render.
 * RelatorioReciboTitulo does no reading of its own and takes even the clock as an argument.
 */
#include "customers/receber/ImpressaoTitulo.h"

#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"
#include "sale/printouts/CupomPedido.h"
#include "sale/printouts/RelatoriosVenda.h"

namespace morvela::customers::receber {

namespace {

using print::report::Alinhamento;
using print::report::Estilo;

const Estilo kNegritoCentro{.negrito = true, .alinhamento = Alinhamento::Centro};
const Estilo kCentro{.alinhamento = Alinhamento::Centro};
const Estilo kNegrito{.negrito = true};

// A missing date prints as empty text, so the line keeps its label.
std::string DataBR(const std::optional<db::Date>& d) { return d ? db::DataBR(*d) : std::string(); }

}  // namespace

std::optional<TituloRecibo> LeTituloRecibo(db::Database& banco, std::int32_t codCliente, std::int32_t codControle) {
  db::Query q(banco);
  q.SQL.Add("select t.*, p.numero, p.nronota, c.codigo, c.nome from titulos t");
  // The left joins still give the title when it has no matching order or customer; the joined
  // columns are then null.
  q.SQL.Add("left join pedidos p on t.nroped = p.numero");
  q.SQL.Add("left join clientes c on t.codcliente = c.codigo");
  q.SQL.Add("where t.codcliente = :PNum and t.cod_controle = :codigo");
  q.ParamByName("PNum").AsInteger(codCliente);
  q.ParamByName("codigo").AsInteger(codControle);
  q.Open();
  if (q.Eof()) return std::nullopt;
  TituloRecibo t;
  t.NOME = db::Texto(q, "NOME");
  t.NRODOCUMENTO = db::Texto(q, "NRODOCUMENTO");
  t.NRONOTA = db::Texto(q, "NRONOTA");
  t.PARCELA = db::Inteiro(q, "PARCELA");
  t.VENCIMENTO = db::Data(q, "VENCIMENTO");
  t.DATAPAGAMENTO = db::Data(q, "DATAPAGAMENTO");
  t.VALOR = db::Dinheiro(q, "VALOR");
  t.VL_JUROS = db::Dinheiro(q, "VL_JUROS");
  t.VL_DESCONTO = db::Dinheiro(q, "VL_DESCONTO");
  return t;
}

print::report::Relatorio RelatorioReciboTitulo(const sale::printouts::Empresa& e, const TituloRecibo& t,
                                               db::DateTime agora) {
  using sale::printouts::Valor;
  print::report::Relatorio r("Relatório Recibo Pagamento", print::report::Papel::Bobina80mm);
  auto& b = r.NovaBanda("recibo");
  b.Texto(e.FANTASIA, kNegritoCentro);
  b.Texto(e.EMPRESA, kCentro);
  b.Texto(e.RUA + " " + e.NUMERO, kCentro);
  b.Texto(e.BAIRRO + " " + e.CIDADE + " " + e.ESTADO, kCentro);
  b.Texto("CEP: " + e.CEP + "  TEL: " + e.TELEFONE, kCentro);
  b.Texto("CNPJ: " + e.CGC + "  INSC: " + e.INSCRICAO, kCentro);
  b.Traco();
  b.Texto("Recebemos de " + t.NOME);
  // VALOR is what was received: the settlement stores the principal with its interest in it.
  b.Texto("nesta data  " + DataBR(t.DATAPAGAMENTO) + " o valor de R$  " + Valor(t.VALOR));
  b.Texto("referente ao Título de nº." + t.NRODOCUMENTO + ", Nota Fiscal ");
  b.Texto("de nº." + t.NRONOTA + ", Parcela nº.00" + std::to_string(t.PARCELA) + " com o");
  b.Texto("Vencimento em " + DataBR(t.VENCIMENTO));
  b.Traco();
  b.Valor("R$ Valor:", Valor(t.VALOR), kNegrito);
  b.Valor("R$ Juros:", Valor(t.VL_JUROS), kNegrito);
  b.Valor("R$ Desconto:", Valor(t.VL_DESCONTO), kNegrito);
  b.Traco();
  b.Campos({{"DATA PAGTO: " + db::DataBR(db::DatePart(agora)), 1}, {"HORA: " + db::HoraBR(db::TimePart(agora)), 1}});
  b.Espaco(8);
  b.Texto("Ass.: ________________________________");
  b.Texto(e.EMPRESA, kNegritoCentro);
  b.Traco();
  b.Texto("*** RECIBO DE PAGAMENTO ***", kNegritoCentro);
  b.Traco();
  return r;
}

std::optional<print::report::Relatorio> RelatorioDoTitulo(db::Database& banco, const LinhaTitulo& titulo,
                                                          int codigoEmpresa, db::DateTime agora) {
  // When LerEmpresa gives nothing, the report goes out with a blank company instead of being
  // refused.
  const sale::printouts::Empresa empresa =
      sale::printouts::LerEmpresa(banco, codigoEmpresa).value_or(sale::printouts::Empresa{});
  // In a list row the status is the display text "PAGO", not the '2' that the SQL terms compare
  // with.
  if (titulo.STATUS_PAG == "PAGO") {
    std::optional<TituloRecibo> t = LeTituloRecibo(banco, titulo.CODCLIENTE, titulo.COD_CONTROLE);
    if (!t) return std::nullopt;
    // Without a customer row the join gives no name, so the name from the list stands in on the
    // receipt.
    if (t->NOME.empty()) t->NOME = titulo.NOME;
    return RelatorioReciboTitulo(empresa, *t, agora);
  }
  // ClicaCelula enables printing of an open title by the same rule, NROPED > 0, so the two must
  // change together.
  if (titulo.NROPED <= 0) return std::nullopt;
  sale::printouts::DadosConfissaoDivida d;
  d.empresa = empresa;
  d.numeroPedido = titulo.NROPED;
  // Only a note number of one to nine digits is converted, since std::stoi throws on text without
  // a number or out of range. "000123" becomes 123; "12-A" leaves nronota at its default.
  if (!titulo.NRONOTA.empty() && titulo.NRONOTA.find_first_not_of("0123456789") == std::string::npos &&
      titulo.NRONOTA.size() < 10)
    d.nronota = std::stoi(titulo.NRONOTA);
  d.nomeCliente = titulo.NOME;
  // When no customer record is found, both document numbers keep their defaults and the
  // confirmation is still built.
  if (const auto c = LeClienteRecebimento(banco, titulo.CODCLIENTE)) {
    d.cpf = c->CPF;
    d.cgc = c->CGC;
  }
  // The amount is VL_TOTAL alone; interest worked out by marking the row is not added.
  d.valor = titulo.VL_TOTAL;
  d.agora = agora;
  return sale::printouts::RelatorioConfissaoDivida(d, sale::printouts::ViaDivida::Estabelecimento);
}

}  // namespace morvela::customers::receber
