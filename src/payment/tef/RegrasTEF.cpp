/*
 * Carries the provider's responses onto the sale's record and into texts for the operator. An
 * approved response is first written on its payment; when the transaction later finishes, that
 * payment is found again by the network and NSU stored then, so the lookup depends on the earlier
 * step. Nothing is kept between calls: the sale, the panel texts, the log and the screen are all
 * passed in by the caller.
 */
#include "payment/tef/RegrasTEF.h"

#include <cctype>

namespace morvela::payment {

using namespace morvela::tef;

namespace {

// Static storage keeps the pointers handed out by TipoCartaoDe valid for the whole run. The three
// card rows share one modality and differ by the accepted-card flag.
constexpr TipoCartaoTEF kTipos[] = {
    {"02", TPdkTEFModalidadePagamento::tefmpCheque, {}, 0},
    {"03", TPdkTEFModalidadePagamento::tefmpCartao, {.Credito = true}, 3},
    {"04", TPdkTEFModalidadePagamento::tefmpCartao, {.Debito = true}, 4},
    {"05", TPdkTEFModalidadePagamento::tefmpCarteiraVirtual, {}, 17},
    {"06", TPdkTEFModalidadePagamento::tefmpCartao, {.Voucher = true}, kTPagValeRefeicao},
};

// Half-even rounding to cents: 0.005 becomes 0.00 and 0.015 becomes 0.02.
Currency ArredondaCentavos(Currency v) { return v.RoundTo(2, Rounding::HalfEven); }

std::string EmMaiusculas(std::string t) {
  // std::toupper is undefined for negative values, which a plain char can hold for accented bytes,
  // hence the cast to unsigned char first.
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

}  // namespace

const TipoCartaoTEF* TipoCartaoDe(const std::string& codigo) {
  for (const TipoCartaoTEF& t : kTipos)
    if (codigo == t.codigo) return &t;
  return nullptr;
}

void LancaRespostaNoPagamento(TVenda& venda, TPagamento& p, const TPdkTEFResp& r, Currency valorPedido) {
  p.NSU = r.NSU;
  p.Rede = r.Rede;
  p.RedeCNPJ = r.NFCeSAT.CNPJCredenciadora;
  p.Confirmada = r.CNFEnviado;
  const Currency diferenca = ArredondaCentavos(r.ValorTotal - valorPedido);
  p.Saque = r.Saque;
  // A withdrawal explains the excess over the amount asked, so it must not become a surcharge too:
  // 100.00 asked, 150.00 approved with 50.00 withdrawn raises ValorPago by 50.00 and leaves
  // Acrescimo alone. Without a withdrawal, 103.00 approved gives a surcharge of 3.00.
  if (p.Saque > Currency())
    p.ValorPago += p.Saque;
  else if (diferenca > Currency()) {
    p.Acrescimo = diferenca;
    venda.TotalAcrescimo += diferenca;
  }
  p.Desconto = r.Desconto;
  // The discount already accounts for the lower approval, so only one branch may reduce ValorPago:
  // 95.00 approved of 100.00 with a 5.00 discount takes off 5.00, not 10.00.
  if (p.Desconto > Currency()) {
    p.ValorPago -= p.Desconto;
    venda.TotalDesconto += p.Desconto;
  } else if (diferenca < Currency()) {
    p.ValorPago += diferenca;  // approved below the amount asked
  }
}

void LogFimOperacao(const std::function<void(const std::string&)>& log, const TPdkTEFResp& r) {
  log("");
  log("");
  log("------ Fim da Operação ------");
  log(std::string("Sucesso: ") + (r.Sucesso ? "SIM" : "NÃO"));
  log("Resultado: " + r.TextoEspecialOperador);
  if (r.ValorTotal > Currency()) {
    log("");
    log("- Rede: " + r.Rede);
    log("- NSU: " + r.NSU);
    log("- Parcelas: " + std::to_string(r.QtdParcelas) +
        ", parcelado por: " + std::string(NomeParcelamento(r.ParceladoPor)));
    log("- Tipo Cartão: " + std::string(r.Debito ? "Debito" : (r.Credito ? "Crédito" : "")));
    log(" - Valor: " + r.ValorTotal.FormatBR());
  }
}

std::string TextoFalhaOperacao(const TPdkTEFResp& r, TPdkTEFTratamentoPendente tratamento) {
  std::string texto = r.TextoEspecialOperador;
  // Only the search uses the upper-case copy; the operator's text keeps its own case.
  if (EmMaiusculas(texto).find("PENDENTE") != std::string::npos) {
    switch (tratamento) {
      case TPdkTEFTratamentoPendente::tefpenConfirmar: texto += "\r\nTransação será CONFIRMADA"; break;
      case TPdkTEFTratamentoPendente::tefpenEstornar: texto += "\r\nTransação será ESTORNADA"; break;
      case TPdkTEFTratamentoPendente::tefpenPerguntar: texto.clear(); break;
    }
  }
  return texto;
}

bool MensagemNosPaineis(std::string& operador, std::string& cliente, const std::string& texto, TPdkTEFTela tela,
                        int tempoMs, const std::string& vazio) {
  const bool op = tela == TPdkTEFTela::telaTodas || tela == TPdkTEFTela::telaOperador;
  const bool cli = tela == TPdkTEFTela::telaTodas || tela == TPdkTEFTela::telaCliente;
  if (texto.empty()) {
    if (op) operador = vazio;
    if (cli) cliente = vazio;
  } else if (tempoMs < 0) {
    if (op) operador = texto;
    if (cli) cliente = texto;
  } else {
    // A text with a time of zero or more leaves both panels untouched; true tells the caller that
    // showing it is still to be done.
    return true;
  }
  return false;
}

int PerguntaMenuTEF(TelaTEF& tela, const std::function<void(const std::string&)>& log, const std::string& titulo,
                    const std::vector<std::string>& opcoes, int item) {
  std::string todas;
  for (const auto& o : opcoes) todas += (todas.empty() ? "" : "\r\n") + o;
  log("QuandoPerguntarMenu: " + titulo + "\r\n" + todas);
  // With no options the screen is not called, and the answer equals a cancelled menu.
  if (opcoes.empty()) return -1;
  const bool atalhos = opcoes.front().rfind("1 - ", 0) == 0;
  return tela.Menu(titulo, opcoes, item, atalhos, true);
}

TPagamento* PagamentoDaTransacaoFinalizada(TVenda& venda, const TPdkTEFResp& r, TPdkTEFStatusTransacao status,
                                           bool& confirma, bool& recusado) {
  confirma = false;
  recusado = false;
  auto acha = [&](const std::string& nsu) -> TPagamento* {
    for (std::size_t i = 0; i < venda.Pagamentos().Count(); ++i) {
      TPagamento& p = venda.Pagamentos()[i];
      if (p.Rede == r.Rede && p.NSU == nsu) return &p;
    }
    return nullptr;
  };
  if (r.Header == "CRT") {
    // A success status on an undone transaction does not confirm: the payment is returned with
    // `confirma` false, which means cancelled.
    confirma = StatusDeSucesso(status) && !r.Desfeita;
    // An undo the provider did not accept leaves the money taken: the payment stands.
    if (!confirma && !r.Desfeita) {
      recusado = true;
      return nullptr;
    }
    return acha(r.NSU);
  }
  // A cancellation carries its own NSU, so the payment is sought by the NSU of the transaction it
  // cancels.
  if (r.Header == "CNC" && StatusDeSucesso(status)) return acha(r.NSUTransacaoCancelada);
  if (r.Header == "ADM" && StatusDeSucesso(status) && !r.NSUTransacaoCancelada.empty() &&
      !r.ImagemComprovante1aVia.empty())
    return acha(r.NSU);
  return nullptr;
}

}  // namespace morvela::payment
