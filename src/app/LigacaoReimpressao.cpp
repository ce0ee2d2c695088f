#include "app/LigacaoReimpressao.h"

#include "cash/LigacaoMenuFiscal.h"
#include "nfce/ComponenteNFCe.h"
#include "nfce/reprint/form/TFRM_Consulta_Venda_Pedidos.h"
#include "nfce/reprint/form/TFrmReimpressaoCupom.h"
#include "platform/ui/Dialogs.h"

#include <QLineEdit>

namespace morvela::app {
namespace {

struct Reimpressao {
  sale::TfrmPDV& form;
  db::Database& banco;
  std::shared_ptr<LigacaoEmissao> emissao;
  std::shared_ptr<nfce::danfce::DANFCesDoFormulario> danfces;
  std::shared_ptr<sale::printouts::ImpressosDoFormulario> impressos;
  bool imprimir = true;
  std::unique_ptr<nfce::EmissorNFCe> emissor;

  // Links the DANFCe layout TBCONFIGURACOES TIPO_IMPRESSAO chooses, with the emission's values.
  fiscal::TPdkDFeDANFeReport& Layout(bool relatorio) {
    auto& objetos = danfces ? danfces->Objetos() : emissao->danfces;
    nfce::danfce::AplicarAjustes(emissao->ajustesEscPos, emissor->AjustesRelatorio(), objetos);
    const bool escpos = !relatorio && form.CampoConfiguracao("TIPO_IMPRESSAO") == "S";
    return nfce::danfce::VincularDANFCe(
        objetos, escpos ? nfce::DanfeDaEmissao::EscPos : nfce::DanfeDaEmissao::Relatorio, form.PdkNFe);
  }

  void Abre(bool transmitirContingencia) {
    if (!emissor) {
      nfce::AmbienteEmissao a;
      // The same settings the sale's emission reads, from the form.
      a.configuracao = [this] {
        nfce::ConfiguracaoEmissao c;
        const auto& pdv = form.Configuracoes.pdvIni;
        c.EdtSerie_Cupom = pdv.EdtSerie_Cupom.empty() ? "1" : pdv.EdtSerie_Cupom;
        c.rgTipoAmb = pdv.rgTipoAmb == 0 ? 0 : 1;
        c.emissaoOffline = !form.EmissaoOnline;
        c.Codigo_Empresa = form.Codigo_Empresa.isEmpty() ? "1" : form.Codigo_Empresa.toStdString();
        return c;
      };
      a.viaEstabelecimento = [this] { return form.CampoConfiguracao("VIA_ESTABELECIMENTO") == "S"; };
      a.imprimeDANFCe = [this](fiscal::NotaFiscal& nota, bool viaConsumidor) {
        if (!imprimir && viaConsumidor) return;
        Layout(true);
        (danfces ? danfces->Objetos() : emissao->danfces).PdkNFeDANFCeFortes1.ViaConsumidor = viaConsumidor;
        nota.Imprimir();
      };
      emissor =
          std::make_unique<nfce::EmissorNFCe>(banco, form.PdkNFe, *emissao->numeracao, *emissao->relator, std::move(a));
    }
    nfce::reprint::ContextoRetransmissao ctx;
    ctx.EdPDV = form.EdPDV->text().trimmed().toStdString();
    ctx.pdv = nfce::reprint::NumeroTerminal(ctx.EdPDV);
    ctx.codigoEmpresa = form.Codigo_Empresa.toInt() > 0 ? form.Codigo_Empresa.toInt() : 1;
    ctx.EdtNomeOper = form.EdtNomeOper->text().toStdString();
    ctx.defineImpressao = [this](bool sim) { imprimir = sim; };
    nfce::reprint::RetransmissaoNFCe retransmissao(banco, form.PdkNFe, *emissor, *emissao->relator, ctx);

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
      nota.Imprimir();
    };
    s.geraPDF = [this](fiscal::NotaFiscal& nota, const std::filesystem::path& pasta) {
      auto& relatorio = Layout(true);
      relatorio.SetPathPDF(pasta.string());
      nota.ImprimirPDF();
    };
    s.imprimeCupomPedido = [this](std::int32_t pedido) {
      if (impressos) impressos->ReimprimeCupom(pedido);
    };
    s.mostraDetalhes = [](const nfce::reprint::TextosDetalhes& textos) {
      nfce::reprint::TFRM_Consulta_Venda_Pedidos detalhes(textos);
      detalhes.showModal();
    };
    nfce::reprint::ApresentadorReimpressao apresentador(banco, form.PdkNFe, retransmissao, *emissao->relator,
                                                        parametros, std::move(s));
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

void LigaReimpressao(sale::TfrmPDV& form, db::Database& banco, std::shared_ptr<LigacaoEmissao> emissao,
                     std::shared_ptr<nfce::danfce::DANFCesDoFormulario> danfces,
                     std::shared_ptr<sale::printouts::ImpressosDoFormulario> impressos) {
  auto r = std::make_shared<Reimpressao>(
      Reimpressao{form, banco, std::move(emissao), std::move(danfces), std::move(impressos), true, nullptr});
  cash::GanchosDoMenuFiscal().Reimpressao = [r] { r->Abre(false); };
  form.Ganchos.TransmiteContingencia = [r] { r->Abre(true); };
}

}  // namespace morvela::app
