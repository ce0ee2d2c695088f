/*
 * Carries the title made on the credit sale form through the payment screen's save and into the
 * daily log. AbreVendaPrazo fills the shared EstadoPrazo, the wrapped GravaPagamento reads it, and
 * it is emptied when a payment screen's services are prepared and after a sale is concluded.
 * LigaVendaPrazo wraps the completion's hooks as they stand when it is called, so a hook assigned
 * afterwards replaces this wiring instead of joining it.
 */
#include "app/LigacaoPrazo.h"

#include <memory>
#include <optional>

#include "app/LigacaoCliente.h"
#include "customers/prazo/TFrm_Venda_Prazo.h"
#include "customers/prazo/TitulosVenda.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/Dialogs.h"
#include "sale/VendaNaTela.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::app {

namespace {

using customers::prazo::TituloVenda;

// The title of the payment screen in use, from its F3 until the sale is committed or the screen goes.
struct EstadoPrazo {
  std::optional<TituloVenda> titulo;
};

customers::prazo::EntradaVendaPrazo Entrada(const payment::ModeloPagamento& m) {
  customers::prazo::EntradaVendaPrazo e;
  e.numeroPedido = m.NumeroPedido;
  e.codigoCliente = m.Cliente.codigo;
  e.cpfCliente = m.Cliente.documento;
  const payment::ModeloPagamento::DadosVendaPrazo d = m.ParaVendaPrazo();
  e.Edt_Total_Venda = d.Edt_Total_Venda;
  e.Edt_valor_pago = d.Edt_valor_pago;
  e.Edt_Valor_Pagar = d.Edt_Valor_Pagar;
  e.vlPrazo = m.Vl_Prazo;
  // The chart of accounts of the kind on account (the current row when there is none).
  int linha = m.LinhaDoTPag(payment::kTPagCrediario);
  if (linha < 0) linha = static_cast<int>(m.LinhaAtual());
  // With 5 rows, 4 is the last index accepted. With none, no index passes and planoContas keeps
  // its default.
  if (linha >= 0 && linha < m.registros()) e.planoContas = m.Formas()[static_cast<std::size_t>(linha)].PLANO_CONTAS;
  return e;
}

void AbreVendaPrazo(payment::TFrmFormaPagamento_API& tela, db::Database& banco, EstadoPrazo& estado) {
  payment::ModeloPagamento& m = tela.Pagamento();
  customers::prazo::ConfiguracaoVendaPrazo config;
  try {
    config = customers::prazo::LeConfiguracaoVendaPrazo(banco);
  } catch (const db::DatabaseError& e) {
    // A lost connection goes on to the caller; another database error is reported here and the
    // form does not open.
    if (e.IsConnectionLost()) throw;
    const std::string t = "Erro PDV 22107 - Venda Prazo - Falha ao ler as configurações: " + std::string(e.what());
    shell::GeraLog(t);
    ui::dialogs().message(QString::fromStdString(t), {}, ui::MessageKind::Error);
    return;
  }
  customers::prazo::TFrm_Venda_Prazo::Opcoes o;
  o.IdentificaCliente = [&banco, &tela] {
    Identificacao id = AbreIdentificacaoCliente(banco, &tela);
    return std::pair{std::move(id.documento), std::move(id.cliente)};
  };
  o.log = [](const std::string& t) { shell::GeraLog(t); };
  customers::prazo::TFrm_Venda_Prazo form(banco, config, Entrada(m), std::move(o), &tela);
  form.showModal();
  const auto& d = form.Devolvida();
  // Leaving the form without a result changes nothing: the customer and a title from an earlier
  // opening stay.
  if (!d) return;
  m.controle_parcelado = d->controle_parcelado;
  m.Cliente = d->cliente;
  estado.titulo = d->titulo;
  tela.Exibe();
}

}  // namespace

void LigaVendaPrazo(sale::VendaNaTela&, db::Database& banco, ConclusaoDoFormulario& conclusao) {
  // The callbacks below share ownership of this state, which therefore outlives this function.
  auto estado = std::make_shared<EstadoPrazo>();
  conclusao.ServicosDoPagamento = [&banco, estado,
                                   anterior = conclusao.ServicosDoPagamento](payment::ServicosPagamento& servicos) {
    // The earlier hook runs first because it may set GravaPagamento, which is captured below. In
    // the other order it could overwrite the wrapper and the title would not be stored.
    if (anterior) anterior(servicos);
    estado->titulo.reset();
    servicos.VendaPrazo = [&banco, estado](payment::TFrmFormaPagamento_API& t) { AbreVendaPrazo(t, banco, *estado); };
    servicos.GravaPagamento = [&banco, estado, grava = servicos.GravaPagamento](payment::TFrmFormaPagamento_API& t) {
      // The title and Vl_Prazo are read at the moment of saving, so the latest F3 counts. The
      // earlier save runs inside the callback, if there was one.
      customers::prazo::GravaPagamentoComTitulo(banco, estado->titulo, t.Pagamento().Vl_Prazo, [&] {
        if (grava) grava(t);
      });
    };
  };
  conclusao.AposConcluir = [estado, anterior = conclusao.AposConcluir](const sale::completion::VendaParaConcluir& v,
                                                                       const sale::completion::PagamentoConcluido& p) {
    if (p.controleParcelado && estado->titulo) shell::GeraLog(customers::prazo::LinhaLogTitulo(*estado->titulo));
    // Cleared even when nothing was logged, so that the title can't pass to the next sale.
    estado->titulo.reset();
    if (anterior) anterior(v, p);
  };
}

}  // namespace morvela::app
