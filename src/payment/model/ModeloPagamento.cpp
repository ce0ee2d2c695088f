#include "payment/model/ModeloPagamento.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/types/Numeros.h"
#include "platform/types/ValorDigitado.h"

namespace morvela::payment {

namespace {

bool Digito(char c) { return c >= '0' && c <= '9'; }

// The amount as the grid edits it (" #####0.##"): "30", "12,5", "0".
std::string TextoEdicaoDe(Currency v) {
  std::string t = v.FormatBRNoGrouping(2);
  while (!t.empty() && t.back() == '0' && t.find(',') != std::string::npos) t.pop_back();
  if (!t.empty() && t.back() == ',') t.pop_back();
  return t;
}

// Text typed in an amount field; an empty text is zero. The one reading of typed money: a third decimal is
// refused (`recusa` says why a text is refused), never rounded.
bool LeValorDigitado(const std::string& texto, Currency& valor, const char** recusa = nullptr) {
  const ValorDigitado lido =
      texto.empty() ? ValorDigitado{LeituraValor::Lido, Currency()} : morvela::LeValorDigitado(texto);
  if (recusa)
    *recusa = lido.leitura == LeituraValor::CasasDemais ? kValorCasasDemais : "Valor Incorreto - Favor Relançar";
  if (!lido.Lido()) return false;
  valor = lido.valor;
  return true;
}

// A discount's text (percent or money): what is not a number is zero.
Currency ValorOuZero(const std::string& texto) {
  Currency v;
  return Currency::TryParseBR(texto, v) ? v.RoundTo(2, Rounding::HalfEven) : Currency();
}

}  // namespace

Currency PercentualDe(Currency base, Currency percentual) { return PercentualArredonda(base, percentual, 2); }

ModeloPagamento::ModeloPagamento(AvisosPagamento avisos) : avisos_(std::move(avisos)) {
  botoes_.fill(true);
  for (Botao b : {Botao::F3, Botao::F9, Botao::F10, Botao::F11, Botao::F12}) Habilita(b, false);
}

void ModeloPagamento::Mensagem(const std::string& t) const {
  if (avisos_.Mensagem) avisos_.Mensagem(t);
}

void ModeloPagamento::LogVenda(const std::string& t) const {
  if (avisos_.LogVenda) avisos_.LogVenda(t);
}

void ModeloPagamento::CarregaFormas(std::vector<FormaPagamento> formas, bool usaCashBack) {
  formas_.clear();
  for (auto& f : formas) {
    if (f.ATIVA != "S") continue;
    f.VALOR = Currency();
    f.NSU.clear();
    formas_.push_back(std::move(f));
  }
  cartoes_.assign(formas_.size(), Currency());
  atual_ = 0;
  foraDoFim_ = false;
  if (LinhaDoTPag(kTPagValePresente) >= 0) Habilita(Botao::F11, true);
  if (LinhaDoTPag(kTPagCashback) >= 0) Habilita(Botao::F12, usaCashBack);
}

void ModeloPagamento::Mostra(const DadosVenda& d) {
  NumeroPedido = d.NumeroPedido;
  Vl_Total_Produtos = d.Vl_Total_Produtos;
  Vl_Tx_Servico = d.Vl_Tx_Servico;
  Vl_Tele_Entrega = d.Vl_Tele_Entrega;
  DescontoPedido = d.DescontoPedido;
  // "(-) Desconto" opens on the items' discounts (a quote's included); a discount typed here replaces it.
  Edt_Total_Desconto = DescontoPedido.FormatBR();
  Cliente = d.Cliente;
  SemCupomNFCE = d.SemCupomNFCE;
  UsaTEF = d.UsaTEF && !d.SemCupomNFCE;
  Edt_tx_servico = Vl_Tx_Servico.FormatBR();
  Habilita(Botao::F2, UsaTEF);
  Habilita(Botao::Esc, UsaTEF);
  itensComDesconto_ = d.Desconto_Real || !d.DescontoPedido.IsZero();
  recebimentoTitulos_ = d.RecebimentoTitulos;
  descontoPedidoPermitido_ = d.HabilitaDescontos && !d.Desconto_Real && !recebimentoTitulos_;
  acrescimoItens_ = d.AcrescimoItens;
  conta_ = d.Conta;
  Habilita(Botao::F5, descontoPedidoPermitido_);
  Habilita(Botao::F6, descontoPedidoPermitido_);
  Habilita(Botao::F9, d.HabilitaCancelaServico);
  Habilita(Botao::F10, d.HabilitaAlteraServico);
  TransacaoTEF = false;
  Habilita(Botao::F7, true);
  Habilita(Botao::F8, true);
  Desconto_Real = d.Desconto_Real;

  atual_ = 0;
  foraDoFim_ = false;
  EditaLinhaAtual();

  Vl_total_Venda = d.SaldoPagar;
  Vl_SubTotal = Vl_Prazo = Vl_Tef = Vl_Transacao_TEF = Vl_Cashback = Vl_Desconto_TEF = Currency();
  CalculaTotal();
  Desconto_Percentual = Desconto_Real = Valor_utilizado_Cashback = false;
}

ModeloPagamento::DescontosAbertos ModeloPagamento::DescontosPermitidos() const {
  const bool pedido = painel_ != PainelDesconto::Nenhum || !Vl_Desc_real.IsZero() || !Vl_desc_Percentual.IsZero();
  const bool vale = controle_vale_troca || !Vl_Troca.IsZero();
  const bool cartao = !Vl_Desconto_TEF.IsZero();
  DescontosAbertos d;
  d.pedido = descontoPedidoPermitido_ && !itensComDesconto_ && !vale && !cartao;
  d.valeTroca = !recebimentoTitulos_ && !itensComDesconto_ && !pedido && !cartao;
  d.cartao = !recebimentoTitulos_ && !itensComDesconto_ && !pedido && !vale;
  return d;
}

bool ModeloPagamento::Habilitado(Botao b) const {
  if (!botoes_[static_cast<std::size_t>(b)]) return false;
  switch (b) {
    case Botao::F5:
    case Botao::F6: return DescontosPermitidos().pedido;
    case Botao::F7: return DescontosPermitidos().valeTroca;
    default: return true;
  }
}

int ModeloPagamento::LinhaDoTPag(int tpag) const {
  for (std::size_t i = 0; i < formas_.size(); ++i)
    if (formas_[i].CODIGO_TPAG_XML == tpag) return static_cast<int>(i);
  return -1;
}

int ModeloPagamento::LinhaTEF() const {
  for (std::size_t i = 0; i < formas_.size(); ++i)
    if (formas_[i].ESPECIE == kFormaTEF) return static_cast<int>(i);
  return -1;
}

void ModeloPagamento::EditaLinhaAtual() {
  LargaDigitado();
  emEdicao_ = !formas_.empty();
}

void ModeloPagamento::LargaDigitado() {
  emEdicao_ = digitou_ = false;
  textoEdicao_.clear();
}

bool ModeloPagamento::SoPelaTecla(const FormaPagamento& f) {
  return f.CODIGO_TPAG_XML == kTPagCashback || f.CODIGO_TPAG_XML == kTPagValePresente;
}

bool ModeloPagamento::TomaDigitado(bool avisa) {
  if (!digitou_ || formas_.empty()) return true;
  FormaPagamento& f = formas_[atual_];
  Currency valor;
  if (f.ESPECIE == kFormaTEF || SoPelaTecla(f)) {
    LargaDigitado();
    return true;
  }
  const char* recusa = nullptr;
  const bool lido = LeValorDigitado(textoEdicao_, valor, &recusa);
  if (!lido || AcimaDoLimiteDoCaixa(valor)) {
    if (!avisa) {
      LargaDigitado();
      return true;
    }
    Mensagem(lido ? kMensagemValorMaximo : recusa);
    return false;
  }
  if (!valor.IsZero() && valor < cartoes_[atual_]) {
    if (!avisa) {
      LargaDigitado();
      return true;
    }
    return CobreCartoes(atual_, valor);
  }
  // Zero typed on a row that holds cards leaves the cards.
  if (valor.IsZero()) valor = cartoes_[atual_];
  CrediarioPeloValor(f, valor);
  f.VALOR = valor;
  Posta();
  if (!valor.IsZero()) LogDigitacao("2020", f);
  return true;
}

void ModeloPagamento::CrediarioPeloValor(const FormaPagamento& f, Currency valor) {
  if (valor.IsZero() || f.CODIGO_TPAG_XML != kTPagCrediario) return;
  ModoCrediario();
  Vl_Prazo = valor;
}

void ModeloPagamento::VaiParaLinha(std::size_t linha) {
  TomaDigitado(false);
  LargaDigitado();
  atual_ = linha;
  foraDoFim_ = false;
}

bool ModeloPagamento::Digita(char c) {
  if (formas_.empty() || SoPelaTecla(formas_[atual_])) return false;
  if (c == '\b') {
    if (textoEdicao_.empty() && !emEdicao_) textoEdicao_ = TextoEdicaoDe(formas_[atual_].VALOR);
    if (!textoEdicao_.empty()) textoEdicao_.pop_back();
    emEdicao_ = true;
    digitou_ = true;
    return true;
  }
  if (!Digito(c) && c != ',') return false;
  if (!digitou_) textoEdicao_.clear();
  textoEdicao_ += c;
  emEdicao_ = true;
  digitou_ = true;
  return true;
}

void ModeloPagamento::Posta() {
  emEdicao_ = false;
  digitou_ = false;
  textoEdicao_.clear();
  CalculaTotal();
}

void ModeloPagamento::ModoCrediario() {
  Habilita(Botao::F3, true);
  for (Botao b : {Botao::F4, Botao::F2, Botao::F5, Botao::F6, Botao::F7, Botao::F8}) Habilita(b, false);
}

void ModeloPagamento::LogDigitacao(const char* codigo, const FormaPagamento& f) const {
  LogVenda(std::string(codigo) + " - Digitação Valor no FormaPagamento_API - Valor R$:" + f.VALOR.FormatBR() +
           " Espécie: " + f.ESPECIE);
}

void ModeloPagamento::Enter() {
  if (formas_.empty()) return;
  FormaPagamento& f = formas_[atual_];
  Currency valor = f.VALOR;
  const char* recusa = nullptr;
  if (!SoPelaTecla(f) && digitou_ && !LeValorDigitado(textoEdicao_, valor, &recusa)) {
    Mensagem(recusa);
    return;
  }
  if (!SoPelaTecla(f) && digitou_ && AcimaDoLimiteDoCaixa(valor)) {
    Mensagem(kMensagemValorMaximo);
    return;
  }
  if (!SoPelaTecla(f) && f.ESPECIE != kFormaTEF && digitou_ && !valor.IsZero() && !CobreCartoes(atual_, valor)) return;

  if (SoPelaTecla(f)) {
    // Only [F12] fills the cashback row (it checks the customer's balance, which [F4] debits) and only
    // [F11] the gift voucher's (it checks the voucher, which [F4] marks used): Enter neither types into
    // them nor puts the balance in them.
    LargaDigitado();
  } else if (f.ESPECIE == kFormaTEF) {
    // Only an approved card transaction fills this row: what was typed is dropped, and the
    // card is asked for the balance still to pay.
    LargaDigitado();
    if (UsaTEF && f.VALOR.IsZero() && !Vl_saldo.IsZero()) {
      Vl_Prazo = Currency();
      for (Botao b : {Botao::F3, Botao::F4, Botao::F5, Botao::F6, Botao::F7, Botao::F8}) Habilita(b, false);
      Habilita(Botao::F2, true);
      Vl_Transacao_TEF = Vl_saldo;
      return;
    }
  } else if (!valor.IsZero()) {
    CrediarioPeloValor(f, valor);
    if (emEdicao_ && digitou_) {
      f.VALOR = valor;
      Posta();
      LogDigitacao("2020", f);
    } else {
      emEdicao_ = false;
    }
  } else {
    // The row takes what the other rows leave to pay, on top of the cards it already holds.
    const Currency cartoes = cartoes_[atual_];
    f.VALOR = cartoes;
    CalculaTotal();
    const Currency pago = Vl_Pago, subTotal = Vl_SubTotal;
    if (subTotal <= pago) {
      f.VALOR = cartoes + Vl_saldo;
      Posta();
      LogDigitacao("1997", f);
    } else if (f.CODIGO_TPAG_XML != kTPagCrediario) {
      f.VALOR = cartoes + Vl_saldo;
      Posta();
      LogDigitacao("1985", f);
    } else {
      Vl_Prazo = Vl_saldo;
      ModoCrediario();
      f.VALOR = Vl_Prazo;
      Posta();
      LogDigitacao("1974", f);
    }
  }

  if (foraDoFim_) {
    atual_ = 0;
    foraDoFim_ = false;
    EditaLinhaAtual();
  } else if (atual_ + 1 < formas_.size()) {
    ++atual_;
    LargaDigitado();
  } else {
    foraDoFim_ = true;
  }
}

void ModeloPagamento::SelecionaLinha(std::size_t linha) {
  if (linha >= formas_.size() || linha == atual_) return;
  VaiParaLinha(linha);
}

bool ModeloPagamento::CalculaTotal() {
  // A refused discount takes the order discount off (the one accepted before included: the operator
  // gives it again) and the totals are still worked out, so a refusal never leaves the balance cleared
  // (zera_valores runs before a discount is applied).
  bool aceito = true;
  if (Desconto_Percentual && !edtDesconto_.empty()) {
    const Currency desconto = PercentualDe(Vl_Total_Produtos, ValorOuZero(edtDesconto_));
    const std::string recusa = RecusaCom(desconto + Vl_Troca + Vl_Desconto_TEF, AcrescimoDaConta());
    if (Vl_total_Venda < desconto || !recusa.empty()) {
      Mensagem(Vl_total_Venda < desconto ? "Valor de Desconto é maior que valor do saldo a pagar" : recusa);
      edtDesconto_ = "0";
      aceito = false;
    } else {
      Vl_Desc_real = Currency();
      Vl_desc_Percentual = desconto;
      Edt_Total_Desconto = desconto.FormatBR();
      Desconto_Percentual = false;
    }
  } else {
    Desconto_Percentual = false;
  }

  if (aceito && Desconto_Real && !edtDescontoReal_.empty()) {
    const Currency desconto = ValorOuZero(edtDescontoReal_);
    const bool casasDemais = morvela::LeValorDigitado(edtDescontoReal_).leitura == LeituraValor::CasasDemais;
    const std::string recusa =
        casasDemais ? std::string() : RecusaCom(desconto + Vl_Troca + Vl_Desconto_TEF, AcrescimoDaConta());
    if (casasDemais) {
      Mensagem(kValorCasasDemais);
      edtDescontoReal_ = "0,00";
      aceito = false;
    } else if (Vl_total_Venda < desconto || !recusa.empty()) {
      Mensagem(Vl_total_Venda < desconto ? "Valor de Desconto é maior que valor total da venda " : recusa);
      edtDescontoReal_ = "0,00";
      aceito = false;
    } else {
      Vl_desc_Percentual = Currency();
      Vl_Desc_real = desconto;
      // No discount here (the screen opening on items that carry discounts, or a discount cancelled): the box shows
      // the items' own, never a discount no longer taken.
      Edt_Total_Desconto = desconto.IsZero() ? DescontoPedido.FormatBR() : desconto.FormatBR();
      Desconto_Real = false;
    }
  } else if (aceito) {
    Desconto_Real = false;
  }
  if (!aceito) {
    Vl_Desc_real = Vl_desc_Percentual = Currency();
    Edt_Total_Desconto = Currency().FormatBR();
  }

  // The gift voucher is a payment (its row, tPag 12), not a discount: it counts in what was paid. The amount due
  // is the checkout's for the order-level amounts the screen holds (the tax the note adds included).
  Vl_Pagar = APagarCom(DescontoDaConta(), AcrescimoDaConta());
  Vl_Pago = Currency();
  for (const auto& f : formas_) {
    Vl_Pago += f.VALOR;
    if (f.ESPECIE == kFormaTEF && !f.VALOR.IsZero()) Vl_Tef = f.VALOR;
  }
  if (Vl_Pagar > Vl_Pago) {
    Vl_troco = Currency();
    Vl_saldo = Vl_Pagar - Vl_Pago;
  } else {
    Vl_troco = Vl_Pago - Vl_Pagar;
    Vl_saldo = Currency();
  }
  Desconto_Total = DescontoDaConta();
  // What the sale is worth before the items' own discounts and the card provider's.
  Vl_SubTotal = Vl_Pagar + DescontoPedido + Vl_Desconto_TEF;
  if (Vl_saldo.IsZero() && !Habilitado(Botao::F3)) Habilita(Botao::F4, true);
  return aceito;
}

Currency ModeloPagamento::APagarCom(Currency desconto, Currency acrescimo) const {
  // The sum of the parts: what the checkout's rows add up to, short of the tax it adds; also where the checkout
  // refuses the amounts (the refusal was shown when they were taken; the completion refuses them again).
  const Currency partes = Vl_Total_Produtos - DescontoPedido + acrescimoItens_ - desconto + acrescimo;
  if (!conta_.APagar) return partes;
  try {
    return conta_.APagar(desconto, acrescimo);
  } catch (const std::invalid_argument&) {
    return partes;
  }
}

std::string ModeloPagamento::RecusaCom(Currency desconto, Currency acrescimo) const {
  return conta_.Recusa ? conta_.Recusa(desconto, acrescimo) : std::string();
}

bool ModeloPagamento::ContaAceita() {
  const std::string recusa = RecusaCom(DescontoDaConta(), AcrescimoDaConta());
  if (recusa.empty()) return true;
  Mensagem(recusa);
  return false;
}

void ModeloPagamento::zera_valores() {
  Vl_Prazo = Vl_Pago = Vl_troco = Vl_saldo = Currency();
  Edt_Total_Desconto = "0,00";
}

bool ModeloPagamento::FinalizaDinheiro() {
  LogVenda(" 3220 - Pressionado Assume Dinheiro - F8");
  if (formas_.empty()) return true;
  const int dinheiro = LinhaDoTPag(kTPagDinheiro);
  const bool crediario = Habilitado(Botao::F3);
  VaiParaLinha(dinheiro >= 0 ? static_cast<std::size_t>(dinheiro) : atual_);
  // The amount typed before put the sale on account: it is not settled in cash, [F3] goes on.
  if (!crediario && Habilitado(Botao::F3)) return false;
  // Cash settles what the other rows leave to pay, so it gives no change of its own.
  FormaPagamento& f = formas_[atual_];
  f.VALOR = Currency();
  CalculaTotal();
  f.VALOR = Vl_saldo;
  Posta();
  return true;
}

bool ModeloPagamento::PodeFinalizar() {
  // What is typed in the current row and not yet confirmed is that row's amount: it counts (or, not
  // being an amount, stops here with its message).
  const bool crediario = Habilitado(Botao::F3);
  if (!TomaDigitado(true)) return false;
  // The typed amount put the sale on account: [F3] takes it on, [F4] is no longer enabled.
  if (!crediario && Habilitado(Botao::F3)) return false;
  if (!Vl_saldo.IsZero()) {
    Habilita(Botao::F4, true);
    VaiParaLinha(0);
    Mensagem("Valor pago esta menor do que o valor a pagar. Favor conferir!");
    return false;
  }
  const int dinheiro = LinhaDoTPag(kTPagDinheiro);
  const Currency emDinheiro = dinheiro >= 0 ? formas_[static_cast<std::size_t>(dinheiro)].VALOR : Currency();
  Currency outras;
  for (const auto& f : formas_)
    if (f.CODIGO_TPAG_XML != kTPagDinheiro && f.VALOR > Currency()) outras += f.VALOR;
  if (Vl_SubTotal < outras || Vl_troco > emDinheiro) {
    Mensagem("Refaça os lançamentos, algumas formas de pagamento não suportam troco");
    return false;
  }
  return ContaAceita();
}

std::vector<std::size_t> ModeloPagamento::LinhasQuePedemNSU(bool usaNSU) const {
  std::vector<std::size_t> linhas;
  if (!usaNSU || TransacaoTEF || SemCupomNFCE) return linhas;
  for (std::size_t i = 0; i < formas_.size(); ++i)
    if ((formas_[i].CODIGO_TPAG_XML == 3 || formas_[i].CODIGO_TPAG_XML == 4) && formas_[i].VALOR > Currency())
      linhas.push_back(i);
  return linhas;
}

void ModeloPagamento::DefineNSU(std::size_t linha, const std::string& nsu) {
  if (linha >= formas_.size()) return;
  std::size_t b = nsu.find_first_not_of(' '), e = nsu.find_last_not_of(' ');
  formas_[linha].NSU = b == std::string::npos ? std::string() : nsu.substr(b, e - b + 1);
  Numero_NSU = nsu;
  Posta();
}

bool ModeloPagamento::RetomaAposCancelamentoTEF() {
  for (Botao b : {Botao::F2, Botao::F4, Botao::F5, Botao::F6, Botao::F7, Botao::F8, Botao::F9, Botao::F10, Botao::F11})
    Habilita(b, true);
  return true;
}

AcaoSair ModeloPagamento::Sair() {
  // An open discount panel is cancelled, as by its cancel button: the amount typed in it is not taken off later.
  if (painel_ == PainelDesconto::Valor) {
    CancelaDesconto();
    return AcaoSair::FechaPainelValor;
  }
  if (painel_ == PainelDesconto::Percentual) {
    CancelaDesconto();
    return AcaoSair::FechaPainelPercentual;
  }
  Numero_Vale_Troca.clear();
  controle_vale_troca = controle_vale_Presente = Finaliza_venda = false;
  Vl_Pago = Vl_Tx_Servico = Vl_Tele_Entrega = DescontoPedido = Currency();
  return AcaoSair::SaiSemPagar;
}

void ModeloPagamento::FechaPainel() { painel_ = PainelDesconto::Nenhum; }

bool ModeloPagamento::AbreDescontoPercentual() {
  if (!DescontosPermitidos().pedido) return false;
  Desconto_Percentual = true;
  Desconto_Real = false;
  painel_ = PainelDesconto::Percentual;
  edtDescontoReal_ = "0,00";
  if (edtDesconto_.empty()) edtDesconto_ = "0";
  return true;
}

bool ModeloPagamento::AbreDescontoValor() {
  if (!DescontosPermitidos().pedido) return false;
  Desconto_Real = true;
  Desconto_Percentual = false;
  painel_ = PainelDesconto::Valor;
  edtDesconto_ = "0";
  if (edtDescontoReal_.empty()) edtDescontoReal_ = "0,00";
  return true;
}

void ModeloPagamento::DefineTextoDesconto(const std::string& texto) {
  if (painel_ == PainelDesconto::Percentual && AceitaTextoPercentual(texto))
    edtDesconto_ = texto.substr(0, 3);
  else if (painel_ == PainelDesconto::Valor && AceitaTextoValor(texto))
    edtDescontoReal_ = texto;
}

bool ModeloPagamento::AceitaTeclaPercentual(char c) const { return Digito(c) || c == '\b'; }
bool ModeloPagamento::AceitaTeclaValor(char c) const { return Digito(c) || c == ',' || c == '\b'; }

// The edits hold no control character: Backspace is a key of the edit, never a character of its text.
bool ModeloPagamento::AceitaTextoPercentual(const std::string& texto) const {
  return std::all_of(texto.begin(), texto.end(), [this](char c) { return c != '\b' && AceitaTeclaPercentual(c); });
}
bool ModeloPagamento::AceitaTextoValor(const std::string& texto) const {
  return std::all_of(texto.begin(), texto.end(), [this](char c) { return c != '\b' && AceitaTeclaValor(c); });
}

void ModeloPagamento::SaiEdicaoPercentual() {
  if (edtDesconto_.empty()) edtDesconto_ = "0";
}

void ModeloPagamento::SaiEdicaoValor() {
  // A third decimal stays as typed, for the discount to refuse it rather than take it rounded.
  if (morvela::LeValorDigitado(edtDescontoReal_).leitura == LeituraValor::CasasDemais) return;
  edtDescontoReal_ = ValorOuZero(edtDescontoReal_).FormatBR();
}

void ModeloPagamento::ConfirmaDesconto(bool peloBotao) {
  if (peloBotao && painel_ == PainelDesconto::Percentual) SaiEdicaoPercentual();
  if (peloBotao && painel_ == PainelDesconto::Valor) SaiEdicaoValor();
  painel_ = PainelDesconto::Nenhum;
  zera_valores();
  CalculaTotal();
}

void ModeloPagamento::CancelaDesconto() {
  if (painel_ == PainelDesconto::Percentual) edtDesconto_ = "0";
  if (painel_ == PainelDesconto::Valor) edtDescontoReal_ = "0,00";
  painel_ = PainelDesconto::Nenhum;
}

void ModeloPagamento::RemoveTaxaServico() {
  Edt_tx_servico = "0,00";
  Vl_Tx_Servico = Currency();
  CalculaTotal();
  EditaLinhaAtual();
}

bool ModeloPagamento::AlteraTaxaServico(Currency valor, TipoServico tipo, bool porSupervisor) {
  if (valor.IsZero() || tipo == TipoServico::Nenhum) return false;
  const Currency taxa = tipo == TipoServico::Percentual ? PercentualDe(Vl_Total_Produtos, valor) : valor;
  if (AcimaDoLimiteDoCaixa(taxa)) {
    Mensagem(kMensagemValorMaximo);
    return false;
  }
  if (const std::string recusa = RecusaCom(DescontoDaConta(), taxa + Vl_Tele_Entrega); !recusa.empty()) {
    Mensagem(recusa);
    return false;
  }
  Vl_Tx_Servico = taxa;
  Edt_tx_servico = Vl_Tx_Servico.FormatBR();
  if (porSupervisor) zera_valores();
  CalculaTotal();
  return true;
}

bool ModeloPagamento::AplicaValeTroca(Currency valor, const std::string& numero) {
  if (!DescontosPermitidos().valeTroca) return false;
  // The voucher replaces the one deducted before, if any.
  if (const std::string recusa = RecusaCom(DescontoDaConta() - Vl_Troca + valor, AcrescimoDaConta()); !recusa.empty()) {
    Mensagem(recusa);
    return false;
  }
  AplicaVale(false, valor, numero);
  return true;
}

void ModeloPagamento::AplicaValePresente(Currency valor, const std::string& numero) { AplicaVale(true, valor, numero); }

void ModeloPagamento::AplicaVale(bool presente, Currency valor, const std::string& numero) {
  const int linhaPresente = LinhaDoTPag(kTPagValePresente);
  if (presente && linhaPresente < 0) return;
  if (presente) formas_[static_cast<std::size_t>(linhaPresente)].VALOR = valor;
  Edt_Vale_Troca = valor.FormatBRNoGrouping();
  (presente ? Vl_Presente : Vl_Troca) = valor;
  (presente ? Numero_Vale_Presente : Numero_Vale_Troca) = numero;
  (presente ? controle_vale_Presente : controle_vale_troca) = true;
  PainelValeVisivel = true;
  PainelValeCaption = presente ? "(-) Vale Presente" : "(-) Vale Troca";
  CalculaTotal();
  VaiParaLinha(0);
  EditaLinhaAtual();
}

void ModeloPagamento::RetiraVale(bool presente) {
  if (presente) {
    if (const int linha = LinhaDoTPag(kTPagValePresente); linha >= 0)
      formas_[static_cast<std::size_t>(linha)].VALOR = Currency();
    Vl_Presente = Currency();
    Numero_Vale_Presente.clear();
    controle_vale_Presente = false;
  } else {
    Vl_Troca = Currency();
    Numero_Vale_Troca.clear();
    controle_vale_troca = false;
  }
  PainelValeVisivel = controle_vale_troca || controle_vale_Presente;
  Edt_Vale_Troca = (controle_vale_troca ? Vl_Troca : Vl_Presente).FormatBRNoGrouping();
  PainelValeCaption = controle_vale_troca ? "(-) Vale Troca" : "(-) Vale Presente";
  CalculaTotal();
  VaiParaLinha(0);
  EditaLinhaAtual();
}

bool ModeloPagamento::AplicaCashback(Currency valor) {
  const int linha = LinhaDoTPag(kTPagCashback);
  if (linha < 0) {
    Mensagem("Necessário configurar finalizador programa de fidelidade CashBack");
    Valor_utilizado_Cashback = false;
    return false;
  }
  VaiParaLinha(static_cast<std::size_t>(linha));
  formas_[atual_].VALOR = valor;
  Vl_Cashback = valor;
  Valor_utilizado_Cashback = true;
  Posta();
  return true;
}

bool ModeloPagamento::RegistraPagamentoCartao(Currency valor, const std::string& nsu) {
  const int linha = LinhaTEF();
  if (linha < 0 || valor <= Currency()) return false;
  FormaPagamento& f = formas_[static_cast<std::size_t>(linha)];
  f.VALOR += valor;
  f.NSU = nsu;
  TransacaoTEF = true;
  Posta();
  return true;
}

std::size_t ModeloPagamento::LinhaCartaoTEF(int tpag) const {
  int linha = LinhaDoTPag(tpag);
  if (linha < 0) linha = LinhaTEF();
  if (linha < 0) linha = static_cast<int>(atual_);
  return static_cast<std::size_t>(linha);
}

bool ModeloPagamento::CobreCartoes(std::size_t linha, Currency valor) {
  if (linha >= cartoes_.size() || valor >= cartoes_[linha]) return true;
  Mensagem("Erro PDV 20719 - Forma de Pagamento API - O valor digitado (R$ " + valor.FormatBR() +
           ") é menor que o dos cartões aprovados nesta forma (R$ " + cartoes_[linha].FormatBR() +
           "): digite o total da forma ou pague o restante em outra forma");
  return false;
}

void ModeloPagamento::LancaCartaoTEF(int tpag, Currency valor, Currency desconto, const std::string& nsu) {
  if (formas_.empty()) return;
  const std::size_t linha = LinhaCartaoTEF(tpag);
  FormaPagamento& f = formas_[linha];
  f.VALOR += valor;
  f.NSU = nsu;
  cartoes_[linha] += valor;
  Vl_Desconto_TEF += desconto;
  TransacaoTEF = true;
  Posta();
}

void ModeloPagamento::EstornaCartaoTEF(int tpag, Currency valor, Currency desconto, const std::string& nsu) {
  if (formas_.empty()) return;
  const std::size_t linha = LinhaCartaoTEF(tpag);
  FormaPagamento& f = formas_[linha];
  f.VALOR -= valor;
  if (f.VALOR < Currency()) f.VALOR = Currency();
  cartoes_[linha] -= valor;
  if (cartoes_[linha] < Currency()) cartoes_[linha] = Currency();
  if (f.NSU == nsu) f.NSU.clear();
  Vl_Desconto_TEF -= desconto;
  if (Vl_Desconto_TEF < Currency()) Vl_Desconto_TEF = Currency();
  Posta();
}

ModeloPagamento::DadosVendaPrazo ModeloPagamento::ParaVendaPrazo() const {
  DadosVendaPrazo d;
  d.Edt_Total_Venda = Vl_total_Venda.FormatBRNoGrouping();
  const Currency pago = Vl_total_Venda - Vl_Prazo;
  d.Edt_valor_pago = pago.IsNegative() ? "0,00" : pago.FormatBRNoGrouping();
  d.Edt_Valor_Pagar = Vl_Prazo.FormatBRNoGrouping();
  return d;
}

}  // namespace morvela::payment

namespace morvela::payment {

ConferenciaCashback ConfereValorCashback(Currency digitado, Currency saldoCliente, Currency saldoPagar) {
  ConferenciaCashback c;
  c.valor = digitado;
  if (digitado <= Currency()) return c;
  if (digitado > saldoCliente) {
    c.resultado = ResultadoCashback::AcimaDoDisponivel;
    return c;
  }
  if (c.valor > saldoPagar) c.valor = saldoPagar;
  c.resultado = ResultadoCashback::Aceito;
  return c;
}

}  // namespace morvela::payment
