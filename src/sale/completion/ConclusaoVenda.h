#pragma once
// The completion of a paid sale, without a window. GravaConclusao writes every row of the sale
// (its ITENS rows with the order's amounts spread on them, the cash rows, the customer's and the
// order's cashback, the PEDIDOS row, the quotes, the TEF rows, the stock, the receivables, the tab,
// the delivery) inside the caller's unit of work, so all of it stands or falls together; a failure raises
// FalhaConclusao naming the step. ConcluiAposGravar then does what only a committed sale may:
// the back office's stock and cash, the NFC-e and the note number on the TEF rows.
//
// Include as: #include "sale/completion/ConclusaoVenda.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "customers/identificacao/ClienteVenda.h"
#include "payment/model/ModeloPagamento.h"
#include "payment/record/VendaClass.h"
#include "payment/tef/TransacoesTEF.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/DateTypes.h"
#include "platform/types/Currency.h"
#include "sale/completion/BaixaFinanceiro.h"
#include "sale/completion/GanchosConclusao.h"
#include "sale/completion/Rateio.h"
#include "sale/completion/ReescritaItens.h"
#include "sale/items/LinhaItem.h"

namespace morvela::sale::completion {

// TBCONFIGURACOES switches the completion follows.
struct ConfiguracaoConclusao {
  bool usaCashback = false;         // USA_CASHBACK 'S'
  int diasValidadeCashback = 0;     // DIAS_VALIDADE_CASHBACK
  bool usaVoxa = false;             // USA_VOXA 'S'
  int tipoTef = 0;                  // TIPO_TEF
  bool impTefAntes = false;         // IMPTEF_ANTES 'S': the card rows and receipts come before the NFC-e
  bool ctrlVenda = false;           // CTRL_VENDA 1: the sale maximum applies
  Currency maxVenda;                // VL_MAX_VENDA
  bool usaCardapio = false;         // USA_CARDAPIO 'S'
  Currency percServico;             // PERC_SERVICO
  bool cobraServico = false;        // COBRA_SERVICO 'S' (chk_servico)
  bool cobraTele = false;           // COBRA_TELE 'S' (Chk_Tele_Entrega)
  bool impExtratoCashback = false;  // IMP_EXT_CASHBACK 'S'
  std::string tipoCR;               // TIPO_CR
};
ConfiguracaoConclusao LeConfiguracaoConclusao(db::Database& banco);

// The sale as the sale form hands it over.
struct VendaParaConcluir {
  std::int32_t numeroPedido = 0;
  std::vector<items::LinhaItem> linhas;  // Cds_Itens
  // What the promotion test wrote on the rows before the payment screen opened (the screen's
  // total counts them); the completion writes the same again, never a fresh test.
  std::vector<items::AlteracaoItem> promocoes;
  std::string codVendedor;             // EdtCodVen
  std::string codOperador;             // EdtCod_Oper
  std::string pdv = "001";             // EdPDV
  std::string observacao;              // Edit3
  std::string codPromotor;             // Edt_CodPromotor
  std::string codigoEmpresa = "1";     // Codigo_Empresa
  std::string nomeComputador;          // HOST_NAME
  std::string contaVista, contaPrazo;  // PDV.ini back-office accounts
  bool semCupomNFCE = false;           // [F10]
  bool usaCashback = false;            // the customer uses cashback in this sale (Usa_CashBack)
  bool origemOrcamento = false;
  std::string codigoOrcamento;           // the last quote's number (the order's NUM_ORC)
  std::vector<std::int32_t> orcamentos;  // the sale's quotes (Venda.Orcamentos)
  bool origemPet = false;
  std::string codigoPet;
  bool temTeleEntrega = false;
  // The cashback statement is printed after the sale (IMP_EXT_CASHBACK, USA_CASHBACK, Usa_CashBack).
  bool extratoCashback = false;
  // A receivables payment (Pagamento_boleto) and the receivables it pays.
  bool pagamentoBoleto = false;
  Currency vlContasReceber;
  std::vector<TituloPago> titulos;
  // A table or tab closed by the sale (Fechar_Mesa).
  bool fecharMesa = false;
  bool fecharMesaTotal = false;  // Fechar_Mesa_Total
  DadosComanda comanda;
  // Sales still to come for a tab paid in parts (Venda.Mesa.qtdImpressoes): above 1 the tab stays as it is
  // and the parts still owed are recorded with the sale (MESA_PARTES); the last of the sales
  // cleans the tab up.
  int qtdImpressoes = 0;
};

// What the payment screen settled.
struct PagamentoConcluido {
  std::vector<payment::FormaPagamento> formas;
  Currency troco;
  // What the screen took off the order, each kind on its own: the order discount ([F5]/[F6]), the exchange
  // voucher ([F7]) and the card provider's discount.
  Currency descontoPedido;
  Currency valeTroca;
  Currency descontoTEF;
  Currency txServico;      // the fee as the screen left it (Vl_Tx_Servico)
  Currency teleEntrega;    // Vl_Tele_Entrega
  Currency cashbackUsado;  // Vl_Cashback
  bool transacaoTEF = false;
  bool controleParcelado = false;
  std::vector<payment::TPagamento> cartoes;             // the card payments of the screen's sale record
  std::vector<payment::TransacaoCartao> transacoesTEF;  // the approved card transactions that stand
  customers::ClienteVenda cliente;  // the customer after the screen (may have been identified there)
  // After the commit: the receivable the payment receipt of receivables paid names (0: none).
  std::int32_t reciboBaixa = 0;
};

// What the payments took (the order receipt's "VALOR RECEBIDO"): the sale's amount and the change handed back.
Currency Recebido(const PagamentoConcluido& pagamento);

// The payment as the payment screen's model settled it: its kinds, the change, each order-level amount by its
// kind, the cashback used and the customer. The card payments and transactions are the screen's to add.
PagamentoConcluido PagamentoDoModelo(const payment::ModeloPagamento& modelo);

// The order-level amounts the completion spreads over the rows: the payment's, the delivery fee only where the
// sale charges it (COBRA_TELE).
ValoresDoPedido ValoresDoPagamento(const ConfiguracaoConclusao& config, const PagamentoConcluido& pagamento);

// A completion step failed: what() is the step's message followed by the failure's text.
class FalhaConclusao : public std::runtime_error {
 public:
  FalhaConclusao(EtapaConclusao etapa, const std::string& texto) : std::runtime_error(texto), etapa_(etapa) {}
  EtapaConclusao Etapa() const noexcept { return etapa_; }

