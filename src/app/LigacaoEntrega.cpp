#include "app/LigacaoEntrega.h"

#include <QLabel>
#include <QLineEdit>

#include "customers/entrega/TFRM_Consulta_Tele_Entrega.h"
#include "customers/entrega/TFRM_TELE_ENTREGA.h"
#include "customers/identificacao/DocumentoDaVenda.h"
#include "customers/pesquisa/TFRM_PESQUISA_CLIENTE.h"
#include "nfce/reprint/DetalhesPedido.h"
#include "nfce/reprint/form/TFRM_Consulta_Venda_Pedidos.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "sale/TfrmPDV.h"
#include "sale/completion/ligacao/LigacaoConclusao.h"
#include "sale/printouts/ligacao/LigacaoImpressos.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::app {

namespace {

using customers::entrega::EntregaRegistrada;
using customers::entrega::ModeloTeleEntrega;

using ui::toQString;

void MostraEntrega(const std::string& t) {
  ui::dialogs().message(toQString(t));
  shell::GeraLog(t);
}

std::int32_t CodigoEntrega(const std::string& t) {
  try {
    return t.empty() ? 0 : std::stoi(t);
  } catch (const std::exception&) {
    return 0;
  }
}

// The delivery recorded for the open order, until the sale is completed.
struct EntregaDaVenda {
  std::optional<EntregaRegistrada> registrada;
};

void AbreConsulta(db::Database& banco, const std::shared_ptr<sale::printouts::ImpressosDoFormulario>& impressos,
                  QWidget* dono) {
  customers::entrega::ConsultaTeleEntrega consulta(banco);
  customers::entrega::TFRM_Consulta_Tele_Entrega tela(consulta, dono);
  tela.DetalhesPedido = [&banco](std::int32_t pedido) {
    nfce::reprint::TextosDetalhes textos;
    try {
      textos = nfce::reprint::TextosDoDetalhe(nfce::reprint::LeDetalhesPedido(banco, pedido), false);
    } catch (const std::exception& e) {
      MostraEntrega(std::string("Erro PDV 22312 - Consulta Tele Entrega - Falha ao ler os detalhes do pedido! ") +
                    e.what());
      return;
    }
    nfce::reprint::TFRM_Consulta_Venda_Pedidos detalhes(textos);
    detalhes.showModal();
  };
  tela.ImprimeTeleEntrega = [impressos](std::int32_t pedido) {
    if (impressos) impressos->ReimprimeTeleEntrega(pedido);
  };
  tela.showModal();
}

// The recorded delivery's customer, address, fee and cash onto the sale.
void CopiaParaVenda(sale::TfrmPDV& f, const ModeloTeleEntrega& m) {
  const customers::entrega::CamposTeleEntrega& c = m.Campos();
  if (f.CPF_Cliente.trimmed().isEmpty()) {
    // Only a valid document reaches the sale (and its NFC-e).
    const customers::DocumentoAvaliado d = customers::AvaliaDocumento(m.CPF_CNPJ_cliente());
    using A = customers::AvaliacaoDocumento;
    if (d.avaliacao == A::CPF || d.avaliacao == A::CNPJ) {
      f.CPF_Cliente = toQString(d.documento);
      f.EdtCPF->setText(f.CPF_Cliente);
    } else if (!m.CPF_CNPJ_cliente().empty()) {
      shell::GeraLog("Tele Entrega - documento " + std::string(customers::TextoDaAvaliacao(d.avaliacao)) +
                     ": a venda segue sem CPF/CNPJ");
    }
    f.LbNome->setText(toQString(c.Nome));
    f.cod_cliente = m.codigo_cliente() != 0 ? QString::number(m.codigo_cliente()) : QString();
    f.LbCod->setText(f.cod_cliente);
  }
  f.Nome_Cliente = toQString(c.Nome);
  f.End_Cliente = toQString(c.Endereco);
  f.Nro_cliente = toQString(c.Numero);
  f.Compl_Cliente = toQString(c.Compl);
  f.Bairro_Cliente = toQString(c.Bairro);
  f.Munic_Cliente = toQString(c.Cidade);
  // The state of the city chosen from the register; without one, the shop's own state.
  const auto cidade = m.CidadeAtual();
  f.UF_Cliente = cidade && !m.Cidades()[*cidade].CID_ESTADO.empty() ? toQString(m.Cidades()[*cidade].CID_ESTADO)
                                                                    : QStringLiteral("RS");
  f.Cep_Cliente = toQString(m.CEP());
  f.Fone_Cliente = toQString(c.Telefone);
  f.Celular_Cliente = toQString(c.Celular);
  f.Valor_Tele_Entrega = m.Total_tele();
  f.Valor_a_ser_Recebido = m.ValorDinheiro().value_or(Currency());
}

void Spd_tele_entregaClick(sale::TfrmPDV& form, db::Database& banco, EntregaDaVenda& estado,
                           const std::shared_ptr<sale::printouts::ImpressosDoFormulario>& impressos) {
  if (!form.Venda.Aberta() || form.QuantidadeItens() <= 0) {
    MostraEntrega("É necessário haver produtos lançados");
    return;
  }
  customers::entrega::VendaParaEntrega venda;
  venda.numeroPedido = form.Venda.NumeroPedido();
  venda.quantidadeItens = form.QuantidadeItens();
  venda.totalProdutos = form.Totvenda();
  venda.codCliente = CodigoEntrega(form.cod_cliente.trimmed().toStdString());
  venda.codOperador = CodigoEntrega(form.Venda.Operador.codOperador);
  if (estado.registrada && estado.registrada->linha.PED_CODIGO == venda.numeroPedido)
    venda.registrada = estado.registrada;

  customers::entrega::InteracaoTeleEntrega interacao;
  interacao.Mensagem = [](const std::string& t) { ui::dialogs().message(toQString(t)); };
  interacao.Log = [](const std::string& t) { shell::GeraLog(t); };
  // "Cliente F3": the customer search TFRM_PESQUISA_CLIENTE over the delivery form.
  QWidget* dono = &form;
  interacao.EscolheCliente = [&banco, &dono]() -> std::optional<std::int32_t> {
    const std::optional<customers::ClienteEscolhido> c = customers::AbrePesquisaCliente(banco, dono);
    const std::int32_t codigo = c ? CodigoEntrega(c->Codigo) : 0;
    if (codigo == 0) return std::nullopt;
    return codigo;
  };
  std::optional<ModeloTeleEntrega> modelo;
  try {
    modelo.emplace(banco, std::move(venda), std::move(interacao));
    modelo->Abre();
    customers::entrega::TFRM_TELE_ENTREGA tela(*modelo, &form);
    dono = &tela;
    tela.ConsultaTeleEntrega = [&banco, impressos, t = &tela] { AbreConsulta(banco, impressos, t); };
    tela.showModal();
  } catch (const db::DatabaseError& e) {
    if (e.IsConnectionLost()) throw;
    MostraEntrega(std::string("Erro PDV 22303 - Tele Entrega - Falha na Tele Entrega do pedido! ") + e.what());
  }
  if (!modelo || !modelo->Registrada()) return;
  // Nothing recorded leaves the sale as it was; a recorded delivery is the sale's.
  estado.registrada = modelo->Registrada();
  form.Tem_Tele_Entrega = true;
  CopiaParaVenda(form, *modelo);
  form.GuardaClienteDaVenda();  // the delivery's customer
  shell::GeraLog("Tele Entrega nº " + std::to_string(estado.registrada->linha.ID_TELE) + " registrada no pedido " +
                 std::to_string(estado.registrada->linha.PED_CODIGO));
}

}  // namespace

