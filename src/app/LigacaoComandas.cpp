/*
 * Opens the tables-and-tabs screen over the open sale and turns what it hands over into sale
 * lines. One click builds a configuration, a model and the screen; the resulting EntregaComanda is
 * then refused because its table is being paid in parts, closed because nothing is left to ring,
 * or copied into form.Venda and rung from there. Advances are recorded from inside the screen,
 * through a callback that works on the same model. Database failures go through
 * RepassaConexaoPerdida before any message, so a lost connection travels on to the caller and
 * other errors are shown here.
 */
#include "app/LigacaoComandas.h"

#include "app/LigacaoItens.h"
#include "cash/LancamentoCaixa.h"
#include "customers/tabs/AdiantamentoComanda.h"
#include "customers/tabs/TFRM_entravalor_Comandas.h"
#include "customers/tabs/TFrm_Pesquisa_Comandas.h"
#include "platform/db/ConexaoPerdida.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/DateTypes.h"
#include "platform/db/UnitOfWork.h"
#include "platform/print/report/SaidaRelatorios.h"
#include "platform/ui/Dialogs.h"
#include "sale/DialogosValor.h"
#include "sale/VendaNaTela.h"
#include "sale/completion/BaixaFinanceiro.h"
#include "sale/lifecycle/DiarioVenda.h"
#include "sale/lifecycle/PartesDaMesa.h"
#include "shell/connection/TDataModule2.h"
#include "shell/login/SupervisorAuthorisation.h"
#include "shell/util/funx/Funx.h"
#include "shell/util/log/DailyLog.h"

#include <algorithm>

