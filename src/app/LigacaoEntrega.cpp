/*
 * Runs the delivery form over the open sale and carries what it recorded to the sale's completion.
 * A click builds the form's input from the sale, and a recorded delivery is copied back into
 * form.Venda.Entrega, which later feeds both a reopened form and the TELE_ENTREGA row. ParaVenda
 * and DaVenda are the two directions of that copy, so a field added to one belongs in the other.
 * The row is not inserted at the click but by the GravaTeleEntrega hook, which expects the
 * delivery to be on the sale by then.
 */
#include "app/LigacaoEntrega.h"

#include <QLabel>
#include <QLineEdit>

#include "app/LigacaoConclusao.h"
#include "app/LigacaoImpressos.h"
#include "customers/entrega/TFRM_Consulta_Tele_Entrega.h"
#include "customers/entrega/TFRM_TELE_ENTREGA.h"
#include "customers/identificacao/DocumentoDaVenda.h"
#include "customers/pesquisa/TFRM_PESQUISA_CLIENTE.h"
#include "nfce/reprint/DetalhesPedido.h"
#include "nfce/reprint/form/TFRM_Consulta_Venda_Pedidos.h"
#include "platform/db/ConexaoPerdida.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "sale/VendaNaTela.h"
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

// Zero stands for "no code": empty text, text without a leading number and a value beyond int all
// give it. std::stoi stops at the first non-digit, so "12a" gives 12.
std::int32_t CodigoEntrega(const std::string& t) {
  try {
    return t.empty() ? 0 : std::stoi(t);
  } catch (const std::exception&) {
    return 0;
  }
}

// Modal query over the delivery form. Its two callbacks borrow locals and the sale form by
// reference, which holds because showModal returns before they go out of scope.
void AbreConsulta(sale::VendaNaTela& form, db::Database& banco, const std::shared_ptr<ImpressosDoFormulario>& impressos,
                  QWidget* dono) {
  customers::entrega::ConsultaTeleEntrega consulta(banco);
  customers::entrega::TFRM_Consulta_Tele_Entrega tela(consulta, dono);
  tela.DetalhesPedido = [&banco](std::int32_t pedido) {
    nfce::reprint::TextosDetalhes textos;
    try {
      textos = nfce::reprint::TextosDoDetalhe(nfce::reprint::LeDetalhesPedido(banco, pedido), false);
    } catch (const std::exception& e) {
      // Lets a lost connection out before the message below, which is meant for the other read
      // failures.
      db::RepassaConexaoPerdida(e);
      MostraEntrega(std::string("Erro PDV 22312 - Consulta Tele Entrega - Falha ao ler os detalhes do pedido! ") +
                    e.what());
      return;
    }
    nfce::reprint::TFRM_Consulta_Venda_Pedidos detalhes(textos);
    detalhes.showModal();
  };
  tela.ImprimeTeleEntrega = [&form, impressos](std::int32_t pedido) {
    if (impressos) impressos->ReimprimeTeleEntrega(form, pedido);
  };
  tela.showModal();
  // Raised only after the modal loop has ended, so the loss reaches the caller as an ordinary
  // exception.
  tela.LevantaConexaoPerdida();
}

// The delivery the form recorded as the open sale keeps it; the state is the chosen city's, else
// the shop's own.
sale::EntregaDaVenda ParaVenda(const ModeloTeleEntrega& m) {
  // Precondition: a delivery was recorded, since the optional is dereferenced unchecked.
  // Spd_tele_entregaClick returns earlier when there is none.
  const EntregaRegistrada& r = *m.Registrada();
  const customers::entrega::LinhaTeleEntrega& l = r.linha;
  sale::EntregaDaVenda e;
  e.idTele = l.ID_TELE;
  e.data = l.PED_DATA;
  e.hora = l.PED_HORA;
  e.codCliente = l.CLI_CODIGO;
  e.totalProdutos = l.PED_TOTAL;
  e.taxa = l.VALOR_TELE;
  e.troco = l.TROCO_TELE;
  e.codMotoboy = l.COD_MOTOBOY;
  e.codEspecie = l.COD_ESPECIE;
  e.codOperador = l.OPER_CODIGO;
  e.nome = l.NOME_CLIENTE;
  e.telefone = l.TELEFONE;
  e.celular = l.CELULAR;
  e.endereco = l.END_TELE;
  e.numero = l.NUMERO;
  e.complemento = l.COMPL_TELE;
  e.bairro = l.BAIRRO_TELE;
  e.cidade = l.CIDADE;
  e.pontoRef = l.PONTOREF;
  e.observacao = l.OBSERVACAO;
  e.regiao = l.REGIAO;
  // Two region values travel here: the row's REGIAO text field goes to regiao, the record's own
  // regiao to idRegiao. DaVenda crosses them back the same way.
  e.idRegiao = r.regiao;
  const auto cidade = m.CidadeAtual();
  // A chosen city with an empty CID_ESTADO also falls back to "RS", just as no chosen city does.
  e.uf = cidade && !m.Cidades()[*cidade].CID_ESTADO.empty() ? m.Cidades()[*cidade].CID_ESTADO : "RS";
  e.documento = r.documento;
  e.cep = r.cep;
  e.dinheiro = r.dinheiro;
  return e;
}