void LigaTeleEntrega(sale::TfrmPDV& form, db::Database& banco, sale::completion::ConclusaoDoFormulario& conclusao,
                     std::shared_ptr<sale::printouts::ImpressosDoFormulario> impressos) {
  auto estado = std::make_shared<EntregaDaVenda>();
  form.Ganchos.TeleEntrega = [&form, &banco, estado, impressos] {
    Spd_tele_entregaClick(form, banco, *estado, impressos);
  };
  // Inside the completion's unit of work: the order's delivery row, once.
  conclusao.Ganchos.GravaTeleEntrega = [&banco, estado](std::int32_t numeroPedido) {
    if (!estado->registrada || estado->registrada->linha.PED_CODIGO != numeroPedido)
      throw std::runtime_error("a Tele Entrega do pedido " + std::to_string(numeroPedido) + " não foi registrada.");
    customers::entrega::InsereTeleEntrega(banco, estado->registrada->linha);
  };
  // Once the sale is completed its delivery is no longer the open sale's.
  conclusao.AposConcluir = [estado, anterior = conclusao.AposConcluir](const sale::completion::VendaParaConcluir& v,
                                                                       const sale::completion::PagamentoConcluido& p) {
    if (estado->registrada && estado->registrada->linha.PED_CODIGO == v.numeroPedido) estado->registrada.reset();
    if (anterior) anterior(v, p);
  };
}

}  // namespace morvela::app