namespace morvela::app {

namespace {

using customers::tabs::EntregaComanda;

void Mostra(const std::string& texto) {
  ui::dialogs().message(QString::fromStdString(texto));
  shell::GeraLog(texto);
}

// The callbacks keep references to the form and the database, so both must outlive the model that
// receives them.
customers::tabs::InteracaoComandas Interacao(sale::VendaNaTela& form, db::Database& banco) {
  customers::tabs::InteracaoComandas i;
  i.Mensagem = Mostra;
  i.Confirma = [](const std::string& pergunta) {
    return ui::Confirma(QString::fromStdString(pergunta), ui::RespostaPadrao::Sim);
  };
  i.EntraQtd = [&form](Currency quantidade) -> std::optional<Currency> {
    sale::TFRM_entraqtd caixa(form.Janela(), sale::TextoQuantidadeProposta(quantidade));
    caixa.setWindowTitle(QString::fromUtf8("Lança Quantidade"));
    caixa.showModal();
    return caixa.Valor();
  };
  // Three outcomes: no value when the login did not succeed, otherwise true or false for whether
  // the person who logged in is an administrator.
  i.LoginAdministrador = [&form, &banco]() -> std::optional<bool> {
    const shell::LoginSupervisor login = shell::PedeLoginSupervisor(banco, form.Janela());
    if (!login.LOGSUCESSO) return std::nullopt;
    return login.ADMINISTRADOR;
  };
  // Only exactly "S" counts. The flag is a copy taken now, which stays current because each click
  // builds a new Interacao.
  i.administrador = form.Venda.Operador.administrador == "S";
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
    // Closed or not, the table is read as stored once the sale form's notice has reconnected.
    db::RepassaConexaoPerdida(ex);
    Mostra(std::string("Erro PDV 21402 - Falha ao fechar a mesa/comanda paga pelo valor antecipado: ") + ex.what());
  }
}

// A table with parts of its payment already paid is not loaded whole again: its owed parts are
// rung one by one into the next sales of the terminal that paid the first.
bool MesaEmPartes(db::Database& banco, const EntregaComanda& e) {
  sale::MesaDaVenda m;
  m.codigoMesa = e.Codigo_Mesa;
  m.comanda = e.comanda;
  // A table number of zero or less skips the query and counts as no parts, so the table loads as
  // an ordinary one.
  const int numMesa = sale::MesaDasPartes(m);
  int restantes = 0;
  try {
    restantes = numMesa > 0 ? sale::PartesRestantes(banco, numMesa) : 0;
  } catch (const std::exception& ex) {
    db::RepassaConexaoPerdida(ex);
    Mostra(std::string("Erro PDV 23145 - Falha ao ler as partes do pagamento da mesa/comanda: ") + ex.what());
    // An unknown state counts as paid in parts: the table stays out of the sale, since loading it
    // whole could ring parts that were already paid.
    return true;
  }
  if (restantes <= 0) return false;
  Mostra("Erro PDV 23144 - A mesa/comanda " + e.Codigo_Mesa + " está sendo paga em partes (restam " +
         std::to_string(restantes) +
         "); as partes restantes são lançadas nas próximas vendas do caixa que recebeu a primeira.");
  return true;
}

// "Valor ": the advance box records the money and the table's advance together; the table list
// is read again with the same table current.
void ValorAntecipado(sale::VendaNaTela& form, db::Database& banco, customers::tabs::ModeloComandas& modelo,
                     QWidget* dono) {
  const customers::tabs::Mesa* mesa = modelo.MesaAtual();
  if (!mesa) {
    Mostra("Erro PDV 22412 - Valor antecipado - Nenhuma mesa/comanda selecionada.");
    return;
  }
  // Copied out before the box opens, because Pesquisa below reads again the list this pointer came
  // from.
  const std::int32_t numMesa = mesa->NUM_MESA;
  std::vector<cash::EspecieLista> especies;
  try {
    especies = cash::LerEspecies(banco);
  } catch (const std::exception& e) {
    db::RepassaConexaoPerdida(e);
    Mostra(std::string("Erro PDV 22411 - Valor antecipado - Falha ao ler as formas de pagamento! ") + e.what());
    return;
  }
  customers::tabs::TFRM_entravalor_Comandas caixa(std::move(especies), dono);
  // The log line follows the write, so an advance whose write throws leaves no 22413 entry. The
  // day is the date part of the local clock, without the time.
  caixa.Grava = [&](Currency valor, int especie) {
    customers::tabs::Adiantamento a;
    a.numMesa = numMesa;
    a.valor = valor;
    a.formaPagamento = especie;
    a.operador = std::atoi(form.Venda.Operador.codOperador.c_str());
    a.terminal = sale::NumeroTerminal(form.Venda.Terminal.pdv);
    a.hostName = funx::NomeComputador();
    a.dia = db::DatePart(db::AgoraLocal());
    const Currency total = customers::tabs::RegistraAdiantamento(banco, a);
    shell::GeraLog("22413 - Valor antecipado de R$ " + valor.FormatBR(2) + " na mesa/comanda " +
                   std::to_string(numMesa) + " - antecipado total R$ " + total.FormatBR(2));
  };
  caixa.showModal();
  // The advance's write met a lost connection: stored or not, the tables are read again once reconnected.
  caixa.LevantaConexaoPerdida();
  // A zero value leaves the list and its current table as they are, without another read.
  if (caixa.Valor().IsZero()) return;
  try {
    modelo.Pesquisa();
    const auto& mesas = modelo.Mesas();
    // The table is found by number, not by its old position: table 12 at index 3 may stand at
    // index 2 after the new read. If it is gone, the selection stays as Pesquisa left it.
    for (std::size_t i = 0; i < mesas.size(); ++i)
      if (mesas[i].NUM_MESA == numMesa) modelo.SelecionaMesa(i);
  } catch (const std::exception& e) {
    db::RepassaConexaoPerdida(e);
    Mostra(std::string("Erro PDV 1320 - Ocorreu um erro ao selecionar a tabela mesa_itens!") + e.what());
  }
}

void Spd_CardapioClick(sale::VendaNaTela& form, db::Database& banco) {
  if (!form.Venda.Aberta()) {
    Mostra("Caixa está fechado! Clique em F1 para abrir o caixa.");
    return;
  }
  // One tab per sale: the clean-up after the payment works from the lines handed over.
  if (form.Venda.Marcas.Fechar_Mesa) {
    Mostra(
        "Erro PDV 21401 - Esta venda já tem uma mesa/comanda; finalize ou cancele a venda antes de "
        "carregar outra.");
    return;
  }
  // A part still owed of a tab paid in parts goes first (its ring failed before).
  if (LancaParteDaMesa(form, banco)) return;
  form.Venda.Marcas.Fechar_Mesa = false;
  form.Venda.Mesa.qtdImpressoes = 0;
  customers::tabs::ConfigComandas config;
  try {
    config = customers::tabs::LeConfigComandas(banco);
  } catch (const std::exception& e) {
    db::RepassaConexaoPerdida(e);
    Mostra(std::string("Erro PDV 1320 - Ocorreu um erro ao selecionar a tabela mesa_itens!") + e.what());
    return;
  }
  // Declared outside the block because the model and the screen end with it, while the hand-over
  // is still needed below.
  std::optional<EntregaComanda> entrega;
  try {
    // The model comes before the screen so that it is destroyed after it; the screen and its
    // callbacks refer to it.
    customers::tabs::ModeloComandas modelo(banco, config, Interacao(form, banco));
    customers::tabs::TFrm_Pesquisa_Comandas tela(modelo, form.Janela());
    tela.ImprimeRelatorio = [&modelo, &form] {
      // A company code that is empty, not numeric or not positive becomes 1: "7" gives 7, "" gives
      // 1.
      const auto relatorio =
          modelo.RelatorioConsumo(form.Codigo_Empresa.toInt() > 0 ? form.Codigo_Empresa.toInt() : 1, db::AgoraLocal());
      // Without the data module the printer name is empty and the report goes straight to
      // printing, with no preview.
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
    tela.ValorAntecipado = [&form, &banco, &modelo, &tela] { ValorAntecipado(form, banco, modelo, &tela); };
    tela.showModal();
    // A connection lost while the screen was open is raised only now, after the modal loop has
    // ended, and the catch below passes it on.
    tela.LevantaConexaoPerdida();
    entrega = tela.Entrega();
  } catch (const std::exception& e) {
    db::RepassaConexaoPerdida(e);
    Mostra(std::string("Erro PDV 1320 - Ocorreu um erro ao selecionar a tabela mesa_itens!") + e.what());
    return;
  }
  if (!entrega || entrega->Codigo_Mesa.empty()) return;
  // Must come before the test for empty lines, or a table with parts still owed could be closed as
  // fully paid.
  if (MesaEmPartes(banco, *entrega)) return;
  if (entrega->comanda.Cds_Produtos_Selecionados.empty()) {
    FechaMesaQuitada(banco, *entrega);
    return;
  }
  // The model has to be filled before LancaItensDaComanda, which receives only the form. A
  // negative print count is stored as 0.
  form.Venda.AplicaMesa({.codigoMesa = entrega->Codigo_Mesa,
                         .fecharTotal = entrega->Fechar_Mesa_Total,
                         .fecharParcial = entrega->Fechar_Mesa_Parcial,
                         .qtdImpressoes = std::max(entrega->Qtd_Impressoes, 0),
                         .comanda = entrega->comanda});
  // With usaCardapio on, the payment step replaces this amount with the service summed from the
  // table's lines.
  form.Venda.Valores.Valor_Adicional_Comandas = entrega->Valor_Adicional_Comandas;
  // All of the table's lines or none: a line that cannot be rung leaves the table out of the sale.
  if (LancaItensDaComanda(form))
    shell::GeraLog("Mesa/Comanda " + entrega->Codigo_Mesa + " carregada na venda " +
                   std::to_string(form.Venda.NumeroPedido()));
  // Cleared whether or not the lines were rung. This line leaves Mesa.comanda alone, which the
  // completion reads for its clean-up.
  form.Venda.Mesa.codigo.clear();
}

}  // namespace

// Call once per form: a second connection would run the handler twice for each click. The form and
// the database must outlive the connection.
void LigaComandas(sale::VendaNaTela& form, db::Database& banco) {
  QObject::connect(&form.Comandos(), &sale::ComandosDaVenda::Cardapio,
                   [&form, &banco] { Spd_CardapioClick(form, banco); });
}

sale::ServicosDaVenda ServicosDasComandas(db::Database& banco, sale::ServicosDaVenda servicos) {
  // Replaces any ParteDaMesa already set and leaves the other services as received. The result is
  // dropped here; the Cardapio click tries an owed part again.
  servicos.ParteDaMesa = [&banco](sale::VendaNaTela& form) { LancaParteDaMesa(form, banco); };
  return servicos;
}

}  // namespace morvela::app
