/*
 * Runs the administration form on top of the inherited polling: Campos feeds the service before
 * each call, and the database holds the settings and the terminal list. Database errors are caught
 * where they occur and go through Falha to the box and the log, so the form stays usable. A refund
 * starts from a chosen row or a typed identifier; when a successful result says REFUNDED,
 * AoRegistrar marks the row, and Termina sets the closing message.
 */
#include "payment/smarttef/AdministracaoSmartTEF.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "payment/smarttef/RegistroSmartTEF.h"

namespace morvela::payment {

AdministracaoSmartTEF::AdministracaoSmartTEF(db::Database& banco, const ini::SecretBox& cofre,
                                             TSmartTEFIntegracao& integracao, AvisosSmartTEF avisos,
                                             std::function<EscolhaEstorno()> escolhe)
    : AcompanhamentoSmartTEF(integracao, std::move(avisos)),
      banco_(banco),
      cofre_(cofre),
      escolhe_(std::move(escolhe)) {}

void AdministracaoSmartTEF::Falha(const std::string& texto, const std::exception& e) {
  Aviso(texto + e.what());
  Log(texto + e.what());
}

void AdministracaoSmartTEF::AplicaConfiguracao() { integracao_.Config = ConfiguracaoDe(Campos); }

void AdministracaoSmartTEF::Abrir() {
  try {
    // The result is dropped: this read only shows whether the table can be read, and
    // CarregarParametros reads it again to fill the fields.
    LerConfigSmartTEF(banco_, cofre_);
  } catch (const std::exception& e) {
    Falha("Erro PDV Config_SmarTEF - 108 - Ocorreu um erro ao ativar IBDS_Config_Smartef!", e);
  }
  LerTerminais();
  CarregarParametros();
}

void AdministracaoSmartTEF::CarregarParametros() {
  try {
    // If the read throws, Campos keeps what it held, and those values are still handed to the
    // service below.
    Campos = LerConfigSmartTEF(banco_, cofre_);
    Memo.push_back("Configuração carregada");
  } catch (const std::exception& e) {
    Falha("Erro PDV Config_SmarTEF - 115 - Ocorreu um erro no Leitura da tabela CONFIG_SMARTEF!", e);
  }
  AplicaConfiguracao();
}

void AdministracaoSmartTEF::SalvarParametros() {
  try {
    GravarConfigSmartTEF(banco_, cofre_, Campos);
    Memo.push_back("Configuração salva");
  } catch (const std::exception& e) {
    Falha("Erro PDV Config_SmarTEF - 93 - Ocorreu um erro no Insert da tabela CONFIG_SMARTEF!", e);
  }
}

void AdministracaoSmartTEF::Lista(const char* titulo, const TResultadoConsulta& c) {
  Memo.push_back(LinhaComHora(c.Sucesso ? std::string(titulo) + " " + c.RespostaJSON
                                        : std::string(titulo) + " ERRO: " + c.MensagemErro));
}

void AdministracaoSmartTEF::ListarTerminais() {
  AplicaConfiguracao();
  Lista("[TERMINAIS]", integracao_.ListarTerminais());
}
void AdministracaoSmartTEF::ListarUsuarios() {
  AplicaConfiguracao();
  Lista("[USUARIOS]", integracao_.ListarUsuarios());
}
void AdministracaoSmartTEF::ConsultarLoja() {
  AplicaConfiguracao();
  Lista("[LOJA]", integracao_.ConsultarLoja());
}

void AdministracaoSmartTEF::Estornar() {
  // The previous row is forgotten first; otherwise a refund of a typed identifier could mark the
  // row chosen for an earlier one.
  NSU.clear();
  Identificador.clear();
  Sequencia.clear();
  // Refund mode, which Termina uses to word its message; the query limit in Consulta clears it.
  statusTef_ = true;
  if (escolhe_) {
    const EscolhaEstorno e = escolhe_();
    // With nothing chosen, EdtOrderId stays as typed and Identificador stays empty, so the refund
    // goes ahead without a row to mark.
    if (!e.Identificador.empty()) {
      EdtOrderId = e.Identificador;
      Identificador = e.Identificador;
      NSU = e.NSU;
      Sequencia = std::to_string(e.Sequencia);
    }
  }
  if (EdtOrderId.empty()) {
    Aviso("Informe o Payment Identifier");
    lb_mensagem = "Nenhum Registro para Estorno Selecionado";
    return;
  }
  PedeEstorno();
}

void AdministracaoSmartTEF::Cancelar() { CancelaAtual(); }

void AdministracaoSmartTEF::AoRegistrar(const TResultadoPagamento& r) {
  // Reached through Registra, either from the service's direct reply to the refund or from the
  // final result in Termina.
  if (r.Status != "REFUNDED" || Identificador.empty()) return;  // a typed identifier names no row
  try {
    // Estornar fills Sequencia together with Identificador, so there is a number to convert here.
    // The conversion sits inside the try because std::stoi throws on other text.
    MarcarTEFEstornado(banco_, NSU, std::stoi(Sequencia), Identificador);
  } catch (const std::exception& e) {
    Falha("Erro PDV ConfigSmartTef 220 - Ocorreu um erro no update da tabela TEF!", e);
  }
}

void AdministracaoSmartTEF::Termina(const TResultadoPagamento& r) {
  // Cleared so that the log written below holds only the lines of the final result.
  Memo.clear();
  Registra("[RESULTADO FINAL]", r);
  // Parar is used because the table has no FinalPagamento move out of AguardandoCancelamento. At
  // the query limit the polling may already be stopped.
  if (ConsultaAtiva()) Transita(EventoSmartTEF::Parar);
  if (avisos_.GravaLogSmarTEF) avisos_.GravaLogSmarTEF(Memo);
  // Has to come last, as Registra puts the status text in the same field on success.
  lb_mensagem = MensagemFimAdministracao(statusTef_, r);
}

std::string MensagemFimAdministracao(bool modoEstorno, const TResultadoPagamento& r) {
  // A refund that the service reports done was done, also after a time-out ended the refund mode.
  if (r.Status == "REFUNDED") return "Estorno Executado";
  if (!modoEstorno) return "Estorno Não Executado";
  return "Estorno Não Executado - " + TextoDoStatus(r);
}

// The callers use two combinations: true, false, true when idle and false, true, false while a
// terminal is being edited. EditandoPOS relies on Gravar alone.
void AdministracaoSmartTEF::BotoesPOS(bool novo, bool gravar, bool editar) {
  Novo = novo;
  Gravar = gravar;
  Editar = editar;
}

void AdministracaoSmartTEF::LerTerminais() {
  try {
    // A failed read throws before the assignment, so the previous list stays.
    Terminais = ListarSmartPOS(banco_);
  } catch (const std::exception& e) {
    Falha("Erro PDV Config_SmarTEF - 108 - Ocorreu um erro ao ativar IBDS_Smart_Pos!", e);
  }
}

void AdministracaoSmartTEF::NovoPOS() { BotoesPOS(false, true, false); }

void AdministracaoSmartTEF::EditarPOS(int id) {
  try {
    std::vector<SmartPOS> agora = ListarSmartPOS(banco_);
    const bool existe =
        std::any_of(agora.begin(), agora.end(), [id](const SmartPOS& p) { return p.ID_SMART_POS == id; });
    // The fresh list is kept even when the terminal is gone, so the missing entry also leaves the
    // form.
    Terminais = std::move(agora);
    // The text starts with a space because Falha joins it to its own message without a separator.
    // Throwing here also skips the switch to editing.
    if (!existe) throw std::runtime_error(" Terminal " + std::to_string(id) + " não existe mais.");
    BotoesPOS(false, true, false);
  } catch (const std::exception& e) {
    Falha("Erro PDV Config_SmarTEF - 172 - Ocorreu um erro no Editar da tabela IBDS_Smart_Pos!", e);
  }
}

void AdministracaoSmartTEF::GravarPOS(const SmartPOS& pos) {
  try {
    GravarSmartPOS(banco_, pos);
    // Switched only after the write succeeded, so a failed save leaves the form in editing mode.
    BotoesPOS(true, false, true);
  } catch (const std::exception& e) {
    Falha("Erro PDV Config_SmarTEF - 175 - Ocorreu um erro no Insert da tabela IBDS_Smart_Pos!", e);
  }
  LerTerminais();
}

void AdministracaoSmartTEF::CancelarPOS() {
  // Done before the read, so the editing ends even if the list cannot be read.
  BotoesPOS(true, false, true);
  try {
    Terminais = ListarSmartPOS(banco_);
  } catch (const std::exception& e) {
    Falha("Erro PDV Config_SmarTEF - 155 - Ocorreu um erro no Cancel da tabela IBDS_Smart_Pos!", e);
  }
}

void AdministracaoSmartTEF::ExcluirPOS(int id) {
  try {
    ExcluirSmartPOS(banco_, id);
  } catch (const std::exception& e) {
    Falha("Erro PDV Config_SmarTEF - 187 - Ocorreu um erro no Delete da tabela IBDS_Smart_Pos!", e);
  }
  // Read again after a failed delete too, so the list shows what the table holds.
  LerTerminais();
}

}  // namespace morvela::payment
