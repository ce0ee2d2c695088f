#include "app/LigacaoComandas.h"

#include "customers/tabs/TFrm_Pesquisa_Comandas.h"
#include "platform/db/DateTypes.h"
#include "platform/db/UnitOfWork.h"
#include "platform/print/report/SaidaRelatorios.h"
#include "platform/ui/Dialogs.h"
#include "sale/DialogosValor.h"
#include "sale/TfrmPDV.h"
#include "sale/comandos/LigacaoItens.h"
#include "sale/completion/BaixaFinanceiro.h"
#include "shell/connection/TDataModule2.h"
#include "shell/login/SupervisorAuthorisation.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::app {

namespace {

using customers::tabs::EntregaComanda;

void Mostra(const std::string& texto) {
  ui::dialogs().message(QString::fromStdString(texto));
  shell::GeraLog(texto);
}

customers::tabs::InteracaoComandas Interacao(sale::TfrmPDV& form, db::Database& banco) {
  customers::tabs::InteracaoComandas i;
  i.Mensagem = Mostra;
  i.Confirma = [](const std::string& pergunta) {
    return ui::dialogs().confirm(QString::fromStdString(pergunta), QString::fromUtf8("C O N F I R M A Ç Ã O"));
  };
  i.EntraQtd = [&form](Currency quantidade) -> std::optional<Currency> {
    sale::TFRM_entraqtd caixa(&form, sale::TextoQuantidadeProposta(quantidade));
    caixa.setWindowTitle(QString::fromUtf8("Lança Quantidade"));
    caixa.showModal();
    return caixa.Valor();
  };
  i.LoginAdministrador = [&form, &banco]() -> std::optional<bool> {
    const shell::LoginSupervisor login = shell::PedeLoginSupervisor(banco, &form);
    if (!login.LOGSUCESSO) return std::nullopt;
    return login.ADMINISTRADOR;
  };
  i.administrador = form.Administrador == "S";
  return i;
}

// An advance that already paid the whole table leaves nothing to ring: the table closes here,
// in one unit of work.
void FechaMesaQuitada(db::Database& banco, const EntregaComanda& e) {
  sale::completion::DadosComanda comanda;
  comanda.linhas = e.comanda.Cds_Mesa;
  try {
    db::RunInUnitOfWork(banco, [&] { sale::completion::LimpaComanda(banco, comanda); });
  } catch (const std::exception& ex) {
    Mostra(std::string("Erro PDV 21402 - Falha ao fechar a mesa/comanda paga pelo valor antecipado: ") + ex.what());
  }
}

void Spd_CardapioClick(sale::TfrmPDV& form, db::Database& banco) {
  if (!form.Venda.Aberta()) {
    Mostra("Caixa está fechado! Clique em F1 para abrir o caixa.");
    return;
  }
  // One tab per sale: the clean-up after the payment works from the lines handed over.
  if (form.Fechar_Mesa) {
    Mostra(
        "Erro PDV 21401 - Esta venda já tem uma mesa/comanda; finalize ou cancele a venda antes de "
        "carregar outra.");
    return;
  }
  form.Fechar_Mesa = false;
  form.Qtd_Impressoes = 0;
  customers::tabs::ConfigComandas config;
  try {
    config = customers::tabs::LeConfigComandas(banco);
  } catch (const std::exception& e) {
    Mostra(std::string("Erro PDV 1320 - Ocorreu um erro ao selecionar a tabela mesa_itens!") + e.what());
    return;
  }
  std::optional<EntregaComanda> entrega;
  try {
    customers::tabs::ModeloComandas modelo(banco, config, Interacao(form, banco));
    customers::tabs::TFrm_Pesquisa_Comandas tela(modelo, &form);
    tela.ImprimeRelatorio = [&modelo, &form] {
      const auto relatorio =
          modelo.RelatorioConsumo(form.Codigo_Empresa.toInt() > 0 ? form.Codigo_Empresa.toInt() : 1, db::AgoraLocal());
      const QString impressora = shell::DataModule2 ? shell::DataModule2->ENDERECO_IMPRESSORA : QString();
      const bool previa = shell::DataModule2 && shell::DataModule2->PREVIEW_IMP == "1";
      try {
        auto& saida = print::report::SaidaDoPrograma();
        if (previa)
          saida.Visualizar(relatorio, impressora.toStdString());
        else
          saida.Imprimir(relatorio, impressora.toStdString(), 1);
      } catch (const std::exception& e) {
        Mostra(std::string("Erro PDV 21403 - Ocorreu um erro ao imprimir o relatório de consumo! ") + e.what());
      }
    };
    tela.ValorAntecipado = [] { Mostra("Pagamento antecipado ainda não disponível nesta versão."); };
    tela.showModal();
    entrega = tela.Entrega();
  } catch (const std::exception& e) {
    Mostra(std::string("Erro PDV 1320 - Ocorreu um erro ao selecionar a tabela mesa_itens!") + e.what());
    return;
  }
  if (!entrega || entrega->Codigo_Mesa.empty()) return;
  if (entrega->comanda.Cds_Produtos_Selecionados.empty()) {
    FechaMesaQuitada(banco, *entrega);
    return;
  }
  form.Codigo_Mesa = QString::fromStdString(entrega->Codigo_Mesa);
  form.Fechar_Mesa_Parcial = entrega->Fechar_Mesa_Parcial;
  form.Fechar_Mesa_Total = entrega->Fechar_Mesa_Total;
  form.Valor_Adicional_Comandas = entrega->Valor_Adicional_Comandas;
  if (entrega->Qtd_Impressoes > 0) form.Qtd_Impressoes = entrega->Qtd_Impressoes;
  form.Comanda = entrega->comanda;
  form.Fechar_Mesa = true;
  shell::GeraLog("Mesa/Comanda " + entrega->Codigo_Mesa + " carregada na venda " +
                 std::to_string(form.Venda.NumeroPedido()));
  sale::LancaItensDaComanda(form);
  form.Codigo_Mesa.clear();
}

}  // namespace

void LigaComandas(sale::TfrmPDV& form, db::Database& banco) {
  form.Ganchos.Cardapio = [&form, &banco] { Spd_CardapioClick(form, banco); };
}

}  // namespace morvela::app
