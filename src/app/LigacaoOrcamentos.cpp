#include "app/LigacaoOrcamentos.h"

#include "app/LigacaoCliente.h"

#include <algorithm>

#include "customers/orcamentos/CargaOrcamento.h"
#include "customers/orcamentos/TFRM_Pesquisa_Pedidos.h"
#include "platform/db/ConexaoPerdida.h"
#include "platform/db/DateTypes.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "sale/VendaNaTela.h"
#include "sale/vendedor/TfrmLocalizarVendedor.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::app {

namespace {

namespace orc = customers::orcamentos;

void MostraELoga(const std::string& texto) {
  shell::GeraLog(texto);
  ui::dialogs().message(ui::toQString(texto));
}

// A lost connection goes on to the sale form's one notice; other failures are shown here.
void Falha(const std::string& texto, const std::exception& e) {
  db::RepassaConexaoPerdida(e);
  MostraELoga(texto + e.what());
}

void CopiaCliente(sale::VendaNaTela& f, const customers::ClienteEscolhido& c) {
  // The CPF wins when both documents are filled.
  f.Venda.DefineCliente(customers::ClienteVendaEscolhido(c, !c.CPF.empty() ? c.CPF : c.CGC));
}

// The quote's salesperson and customer onto the sale (a quote without them leaves the sale's).
void CopiaVendedorECliente(sale::VendaNaTela& f, const orc::OrcamentoCarga& o) {
  if (o.COD_VENDEDOR != 0) {
    f.Venda.DefineVendedor({std::to_string(o.COD_VENDEDOR), o.VENDEDOR});
  }
  if (o.cliente) CopiaCliente(f, *o.cliente);
}

// A sale restored after a crash: the salesperson and customer of its quotes, read again.
void RecuperaOrcamentos(sale::VendaNaTela& f, db::Database& banco) {
  f.Venda.DefineCliente({});
  for (std::int32_t id : f.Venda.Orcamentos.numeros) {
    try {
      if (const auto o = orc::LeOrcamentoCarga(banco, id)) CopiaVendedorECliente(f, *o);
    } catch (const std::exception& e) {
      Falha("Erro PDV 22901 - Orçamentos - Falha ao ler o orçamento " + std::to_string(id) + " da venda recuperada: ",
            e);
    }
  }
  f.Renderiza();
}

// One marked quote into the open sale; false when the loading must end (the quote could not be read).
bool CarregaOrcamento(sale::VendaNaTela& f, db::Database& banco, const orc::Orcamento& marcado) {
  const std::int32_t id = marcado.ID_ORCAMENTO;
  const std::string numero = std::to_string(id);
  if (f.Venda.Orcamentos.Contem(id)) {
    MostraELoga("Erro PDV 22401 - Orçamentos - O orçamento " + numero + " já está nesta venda.");
    return true;
  }
  std::optional<orc::OrcamentoCarga> o;
  try {
    o = orc::LeOrcamentoCarga(banco, id);
  } catch (const std::exception& e) {
    Falha("Erro 9650 - Ocorreu um erro ao Carregar tabela Itens Orçamento do PDV!", e);
    return false;
  }
  if (!o) {
    MostraELoga("Erro PDV 22402 - Orçamentos - O orçamento " + numero + " não existe mais.");
    return true;
  }
  // An invoiced quote was paid already: ringing it again would charge and invoice it twice.
  if (o->faturado) {
    MostraELoga("Erro PDV 22403 - Orçamentos - O orçamento " + numero + " já foi faturado e não foi carregado.");
    return true;
  }
  // A quote still being edited at the back office may change after it is rung: the operator
  // decides, and the answer is logged.
  if (o->emEdicao) {
    const bool carrega =
        ui::Confirma(ui::toQString("O orçamento " + numero +
                                   " ainda está em edição na retaguarda e pode mudar. Deseja carregá-lo assim mesmo?"),
                     ui::RespostaPadrao::Nao, ui::toQString("Orçamento em Edição"));
    if (!carrega) {
      shell::GeraLog("23133 - Orçamentos - O orçamento " + numero + " está em edição e não foi carregado.");
      return true;
    }
    shell::GeraLog("23134 - Orçamentos - O orçamento " + numero + " em edição foi carregado a pedido do operador.");
  }
  const orc::PlanoCarga plano = orc::PlanejaCarga(f.Cds_Itens.Linhas(), *o);
  // The quote is kept with the open sale before its lines are rung: a sale restored after a crash
  // still invoices it.
  sale::OrcamentoDaVenda diario;
  diario.id = id;
  diario.ordem = static_cast<int>(f.Venda.Orcamentos.numeros.size()) + 1;
  diario.desconto = plano.descontoOrcamento;
  diario.acrescimo = plano.acrescimoOrcamento;
  diario.pet = marcado.USA_PET == "S";
  if (diario.pet) diario.codigoPet = marcado.CODIGOPET;
  std::optional<sale::VendaComOrcamento> outra;
  try {
    outra = sale::GravaOrcamentoDaVenda(banco, f.Venda.NumeroPedido(), diario);
  } catch (const std::exception& e) {
    Falha("Erro PDV 22900 - Orçamentos - Falha ao gravar o orçamento " + numero + " na venda aberta: ", e);
    return false;
  }
  // Invoiced by another terminal's sale that ended after the quote was read here.
  if (outra && outra->faturado) {
    MostraELoga("Erro PDV 22403 - Orçamentos - O orçamento " + numero + " já foi faturado e não foi carregado.");
    return true;
  }
  // Rung in another open sale (another terminal's, or one a crash left): taken here it would be sold twice.
  if (outra) {
    MostraELoga("Erro PDV 22404 - Orçamentos - O orçamento " + numero + " está na venda " +
                std::to_string(outra->numero) + " do PDV " + std::to_string(outra->pdv) +
                ", ainda aberta, e não foi carregado.");
    return true;
  }
  f.Venda.AcrescentaOrcamento(diario, diario.pet);
  CopiaVendedorECliente(f, *o);
  for (const orc::LinhaCarga& l : plano.linhas) {
    sale::items::EntradaItem::LinhaOrcada linha;
    linha.idExistente = l.idExistente;
    linha.codigo = l.CODPRODUTO;
    linha.descricao = l.DESCRICAO;
    linha.quantidade = l.QUANTIDADE;
    linha.preco = l.PRECO;
    linha.desconto = l.DESCONTO;
    linha.acrescimo = l.ACRESCIMO;
    linha.precoCusto = l.PRECO_CUSTO;
    f.Entrada().AcrescentaLinhaOrcada(linha, "Ocorreu um erro ao Carregar tabela Itens do PDV!");
  }
  f.Venda.AtualizaControleDesconto();
  shell::GeraLog("22400 - Orçamento " + numero + " carregado na venda " + std::to_string(f.Venda.NumeroPedido()));
  return true;
}

void CarregaPedido(sale::VendaNaTela& f, db::Database& banco) {
  if (!f.Venda.Aberta()) {
    MostraELoga("Caixa está fechado! Clique em F1 para abrir o caixa.");
    return;
  }
  // The quotes loaded before stay the sale's: the completion still marks them invoiced.
  f.Venda.Marcas.Origem_Orcamento = !f.Venda.Orcamentos.Vazio();
  std::vector<orc::Orcamento> marcados;
  {
    orc::PesquisaOrcamentos modelo(banco, MostraELoga);
    orc::TFRM_Pesquisa_Pedidos tela(modelo, db::DatePart(db::AgoraLocal()), f.Janela());
    tela.showModal();
    // A lost connection closed the search with nothing marked: the sale form's notice reconnects.
    tela.LevantaConexaoPerdida();
    if (tela.Contador() > 0) marcados = modelo.Marcados();
  }
  if (!marcados.empty()) {
    // The quotes bring their own customer (none for a quote without one).
    f.Venda.DefineCliente({});
    for (const orc::Orcamento& m : marcados)
      if (!CarregaOrcamento(f, banco, m)) break;
  }
  f.GuardaEstadoDaVenda();  // the quotes' customer and salesperson
  f.Renderiza();
  f.LimpaCodigo();
  f.FocaCodigoSemPainel();
}

void SpdAlteraVendClick(sale::VendaNaTela& f, db::Database& banco) {
  sale::vendedor::LocalizarVendedor modelo(banco);
  try {
    sale::vendedor::TfrmLocalizarVendedor tela(modelo, f.Janela());
    tela.showModal();
  } catch (const std::exception& e) {
    Falha("Erro PDV 22420 - Localizar Vendedor - Ocorreu um erro ao carregar a tabela Vendedor! ", e);
    return;
  }
  if (!modelo.NomeVendedor.empty()) {
    f.Venda.DefineVendedor({modelo.CodigoVendedor, modelo.NomeVendedor});
  }
  if (!modelo.NomePromotor.empty()) {
    f.Venda.DefinePromotor({modelo.CodigoPromotor, modelo.NomePromotor});
  }
  if (!modelo.NomeVendedor.empty() || !modelo.NomePromotor.empty()) f.GuardaEstadoDaVenda();
}

// `pessoa` with the name of the VENDEDOR row of its code (unchanged when there is none).
sale::VendedorVenda ComNomeLido(db::Database& banco, sale::VendedorVenda pessoa) {
  sale::vendedor::LocalizarVendedor modelo(banco);
  if (const auto linha = modelo.Pesquisa(pessoa.codigo)) pessoa.nome = modelo.Lista()[*linha].VENDEDOR;
  return pessoa;
}

}  // namespace

