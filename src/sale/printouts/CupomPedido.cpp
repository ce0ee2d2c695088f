/*
 * Lays out one order as receipt lines of 48 columns and then turns them into the printer's bytes.
 * LinhasCupomPedido builds the text from top to bottom in UTF-8, and BytesCupomPedido joins its
 * lines and converts the whole to Windows-1252. Neither touches the database or the printer, so
 * the caller fills in the data first and sends the bytes afterwards. The summary comes from the
 * stored order when there is one, otherwise from the item amounts added up on the way down.
 */
#include "sale/printouts/CupomPedido.h"

#include <cstdio>

#include "platform/types/TextEncoding.h"
#include "shell/util/funx/Funx.h"

namespace morvela::sale::printouts {

using funx::Centraliza;
using funx::CompletaDireita;
using funx::CompletaEsquerda;
using funx::ZerosEsquerda;

namespace {

constexpr int W = kColunasCupomPedido;

// The first n characters (not bytes) of UTF-8 text.
std::string Primeiros(const std::string& t, std::size_t n) {
  // The lead byte tells how many bytes a character takes, and i jumps over all of them, so
  // well-formed text is not cut inside a character. For "PÃO" and n = 2, P moves i to 1 and the
  // two-byte à moves it to 3, which gives "PÃ".
  std::size_t chars = 0, i = 0;
  while (i < t.size() && chars < n) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    ++chars;
  }
  return t.substr(0, std::min(i, t.size()));
}

std::string Traco() { return std::string(W, '-'); }

}  // namespace

std::vector<std::string> LinhasCupomPedido(const DadosCupomPedido& d) {
  const Empresa& e = d.empresa;
  std::vector<std::string> l;
  l.reserve(40 + 2 * d.itens.size());
  l.push_back("\x1B\x50\x12\x14\x1B\x35\x1B\x46\x1B\x2D\x30");
  l.push_back(Centraliza(e.EMPRESA, W));
  l.push_back(Centraliza(e.FANTASIA, W));
  l.push_back(Centraliza(e.RUA + (e.NUMERO.empty() ? "" : " " + e.NUMERO) + " - " + e.BAIRRO, W));
  l.push_back(Centraliza(e.CIDADE + " - " + e.ESTADO, W));
  l.push_back(Centraliza("CEP:" + CepFormatadoOuVazio(e.CEP) + " - TEL:" + funx::FormataFone(e.TELEFONE), W));
  l.push_back(Centraliza("CNPJ:" + funx::FormataCNPJ(e.CGC) + " - I.E.:" + funx::FormataIE(e.INSCRICAO, e.ESTADO), W));
  l.push_back("");
  l.push_back(Traco());
  l.push_back(Centraliza("PEDIDO: " + ZerosEsquerda(std::to_string(d.numeroPedido), 8), W));
  l.push_back(Traco());
  l.push_back("SEQ CODIGO DESCRICAO PRODUTO                    ");
  l.push_back("QTD        UNI           VL UNI R$   VL TOTAL R$");
  l.push_back(Traco());
  // Each line at its price x quantity: the discounts and the fee are the order's, printed once below.
  Currency somaLinhas;
  int n = 0;
  for (const auto& i : d.itens) {
    // Rows are numbered by position from 1, not by their stored SEQ; the final n is also the item
    // count printed beside the total.
    ++n;
    const Currency bruto = BrutoDoItem(i);
    // 3 + 1 + 6 + 1 + 37 fills the 48 columns, which is why the description stops at 37
    // characters.
    l.push_back(ZerosEsquerda(std::to_string(n), 3) + " " + CompletaDireita(std::to_string(i.CODPRODUTO), 6) + " " +
                Primeiros(i.DESCRICAO, 37));
    // 7 + 4 + 3 + 3 + 17 + 4 + 10 is 48 as well; widening one field means narrowing another.
    l.push_back(CompletaDireita(Currency::FromDouble(i.QUANTIDADE).FormatBRNoGrouping(3), 7) + "    " +
                CompletaDireita(i.UNIDADE, 3) + " X " + CompletaEsquerda(i.PRECO.FormatBRNoGrouping(2), 17) + "    " +
                CompletaEsquerda(bruto.FormatBRNoGrouping(2), 10));
    somaLinhas += bruto;
  }
  l.push_back(Traco());
  // Without a stored order, three rows worth 10,00 each print a subtotal and a total of 30,00.
  const ContaDoCupom c = d.conta.value_or(ContaImpressa(somaLinhas, Currency(), Currency()));
  const db::Date hoje = db::DatePart(d.agora);
  l.push_back("DATA...: " + CompletaDireita(db::DataBR(hoje), 10) + "|VALOR SUBTOTAL   R$ " +
              CompletaEsquerda(c.produtos.FormatBR(2), 8));
  l.push_back("HORA...: " + CompletaDireita(db::HoraBR(db::TimePart(d.agora)), 10) + "|VALOR DESCONTO   R$ " +
              CompletaEsquerda(c.desconto.FormatBR(2), 8));
  if (c.servico > Currency{})
    l.push_back(std::string(19, ' ') + "|TAXA DE SERVICO  R$ " + CompletaEsquerda(c.servico.FormatBR(2), 8));
  // What the order charges on top of its rows besides the fee, so that the lines above add up to the total.
  if (!c.acrescimo.IsZero())
    l.push_back(std::string(19, ' ') + "|VALOR ACRESCIMO  R$ " + CompletaEsquerda(c.acrescimo.FormatBR(2), 8));
  // The total gets 9 columns and no space after R$, the amounts above 8 and a space, so the right
  // edges still line up at column 48.
  l.push_back(CompletaDireita("QTD DE ITENS: " + ZerosEsquerda(std::to_string(n), 3), 19) + "|VALOR TOTAL      R$" +
              CompletaEsquerda(c.total.FormatBR(2), 9));
  l.push_back(Traco());
  l.push_back("CLIENTE: " + CompletaDireita(Primeiros(d.nomeCliente, 35), 35));
  l.push_back(Traco());
  const Currency recebido = d.reimpressao ? c.total : d.recebido;
  l.push_back(Centraliza("VALOR RECEBIDO R$ " + CompletaEsquerda(recebido.FormatBR(2), 8), W));
  if (!d.reimpressao && d.troco > Currency{})
    l.push_back(Centraliza("VALOR TROCO    R$ " + CompletaEsquerda(d.troco.FormatBR(2), 8), W));
  l.push_back(Traco());
  for (const auto& b : d.baixas)
    l.push_back("DATA.:" + CompletaDireita(b.VENCIMENTO ? db::DataBR(*b.VENCIMENTO) : "", 10) + " " + "VALOR " +
                b.ESPECIE + " R$ " + CompletaEsquerda(b.VL_LANCADO.FormatBR(2), 8));
  l.push_back(Traco());
  l.push_back("***** ESTE DOCUMENTO NAO TEM VALOR FISCAL ******");
  for (int i = 0; i < d.linhasAposCupom + (d.reimpressao ? 0 : 2); ++i) l.push_back("");
  return l;
}

std::string BytesCupomPedido(const DadosCupomPedido& dados) {
  std::string texto;
  for (const auto& linha : LinhasCupomPedido(dados)) {
    texto += linha;
    texto += "\r\n";
  }
  return text::Utf8ToCp1252(texto);
}

}  // namespace morvela::sale::printouts
