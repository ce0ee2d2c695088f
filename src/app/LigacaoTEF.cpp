#include "app/LigacaoTEF.h"

#include <QCoreApplication>
#include <QThread>

#include "cash/TfrmMenuFiscal.h"
#include "config/ConfigIniFile.h"
#include "payment/model/DevolvidoPorPedido.h"
#include "payment/model/PagamentoDb.h"
#include "payment/screen/TFormPrincipal_API.h"
#include "payment/screen/TFrm_Config_SMARTEF.h"
#include "payment/screen/TFrm_Consulta_TEF.h"
#include "payment/screen/TFrm_Forma_pagamento_SmarTEF.h"
#include "payment/smarttef/DadosSmartTEF.h"
#include "payment/tef/CartoesDaVendaCancelada.h"
#include "payment/tef/ComprovantesTEFDaVenda.h"
#include "payment/tef/OperacaoTesteTEF.h"
#include "platform/files/BaseFolder.h"
#include "platform/ui/Dialogs.h"
#include "sale/VendaNaTela.h"
#include "sale/lifecycle/DiarioVenda.h"
#include "shell/startup/ShellLog.h"

namespace morvela::app {

namespace {

// The payment screen of the sale being completed and when its receipts print.
struct EstadoTEF {
  payment::TFrmFormaPagamento_API* tela = nullptr;
  std::unique_ptr<payment::ComprovantesTEFDaVenda> comprovantes;
};

void Log(const QString& t) { shell::registrarLog(t); }

}  // namespace

void LigaTEF(sale::VendaNaTela& form, db::Database& banco, ConclusaoDoFormulario& conclusao,
             cash::GanchosMenuFiscal& menuFiscal) {
  auto estado = std::make_shared<EstadoTEF>();
  sale::VendaNaTela* f = &form;

  conclusao.ServicosDoPagamento = [f, &banco,
                                   anterior = conclusao.ServicosDoPagamento](payment::ServicosPagamento& servicos) {
    if (anterior) anterior(servicos);
    // [F2] with TIPO_TEF 3: the SmartTEF payment dialog.
    servicos.CartaoTEF = [f, &banco](payment::TFrmFormaPagamento_API& t) {
      payment::ContextoSmartTEF c;
      c.endereco = payment::LerEnderecoSmartTEF(config::CaminhoConfigIni());
      c.usuario = f->Venda.Operador.login;
      c.pdv = QString::fromStdString(f->Venda.Terminal.pdv).trimmed().toInt();
      c.cnpjCredenciadora = [f](const std::string& cnpj) { f->Venda.CNPJCredenciadora = cnpj; };
      payment::AbrePagamentoSmartTEF(t, banco, c);
    };
    // [F1] of an unfinished sale: its SmartTEF payments are refunded.
    servicos.EstornaCartoesTEF = [&banco](payment::TFrmFormaPagamento_API& t) {
      payment::ContextoSmartTEF c;
      c.endereco = payment::LerEnderecoSmartTEF(config::CaminhoConfigIni());
      return payment::EstornaPagamentosSmartTEF(t, banco, c);
    };
    // [Esc] with TIPO_TEF 3: the SmartTEF dialog, whose ESC cancels the pending order and F7 refunds one.
    servicos.OperacaoTEF = servicos.CartaoTEF;
  };
  conclusao.PreparaPagamento = [f, estado,
                                anterior = conclusao.PreparaPagamento](payment::TFrmFormaPagamento_API& tela) {
    if (anterior) anterior(tela);
    tela.ConfiguracoesTEF = f->Ajustes().Configuracoes.tef;
    estado->tela = &tela;
    // Only a sale paid through the TEF library in which a card payment was started prints here.
    estado->comprovantes = std::make_unique<payment::ComprovantesTEFDaVenda>(
        f->Ajustes().Configuracoes.tabela.Chk_ImpTEF_Antes, [f, estado] {
          payment::TFrmFormaPagamento_API* t = estado->tela;
          if (!t || !t->TransacaoTEF() || t->Dados.TipoTEF != 2) return;
          Log(QString::fromUtf8("10981 - Impressão Comprovante TEFAPI"));
          f->MostraStatus(QString::fromUtf8("Imp. Comprovante TEF"));
          QCoreApplication::processEvents();
          QThread::msleep(500);
          t->ImprimirTodosComprovantes();
        });
  };

  if (conclusao.Ganchos.Emissao) {
    conclusao.Ganchos.Emissao =
        std::make_shared<payment::EmissaoComComprovantesTEF>(conclusao.Ganchos.Emissao, [estado] {
          if (estado->comprovantes) estado->comprovantes->AntesDaNota();
        });
  }

  conclusao.AposConcluir = [estado, anterior = conclusao.AposConcluir](const sale::completion::VendaParaConcluir& v,
                                                                       const sale::completion::PagamentoConcluido& p) {
    if (anterior) anterior(v, p);
    payment::TFrmFormaPagamento_API* tela = estado->tela;
    if (!tela) return;
    if (estado->comprovantes) estado->comprovantes->AposConcluir();
    estado->comprovantes.reset();
    estado->tela = nullptr;
    tela->TEF().TEF().LimparRespostasTEF();
    tela->Desativar();
  };

  // "Configurações TEF" with TIPO_TEF 2 (the menu has checked permission 105).
  menuFiscal.ConfiguracaoTEF = [f, &banco] {
    payment::TFormPrincipal_API setup(config::CaminhoConfigIni(), f->Janela(), files::BaseFolder(),
                                      (files::BaseFolder() / "TEF" / "Troca").string());
    setup.ConsultaTEF = [&banco, &setup] {
      payment::TFrm_Consulta_TEF consulta(banco, &setup);
      consulta.showModal();
    };
    // A card the administration cancelled is given back: its sale's TEF row says so.
    setup.Operacao().CartaoCancelado = [&banco, f](const std::string& rede, const std::string& nsu) {
      try {
        const int n =
            payment::MarcaCartaoCanceladoNoProvedor(banco, sale::NumeroTerminal(f->Venda.Terminal.pdv), rede, nsu);
        shell::registrarLog(
            QString::fromStdString("21514 - Configurações TEF - Cartão cancelado pela administração: NSU " + nsu + " " +
                                   rede + " - linhas TEF estornadas: " + std::to_string(n)));
      } catch (const std::exception& e) {
        const std::string t = "Erro PDV 21515 - Configurações TEF - Cartão NSU " + nsu + " " + rede +
                              " cancelado no provedor, mas a tabela TEF não foi atualizada: " + e.what();
        shell::registrarLog(QString::fromStdString(t));
        ui::dialogs().message(QString::fromStdString(t), {}, ui::MessageKind::Error);
      }
    };
    setup.showModal();
  };

  // "Configurações TEF" with TIPO_TEF 3 (the menu has checked permission 105).
  menuFiscal.SmartTEF = [f, &banco] {
    payment::TFrm_Config_SMARTEF administracao(banco, payment::LerEnderecoSmartTEF(config::CaminhoConfigIni()),
                                               f->Janela());
    administracao.showModal();
  };
}

std::function<std::map<int, Currency>()> CancelaTEFDaPasta(const config::AjustesDoPDV& ajustes, db::Database& banco) {
  // A failure reaches the sale form, which shows and logs it as "Erro 6485".
  return [&ajustes, &banco] {
    // A card confirmed for a sale that was stored after all (a stop between the two) stays.
    auto vendaGravada = [&banco](int pedido, const std::string& nsu) {
      return payment::PedidoTemCaixaComNSU(banco, pedido, nsu);
    };
    payment::DevolvidoPorPedido desfeito;
    const int desfeitas = payment::CancelaTransacoesTEFDaPasta(
        ajustes.Configuracoes.tef, (files::BaseFolder() / "TEF" / "Troca").string(),
        [](const std::string& linha) { Log(QString::fromStdString(linha)); }, nullptr,
        (files::BaseFolder() / "TEF" / "Abertos").string(), vendaGravada, desfeito.Ouvinte());
    Log(QString::fromUtf8("Cancelamento de cupom F5 - Transações TEF desfeitas: ") + QString::number(desfeitas));
    return desfeito.PorPedido();
  };
}

std::function<std::map<int, Currency>(int pdv)> EstornaSmartTEFNaPartida(db::Database& banco) {
  // A failure reaches the sale form, which shows and logs it.
  return [&banco](int pdv) {
    payment::ContextoSmartTEF c;
    c.endereco = payment::LerEnderecoSmartTEF(config::CaminhoConfigIni());
    c.pdv = pdv;
    payment::DevolvidoPorPedido estornado;
    const int n = payment::EstornaSmartTEFDeVendasInterrompidas({}, banco, c, estornado.Ouvinte());
    Log(QString::fromUtf8("Partida - Pagamentos SmartTEF de vendas interrompidas estornados: ") + QString::number(n));
    return estornado.PorPedido();
  };
}

}  // namespace morvela::app
