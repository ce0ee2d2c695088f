#include "app/LigacaoItens.h"

#include <functional>

#include <QDate>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTime>

#include "config/ConfigIniFile.h"
#include "platform/db/ConexaoPerdida.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/DateTypes.h"
#include "platform/ui/Dialogs.h"
#include "sale/VendaNaTela.h"
#include "sale/comandos/TFrm_Entra_Desconto.h"
#include "sale/comandos/TFrm_Mensagem_Promocao.h"
#include "sale/items/CancelamentoItem.h"
#include "sale/lifecycle/PartesDaMesa.h"
#include "sale/search/TfrmLocalizarproduto.h"
#include "sale/touch/PainelTouch.h"
#include "shell/login/Permissoes.h"
#include "shell/login/SupervisorAuthorisation.h"
#include "shell/startup/ShellLog.h"

namespace morvela::app {

using namespace sale;

namespace {

void log(const QString& texto) { shell::registrarLog(texto); }

// The shop's clock (the notes' zone), never the machine's.
db::DateTime agora() { return db::AgoraLocal(); }

QString hora() { return QString::fromStdString(db::HoraBR(db::TimePart(db::AgoraLocal()))); }

// The permission of the operator, else of a supervisor, with the command's log lines.
shell::Autorizacao Autoriza(VendaNaTela& form, db::Database& banco, int permissao, const QString& comando) {
  const shell::Autorizacao a = shell::AutorizaOperacao(banco, QString::fromStdString(form.Venda.Operador.codigoUsuario),
                                                       permissao, form.Janela());
  if (!a.peloOperador) log(comando + QString::fromUtf8(" - Operador não administrador"));
  if (!a.autorizado) log(comando + QString::fromUtf8(" - Operador não Autorizado a executar esta função"));
  if (!a.peloOperador) log(comando + "  - FreeAndNil");
  return a;
}

// The line selected in the item list; the last line when none is.
std::int32_t LinhaSelecionada(VendaNaTela& form) {
  const auto& linhas = form.Cds_Itens.Linhas();
  const int i = form.LinhaAtualDosItens();
  if (i >= 0 && i < static_cast<int>(linhas.size())) return linhas[static_cast<std::size_t>(i)].SEQ;
  return linhas.empty() ? 0 : linhas.back().SEQ;
}

void DescontoItem(VendaNaTela& form, db::Database& banco) {
  if (!Autoriza(form, banco, shell::PERMISSAO_DESCONTO, "Desconto de Item").autorizado) return;
  TFrm_Entra_Desconto dialogo(form.Janela());
  dialogo.showModal();
  auto& entrada = form.Entrada();
  entrada.RecebeDesconto(dialogo.Tipo(), dialogo.Valor(), LinhaSelecionada(form));
  form.Venda.Marcas.Controle_Desconto_Item = form.Venda.Marcas.Controle_Desconto_Item || entrada.Controle_Desconto_Item;
}

void SpCancelaItemClick(VendaNaTela& form, db::Database& banco) {
  const shell::Autorizacao a = Autoriza(form, banco, shell::PERMISSAO_CANCELAR_ITEM, "Cancelamento de Item F6");
  if (!a.autorizado) return;
  const auto resposta =
      ui::dialogs().input("Produto", QString::fromUtf8("Informe a sequencia do produto a ser cancelado"));
  if (!resposta) return;
  // Not a number: the error goes to the form's handler, which keeps it in the log.
  const auto seq = items::SequenciaDoCancelamento(
      resposta->toStdString(), form.Cds_Itens.Item(),
      a.peloOperador ? items::AutorizouCancelamento::Operador : items::AutorizouCancelamento::Supervisor);
  if (!seq) {
    ui::dialogs().message(QString::fromStdString(items::TextoSequenciaInvalida(resposta->toStdString())));
    return;
  }
  const items::LinhaItem* linha = form.Cds_Itens.PorSeq(*seq);
  const bool recebimento = linha && linha->CODPRODUTO == 0;  // the line of a receivables payment
  if (form.Entrada().CancelaItem(*seq) && recebimento) {
    form.Venda.DescartaRecebimentos();
  }
}

void SpPesquisaProdClick(VendaNaTela& form, db::Database& banco) {
  log("10486 - Pesquisa Produto F2 - Pedido: " + QString::number(form.Venda.NumeroPedido()) + " Hora: " + hora());
  form.LimpaCodigo();
  search::TfrmLocalizarproduto::Opcoes opcoes;
  const search::ConfiguracaoPesquisa c = search::LeConfiguracaoPesquisa(banco);
  opcoes.controlaEstoque = c.controlaEstoque;
  opcoes.filtroInicial = c.filtroInicial;
  opcoes.hoje = db::DatePart(agora());
  opcoes.log = [](const std::string& t) { log(QString::fromStdString(t)); };
  std::int32_t codigo = 0;
  {
    search::TfrmLocalizarproduto pesquisa(banco, std::move(opcoes), form.Janela());
    pesquisa.showModal();
    codigo = pesquisa.CodigoProduto;
  }
  if (codigo != 0) form.Entrada().ProcessaProduto(codigo);
}

void AvisaCor(const char* secao, const char* chave, const std::string& texto, bool valida) {
  if (texto.empty() || valida) return;
  log(QString::fromUtf8("Erro PDV 20521 - Cor inválida no Config.ini [%1] %2=%3 - usadas as cores padrão")
          .arg(secao, chave, QString::fromStdString(texto)));
}

}  // namespace

touch::PainelTouch& LigaComandosItens(VendaNaTela& form, db::Database& banco) {
  form.DicaDoBotao(BotaoVenda::AlteraQuant, "TECLE F8 para entrar QTD de produtos a serem vendidos");
  QObject::connect(&form.Comandos(), &sale::ComandosDaVenda::AlteraQuantidade,
                   [&form] { form.Entrada().SbAlteraQuantClick(); });
  QObject::connect(&form.Comandos(), &sale::ComandosDaVenda::DescontoItem,
                   [&form, &banco] { DescontoItem(form, banco); });
  QObject::connect(&form.Comandos(), &sale::ComandosDaVenda::CancelaItem,
                   [&form, &banco] { SpCancelaItemClick(form, banco); });
  QObject::connect(&form.Comandos(), &sale::ComandosDaVenda::PesquisaProduto,
                   [&form, &banco] { SpPesquisaProdClick(form, banco); });
  touch::PainelTouch& painel = form.PainelTouchDaTela();
  painel.AoEscolherProduto = [&form](std::int32_t codigo) {
    try {
      form.Entrada().ProcessaProduto(codigo);
    } catch (const std::exception& e) {
      form.ApplicationEvents1Exception(e);
    }
  };
  painel.AoFalhar = [&form](const std::exception& e) {
    // A lost connection is the sale form's one notice, never a box of the engine's text.
    if (db::EConexaoPerdida(e)) return form.ApplicationEvents1Exception(e);
    const QString texto = QString::fromUtf8(
        "Erro PDV 20520 - Ocorreu um erro ao selecionar as tabelas Grupo/Produtos do painel de botões!");
    log(texto + QString::fromUtf8(e.what()));
    ui::dialogs().message(texto + QString::fromUtf8(e.what()), {}, ui::MessageKind::Error);
  };
  return painel;
}

sale::ServicosDaVenda ServicosDosItens(sale::ServicosDaVenda servicos) {
  // A discount given in advance reaches the form's flag when the item takes it.
  if (auto entrada = servicos.EntradaItem)
    servicos.EntradaItem = [entrada](VendaNaTela& form) {
      entrada(form);
      form.Venda.Marcas.Controle_Desconto_Item =
          form.Venda.Marcas.Controle_Desconto_Item || form.Entrada().Controle_Desconto_Item;
    };
  servicos.CriaBotoesGrupo = [](VendaNaTela& form) {
    touch::PainelTouch& painel = form.PainelTouchDaTela();
    painel.Config = touch::LeConfigPainelTouch(config::CaminhoConfigIni());
    const auto& c = painel.Config;
    AvisaCor("PainelTouch_BotoesGrupo", "Cor", c.grupo.corTexto, c.grupo.cor.has_value());
    AvisaCor("PainelTouch_BotoesGrupo", "CorFonte", c.grupo.corFonteTexto, c.grupo.corFonte.has_value());
    AvisaCor("PainelTouch_BotoesProduto", "Cor", c.produto.corTexto, c.produto.cor.has_value());
    AvisaCor("PainelTouch_BotoesProduto", "CorFonte", c.produto.corFonteTexto, c.produto.corFonte.has_value());
    painel.CriaBotoesGrupo();
  };
  return servicos;
}

items::ResultadoTotal AplicaCalculaTotal(VendaNaTela& form, db::Database& banco) {
  TelaPromocaoQt tela(form.Janela());
  const items::ResultadoTotal t = items::CalculaTotal(
      banco, form.Venda.NumeroPedido(), form.Venda.Valores.Total_Receber, form.Venda.Valores.Limite_Cliente, tela);
  if (!t.ok) return t;
  form.MostraTotal(t.Totvenda);
  if (!t.Totvenda.IsZero()) form.Venda.Valores.Valor_Controle_Cliente = t.Valor_Controle_Cliente;
  form.LimpaQuantidade();
  return t;
}

items::ResultadoPromocao AplicaTesteDePromocao(VendaNaTela& form, db::Database& banco) {
  TelaPromocaoQt tela(form.Janela());
  items::ResultadoPromocao r = items::TesteDePromocao(banco, form.Venda.NumeroPedido(), agora(), tela);
  form.Venda.Marcas.Promocao_OK = r.Promocao_OK;
  form.Venda.Marcas.Origem_Promocao = form.Venda.Marcas.Origem_Promocao || r.Origem_Promocao;
  return r;
}

namespace {

// The handed-over lines and the table in one commit, `tambem` with them; false (the table left out
// of the sale) when they could not be rung. Raises a lost connection.
bool lancaLinhasDaComanda(VendaNaTela& form, const std::function<void()>& tambem) {
  std::vector<items::EntradaItem::LinhaEntregue> linhas;
  for (const ProdutoSelecionado& s : form.Venda.Mesa.comanda.Cds_Produtos_Selecionados)
    linhas.push_back({s.COD_PRODUTO, s.PRODUTO, s.QTD, s.VALOR_UNIT});
  bool lancadas = false;
  try {
    // The table goes with its lines in one commit: a sale restored after a crash closes it when paid.
    lancadas = form.Entrada().AcrescentaLinhasEntregues(linhas, [&form, &tambem] {
      form.GuardaMesaDaVenda();
      if (tambem) tambem();
    });
  } catch (...) {
    // The table leaves the sale, and it can be loaded again (its rows were never changed).
    form.Venda.SoltaMesa();
    throw;
  }
  if (!lancadas) form.Venda.SoltaMesa();
  return lancadas;
}

}  // namespace

bool LancaItensDaComanda(VendaNaTela& form) {
  const QString mesa = QString::fromStdString(form.Venda.Mesa.codigo);
  if (lancaLinhasDaComanda(form, {})) return true;
  const QString texto = QString::fromUtf8(
                            "Erro PDV 23132 - A mesa/comanda %1 não foi lançada na venda; ela continua aberta com "
                            "todos os seus itens.")
                            .arg(mesa);
  log(texto);
  ui::dialogs().message(texto, {}, ui::MessageKind::Error);
  return false;
}

bool LancaParteDaMesa(VendaNaTela& form, db::Database& banco) {
  // Only into a sale just opened: nothing rung yet, no table of its own.
  if (!form.Venda.Aberta() || form.Venda.Marcas.Fechar_Mesa || form.QuantidadeItens() > 0) return false;
  std::optional<MesaDaVenda> parte;
  try {
    parte = ParteDevida(banco, NumeroTerminal(form.Venda.Terminal.pdv));
  } catch (const std::exception& e) {
    // A lost connection goes on to the sale form's notice, which reconnects; the engine's text is never shown.
    db::RepassaConexaoPerdida(e);
    const QString texto =
        QString::fromUtf8("Erro PDV 23141 - Falha ao procurar a próxima parte do pagamento da mesa/comanda: ") +
        QString::fromUtf8(e.what());
    log(texto);
    ui::dialogs().message(texto, {}, ui::MessageKind::Error);
    return false;
  }
  if (!parte) return false;
  const int numMesa = MesaDasPartes(*parte);
  const int numero = form.Venda.NumeroPedido();
  form.Venda.AplicaMesa(*parte);
  log(QString::fromUtf8("Mesa/Comanda %1 - próxima parte do pagamento - restam %2")
          .arg(QString::fromStdString(form.Venda.Mesa.codigo))
          .arg(form.Venda.Mesa.qtdImpressoes));
  bool lancada = false;
  try {
    // The part goes with the sale that carries it in the commit that rings its lines.
    lancada = lancaLinhasDaComanda(form, [&banco, numMesa, numero] { ParteNaVenda(banco, numMesa, numero); });
  } catch (const std::exception& e) {
    log(QString::fromUtf8("Erro PDV 23142 - ") + QString::fromUtf8(e.what()));
    // As for the search: the part stays owed, and the loss goes on to the sale form's notice.
    if (const auto* d = dynamic_cast<const db::DatabaseError*>(&e); d && d->IsConnectionLost()) {
      form.Venda.Mesa.codigo.clear();
      throw *d;
    }
  }
  form.Venda.Mesa.codigo.clear();
  if (lancada) return true;
  const QString texto = QString::fromUtf8(
                            "Erro PDV 23143 - A próxima parte do pagamento da mesa/comanda %1 não foi lançada; "
                            "restam %2 partes a pagar, lançadas na próxima venda ou pelo botão Mesas/Comandas.")
                            .arg(QString::fromStdString(parte->codigoMesa))
                            .arg(parte->qtdImpressoes);
  log(texto);
  ui::dialogs().message(texto, {}, ui::MessageKind::Error);
  return false;
}

}  // namespace morvela::app