// The open sale's delivery as the delivery form and the completion take it.
EntregaRegistrada DaVenda(const sale::EntregaDaVenda& e, std::int32_t numeroPedido) {
  EntregaRegistrada r;
  customers::entrega::LinhaTeleEntrega& l = r.linha;
  l.ID_TELE = e.idTele;
  // The order number comes from the caller because ParaVenda does not keep it on the sale.
  l.PED_CODIGO = numeroPedido;
  l.PED_DATA = e.data;
  l.PED_HORA = e.hora;
  l.CLI_CODIGO = e.codCliente;
  l.PED_TOTAL = e.totalProdutos;
  l.VALOR_TELE = e.taxa;
  l.TROCO_TELE = e.troco;
  l.COD_MOTOBOY = e.codMotoboy;
  l.COD_ESPECIE = e.codEspecie;
  l.OPER_CODIGO = e.codOperador;
  l.NOME_CLIENTE = e.nome;
  l.TELEFONE = e.telefone;
  l.CELULAR = e.celular;
  l.END_TELE = e.endereco;
  l.NUMERO = e.numero;
  l.COMPL_TELE = e.complemento;
  l.BAIRRO_TELE = e.bairro;
  l.CIDADE = e.cidade;
  l.PONTOREF = e.pontoRef;
  l.OBSERVACAO = e.observacao;
  l.REGIAO = e.regiao;
  r.regiao = e.idRegiao;
  r.documento = e.documento;
  r.cep = e.cep;
  r.dinheiro = e.dinheiro;
  return r;
}

// A sale without a CPF takes the delivery's document (a valid one only: it reaches the NFC-e),
// its receiver's name and customer code.
void CopiaClienteParaVenda(sale::VendaNaTela& f, const ModeloTeleEntrega& m) {
  // A document already on the sale wins whole: name and customer code stay untouched too. Blanks
  // alone count as no document.
  if (!toQString(f.Venda.Cliente().documento).trimmed().isEmpty()) return;
  customers::ClienteVenda cliente = f.Venda.Cliente();
  const customers::DocumentoAvaliado d = customers::AvaliaDocumento(m.CPF_CNPJ_cliente());
  using A = customers::AvaliacaoDocumento;
  if (d.avaliacao == A::CPF || d.avaliacao == A::CNPJ) {
    cliente.documento = d.documento;
  } else if (!m.CPF_CNPJ_cliente().empty()) {
    shell::GeraLog("Tele Entrega - documento " + std::string(customers::TextoDaAvaliacao(d.avaliacao)) +
                   ": a venda segue sem CPF/CNPJ");
  }
  // Name and code are replaced even when the document was rejected above; a customer code of 0
  // becomes an empty string, the sale's form of "no customer".
  cliente.nomeNaTela = m.Registrada()->linha.NOME_CLIENTE;
  cliente.codigo = m.codigo_cliente() != 0 ? std::to_string(m.codigo_cliente()) : std::string();
  f.Venda.DefineCliente(std::move(cliente));
}

