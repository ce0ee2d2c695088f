#include "app/LigacaoReimpressao.h"

#include "cash/TfrmMenuFiscal.h"
#include "nfce/ComponenteNFCe.h"
#include "nfce/reprint/OfflinePendentes.h"
#include "nfce/reprint/form/TFRM_Consulta_Venda_Pedidos.h"
#include "nfce/reprint/form/TFrmReimpressaoCupom.h"
#include "platform/ui/Dialogs.h"

#include <QLineEdit>

namespace morvela::app {
namespace {

struct Reimpressao {
  sale::VendaNaTela& form;
  db::Database& banco;
  std::shared_ptr<LigacaoEmissao> emissao;
  std::shared_ptr<DANFCesDoFormulario> danfces;
  std::shared_ptr<ImpressosDoFormulario> impressos;
  bool imprimir = true;

  nfce::danfce::DANFCesDoPDV& Objetos() { return danfces ? danfces->Objetos() : emissao->danfces; }

  // Readies the layouts as the sale's print does (settings read now) and links the one TBCONFIGURACOES
  // TIPO_IMPRESSAO chooses, or the report one; the receipt printer is prepared from PDV.ini as it is now.
  fiscal::TPdkDFeDANFeReport& Layout(bool relatorio) {
    auto& objetos = Objetos();
    const bool escpos = !relatorio && form.Ajustes().CampoConfiguracao("TIPO_IMPRESSAO") == "S";
    if (escpos && danfces) danfces->PreparaImpressora();
    emissao->preparaDANFCe(objetos);
    return nfce::danfce::VincularDANFCe(
        objetos, escpos ? nfce::DanfeDaEmissao::EscPos : nfce::DanfeDaEmissao::Relatorio, form.Ajustes().PdkNFe);
  }

  // A rebuilt note's copy and summary as the settings name them ("Via Consumidor", "DANFCe Resumido").
  void CopiaDaReimpressao(bool viaConsumidor) {
    const nfce::ControlesNFCe c = emissao->controles();
    auto& r = Objetos().PdkNFeDANFCeFortes1;
    r.ViaConsumidor = viaConsumidor && c.chkViaConsumidor;
    r.ImprimeItens = !c.chkDanfeResumido;
  }

