/*
 * Wraps the SmartTEF client and translates its replies into the result types the payment code
 * uses. Each request copies Config into the client, makes the call, then fills a result with
 * status text and the raw JSON. Order calls start from Novo and end either in Falhou or with
 * Sucesso set, while the listing calls share Consulta. Sucesso says the request gave a usable
 * reply; Aprovado is a separate flag whose meaning depends on the call.
 */
#include "payment/smarttef/TSmartTEFIntegracao.h"

#include <utility>

namespace morvela::payment {

namespace {

// Overwrites what the caller put in these fields, so values that must win over the card's are
// assigned after this call.
void PreencheDoCartao(TResultadoPagamento& r, const smarttef::CartaoOrdem& c) {
  r.Status = StatusParaTexto(c.status);
  r.PaymentIdentifier = c.paymentIdentifier;
  r.NSU = c.nsuHost;
  r.CodigoAutorizacao = c.codigoAutorizacao;
  r.Bandeira = c.bandeira;
  r.TipoPagamento = TipoPagamentoParaTexto(c.tipo);
  r.Parcelas = c.parcelas;
  // A card without an amount leaves r.Valor alone: after CriarOrdem for 50,00 it stays 50,00.
  if (c.temValor) r.Valor = c.valor;
  r.AcquirerCNPJ = c.acquirerCNPJ;
  r.Aprovado = StatusAprovado(c.status);
}

TResultadoPagamento Novo() {
  TResultadoPagamento r;
  // Stamped before the request is sent, so a slow reply does not move the time.
  r.DataHora = clock::LocalNow();
  return r;
}

// Leaves the other fields as they are; a failed query therefore still carries the identifier it
// was asked about.
void Falhou(TResultadoPagamento& r, const std::string& erroJSON) {
  r.Sucesso = false;
  r.Aprovado = false;
  r.MensagemErro = erroJSON;
  r.RespostaJSON = erroJSON;
}

}  // namespace

// PROC_PAG and PROC share "PROCESSING", so the text cannot be mapped back to one status. Callers
// compare these strings literally, as ResultadoFinal does with "DENIED" or "REFUNDED", so a
// changed spelling would break the end-of-order test.
std::string StatusParaTexto(smarttef::StatusOrdem s) {
  using smarttef::StatusOrdem;
  switch (s) {
    case StatusOrdem::Nenhum: return "UNKNOWN";
    case StatusOrdem::PDT: return "PENDING";
    case StatusOrdem::SOL_EST: return "REFUND_REQUESTED";
    case StatusOrdem::CAN_ERP: return "CANCELLED";
    case StatusOrdem::PROC_PAG: return "PROCESSING";
    case StatusOrdem::PROC_EST: return "PROCESSING_REFUND";
    case StatusOrdem::CNC: return "APPROVED";
    case StatusOrdem::REJ_PAG: return "DENIED";
    case StatusOrdem::REJ_EST: return "REFUND_DENIED";
    case StatusOrdem::EST: return "REFUNDED";
    case StatusOrdem::IMP: return "PRINTED";
    case StatusOrdem::REJ: return "REJECTED";
    case StatusOrdem::PROC: return "PROCESSING";
  }
  return "UNKNOWN";
}

std::string TipoPagamentoParaTexto(smarttef::TipoPagamento t) { return smarttef::CodigoDoTipo(t); }

bool StatusAprovado(smarttef::StatusOrdem s) { return s == smarttef::StatusOrdem::CNC; }

TSmartTEFIntegracao::TSmartTEFIntegracao(smarttef::EnderecoSmartTEF endereco) : cliente_(std::move(endereco)) {}

// Runs at the start of each request, so a change in Config takes effect on the next call without
// rebuilding the client.
void TSmartTEFIntegracao::AplicaConfiguracao() {
  smarttef::ConfiguracaoSmartTEF& c = cliente_.Config;
  c.GWTokenIntegrador = Config.GWTokenIntegrador;
  c.CNPJIntegrador = Config.CNPJIntegrador;
  c.GWTokenLoja = Config.GWTokenLoja;
  c.CNPJLoja = Config.CNPJLoja;
  c.JWTTokenIntegrador = Config.JWTTokenIntegrador;
  c.JWTTokenLoja = Config.JWTTokenLoja;
  c.ProxyHost = Config.ProxyHost;
  c.ProxyPort = Config.ProxyPort;
  c.ProxyUser = Config.ProxyUser;
  c.ProxyPass = Config.ProxyPass;
}

TResultadoPagamento TSmartTEFIntegracao::CriarOrdem(Currency AValor, TSmartTEFTipoPagamento ATipo, int AParcelas,
                                                    TSmartTEFTipoOrdem ATipoOrdem, TSmartTEFTipoJuros ATipoJuros,
                                                    const std::string& ASerialPOS, int AUserID,
                                                    const std::string& ACPFCNPJ, const std::string& ANomeCliente) {
  TResultadoPagamento r = Novo();
  AplicaConfiguracao();
  smarttef::PedidoOrdem p;
  p.valor = AValor;
  p.parcelas = AParcelas;
  p.userId = AUserID;
  p.serialPOS = ASerialPOS;
  p.tipoOrdem = ATipoOrdem == TSmartTEFTipoOrdem::toCRD_UNICO ? "CRD_UNICO" : "NRM";
  static constexpr smarttef::TipoPagamento kTipos[] = {
      smarttef::TipoPagamento::Credito, smarttef::TipoPagamento::Debito, smarttef::TipoPagamento::PIX,
      smarttef::TipoPagamento::Voucher, smarttef::TipoPagamento::Outros};
  // The enum value is the index into kTipos, so the table must follow the declaration order of
  // TSmartTEFTipoPagamento; reordering one alone would charge the wrong payment type.
  p.tipo = kTipos[static_cast<int>(ATipo)];
  // The fee type belongs to credit in instalments only.
  if (ATipo == TSmartTEFTipoPagamento::tpCredito && AParcelas > 1)
    p.tipoJuros = ATipoJuros == TSmartTEFTipoJuros::tjLoja ? "F_STORE" : "F_CLIENT";
  p.cpf = ACPFCNPJ;
  p.nome = ANomeCliente;

  const smarttef::RespostaOrdem o = cliente_.CriarOrdem(p);
  if (o.sucesso) {
    r.RespostaJSON = o.json;
    // The requested values go in first as a fallback, then the first card replaces those it
    // reports.
    r.Parcelas = AParcelas;
    r.Valor = AValor;
    if (!o.cartoes.empty()) PreencheDoCartao(r, o.cartoes.front());
    // A card reporting 0 instalments has just overwritten the request, so an order for 3 goes back
    // to 3.
    if (r.Parcelas <= 0) r.Parcelas = AParcelas;
    // The order's own identifier and status are set last and win over the card's: a card at PDT in
    // an order at PROC gives "PROCESSING".
    r.PaymentIdentifier = o.paymentIdentifier;
    r.Status = StatusParaTexto(o.status);
    r.Sucesso = true;
    r.Aprovado = StatusAprovado(o.status);
  } else if (!o.paymentIdentifier.empty()) {
    // Refused, yet the service names the order it made: it is followed like any other.
    r.RespostaJSON = o.json;
    // Sucesso is set so that the caller keeps this identifier and follows the order. Amount and
    // instalments are not filled in here.
    r.PaymentIdentifier = o.paymentIdentifier;
    r.Status = StatusParaTexto(o.status);
    r.Sucesso = true;
    r.Aprovado = StatusAprovado(o.status);
  } else {
    Falhou(r, o.erroJSON);
  }
  return r;
}

TResultadoPagamento TSmartTEFIntegracao::ConsultarOrdem(const std::string& id) {
  TResultadoPagamento r = Novo();
  r.PaymentIdentifier = id;
  AplicaConfiguracao();
  const smarttef::RespostaOrdem o = cliente_.ConsultarOrdem(id);
  if (!o.sucesso) {
    Falhou(r, o.erroJSON);
    return r;
  }
  r.RespostaJSON = o.json;
  r.Sucesso = true;
  // Here the status comes from the first card, not from the order as in CriarOrdem. A reply
  // without cards leaves Status and Aprovado at their defaults and keeps the identifier asked for.
  if (!o.cartoes.empty()) PreencheDoCartao(r, o.cartoes.front());
  return r;
}

// Cancel and refund differ only in the client method called. Aprovado in this result does not mean
// a payment was made; PagamentoSmartTEF books a payment by the "APPROVED" status text, not by this
// flag.
TResultadoPagamento TSmartTEFIntegracao::PedidoSobreOrdem(const std::string& id, bool estorno) {
  TResultadoPagamento r = Novo();
  r.PaymentIdentifier = id;
  AplicaConfiguracao();
  const smarttef::RespostaOrdem o = estorno ? cliente_.EstornarOrdem(id) : cliente_.CancelarOrdem(id);
  if (!o.sucesso) {
    Falhou(r, o.erroJSON);
    return r;
  }
  r.RespostaJSON = o.json;
  r.PaymentIdentifier = o.paymentIdentifier;
  r.Status = StatusParaTexto(o.status);
  r.Sucesso = true;
  r.Aprovado = true;  // the request was accepted, whatever the order's status
  return r;
}

TResultadoPagamento TSmartTEFIntegracao::CancelarOrdem(const std::string& id) { return PedidoSobreOrdem(id, false); }
TResultadoPagamento TSmartTEFIntegracao::EstornarOrdem(const std::string& id) { return PedidoSobreOrdem(id, true); }

// Takes a pointer to a client method without arguments, so a new listing needs just a one-line
// wrapper. RespostaJSON is copied on failure too, and MensagemErro is filled only then.
TResultadoConsulta TSmartTEFIntegracao::Consulta(smarttef::RespostaConsulta (smarttef::TPdkSmartTEF::*chamada)()) {
  AplicaConfiguracao();
  const smarttef::RespostaConsulta c = (cliente_.*chamada)();
  TResultadoConsulta r;
  r.Sucesso = c.sucesso;
  r.RespostaJSON = c.json;
  if (!c.sucesso) r.MensagemErro = c.erroJSON;
  return r;
}

TResultadoConsulta TSmartTEFIntegracao::ListarTerminais() { return Consulta(&smarttef::TPdkSmartTEF::ListarTerminais); }
TResultadoConsulta TSmartTEFIntegracao::ListarUsuarios() { return Consulta(&smarttef::TPdkSmartTEF::ListarUsuarios); }
TResultadoConsulta TSmartTEFIntegracao::ConsultarLoja() { return Consulta(&smarttef::TPdkSmartTEF::ConsultarLoja); }

}  // namespace morvela::payment
