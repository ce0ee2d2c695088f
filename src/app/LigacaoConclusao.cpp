#include "app/LigacaoConclusao.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/LigacaoItens.h"
#include "fiscal/services/ValidadeCertificado.h"
#include "nfce/ImpostoSomado.h"
#include "payment/model/PagamentoDb.h"
#include "platform/db/ConexaoPerdida.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/DateTypes.h"
#include "platform/types/Digits.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Termination.h"
#include "sale/VendaNaTela.h"
#include "sale/completion/ContaDaVenda.h"
#include "shell/util/funx/Funx.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::app {

using namespace sale;
using namespace sale::completion;

namespace {

// The shop's clock (the notes' zone), never the machine's: the cash rows keep the notes' day.
db::DateTime Agora() { return db::AgoraLocal(); }

QString Hora() { return QString::fromStdString(db::HoraBR(db::TimePart(db::AgoraLocal()))); }

class Ligacao final : public ConclusaoDoFormulario {
 public:
  explicit Ligacao(db::Database& banco) : banco_(banco) {}

  void Chama_FormaPagamento_API(VendaNaTela& form) override;
  void PreparaItens(VendaNaTela& form) override;

 private:
  void log(const QString& texto) { shell::GeraLog(ui::toStdString(texto)); }
  void mostra(const QString& texto) {
    ui::dialogs().message(texto);
    log(texto);
  }
  ConfiguracaoConclusao configuracao(VendaNaTela& form);
  VendaParaConcluir venda(VendaNaTela& form, const ConfiguracaoConclusao& c);
  static PagamentoConcluido pagamento(payment::TFrmFormaPagamento_API& tela);
  // The payment screen's customer back into the form; true when it is not the one the sale had.
  bool devolveCliente(VendaNaTela& form, const payment::ModeloPagamento& m);
  static nfce::DadosVenda dadosNota(VendaNaTela& form, const ResultadoGravacao& r);
  // The order `numero` is paid already (its commit reached the database, its reply lost with the connection): the
  // sale leaves the screen as a stored one does, its rows as they stand, and the next sale opens.
  static void encerraVendaGravada(VendaNaTela& form, std::int32_t numero);