void Spd_tele_entregaClick(sale::VendaNaTela& form, db::Database& banco,
                           const std::shared_ptr<ImpressosDoFormulario>& impressos) {
  // Also keeps the form from opening on a sale that is closed, whatever its item count.
  if (!form.Venda.Aberta() || form.QuantidadeItens() <= 0) {
    MostraEntrega("É necessário haver produtos lançados");
    return;
  }
  customers::entrega::VendaParaEntrega venda;
  venda.numeroPedido = form.Venda.NumeroPedido();
  venda.quantidadeItens = form.QuantidadeItens();
  venda.totalProdutos = form.Totvenda();
  venda.codCliente = CodigoEntrega(toQString(form.Venda.Cliente().codigo).trimmed().toStdString());
  venda.codOperador = CodigoEntrega(form.Venda.Operador.codOperador);
  // A delivery recorded earlier in this sale is handed back, so reopening the form starts from it.
  if (form.Venda.Entrega) venda.registrada = DaVenda(*form.Venda.Entrega, venda.numeroPedido);

  customers::entrega::InteracaoTeleEntrega interacao;
  interacao.Mensagem = [](const std::string& t) { ui::dialogs().message(toQString(t)); };
  interacao.Log = [](const std::string& t) { shell::GeraLog(t); };
  // "Cliente F3": the customer search TFRM_PESQUISA_CLIENTE over the delivery form.
  QWidget* dono = form.Janela();
  // dono is captured by reference because it is reassigned to the delivery form below; the search
  // then opens over that form and not over the sale window. A cancelled search and a code that
  // reads as 0 both return nullopt.
  interacao.EscolheCliente = [&banco, &dono]() -> std::optional<std::int32_t> {
    const std::optional<customers::ClienteEscolhido> c = customers::AbrePesquisaCliente(banco, dono);
    const std::int32_t codigo = c ? CodigoEntrega(c->Codigo) : 0;
    if (codigo == 0) return std::nullopt;
    return codigo;
  };
  // Declared outside the try so that the recorded delivery can still be read after the form is
  // destroyed.
  std::optional<ModeloTeleEntrega> modelo;
  try {
    modelo.emplace(banco, std::move(venda), std::move(interacao));
    modelo->Abre();
    customers::entrega::TFRM_TELE_ENTREGA tela(*modelo, form.Janela());
    dono = &tela;
    tela.ConsultaTeleEntrega = [&form, &banco, impressos, t = &tela] { AbreConsulta(form, banco, impressos, t); };
    tela.showModal();
    // A lost connection closed the form: nothing of it reaches the sale, and the sale form's notice reconnects.
    tela.LevantaConexaoPerdida();
  } catch (const db::DatabaseError& e) {
    // Other database errors are shown and execution goes on to the check below, so a delivery
    // recorded before the error still reaches the sale.
    if (e.IsConnectionLost()) throw;
    MostraEntrega(std::string("Erro PDV 22303 - Tele Entrega - Falha na Tele Entrega do pedido! ") + e.what());
  }
  if (!modelo || !modelo->Registrada()) return;
  // Nothing recorded leaves the sale as it was; a recorded delivery is the sale's, kept with it.
  form.Venda.Entrega = ParaVenda(*modelo);
  CopiaClienteParaVenda(form, *modelo);
  form.AplicaEntrega();
  // Comes after the delivery and the customer are on the sale, so the state it keeps includes
  // both.
  form.GuardaEstadoDaVenda();
  shell::GeraLog("Tele Entrega nº " + std::to_string(form.Venda.Entrega->idTele) + " registrada no pedido " +
                 std::to_string(form.Venda.NumeroPedido()));
}

}  // namespace

void LigaTeleEntrega(sale::VendaNaTela& form, db::Database& banco, ConclusaoDoFormulario& conclusao,
                     std::shared_ptr<ImpressosDoFormulario> impressos) {
  // The lambda holds its own shared_ptr, keeping the printouts alive as long as the connection;
  // form and banco are references and must outlive it.
  QObject::connect(&form.Comandos(), &sale::ComandosDaVenda::TeleEntrega,
                   [&form, &banco, impressos] { Spd_tele_entregaClick(form, banco, impressos); });
  // Inside the completion's unit of work: the order's delivery row, once (the open sale's record
  // of it ends in the same commit).
  conclusao.Ganchos.GravaTeleEntrega = [&form, &banco](std::int32_t numeroPedido) {
    // Throwing stops the completion instead of storing a sale without its delivery. With order 120
    // open, a call for 121 throws even if a delivery is recorded.
    if (!form.Venda.Entrega || form.Venda.NumeroPedido() != numeroPedido)
      throw std::runtime_error("a Tele Entrega do pedido " + std::to_string(numeroPedido) + " não foi registrada.");
    customers::entrega::InsereTeleEntrega(banco, DaVenda(*form.Venda.Entrega, numeroPedido).linha);
  };
}

}  // namespace morvela::app
