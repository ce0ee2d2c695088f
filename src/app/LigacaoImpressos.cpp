#include "app/LigacaoImpressos.h"

#include "platform/db/DatabaseError.h"
#include "platform/files/BaseFolder.h"
#include "platform/ui/Dialogs.h"
#include "sale/VendaNaTela.h"
#include "sale/printouts/ConfigDoPrograma.h"
#include "sale/printouts/ImpressosVenda.h"
#include "sale/printouts/TFRM_Info_Cozinha.h"
#include "shell/startup/ShellLog.h"
#include "shell/util/funx/Funx.h"

namespace morvela::app {

using namespace sale;
using namespace sale::printouts;

namespace {

// The printouts report to the daily log and the operator's message box.
class Retorno : public config::ConfigFeedback {
 public:
  void Log(const std::string& texto) override { shell::registrarLog(QString::fromStdString(texto)); }
  void Mensagem(const std::string& texto) override { ui::dialogs().message(QString::fromStdString(texto)); }
};

class Ligacao final : public ImpressosDoFormulario {
 public:
  explicit Ligacao(db::Database& banco) : impressos_(banco, retorno_, {}), banco_(banco) {}

  void DefineRecebimento(Currency recebido, Currency troco) override { impressos_.DefineRecebimento(recebido, troco); }
  void SetEspera(std::function<void(std::chrono::milliseconds)> espera) override {
    impressos_.SetEspera(std::move(espera));
  }

  // The settings as the form holds them now (the settings panel may have changed them).
  ImpressosVenda& Atualizados(const VendaNaTela& form) {
    funx::LeConfigImpressora();
    ConfigImpressos c = ConfigDoPrograma(form.Ajustes().Configuracoes, funx::ImpressoraPDV(), files::BaseFolder());
    c.NomeOperador = form.Venda.Operador.login;
    try {
      LerChavesDaTabela(banco_, c);
    } catch (const std::exception& e) {
      retorno_.Log(std::string("Erro PDV 9213 - Procedure LigaImpressos - Leitura das chaves de impressão ") +
                   e.what());
    }
    impressos_.Config() = std::move(c);
    return impressos_;
  }

  void Gaveta(VendaNaTela& form) override { Atualizados(form).abre_gaveta(); }

  void ReiniciaSenha(VendaNaTela& form) override { Atualizados(form).verifica_data_senha(); }

  // [F10] starts: the ticket of this order, and no amount of an earlier sale on its receipt.
  void ProximaSenha(VendaNaTela& form) override {
    pedidoSemNFCe_ = form.Venda.NumeroPedido();
    impressos_.IniciaVenda();
    Atualizados(form).gera_senha(form.Venda.Senha.numero);
  }

  // Called once the order finished without NFC-e was stored (the model has closed it by then); the receipt was
  // printed already when the sale's tail ran (ImprimeFimDeVenda prints it before the side printouts).
  void ReciboPedido(VendaNaTela& form) override {
    if (pedidoSemNFCe_ <= 0) return;
    VendaAtual venda;
    venda.NumeroPedido = pedidoSemNFCe_;
    const int cliente = form.Venda.Cliente().CodigoNumerico();
    if (cliente > 0) venda.cod_cliente = cliente;
    venda.Seq_Senha = form.Venda.Senha.numero;
    impressos_.CompletaTroco(form.Venda.Valores.Valor_Troco_Pedido);
    Atualizados(form).ImprimeCupom(venda);
    pedidoSemNFCe_ = 0;
  }

  bool ReimprimeCupom(VendaNaTela& form, int numeroPedido) override {
    return Atualizados(form).ReimprimeCupom(numeroPedido);
  }

  void CupomAposNotaRecusada(VendaNaTela& form, int numeroPedido) override {
    if (numeroPedido == form.Venda.NumeroPedido()) {
      cupomAposNota_ = numeroPedido;  // printed with the sale's tail, once its amounts are known
      return;
    }
    Atualizados(form).ReimprimeCupom(numeroPedido);
  }

  void ReimprimeTeleEntrega(VendaNaTela& form, int numeroPedido) override {
    Atualizados(form).ReimprimeTeleEntrega(numeroPedido);
  }

