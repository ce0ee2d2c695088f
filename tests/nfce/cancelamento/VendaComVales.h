#pragma once
// A cancellable sale that took a customer's vouchers and lowered the stock through the completion, as the program
// stores one, for the tests that check what a cancellation gives back.

#include "CancelamentoTeste.h"
#include "payment/model/PagamentoDb.h"
#include "stock/Estoque.h"

namespace morvela::nfce::test {

class CancelamentoDeVendaComVales : public CancelamentoContraODuplo {
 protected:
  // Product 1 ×4 at 3,50 and product 5 ×6 at 4,25 (39,50): exchange voucher 501 (15,00) off the order, gift voucher
  // 1002 (20,00) and 4,50 in cash; the vouchers marked received and the stock lowered with the completion.
  int VendaComVales() {
    VendaTeste v;
    LinhaTeste a, b;
    a.produto = 1;
    a.quantidade = "4";
    a.preco = "3.50";
    b.produto = 5;
    b.quantidade = "6";
    b.preco = "4.25";
    v.linhas = {a, b};
    v.descontoPedido = "15.00";
    PagamentoTeste presente, dinheiro;
    presente.especie = 12;
    presente.valor = "20.00";
    dinheiro.especie = 1;
    dinheiro.valor = "4.50";
    v.pagamentos = {presente, dinheiro};
    v.noPagamento = [this](std::int32_t n) {
      payment::MarcaValeTrocaRecebido(Db(), "501", n);
      payment::MarcaValePresenteRecebido(Db(), "1002", db::DatePart(db::AgoraLocal()), n);
    };
    v.baixaEstoque = [this](std::int32_t n) {
      stock::ContextoEstoque c;
      c.usuario = "CAIXA";
      c.codigoUsuario = "1";
      c.computador = "CAIXA01";
      c.insumosNoCupom = true;
      stock::AtualizaSaldo_Deposito(Db(), n, c);
    };
    return GravaVenda(Db(), v);
  }
  bool ValesLivres() {
    return payment::ConfereValeTroca(Db(), "501").resultado == payment::ResultadoVale::Aceito &&
           payment::ConfereValePresente(Db(), "1002").resultado == payment::ResultadoVale::Aceito;
  }
};

}  // namespace morvela::nfce::test