  db::Database& banco_;
  // What PreparaItens left for the payment screen of this order (0: nothing prepared).
  std::int32_t preparado_ = 0;
  ItensParaPagamento itens_;
};

void Ligacao::PreparaItens(VendaNaTela& form) {
  preparado_ = 0;
  if (!form.Venda.Aberta() || form.QuantidadeItens() <= 0) return;
  try {
    const ConfiguracaoConclusao config = configuracao(form);
    const VendaParaConcluir v = venda(form, config);
    itens_ =
        PreparaItensParaPagamento(banco_, config, v, [this, &form] { return AplicaTesteDePromocao(form, banco_); }, {});
    preparado_ = v.numeroPedido;
  } catch (const PedidoJaGravado& e) {
    form.Venda.Marcas.Promocao_OK = false;
    mostra(QString::fromUtf8(e.what()));
    encerraVendaGravada(form, e.numeroPedido);
    return;
  } catch (const std::exception& e) {
    form.Venda.Marcas.Promocao_OK = false;
    db::RepassaConexaoPerdida(e);
    mostra(QString::fromUtf8(e.what()));
    return;
  }
  // The total of the stored rows on the sale screen (and the customer's credit limit).
  AplicaCalculaTotal(form, banco_);
}

void Ligacao::encerraVendaGravada(VendaNaTela& form, std::int32_t numero) {
  if (!form.Venda.Aberta() || form.Venda.NumeroPedido() != numero) return;  // the notice ended it already
  shell::GeraLog("Pedido " + std::to_string(numero) + " já gravado: a venda sai da tela como concluída");
  form.ConcluiVenda();
}

ConfiguracaoConclusao Ligacao::configuracao(VendaNaTela& form) {
  ConfiguracaoConclusao c = LeConfiguracaoConclusao(banco_);
  // The settings panel's boxes as the sale form holds them.
  const config::ConfiguracoesSettings& t = form.Ajustes().Configuracoes.tabela;
  c.cobraServico = t.chk_servico;
  c.cobraTele = t.Chk_Tele_Entrega;
  c.ctrlVenda = t.Chk_MaxVenda;
  Currency maximo;
  if (Currency::TryParseBR(t.EDT_MAXVENDA, maximo)) c.maxVenda = maximo;
  return c;
}

VendaParaConcluir Ligacao::venda(VendaNaTela& form, const ConfiguracaoConclusao& c) {
  VendaParaConcluir v;
  v.numeroPedido = form.Venda.NumeroPedido();
  v.linhas = form.Cds_Itens.Linhas();
  v.codVendedor = form.Venda.Vendedor().codigo;
  v.codPromotor = form.Venda.Promotor().codigo;
  v.codOperador = form.Venda.Operador.codOperador;
  v.pdv = form.Venda.Terminal.pdv;
  v.observacao = ui::toStdString(form.Observacao());
  v.codigoEmpresa = ui::toStdString(form.Codigo_Empresa);
  v.nomeComputador = funx::NomeComputador();
  v.contaVista = form.Ajustes().Configuracoes.pdvIni.Conta_Voxa_Vista;
  v.contaPrazo = form.Ajustes().Configuracoes.pdvIni.Conta_VOXA_Prazo;
  v.semCupomNFCE = form.Venda.Marcas.SemCupomNFCE;
  v.usaCashback = form.Venda.Marcas.Usa_CashBack;
  v.origemOrcamento = form.Venda.Marcas.Origem_Orcamento;
  v.codigoOrcamento = form.Venda.Orcamentos.codigo;
  if (v.origemOrcamento) v.orcamentos = form.Venda.Orcamentos.numeros;
  v.origemPet = form.Venda.Marcas.Origem_Pet;
  v.codigoPet = form.Venda.Orcamentos.codigoPet;
  v.temTeleEntrega = form.Venda.Marcas.Tem_Tele_Entrega;
  v.extratoCashback = c.impExtratoCashback && c.usaCashback && form.Venda.Marcas.Usa_CashBack;
  v.pagamentoBoleto = form.Venda.Marcas.Pagamento_boleto;
  v.vlContasReceber = form.Venda.Valores.Vl_Contas_Receber;
  if (v.pagamentoBoleto) v.titulos = form.Venda.Titulos;
  v.fecharMesa = form.Venda.Marcas.Fechar_Mesa;
  v.fecharMesaTotal = form.Venda.Marcas.Fechar_Mesa_Total;
  v.comanda.parcial = form.Venda.Marcas.Fechar_Mesa_Parcial;
  v.comanda.selecionados = form.Venda.Mesa.comanda.Cds_Produtos_Selecionados;
  v.comanda.linhas = form.Venda.Mesa.comanda.Cds_Mesa;
  v.qtdImpressoes = form.Venda.Mesa.qtdImpressoes;
  return v;
}

PagamentoConcluido Ligacao::pagamento(payment::TFrmFormaPagamento_API& tela) {
  const payment::ModeloPagamento& m = tela.Pagamento();
  PagamentoConcluido p = PagamentoDoModelo(m);
  const payment::TListaPagamentos& cartoes = tela.Venda().Pagamentos();
  for (std::size_t i = 0; i < cartoes.Count(); ++i) p.cartoes.push_back(cartoes[i]);
  if (m.TransacaoTEF) p.transacoesTEF = tela.TransacoesAprovadas();
  return p;
}

bool Ligacao::devolveCliente(VendaNaTela& form, const payment::ModeloPagamento& m) {
  const customers::ClienteVenda& atual = form.Venda.Cliente();
  const bool outro = ui::toQString(m.Cliente.codigo).trimmed() != ui::toQString(atual.codigo).trimmed() ||
                     text::DigitsOnly(m.Cliente.documento) != text::DigitsOnly(atual.documento);
  // The payment screen decides who the customer is; the mobile, the credit block and the name on the
  // sale screen stay the sale's until the register is read again for the customer handed back.
  customers::ClienteVenda devolvido = m.Cliente;
  devolvido.celular = atual.celular;
  devolvido.bloqueio = atual.bloqueio;
  devolvido.nomeNaTela = atual.nomeNaTela;
  form.Venda.DefineCliente(std::move(devolvido));
  form.Venda.Valores.Vl_CashBack_Usado = m.Vl_Cashback;
  // A delivery sale keeps its receiver and address whoever was identified there.
  form.AplicaDestinoDaEntrega();
  return outro;
}

nfce::DadosVenda Ligacao::dadosNota(VendaNaTela& form, const ResultadoGravacao& r) {
  nfce::DadosVenda d;
  d.cliente = form.Venda.Cliente();
  d.Tem_Tele_Entrega = form.Venda.Marcas.Tem_Tele_Entrega;
  d.Controle_Desconto_Item = form.Venda.Marcas.Controle_Desconto_Item || !r.itens.TotalDescontos.IsZero();
  d.Origem_Orcamento = form.Venda.Marcas.Origem_Orcamento;
  d.Origem_Promocao = form.Venda.Marcas.Origem_Promocao;
  d.Taxa_Servico = r.taxaServico;
  d.EdPDV = form.Venda.Terminal.pdv;
  d.EdtNomeOper = form.Venda.Operador.login;
  d.EdtNomeVen = form.Venda.Vendedor().nome;
  return d;
}

void Ligacao::Chama_FormaPagamento_API(VendaNaTela& form) {
  if (!form.Venda.Aberta() || form.QuantidadeItens() <= 0) return;
  const int numero = form.Venda.NumeroPedido();
  // [F10]'s flag serves this hand-over only (the sale's model clears it when the hand-over ends).
  const auto entrega = form.Venda.EntregaAoPagamento();
  const bool semCupomNFCE = entrega.SemCupomNFCE();
  if (!semCupomNFCE) log("Opção F4 pedido: " + QString::number(numero));
  form.HabilitaBotao(BotaoVenda::FinalizaVenda, false);
  struct Reabilita {
    VendaNaTela& f;
    ~Reabilita() { f.HabilitaBotao(BotaoVenda::FinalizaVenda, true); }
  } reabilita{form};

  ConfiguracaoConclusao config;
  try {
    config = configuracao(form);
  } catch (const std::exception& e) {
    db::RepassaConexaoPerdida(e);
    mostra("Erro PDV 20121 - Falha ao ler as configurações da finalização da venda: " + QString::fromUtf8(e.what()));
    return;
  }
  form.MostraStatus("FINALIZANDO VENDA");
  // What an earlier attempt of this order may have left (receivables of a sale on account).
  try {
    payment::ApagaLancamentosDoPedido(banco_, numero);
  } catch (const std::exception& e) {
    db::RepassaConexaoPerdida(e);
    mostra(QString::fromUtf8("Erro PDV 20122 - Ocorreu um erro ao deletar os lançamentos anteriores do pedido "
                             "(caixa, títulos e baixas)! ") +
           QString::fromUtf8(e.what()));
    form.MostraStatus("CAIXA LIVRE");
    return;
  }

  // The rows rewritten and the promotions tested before the screen opens ([F10] has just done it
  // on its way here); the screen shows the promoted amounts.
  if (!semCupomNFCE || preparado_ != numero) PreparaItens(form);
  if (preparado_ != numero) {
    form.MostraStatus("CAIXA LIVRE");
    return;
  }
  preparado_ = 0;
  VendaParaConcluir dados = venda(form, config);
  dados.promocoes = itens_.promocao.alteracoes;
  if (config.usaCardapio) {
    const SomaDaComanda comandas = SomaDasComandas(form.Venda.Mesa.comanda.Cds_Mesa);
    form.Venda.Valores.Valor_Adicional_Comandas = comandas.servico;
    form.Venda.Valores.Valor_Pago_Antecipado = comandas.antecipado;
  }
  // The sale's account: the fee is worked out afresh at each [F4] (the form's Taxa_Servico keeps only
  // what a quote brought, so a second [F4] never adds the percentage again).
  ValoresDaConta valores;
  valores.acrescimoOrcamento = form.Venda.Valores.Taxa_Servico;
  valores.servicoComandas = form.Venda.Valores.Valor_Adicional_Comandas;
  valores.teleEntrega = form.Venda.Valores.Valor_Tele_Entrega;
  valores.recebimentoTitulos = form.Venda.Marcas.Pagamento_boleto;
  valores.descontoNosItens = form.Venda.Marcas.Controle_Desconto_Item;
  valores.semNFCe = semCupomNFCE;
  nfce::ImpostoSomado imposto;
  if (!semCupomNFCE) {
    try {
      imposto = nfce::ImpostoSomado::DoPedido(banco_, numero, dados.codigoEmpresa);
    } catch (const std::exception& e) {
      db::RepassaConexaoPerdida(e);
      mostra(QString::fromUtf8("Erro PDV 20126 - Falha ao ler os impostos dos itens da venda: ") +
             QString::fromUtf8(e.what()));
      form.MostraStatus("CAIXA LIVRE");
      return;
    }
  }
  const ContaDaVenda conta(config, itens_.itens, valores, std::move(imposto));
  if (conta.RecebimentoComTaxas()) {
    ui::dialogs().message(QString::fromUtf8(kRecebimentoComTaxas));
    form.MostraStatus("CAIXA LIVRE");
    form.FocaCodigoSemPainel();
    return;
  }
  if (conta.AcimaDoMaximo()) {
    // Red while the operator reads the message; then the product line is cleared and the caption is black again.
    form.MostraStatusDoItem("Valor da venda acima do permitido", true);
    ui::dialogs().message(QString::fromUtf8("ATENÇÃO - Verifique a venda (Valor da venda acima do permitido)"));
    form.LimpaLinhaDoProduto();
    form.FocaCodigoSemPainel();
    form.MostraStatusDoItem({}, false);
    return;
  }

  // Before the customer pays: a signing certificate outside its validity means this sale gets no NFC-e.
  if (!semCupomNFCE && !sale::completion::SoRecebimentoDeContas(dados))
    if (const auto certificado = fiscal::CertificadoForaDaValidade(form.Ajustes().PdkNFe))
      mostra(QString::fromStdString(*certificado +
                                    ": a NFC-e desta venda não poderá ser emitida. A venda fica como NÃO ENVIADA e o "
                                    "cupom do pedido é o comprovante do cliente; instale um certificado válido."));

  ResultadoGravacao gravado;
  bool gravou = false;
  payment::ServicosPagamento servicos;
  // The screen's drawer button gives the sale screen's [END]; not available when nothing handles it there.
  if (form.Comandos().Atendido(&sale::ComandosDaVenda::Gaveta))
    servicos.AbreGaveta = [&form] { Q_EMIT form.Comandos().Gaveta(); };
  servicos.MostraLinhaProduto = [&form](const QString& texto) { form.MostraStatus(texto); };
  std::vector<std::string> retidos;
  auto tomaRetidos = [this] { return Ganchos.AvisosRetidos ? Ganchos.AvisosRetidos() : std::vector<std::string>{}; };
  servicos.GravaPagamento = [&](payment::TFrmFormaPagamento_API& t) {
    tomaRetidos();  // what an attempt that was rolled back held back is moot
    gravado = GravaConclusao(banco_, config, dados, pagamento(t), Ganchos, Agora());
    retidos = tomaRetidos();
    gravou = true;  // the screen's unit of work commits it when this returns
  };
  // A lost connection met while a card of the sale stands: the sale form's notice over the payment screen, which
  // stays for the card when the connection is back and this sale is still the open one.
  servicos.ConexaoPerdida = [&form, numero](const db::DatabaseError& e) {
    form.ApplicationEvents1Exception(e);
    return !ui::terminationRequested() && form.Venda.Aberta() && form.Venda.NumeroPedido() == numero;
  };
  if (ServicosDoPagamento) ServicosDoPagamento(servicos);

  payment::TFrmFormaPagamento_API tela(banco_, std::move(servicos), form.Janela());
  payment::DadosVenda& d = tela.Dados;
  d.NumeroPedido = numero;
  d.Vl_Total_Produtos = conta.Produtos();
  d.Vl_Tx_Servico = conta.TaxaServico();
  d.Vl_Tele_Entrega = conta.TeleEntrega();
  d.DescontoPedido = conta.DescontoItens();
  d.AcrescimoItens = conta.AcrescimoItens();
  d.SaldoPagar = conta.APagar();
  d.Conta.APagar = [&conta](Currency desconto, Currency acrescimo) { return conta.APagar(desconto, acrescimo); };
  d.Conta.Recusa = [this, &conta, &dados](Currency desconto, Currency acrescimo) {
    return RecusaDoPagamento(banco_, dados, conta, desconto, acrescimo);
  };
  d.RecebimentoTitulos = conta.RecebimentoTitulos();
  d.Desconto_Real = !conta.DescontoItens().IsZero();
  d.HabilitaDescontos = conta.DescontoDoPedido();
  d.HabilitaCancelaServico = d.HabilitaAlteraServico = conta.ServicoAlteravel();
  d.SemCupomNFCE = semCupomNFCE;
  // Config.ini [TEF] USA_TEF "1" ("Desabilita TEF") keeps this terminal's payments off the card path; read
  // at each payment, so the settings panel's save applies to the next one.
  d.TEFDesligado = form.Ajustes().Configuracoes.configIni.chk_desabilta_TEF;
  d.CodigoUsuario = form.Venda.Operador.codigoUsuario;
  // The whole customer goes in, as it comes back into the form when the screen closes.
  d.Cliente = form.Venda.Cliente();
  d.Cliente.documento = text::DigitsOnly(d.Cliente.documento);

  if (PreparaPagamento) PreparaPagamento(tela);

  tela.showModal();
  // The notice restarted the sale under the screen (its cards given back there): nothing of it belongs to the sale
  // now open.
  if (!gravou && (!form.Venda.Aberta() || form.Venda.NumeroPedido() != numero)) return;

  // Found stored already (the screen said so and kept its cards): nothing is charged or written again.
  if (tela.VendaJaGravada()) {
    encerraVendaGravada(form, numero);
    return;
  }

  const payment::ModeloPagamento& m = tela.Pagamento();
  form.Venda.RegistraTroco(m.Vl_troco);
  const bool outroCliente = devolveCliente(form, m);
  log(" 15761 - No PDV - Retorno Forma Pagamento API - Pedido: " + QString::number(numero) + " Hora: " + Hora());
  tomaRetidos();
  // Shown now that the completion's unit of work has ended.
  if (gravou)
    for (const std::string& t : retidos) mostra(ui::toQString(t));
  if (!tela.Finaliza_venda() || !gravou) {
    // Not paid: nothing of the completion was written; the sale stays open for another [F4]. A
    // customer identified there is the open sale's from now on, kept with it like any other.
    form.Venda.DescartaTroco();
    form.MostraStatus("CAIXA LIVRE");
    if (outroCliente) {
      form.GuardaEstadoDaVenda();
      if (ClienteDevolvido) ClienteDevolvido();
    }
    // The screen closed on a lost connection: the sale form's notice takes it from here.
    tela.LevantaConexaoPerdida();
    return;
  }

  for (std::int32_t orcamento : gravado.orcamentosJaFaturados)
    mostra(QString::fromUtf8("Erro PDV 22902 - Orçamentos - O orçamento %1 já foi faturado por outra venda; "
                             "esta venda não o faturou.")
               .arg(orcamento));
  form.MostraQuantidadeDeItens("0");
  form.Venda.Valores.Vl_CashBack_Gerado = gravado.itens.Vl_CashBack_Gerado;
  PagamentoConcluido pago = pagamento(tela);
  pago.reciboBaixa = gravado.reciboBaixa;
  AvisosConclusao avisos;
  avisos.Mensagem = [this](const std::string& t) { mostra(ui::toQString(t)); };
  avisos.Log = [this](const std::string& t) { log(ui::toQString(t)); };
  if (!dados.semCupomNFCE && !sale::completion::SoRecebimentoDeContas(dados)) {
    // Online or offline emission, asked once the sale is stored (never inside its unit of work).
    // Without a certificate the service cannot be reached: the terminal stays offline.
    const QString serie = form.NumeroSerieCertificado.trimmed();
    if (!serie.isEmpty() && serie != QString::fromUtf8("Não Instalado")) {
      try {
        form.Modo_on_offline();
      } catch (const std::exception& e) {
        mostra("Erro 1378 - PDV em Modo OFFLINE - " + QString::fromUtf8(e.what()));
      }
    }
    form.MostraStatus(QString::fromUtf8("Gerando Nota Eletrônica"));
  }
  nfce::DadosVenda nota = dadosNota(form, gravado);
  nota.numeroPedido = numero;
  ResultadoPosGravacao aposGravar = ConcluiAposGravar(banco_, config, dados, nota, Ganchos, avisos, Agora());
  // The sale's tail (its receipts) met a lost connection: kept, like the emission's, for after the sale is closed.
  try {
    if (AposConcluir) AposConcluir(dados, pago);
  } catch (const db::DatabaseError& e) {
    if (!e.IsConnectionLost()) throw;
    if (!aposGravar.conexaoPerdida) aposGravar.conexaoPerdida = e;
  }
  // The receivables are settled: nothing of them stays for the next sale.
  if (dados.pagamentoBoleto) form.Venda.DescartaRecebimentos();
  log("15977 - ********* VENDA FINALIZADA API********** - Pedido: " + QString::number(numero) + " Hora: " + Hora());
  form.Venda.Valores.Valor_Troco_Pedido = m.Vl_troco;
  // A tab paid in parts: the completion recorded what is still owed; the next sale that opens
  // rings the next part (the sale start's service, ParteDaMesa).
  if (dados.semCupomNFCE)
    form.ConcluiVendaSemNFCe();
  else
    form.ConcluiVenda();
  // The sale is stored and closed on screen; the connection its note lost goes to the sale form's notice, whose
  // reconnection finishes the note.
  if (aposGravar.conexaoPerdida) throw *aposGravar.conexaoPerdida;
}

}  // namespace

std::shared_ptr<ConclusaoDoFormulario> CriaConclusao(db::Database& banco) { return std::make_shared<Ligacao>(banco); }

sale::ServicosDaVenda ServicosDaConclusao(std::shared_ptr<ConclusaoDoFormulario> conclusao,
                                          sale::ServicosDaVenda servicos) {
  servicos.ReescreveItens = [conclusao](VendaNaTela& form) { conclusao->PreparaItens(form); };
  return servicos;
}

void LigaConclusao(VendaNaTela& form, std::shared_ptr<ConclusaoDoFormulario> conclusao) {
  QObject::connect(&form.Comandos(), &sale::ComandosDaVenda::Pagamento,
                   [conclusao, &form] { conclusao->Chama_FormaPagamento_API(form); });
}

}  // namespace morvela::app