  void Abre(bool transmitirContingencia) {
    // The sale's own emitter issues and sends the screen's notes; their DANFCe is printed here,
    // without the consumer's copy when the screen says so, until the screen closes.
    // The resent note's DANFCe is a reprint: the layout TIPO_IMPRESSAO chooses, as every reprint.
    emissao->imprimeDANFCeDaReimpressao = [this](fiscal::NotaFiscal& nota, bool viaConsumidor) {
      if (!imprimir && viaConsumidor) return;
      Layout(false);
      CopiaDaReimpressao(viaConsumidor);
      Objetos().PdkNFeDANFeESCPOS.ViaConsumidor = viaConsumidor;
      nota.Imprimir();
    };
    struct Restaura {
      LigacaoEmissao& e;
      ~Restaura() { e.imprimeDANFCeDaReimpressao = nullptr; }
    } restaura{*emissao};
    // The sale's emitter as the completion calls it: a resend's warnings are shown as a sale's are.
    nfce::EmissaoNFCe& emissor = *emissao->emissaoDaVenda;
    nfce::reprint::ContextoRetransmissao ctx;
    ctx.EdPDV = QString::fromStdString(form.Venda.Terminal.pdv).trimmed().toStdString();
    ctx.pdv = nfce::reprint::NumeroTerminal(ctx.EdPDV);
    ctx.codigoEmpresa = form.Codigo_Empresa.toInt() > 0 ? form.Codigo_Empresa.toInt() : 1;
    ctx.EdtNomeOper = form.Venda.Operador.login;
    ctx.defineImpressao = [this](bool sim) { imprimir = sim; };
    nfce::reprint::RetransmissaoNFCe retransmissao(banco, form.Ajustes().PdkNFe, emissor, *emissao->relator, ctx);

    nfce::reprint::ParametrosLista parametros;
    parametros.pdv = ctx.pdv;
    parametros.codigoEmpresa = ctx.codigoEmpresa;
    nfce::reprint::ServicosReimpressao s;
    s.emissaoOnline = [this] {
      form.Modo_on_offline();
      return form.EmissaoOnline;
    };
    s.imprimeDANFCe = [this](fiscal::NotaFiscal& nota) {
      Layout(false);
      // A stored note again: the consumer's copy with its items, previewed when the reprint's preview is
      // asked for or no printer is chosen.
      auto& r = Objetos().PdkNFeDANFCeFortes1;
      r.ViaConsumidor = true;
      r.ImprimeItens = true;
      r.MostraPreview = form.Ajustes().Configuracoes.configIni.Preview_ReImpre == "1" ||
                        form.Ajustes().Configuracoes.configIni.ComboBoximpressora.ItemIndex < 0;
      nota.Imprimir();
    };
    s.geraPDF = [this](fiscal::NotaFiscal& nota, const std::filesystem::path& pasta) {
      auto& relatorio = Layout(true);
      CopiaDaReimpressao(true);
      relatorio.SetPathPDF(pasta.string());
      nota.ImprimirPDF();
    };
    s.imprimeCupomPedido = [this](std::int32_t pedido) {
      if (impressos) impressos->ReimprimeCupom(form, pedido);
    };
    s.mostraDetalhes = [](const nfce::reprint::TextosDetalhes& textos) {
      nfce::reprint::TFRM_Consulta_Venda_Pedidos detalhes(textos);
      detalhes.showModal();
    };
    nfce::reprint::ApresentadorReimpressao apresentador(banco, form.Ajustes().PdkNFe, retransmissao, *emissao->relator,
                                                        parametros, std::move(s));
    if (transmitirContingencia)
      apresentador.AbreParaTransmissao();
    else
      apresentador.Abre();
    nfce::reprint::TFrmReimpressaoCupom tela(apresentador);
    if (transmitirContingencia) {
      // From the register closing: only the transmission; reprint and resend are off.
      apresentador.Habilita(nfce::reprint::AcaoReimpressao::Reimpressao, false);
      apresentador.Habilita(nfce::reprint::AcaoReimpressao::EnviarNFCe, false);
    }
    tela.showModal();
    for (const auto& m : emissao->relator->mensagens) form.Mensagem = QString::fromStdString(m), form.GeraLog();
    emissao->relator->mensagens.clear();
  }
};

}  // namespace

void LigaReimpressao(sale::VendaNaTela& form, db::Database& banco, std::shared_ptr<LigacaoEmissao> emissao,
                     std::shared_ptr<DANFCesDoFormulario> danfces, std::shared_ptr<ImpressosDoFormulario> impressos,
                     cash::GanchosMenuFiscal& menuFiscal) {
  auto r = std::make_shared<Reimpressao>(
      Reimpressao{form, banco, std::move(emissao), std::move(danfces), std::move(impressos), true});
  menuFiscal.Reimpressao = [r] { r->Abre(false); };
  QObject::connect(&form.Comandos(), &sale::ComandosDaVenda::TransmiteContingencia, [r] { r->Abre(true); });
}

std::function<sale::PendenciaOffline(sale::VendaNaTela&)> PendenciasOfflineDoTerminal(db::Database& banco) {
  return [&banco](sale::VendaNaTela& form) {
    const std::int32_t pdv =
        nfce::reprint::NumeroTerminal(QString::fromStdString(form.Venda.Terminal.pdv).trimmed().toStdString());
    const std::int32_t empresa = form.Codigo_Empresa.toInt() > 0 ? form.Codigo_Empresa.toInt() : 1;
    const auto notas = nfce::reprint::NotasOfflinePendentes(banco, pdv, empresa);
    return sale::PendenciaOffline{static_cast<int>(notas.size()),
                                  nfce::reprint::AvisoPrazoOffline(notas, db::AgoraLocal())};
  };
}

}  // namespace morvela::app
