/*
 * Builds the fiscal menu from the sale form's present state whenever the form's MenuFiscal hook
 * runs. LigaMenuFiscal installs the hook once; each call takes a fresh ContextoDoFormulario, so a
 * change of operator or settings shows at the next opening. The screens the menu opens come from
 * the one shared GanchosDoMenuFiscal object, which must be filled before they are needed.
 */
#include "cash/LigacaoMenuFiscal.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include "platform/files/BaseFolder.h"
#include "sale/TfrmPDV.h"
#include "shell/util/funx/Funx.h"

namespace morvela::cash {

GanchosMenuFiscal& GanchosDoMenuFiscal() {
  static GanchosMenuFiscal ganchos;
  return ganchos;
}

ContextoMenuFiscal ContextoDoFormulario(sale::TfrmPDV& form) {
  ContextoMenuFiscal c;
  c.CodigoUsuario = QString::fromStdString(form.Venda.Operador.codigoUsuario);
  c.EdtCod_Oper = QString::fromStdString(form.Venda.Operador.codOperador);
  c.EdtNomeOper = QString::fromStdString(form.Venda.Operador.login);
  c.EdPDV = QString::fromStdString(form.Venda.Terminal.pdv);
  bool ok = false;
  const int empresa = form.Codigo_Empresa.trimmed().toInt(&ok);
  // A code that is not a whole number falls back to company 1, while CodigoEmissor below keeps the
  // trimmed text: "007" gives 7 here and "007" there.
  c.Codigo_Empresa = ok ? empresa : 1;
  c.CodigoEmissor = form.Codigo_Empresa.trimmed().isEmpty() ? "1" : form.Codigo_Empresa.trimmed().toStdString();
  c.SerieNFCe = QString::fromStdString(form.Venda.Terminal.serie).trimmed().toStdString();
  const auto& ini = form.Configuracoes.configIni;
  c.TipoImpressora = ini.TipoImpressora;
  c.EndImpressora = ini.EndImpressora;
  c.Preview_LanCaixa = ini.Preview_LanCaixa;
  c.Preview_Fechamento = ini.Preview_Fechamento;
  c.HostName = funx::NomeComputador();
  // Must run before the copies are read on the next line, which takes them from the settings it
  // loads.
  funx::LeConfigImpressora();
  c.Copias = funx::ImpressoraPDV().Copias_Impressora;
  const auto base = files::BaseFolder();
  c.Lancadores = LeConfigLancadores(base / "Config.ini", base);
  c.PdkNFe = &form.PdkNFe;
  // primaryScreen can be null, and LarguraTela then keeps its default.
  if (const QScreen* tela = QGuiApplication::primaryScreen()) c.LarguraTela = tela->geometry().width();
  return c;
}

void LigaMenuFiscal(sale::TfrmPDV& form, db::Database& banco) {
  // Both references are kept by the hook, so the form and the database must outlive its last call.
  form.Ganchos.MenuFiscal = [&form, &banco] {
    TfrmMenuFiscal menu(banco, ContextoDoFormulario(form), GanchosDoMenuFiscal(), &form);
    menu.showModal();
    // Out of the menu's loop, into the sale form's command handler: the connection-lost notice.
    menu.LevantaConexaoPerdida();
  };
}

}  // namespace morvela::cash