 private:
  EtapaConclusao etapa_;
};

// What the writes worked out, for what follows them.
struct ResultadoGravacao {
  PlanoItens itens;
  Currency descontoPedido;           // VL_DESCONTO: item discounts + every order-level discount
  Currency taxaServico;              // TX_SERVICO (the delivery fee included when it is charged)
  Currency valorTotal;               // VL_TOTAL: the sum of the rows' net and the tax the note adds
  Currency impostoSomado;            // the tax the note adds on top of the rows (ICMS-ST)
  std::vector<LinhaRateada> linhas;  // the rows as stored, the order's amounts spread on them
  int linhasCaixa = 0;
  int linhasTEF = 0;
  std::int32_t reciboBaixa = 0;  // receivables paid: the receivable the payment receipt names
  // Loaded quotes another sale invoiced first: this sale did not invoice them.
  std::vector<std::int32_t> orcamentosJaFaturados;
};

// Before the payment screen opens ([F4], [F10]): the order's ITENS rows written again from the
// item list, then the promotion test (`testaPromocoes`, run on the stored rows) in the same unit
// of work, committed together. The plan comes back with the promotion writes on it, so the
// screen's amounts are the promoted ones. Throws FalhaConclusao; the rows are then as before. An order already
// paid is not prepared: PedidoJaGravado, its rows untouched.
struct ItensParaPagamento {
  PlanoItens itens;
  items::ResultadoPromocao promocao;
};
ItensParaPagamento PreparaItensParaPagamento(db::Database& banco, const ConfiguracaoConclusao& config,
                                             const VendaParaConcluir& venda,
                                             const std::function<items::ResultadoPromocao()>& testaPromocoes,
                                             const GanchosConclusao& ganchos);

// Every row of the completed sale, in the caller's unit of work (the payment screen's [F4]).
// Throws FalhaConclusao; nothing is committed here.
ResultadoGravacao GravaConclusao(db::Database& banco, const ConfiguracaoConclusao& config,
                                 const VendaParaConcluir& venda, const PagamentoConcluido& pagamento,
                                 const GanchosConclusao& ganchos, db::DateTime agora);

// The operator's notices and the daily log of what follows the commit.
struct AvisosConclusao {
  std::function<void(const std::string&)> Mensagem;  // shown (and logged by the caller)
  std::function<void(const std::string&)> Log;       // daily log only
};

struct ResultadoPosGravacao {
  bool emitida = false;  // the emitter was called
  nfce::ResultadoEmissao emissao;
  int caixaEnviados = 0, caixaPendentes = 0;
  // The terminal database's connection was lost in the stock push, the emission or the note's number on the card
  // rows: nothing shown of it, for the sale screen's notice to reconnect (the recovery after it finishes the note).
  std::optional<db::DatabaseError> conexaoPerdida;
};

// A sale that only receives a customer's receivables sells nothing: no NFC-e is issued for it.
bool SoRecebimentoDeContas(const VendaParaConcluir& v);

// After the commit: the back office's stock and cash rows (USA_VOXA 'S'), the NFC-e (not for
// [F10]) and its number on the sale's TEF rows. Failures are shown and logged; the sale stays
// completed. A lost connection there is kept in the result instead (conexaoPerdida).
ResultadoPosGravacao ConcluiAposGravar(db::Database& banco, const ConfiguracaoConclusao& config,
                                       const VendaParaConcluir& venda, const nfce::DadosVenda& dadosNota,
                                       const GanchosConclusao& ganchos, const AvisosConclusao& avisos,
                                       db::DateTime agora);

}  // namespace morvela::sale::completion
