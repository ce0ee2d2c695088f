/*
 * Opens the cash menu modally each time the sale form's MenuFiscal command fires. LigaMenuFiscal
 * bundles references to the form's sale, company code, settings and fiscal component,
 * MenuFiscalDaVenda wraps the bundle in a callable, and ContextoDaVenda reads it at each opening,
 * so a changed operator or setting shows the next time. The form and the database are held by
 * reference and must outlive the connection.
 */
#include "app/LigacaoMenuFiscal.h"

#include <QGuiApplication>
#include <QScreen>

#include "config/ConfigIniSettings.h"
#include "platform/files/BaseFolder.h"
#include "sale/VendaNaTela.h"
#include "sale/lifecycle/VendaAberta.h"
#include "shell/util/funx/Funx.h"

namespace morvela::app {

cash::ContextoMenuFiscal ContextoDaVenda(const VendaDoMenuFiscal& v) {
  const sale::VendaAberta& venda = v.venda;
  cash::ContextoMenuFiscal c;
  c.CodigoUsuario = QString::fromStdString(venda.Operador.codigoUsuario);
  c.EdtCod_Oper = QString::fromStdString(venda.Operador.codOperador);
  c.EdtNomeOper = QString::fromStdString(venda.Operador.login);
  c.EdPDV = QString::fromStdString(venda.Terminal.pdv);
  bool ok = false;
  // The two codes fall back differently: the integer becomes 1 for text that is no number, the
  // text becomes "1" only when blank. So " 7 " gives 7 and "7", while "abc" gives 1 and "abc".
  const int empresa = v.codigoEmpresa.trimmed().toInt(&ok);
  c.Codigo_Empresa = ok ? empresa : 1;
  c.CodigoEmissor = v.codigoEmpresa.trimmed().isEmpty() ? "1" : v.codigoEmpresa.trimmed().toStdString();
  c.SerieNFCe = QString::fromStdString(venda.Terminal.serie).trimmed().toStdString();
  const config::ConfigIniSettings& ini = v.configIni;
  c.TipoImpressora = ini.TipoImpressora;
  c.EndImpressora = ini.EndImpressora;
  c.Preview_LanCaixa = ini.Preview_LanCaixa;
  c.Preview_Fechamento = ini.Preview_Fechamento;
  c.HostName = funx::NomeComputador();
  funx::LeConfigImpressora();
  c.Copias = funx::ImpressoraPDV().Copias_Impressora;
  const auto base = files::BaseFolder();
  c.Lancadores = cash::LeConfigLancadores(base / "Config.ini", base);
  c.PdkNFe = &v.pdkNFe;
  // Without a primary screen the context keeps its own default width.
  if (const QScreen* tela = QGuiApplication::primaryScreen()) c.LarguraTela = tela->geometry().width();
  return c;
}

std::function<void()> MenuFiscalDaVenda(VendaDoMenuFiscal venda, db::Database& banco, cash::GanchosMenuFiscal ganchos) {
  return [venda, &banco, ganchos = std::move(ganchos)] {
    cash::TfrmMenuFiscal menu(banco, ContextoDaVenda(venda), ganchos, venda.janela);
    menu.showModal();
    // Out of the menu's loop, into the sale form's command handler: the connection-lost notice.
    menu.LevantaConexaoPerdida();
  };
}

// Replaces an OperadorFechado already in `ganchos`, and has to do so before they are moved into
// the command.
void LigaMenuFiscal(sale::VendaNaTela& form, db::Database& banco, cash::GanchosMenuFiscal ganchos) {
  // The operator's shift closed: the sale screen's banner says so until the next sale starts.
  ganchos.OperadorFechado = [&form] { form.MostraStatus("OPERADOR FECHADO"); };
  QObject::connect(
      &form.Comandos(), &sale::ComandosDaVenda::MenuFiscal,
      MenuFiscalDaVenda(VendaDoMenuFiscal{form.Venda, form.Codigo_Empresa, form.Ajustes().Configuracoes.configIni,
                                          form.Ajustes().PdkNFe, form.Janela()},
                        banco, std::move(ganchos)));
}

}  // namespace morvela::app
