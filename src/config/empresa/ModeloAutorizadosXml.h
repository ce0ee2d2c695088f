#pragma once
// The authorised XML recipients register without its window: browse, new, edit, save and delete the rows of
// AUTORIZADOS_XML. A document is saved only when the NFC-e can carry it: a valid CPF or a valid numeric CNPJ,
// not registered twice; it is stored without separators.
#include <string>
#include <vector>

#include "config/ConfigFeedback.h"
#include "config/empresa/AutorizadosDb.h"
#include "config/empresa/EstadoRegistro.h"
#include "platform/db/Database.h"

namespace morvela::config::empresa {

enum class CampoAutorizado { Nenhum, Nome, Documento };
using RespostaAutorizado = Resposta<CampoAutorizado>;

// The check of a typed document: the document without separators when accepted, else the refusal.
RespostaAutorizado ConfereDocumentoAutorizado(const std::string& texto, std::string& documento);

class ModeloAutorizadosXml {
 public:
  ModeloAutorizadosXml(db::Database& banco, ConfigFeedback& feedback);

  // Showing: the rows, the first one current.
  void Abre();

  EstadoRegistro Estado() const noexcept { return estado_; }
  bool Pode(AcaoRegistro a) const noexcept { return Permitida(estado_, a); }

  const std::vector<Autorizado>& Autorizados() const noexcept { return lista_; }
  int Atual() const noexcept { return atual_; }
  bool NoInicio() const noexcept { return atual_ <= 0; }
  bool NoFim() const noexcept { return atual_ < 0 || atual_ + 1 >= static_cast<int>(lista_.size()); }
  void Primeiro();
  void Anterior();
  void Proximo();
  void Ultimo();
  void VaiPara(int indice);

  // The row browsed or edited; the form writes its edits here before a save.
  Autorizado& Ficha() noexcept { return ficha_; }
  const Autorizado& Ficha() const noexcept { return ficha_; }

  void Novo(db::Date hoje);
  bool Editar();  // false without a current row
  void Cancela();
  RespostaAutorizado Grava();
  // Deletes the current row (the form asked first).
  RespostaAutorizado Exclui();

 private:
  void carrega();
  void recarrega(std::optional<int> id);
  RespostaAutorizado recusa(CampoAutorizado campo, const std::string& texto);

  db::Database& banco_;
  ConfigFeedback& fb_;
  EstadoRegistro estado_ = EstadoRegistro::Navegando;
  std::vector<Autorizado> lista_;
  int atual_ = -1;
  Autorizado ficha_;
};

}  // namespace morvela::config::empresa
