/*
 * Holds the state behind the authorised-recipients form: the loaded list, the current index, the
 * record being edited and the register's state. Each action first asks Pode whether the state
 * allows it. Edits happen in a copy of the row, so cancelling only copies the row again. A save
 * checks the document, looks for a duplicate, writes in a unit of work and then reloads the list;
 * refusals are logged and returned to the caller.
 */
#include "config/empresa/ModeloAutorizadosXml.h"

#include "config/empresa/ComumDb.h"
#include "platform/db/UnitOfWork.h"
#include "platform/types/DocumentNumbers.h"

namespace morvela::config::empresa {

namespace {

constexpr const char* kLugar = "Erro PDV ";
// The refusals below are "Erro PDV <n> - Autorizados XML - " + the reason (docs/ERROS.md):
// erro-pdv 22620 - Autorizados XML - Informe o CNPJ ou o CPF do autorizado.
// erro-pdv 22621 - Autorizados XML - CPF inválido:
// erro-pdv 22622 - Autorizados XML - CNPJ inválido:
// erro-pdv 22623 - Autorizados XML - O documento deve ter 11 (CPF) ou 14 (CNPJ) caracteres:
// erro-pdv 22624 - Autorizados XML - A NFC-e aceita somente CNPJ numérico:

}  // namespace

// `documento` is assigned only after every check has passed, so a refusal leaves the caller's
// string untouched. It receives the form that AvaliaDocumento produced, while the messages quote
// the text as typed.
RespostaAutorizado ConfereDocumentoAutorizado(const std::string& texto, std::string& documento) {
  const docs::DocumentoAvaliado d = docs::AvaliaDocumento(texto);
  const auto recusa = [&](const char* numero, const std::string& motivo) {
    return RespostaAutorizado{false, std::string(kLugar) + numero + " - Autorizados XML - " + motivo,
                              CampoAutorizado::Documento};
  };
  switch (d.avaliacao) {
    case docs::AvaliacaoDocumento::Vazio: return recusa("22620", "Informe o CNPJ ou o CPF do autorizado.");
    case docs::AvaliacaoDocumento::CPFInvalido: return recusa("22621", "CPF inválido: " + texto);
    case docs::AvaliacaoDocumento::CNPJInvalido: return recusa("22622", "CNPJ inválido: " + texto);
    case docs::AvaliacaoDocumento::TamanhoInvalido:
      return recusa("22623", "O documento deve ter 11 (CPF) ou 14 (CNPJ) caracteres: " + texto);
    case docs::AvaliacaoDocumento::CPF:
    case docs::AvaliacaoDocumento::CNPJ: break;
  }
  // The NFC-e layout in force carries numeric CNPJ only.
  if (d.documento.find_first_not_of("0123456789") != std::string::npos)
    return recusa("22624", "A NFC-e aceita somente CNPJ numérico: " + texto);
  documento = d.documento;
  return {};
}

ModeloAutorizadosXml::ModeloAutorizadosXml(db::Database& banco, ConfigFeedback& feedback)
    : banco_(banco), fb_(feedback) {}

RespostaAutorizado ModeloAutorizadosXml::recusa(CampoAutorizado campo, const std::string& texto) {
  fb_.Log(texto);
  return {false, texto, campo};
}

void ModeloAutorizadosXml::Abre() {
  estado_ = EstadoRegistro::Navegando;
  recarrega(std::nullopt);
  atual_ = lista_.empty() ? -1 : 0;
  carrega();
}

// Rereads the list and keeps the position valid. The old index is clamped to the new size: index 4
// with four rows left becomes 3, and an empty list gives -1. When `id` is given and found, its row
// becomes current instead. The record being edited is not refreshed here, so callers follow with
// carrega.
void ModeloAutorizadosXml::recarrega(std::optional<int> id) {
  try {
    lista_ = ListaAutorizados(banco_);
  } catch (const std::exception& e) {
    // A lost connection has to leave through here before the message is built, as it belongs to
    // the program's handler and not to this form.
    RepassaConexaoPerdida(e);
    const std::string texto =
        std::string("Erro PDV 22628 - Autorizados XML - Ocorreu um erro ao Selecionar AUTORIZADOS_XML! ") + e.what();
    fb_.Mensagem(texto);
    fb_.Log(texto);
    // After a failed read the old rows are dropped, so nobody edits or deletes from a stale list.
    lista_.clear();
  }
  atual_ = lista_.empty() ? -1 : std::min(std::max(atual_, 0), static_cast<int>(lista_.size()) - 1);
  if (id)
    for (std::size_t i = 0; i < lista_.size(); ++i)
      if (lista_[i].ID_AUTORIZADOS == id) atual_ = static_cast<int>(i);
}

void ModeloAutorizadosXml::carrega() { ficha_ = atual_ >= 0 ? lista_[static_cast<std::size_t>(atual_)] : Autorizado{}; }

// Indexes out of range are ignored, which lets the four movers skip their own checks: Anterior on
// the first row asks for -1, and Ultimo on an empty list does too.
void ModeloAutorizadosXml::VaiPara(int indice) {
  if (!Pode(AcaoRegistro::Mover) || indice < 0 || indice >= static_cast<int>(lista_.size())) return;
  atual_ = indice;
  carrega();
}
void ModeloAutorizadosXml::Primeiro() { VaiPara(0); }
void ModeloAutorizadosXml::Anterior() { VaiPara(atual_ - 1); }
void ModeloAutorizadosXml::Proximo() { VaiPara(atual_ + 1); }
void ModeloAutorizadosXml::Ultimo() { VaiPara(static_cast<int>(lista_.size()) - 1); }

void ModeloAutorizadosXml::Novo(db::Date hoje) {
  if (!Pode(AcaoRegistro::Novo)) return;
  // atual_ is left alone, so Cancela can return to the row shown before.
  ficha_ = Autorizado{};
  ficha_.DATA_INCLUSAO = hoje;
  estado_ = EstadoRegistro::Inserindo;
}

bool ModeloAutorizadosXml::Editar() {
  if (!Pode(AcaoRegistro::Editar) || atual_ < 0) return false;
  carrega();
  estado_ = EstadoRegistro::Editando;
  return true;
}

void ModeloAutorizadosXml::Cancela() {
  if (!Pode(AcaoRegistro::Cancelar)) return;
  estado_ = EstadoRegistro::Navegando;
  carrega();
}

RespostaAutorizado ModeloAutorizadosXml::Grava() {
  // An action the state forbids is refused with an empty message, and nothing is logged.
  if (!Pode(AcaoRegistro::Gravar)) return {false, {}, CampoAutorizado::Nenhum};
  std::string documento;
  if (RespostaAutorizado r = ConfereDocumentoAutorizado(ficha_.CNPJCPF_AUTORIZADOS, documento); !r.aceito)
    return recusa(r.campo, r.mensagem);
  int id = 0;
  try {
    // The row's own code is passed as the exception, otherwise saving an edit with the document
    // unchanged would be refused as a duplicate of itself.
    if (const auto outro = AutorizadoComDocumento(banco_, documento, ficha_.ID_AUTORIZADOS))
      return recusa(CampoAutorizado::Documento, "Erro PDV 22625 - Autorizados XML - O documento " + documento +
                                                    " já está cadastrado (código " + std::to_string(*outro) + ").");
    // The normalised document goes into a copy. If the write fails, ficha_ still has what was
    // typed and the state remains in editing, so the operator can correct it and try again.
    Autorizado a = ficha_;
    a.CNPJCPF_AUTORIZADOS = documento;
    id = db::RunInUnitOfWork(banco_, [&] { return GravaAutorizado(banco_, a); });
  } catch (const std::exception& e) {
    RepassaConexaoPerdida(e);
    return recusa(
        CampoAutorizado::Nenhum,
        std::string("Erro PDV 22626 - Autorizados XML - Ocorreu um erro ao Gravar o autorizado! ") + e.what());
  }
  fb_.Log("Autorizados XML - autorizado " + std::to_string(id) + " gravado");
  estado_ = EstadoRegistro::Navegando;
  // The row is looked up by the code just saved, because an insert has no position in the old
  // list.
  recarrega(id);
  carrega();
  return {};
}

RespostaAutorizado ModeloAutorizadosXml::Exclui() {
  if (!Pode(AcaoRegistro::Excluir) || atual_ < 0) return {false, {}, CampoAutorizado::Nenhum};
  // Dereferencing is valid because ListaAutorizados fills the code of each row it returns.
  const int id = *lista_[static_cast<std::size_t>(atual_)].ID_AUTORIZADOS;
  try {
    db::RunInUnitOfWork(banco_, [&] { ExcluiAutorizado(banco_, id); });
  } catch (const std::exception& e) {
    RepassaConexaoPerdida(e);
    return recusa(
        CampoAutorizado::Nenhum,
        std::string("Erro PDV 22627 - Autorizados XML - Ocorreu um erro ao Excluir o autorizado! ") + e.what());
  }
  fb_.Log("Autorizados XML - autorizado " + std::to_string(id) + " excluído");
  // The index is kept, so the row after the deleted one becomes current: deleting index 2 of five
  // shows the former index 3. Deleting the last row falls back to the one before.
  recarrega(std::nullopt);
  carrega();
  return {};
}

}  // namespace morvela::config::empresa
