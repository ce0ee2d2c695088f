/*
 * Turns service results into operator text and appends it to a daily log file. LinhasDoResultado
 * makes the memo lines, taking the status wording from TextoDoStatus, and GravarLogSmarTEF writes
 * a finished memo to disk. ResultadoFinal is the separate test for whether an order has reached
 * its end. The status strings compared here are those StatusParaTexto produces, so both sides must
 * change together.
 */
#include "payment/smarttef/RegistroSmartTEF.h"

#include <fstream>
#include <map>
#include <stdexcept>
#include <system_error>

#include "platform/files/BaseFolder.h"

namespace morvela::payment {

std::string TextoDoStatus(const TResultadoPagamento& r) {
  // The flag is tested before the status text. "APPROVED" has no entry in the table, so without
  // the flag it would be shown untranslated.
  if (r.Aprovado) return "APROVADO";
  static const std::map<std::string, std::string> kTextos{{"CANCELLED", "OPERACAO CANCELADA"},
                                                          {"DENIED", "OPERACAO CANCELADA"},
                                                          {"REJECTED", "OPERACAO CANCELADA"},
                                                          {"PENDING", "AGUARDANDO PAGAMENTO"},
                                                          {"PROCESSING", "PROCESSANDO"},
                                                          {"REFUNDED", "ESTORNADO"},
                                                          {"REFUND_REQUESTED", "ESTORNO SOLICITADO"},
                                                          {"PROCESSING_REFUND", "PROCESSANDO ESTORNO"},
                                                          {"REFUND_DENIED", "ESTORNO NEGADO"},
                                                          {"PRINTED", "IMPRESSO"}};
  auto it = kTextos.find(r.Status);
  return it == kTextos.end() ? r.Status : it->second;
}

std::string LinhaComHora(const std::string& texto) {
  return clock::Format(clock::LocalNow(), "%H:%M:%S") + " - " + texto;
}

std::vector<std::string> LinhasDoResultado(const std::string& titulo, const TResultadoPagamento& r) {
  if (!r.Sucesso) return {LinhaComHora(titulo + " ERRO DE COMUNICACAO"), LinhaComHora("  Erro: " + r.MensagemErro)};
  std::vector<std::string> v{"[transacao]", "Status=" + TextoDoStatus(r)};
  // Skips empty values, so the block has no line with a bare label.
  auto se = [&v](const char* nome, const std::string& valor) {
    if (!valor.empty()) v.push_back(nome + valor);
  };
  se("NSU=", r.NSU);
  se("Autorizacao=", r.CodigoAutorizacao);
  se("Bandeira=", r.Bandeira);
  se("Tipo=", r.TipoPagamento);
  if (r.Parcelas > 0) v.push_back("Parcelas=" + std::to_string(r.Parcelas));
  if (r.Valor > Currency()) v.push_back("Valor=" + r.Valor.FormatBR());
  // This is the time stored in the result when its call began, not the time the line is written.
  v.push_back("Hora=" + clock::Format(r.DataHora, "%H:%M:%S"));
  se("acquirer_cnpj=", r.AcquirerCNPJ);
  se("PaymentIdentifier=", r.PaymentIdentifier);
  return v;
}

// "PENDING", "PROCESSING", "REFUND_REQUESTED", "PROCESSING_REFUND" and "PRINTED" are not final
// unless Aprovado is set.
bool ResultadoFinal(const TResultadoPagamento& r) {
  return r.Aprovado || r.Status == "DENIED" || r.Status == "CANCELLED" || r.Status == "REJECTED" ||
         r.Status == "REFUNDED" || r.Status == "REFUND_DENIED";
}

std::filesystem::path CaminhoLogSmarTEF() {
  // The day comes first in the name, so sorting by name is not sorting by date. The path is
  // computed at each write, so a memo saved after midnight goes to the new day's file.
  return files::BaseFolder() / "TEF" / ("SmarTEF" + clock::Format(clock::LocalNow(), "%d%m%Y") + ".Log");
}

void GravarLogSmarTEF(const std::vector<std::string>& memo) {
  const std::filesystem::path arquivo = CaminhoLogSmarTEF();
  std::error_code erro;
  // The error_code overload does not throw; a folder that could not be made shows up as the failed
  // open below.
  std::filesystem::create_directories(arquivo.parent_path(), erro);
  // Binary mode keeps the explicit "\r\n" as written; text mode on Windows would turn it into
  // "\r\r\n".
  std::ofstream f(arquivo, std::ios::app | std::ios::binary);
  if (!f) throw std::runtime_error("não foi possível abrir " + arquivo.string());
  for (const std::string& linha : memo) f << linha << "\r\n";
  f << std::string(70, '-') << "\r\n";
  // Flushing first makes a full disk visible to the check below; otherwise the error could surface
  // in the destructor and be lost.
  f.flush();
  if (!f) throw std::runtime_error("não foi possível gravar " + arquivo.string());
}

}  // namespace morvela::payment
