#include "CaixaFixture.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/print/report/Renderizador.h"

namespace morvela::cash::teste {

namespace {

const char* kCadastros[] = {
    "insert into ESPECIE (CODIGO, ESPECIE, ATIVA) values (1, 'DINHEIRO', 'S')",
    "insert into ESPECIE (CODIGO, ESPECIE, ATIVA) values (3, 'CARTAO CREDITO', 'S')",
    "insert into ESPECIE (CODIGO, ESPECIE, ATIVA) values (4, 'CARTAO DEBITO', 'S')",
    "insert into ESPECIE (CODIGO, ESPECIE, ATIVA) values (5, 'CREDIARIO', 'S')",
    "insert into ESPECIE (CODIGO, ESPECIE, ATIVA) values (12, 'VALE PRESENTE', 'S')",
    // A kind the shop registered itself (codes from 100 on).
    "insert into ESPECIE (CODIGO, ESPECIE, FORMA_XML, CODIGO_TPAG_XML, ATIVA) values (120, 'PIX DA LOJA', "
    "'Pagamento Instantâneo (PIX)', '17', 'S')",
    "insert into TEMPRESA (CODIGO, EMPRESA, FANTASIA, RUA, NUMERO, BAIRRO, CIDADE, ESTADO, CEP, TELEFONE, CGC, "
    "INSCRICAO) values (1, 'COMERCIO DE ALIMENTOS BOM PRECO LTDA', 'MERCADO BOM PRECO', 'RUA DAS FLORES', 120, "
    "'CENTRO', 'PORTO ALEGRE', 'RS', '90010-150', '5132215566', '11222333000181', '0961234567')",
};

// NUMERO, DATASAIDA, FINALIDADE_NOTA, PDV, COD_OPERADOR, STATUS, VL_TOTAL, VL_DESCONTO, TX_SERVICO
const char* kPedidos[] = {
    "(101, '2026-03-10', 'VENDA', 1, 7, 'ENVIADA', 30, 0, 0)",       // cash 50, change 20
    "(102, '2026-03-10', 'VENDA', 1, 7, 'ENVIADA', 80, 0, 0)",       // two cards, two networks
    "(103, '2026-03-10', 'VENDA', 1, 7, 'ENVIADA', 40, 5, 2)",       // cash and gift voucher
    "(104, '2026-03-10', 'VENDA', 1, 7, 'ENVIADA', 60, 0, 0)",       // on account
    "(105, '2026-03-10', 'VENDA', 1, 7, 'CANCELADA', 20, 0, 0)",     // cancelled card sale
    "(106, '2026-03-10', 'VENDA', 1, 7, 'OFFLINE', 45, 0, 0)",       // contingency, cash and debit
    "(107, '2026-03-10', 'VENDA', 1, 7, 'PEDIDO', 15, 0, 0)",        // finished without NFC-e
    "(108, '2026-03-10', 'PAGAMENTO', 1, 7, 'ENVIADA', 100, 0, 0)",  // receivables received in cash
    "(109, '2026-03-10', 'VENDA', 1, 7, NULL, 12, 0, 0)",            // paid, not completed yet
    "(110, '2026-03-10', 'VENDA', 1, 7, 'ENVIADA', 35, 0, 0)",       // cash and credit, change on the card row
    "(111, '2026-03-10', 'VENDA', 1, 7, 'ENVIADA', 50, 0, 0)",       // debit 70 with a 20 card withdrawal
    "(112, '2026-03-10', 'VENDA', 1, 7, 'ENVIADA', 25, 0, 0)",       // the shop's own payment kind
    "(201, '2026-03-10', 'VENDA', 2, 7, 'ENVIADA', 999, 0, 0)",      // another terminal
    "(202, '2026-03-10', 'VENDA', 1, 8, 'ENVIADA', 888, 0, 0)",      // another operator
};

// DATA_MOV, CODCAIXA_PDV, COD_OPERADOR, COD_FORMA_PAG, DESC_TIPO, TIPO, VALOR, TROCO, COD_PEDIDO, CTRL_FECHA
const char* kCaixa[] = {
    "('2026-03-10', 1, 7, 1, 'CUPOM', 'C', 50, 20, 101, 'A')",
    "('2026-03-10', 1, 7, 3, 'CUPOM', 'C', 50, 0, 102, 'A')",
    "('2026-03-10', 1, 7, 4, 'CUPOM', 'C', 30, 0, 102, 'A')",
    "('2026-03-10', 1, 7, 1, 'CUPOM', 'C', 25, 0, 103, 'A')",
    "('2026-03-10', 1, 7, 12, 'TROCA VALE PRESENTE', 'C', 15, 0, 103, 'A')",
    "('2026-03-10', 1, 7, 5, 'CUPOM', 'C', 60, 0, 104, 'A')",
    "('2026-03-10', 1, 7, 3, 'Cupom Cancelado', 'E', 20, 0, 105, 'A')",
    "('2026-03-10', 1, 7, 1, 'CUPOM', 'C', 25, 0, 106, 'A')",
    "('2026-03-10', 1, 7, 4, 'CUPOM', 'C', 20, 0, 106, 'A')",
    "('2026-03-10', 1, 7, 1, 'CUPOM', 'C', 15, NULL, 107, 'A')",
    "('2026-03-10', 1, 7, 1, 'CT RECEBER', 'C', 100, 0, 108, 'A')",
    "('2026-03-10', 1, 7, 1, 'CUPOM', 'C', 12, 0, 109, 'A')",
    "('2026-03-10', 1, 7, 1, 'CUPOM', 'C', 20, 0, 110, 'A')",
    "('2026-03-10', 1, 7, 3, 'CUPOM', 'C', 20, 5, 110, 'A')",
    "('2026-03-10', 1, 7, 4, 'CUPOM', 'C', 70, 0, 111, 'A')",
    "('2026-03-10', 1, 7, 1, 'SAQUE TEF', 'S', 20, 0, 111, 'A')",  // cash handed to the customer
    "('2026-03-10', 1, 7, 120, 'CUPOM', 'C', 25, 0, 112, 'A')",
    "('2026-03-10', 1, 7, 1, 'Saldo Inicial', 'C', 100, NULL, NULL, 'A')",
    "('2026-03-10', 1, 7, 1, 'Sangria', 'D', 50, NULL, NULL, 'A')",
    "('2026-03-10', 1, 7, 1, 'Suprimento', 'C', 30, NULL, NULL, 'A')",
    "('2026-03-10', 1, 7, 1, 'Pagamento', 'D', 10, NULL, NULL, 'A')",
    "('2026-03-10', 1, 7, 1, 'Recebimento', 'C', 5, NULL, NULL, 'A')",
    "('2026-03-10', 1, 7, 1, 'Sangria', 'D', 7, NULL, NULL, 'F')",         // today, already closed
    "('2026-03-09', 1, 7, 1, 'Suprimento', 'C', 11, NULL, NULL, 'A')",     // yesterday, still open
    "('2026-03-09', 1, 7, 1, 'CUPOM', 'C', 777, 0, NULL, 'F')",            // yesterday, closed
    "('2026-03-10', 2, 7, 1, 'CUPOM', 'C', 999, 0, 201, 'A')",             // another terminal
    "('2026-03-10', 2, 7, 1, 'Saldo Inicial', 'C', 80, NULL, NULL, 'A')",  // another terminal, still open
    "('2026-03-10', 1, 8, 1, 'CUPOM', 'C', 888, 0, 202, 'A')",             // another operator
};

// NSU, ITEM, DATA_INCLUSAO, NUM_PED, TIPO_PAGAMENTO, VALOR, REDE
const char* kTef[] = {
    "('1001', 1, '2026-03-10', 102, 'CREDITO', 50, 'CIELO')", "('1002', 1, '2026-03-10', 102, 'DEBITO', 30, 'REDE')",
    "('1003', 1, '2026-03-10', 105, 'CREDITO', 20, 'CIELO')", "('1004', 1, '2026-03-10', 106, 'DEBITO', 20, 'REDE')",
    "('1005', 1, '2026-03-10', 110, 'CREDITO', 20, 'CIELO')", "('1006', 1, '2026-03-10', 201, 'CREDITO', 99, 'CIELO')",
    "('1007', 1, '2026-03-10', 111, 'DEBITO', 70, 'REDE')",
};

// A card refunded after its approval (CNF 'EST'): the sale was paid in cash (order 101) and the card paid nothing.
const char* kTefEstornado =
    "insert into TEF (NSU, ITEM, DATA_INCLUSAO, NUM_PED, TIPO_PAGAMENTO, VALOR, REDE, CNF) values "
    "('1008', 1, '2026-03-10', 101, 'CREDITO', 40, 'CIELO', 'EST')";

}  // namespace

void CadastrosBasicos(db::Database& d) {
  for (const char* s : kCadastros) Executa(d, s);
  d.CommitRetaining();
}

void DiaDeCaixa(db::Database& d) {
  for (const char* p : kPedidos)
    Executa(d, std::string("insert into PEDIDOS (NUMERO, DATASAIDA, FINALIDADE_NOTA, PDV, COD_OPERADOR, STATUS, "
                           "VL_TOTAL, VL_DESCONTO, TX_SERVICO) values ") +
                   p);
  for (const char* c : kCaixa)
    Executa(d, std::string("insert into CAIXA (DATA_MOV, CODCAIXA_PDV, COD_OPERADOR, COD_FORMA_PAG, DESC_TIPO, TIPO, "
                           "VALOR, TROCO, COD_PEDIDO, CTRL_FECHA) values ") +
                   c);
  for (const char* t : kTef)
    Executa(
        d, std::string("insert into TEF (NSU, ITEM, DATA_INCLUSAO, NUM_PED, TIPO_PAGAMENTO, VALOR, REDE) values ") + t);
  Executa(d, kTefEstornado);
  d.CommitRetaining();
}

std::string TextoDoPdf(const print::report::Relatorio& r) {
  char modelo[] = "/tmp/morvela-cash-pdf-XXXXXX";
  const int fd = mkstemp(modelo);
  if (fd < 0) throw std::runtime_error("mkstemp");
  ::close(fd);
  const std::string pdf = std::string(modelo) + ".pdf";
  std::rename(modelo, pdf.c_str());
  print::report::GravarPdf(r, pdf);
  std::string saida;
  if (FILE* p = ::popen(("pdftotext -layout '" + pdf + "' -").c_str(), "r")) {
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) saida.append(buf.data(), n);
    ::pclose(p);
  }
  std::remove(pdf.c_str());
  // The painter may join "ff" into one glyph; pdftotext gives it back as U+FB00.
  for (std::size_t p = saida.find("\xEF\xAC\x80"); p != std::string::npos; p = saida.find("\xEF\xAC\x80", p))
    saida.replace(p, 3, "ff");
  std::string compacto;
  for (char c : saida) {
    const bool branco = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
    if (branco && (compacto.empty() || compacto.back() == ' ')) continue;
    compacto += branco ? ' ' : c;
  }
  return compacto;
}

}  // namespace morvela::cash::teste