void LigaOrcamentos(sale::VendaNaTela& form, db::Database& banco) {
  QObject::connect(&form.Comandos(), &sale::ComandosDaVenda::Orcamentos,
                   [&form, &banco] { CarregaPedido(form, banco); });
  QObject::connect(&form.Comandos(), &sale::ComandosDaVenda::Vendedor,
                   [&form, &banco] { SpdAlteraVendClick(form, banco); });
}

sale::ServicosDaVenda ServicosDosOrcamentos(db::Database& banco, sale::ServicosDaVenda servicos) {
  servicos.OrcamentosRecuperados = [&banco](sale::VendaNaTela& form) { RecuperaOrcamentos(form, banco); };
  // A restored sale's salesperson and promoter: the names, read again by the codes.
  servicos.ClienteRecuperado = [&banco, anterior = servicos.ClienteRecuperado](sale::VendaNaTela& form) {
    if (anterior) anterior(form);
    if (!form.Venda.Vendedor().codigo.empty()) {
      try {
        form.Venda.DefineVendedor(ComNomeLido(banco, form.Venda.Vendedor()));
      } catch (const std::exception& e) {
        Falha("Erro PDV 23102 - Localizar Vendedor - Falha ao ler o vendedor da venda recuperada! ", e);
      }
    }
    if (!form.Venda.Promotor().codigo.empty()) {
      try {
        form.Venda.DefinePromotor(ComNomeLido(banco, form.Venda.Promotor()));
      } catch (const std::exception& e) {
        Falha("Erro PDV 23103 - Localizar Vendedor - Falha ao ler o promotor da venda recuperada! ", e);
      }
    }
  };
  return servicos;
}

}  // namespace morvela::app
