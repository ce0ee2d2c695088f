/*
 * Finishes an interrupted settings save at start-up and puts the settings panel behind a hook of
 * the fiscal menu. LigaPainel opens nothing itself: it stores a callable that builds a new context
 * and new services over the form's settings at each opening, and the panel acts on the form
 * through those callbacks. It has to run before the menu's hooks are handed on by value, or that
 * copy lacks the entry.
 */
#include "app/LigacaoPainel.h"

#include <QLineEdit>

#include "cash/TfrmMenuFiscal.h"
#include "config/ConfigFeedback.h"
#include "config/ConfigIniFile.h"
#include "config/GravacaoConjunta.h"
#include "config/PdvIniFile.h"
#include "config/painel/TfrmPainelConfiguracoes.h"
#include "nfce/NumeracaoNFCe.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "sale/VendaNaTela.h"

namespace morvela::app {

void ConcluiGravacaoInterrompida(db::Database& banco) {
  const auto retorno = sale::VendaNaTela::RetornoConfiguracoes();
  try {
    std::vector<std::string> movidos;
    switch (config::ConcluiGravacaoPendente(banco, config::CaminhoConfigIni().parent_path(), &movidos)) {
      case config::DesfechoPendente::Concluida: {
        std::string arquivos;
        // The comma goes only between names: Config.ini and PDV.ini give "Config.ini, PDV.ini". An
        // empty list means that no file was moved this time, and the log text below says so.
        for (const std::string& a : movidos) arquivos += (arquivos.empty() ? "" : ", ") + a;
        retorno->Log(
            "Gravação de configurações interrompida depois de gravar o banco de dados: concluída ao iniciar (" +
            (arquivos.empty() ? std::string("os arquivos já estavam no lugar") : arquivos + " no lugar") + ")");
        break;
      }
      case config::DesfechoPendente::Descartada:
        retorno->Log(
            "Gravação de configurações interrompida antes de gravar o banco de dados: descartada ao iniciar (o banco, "
            "o Config.ini e o PDV.ini ficaram como estavam)");
        break;
      case config::DesfechoPendente::Nenhuma: break;
    }
  } catch (const std::exception& e) {
    // The failure is shown and logged but not thrown on, so the program still starts.
    const std::string texto =
        std::string(
            "Erro PDV 23020 - Início - Falha ao concluir uma gravação de configurações interrompida; ela "
            "será tentada de novo no próximo início. Falha: ") +
        e.what();
    retorno->Mensagem(texto);
    retorno->Log(texto);
  }
}

void LigaPainel(sale::VendaNaTela& form, db::Database& banco, cash::GanchosMenuFiscal& menuFiscal,
                config::GanchosPainel painel) {
  menuFiscal.Configuracoes = [&form, &banco, ganchos = std::move(painel)](const cash::PreparacaoConfiguracoes& p) {
    // tela and retorno hold the objects that the context receives dereferenced, so they stay in
    // scope until the modal panel has returned.
    const auto tela = form.VistaConfigIni();
    const auto retorno = sale::VendaNaTela::RetornoConfiguracoes();
    config::PdvIniView telaPdv;
    config::painel::ContextoPainel ctx{banco,
                                       form.Ajustes().IBCONFIGURACOES,
                                       form.Ajustes().Configuracoes,
                                       form.Ajustes().ConfiguracoesNFe,
                                       *tela,
                                       telaPdv,
                                       *retorno,
                                       {}};
    config::painel::ServicosPainel sv;
    sv.Administrador = QString::fromStdString(form.Venda.Operador.administrador);
    sv.MarcaCadastroEmpresa = [&form](bool marcado) { form.Cadastro_Empresa = marcado; };
    sv.AplicaModulos = [&form] { form.RecarregaModulos(); };
    // The size is stored first because VoltaResolucao takes no arguments. The window then becomes
    // 1024 wide with the height it has at that moment.
    sv.VoltaResolucao = [&form](int largura, int altura) {
      form.OldWidth = largura;
      form.OldHeight = altura;
      form.VoltaResolucao();
      form.Janela()->resize(1024, form.Janela()->height());
    };
    sv.AoFechar = [&form] { form.AplicaConfiguracoesLidas(); };
    sv.FocaCodigo = [&form] { form.FocaCodigo(); };
    // Series and company are read when the number is changed, not when the panel opens. The
    // relator's messages are shown on success and on failure alike; the result's own message only
    // on failure.
    sv.AlteraSequencia = [&form, &banco](const std::string& nota) {
      nfce::Relator relator;
      const auto& pdv = form.Ajustes().Configuracoes.pdvIni;
      const auto r = nfce::SPB_notaClick(banco, pdv.EdtSerie_Cupom, nota, pdv.Codigo_Empresa, relator);
      if (!r.ok && !r.mensagem.empty()) ui::dialogs().message(ui::toQString(r.mensagem), {}, ui::MessageKind::Error);
      for (const auto& m : relator.mensagens) ui::dialogs().message(ui::toQString(m));
      return r.ok;
    };
    sv.Area = QRect(p.left, p.top, p.width, p.height);
    sv.Ganchos = ganchos;
    config::painel::TfrmPainelConfiguracoes painel(ctx, sv, form.Janela());
    painel.Abre(p.cpfPinpadMarcado, p.cpfPinpadHabilitado, p.numeroNota);
    ui::dialogs().showModal(painel);
    // The scale test's answers stay with the sale form, which writes them beside the program on close.
    const auto& respostas = painel.Balanca().Painel().FRespostalist;
    if (!respostas.empty()) {
      // The rule of 80 hyphens only separates one opening's answers from earlier ones: two
      // answers, then one at a later opening, leave four lines.
      if (!form.FRespostalist.isEmpty()) form.FRespostalist << QString(80, '-');
      for (const auto& r : respostas) form.FRespostalist << ui::toQString(r);
    }
  };
  // Runs once, at wiring, not at each opening of the panel.
  form.FiltraTeclasDaObservacao();
}

}  // namespace morvela::app