  void InfoCozinha(VendaNaTela& form) override {
    form.Venda.Senha.infoCozinha = InformacoesCozinha(form.Janela()).toStdString();
  }

  void ImprimeFimDeVenda(VendaNaTela& form, const FimDeVenda& fim) override {
    ImpressosVenda& impressos = Atualizados(form);
    // The amounts the order receipt of a sale without NFC-e prints once the order is stored.
    impressos.DefineRecebimento(fim.recebido, fim.troco);
    VendaAtual venda;
    venda.NumeroPedido = fim.numeroPedido;
    venda.TrocoTelaPagamento = fim.troco;
    bool ok = false;
    const int cliente = QString::fromStdString(fim.codCliente).toInt(&ok);
    if (ok && cliente > 0) venda.cod_cliente = cliente;
    venda.Seq_Senha = form.Venda.Senha.numero;
    venda.Info_Cozinha = form.Venda.Senha.infoCozinha;
    venda.Vl_CashBack_Gerado = fim.vlCashbackGerado;
    venda.NumeroPedido_Tele_Entrega = fim.numeroPedido;
    venda.Valor_a_ser_Recebido = form.Venda.Valores.Valor_a_ser_Recebido;
    // The order receipt comes before the side printouts: the receipt of a sale without NFC-e (its order is stored
    // as 'PEDIDO' by now), or of a sale whose note was refused or denied (the customer's proof of the sale).
    FimDaVenda passos;
    passos.cupom = (fim.semNFCe && pedidoSemNFCe_ == fim.numeroPedido) || cupomAposNota_ == fim.numeroPedido;
    if (passos.cupom) pedidoSemNFCe_ = cupomAposNota_ = 0;
    passos.reciboPagamento = fim.reciboPagamento;
    passos.vlContasReceber = fim.vlContasReceber;
    passos.confirmaDivida = fim.confirmaDivida;
    passos.extratoCashback = fim.extratoCashback;
    passos.teleEntrega = fim.teleEntrega;
    // What the printouts took of the sale goes back to the form, a lost connection's thrown on as well.
    const auto devolve = [&] {
      if (impressos.Config().CB_Emite_Senha) form.Venda.Senha.infoCozinha = venda.Info_Cozinha;
      if (fim.teleEntrega) {
        form.Venda.Valores.Valor_a_ser_Recebido = venda.Valor_a_ser_Recebido;
        form.Venda.Marcas.Tem_Tele_Entrega = false;
      }
    };
    try {
      impressos.ImprimeFimDaVenda(venda, passos);
    } catch (const db::DatabaseError&) {
      devolve();
      throw;
    }
    devolve();
  }

 private:
  Retorno retorno_;
  ImpressosVenda impressos_;
  db::Database& banco_;
  int pedidoSemNFCe_ = 0;
  int cupomAposNota_ = 0;
};

}  // namespace

std::shared_ptr<ImpressosDoFormulario> CriaImpressos(db::Database& banco) { return std::make_shared<Ligacao>(banco); }

sale::ServicosDaVenda ServicosDosImpressos(std::shared_ptr<ImpressosDoFormulario> impressos,
                                           sale::ServicosDaVenda servicos) {
  auto ligacao = std::move(impressos);
  servicos.ReciboPedido = [ligacao](VendaNaTela& form) { ligacao->ReciboPedido(form); };
  servicos.ReiniciaSenha = [ligacao](VendaNaTela& form) { ligacao->ReiniciaSenha(form); };
  servicos.ProximaSenha = [ligacao](VendaNaTela& form) { ligacao->ProximaSenha(form); };
  return servicos;
}

void LigaImpressos(VendaNaTela& form, std::shared_ptr<ImpressosDoFormulario> impressos) {
  auto ligacao = std::move(impressos);
  QObject::connect(&form.Comandos(), &sale::ComandosDaVenda::Gaveta, [ligacao, &form] { ligacao->Gaveta(form); });
  QObject::connect(&form.Comandos(), &sale::ComandosDaVenda::InfoCozinha,
                   [ligacao, &form] { ligacao->InfoCozinha(form); });
}

}  // namespace morvela::app
