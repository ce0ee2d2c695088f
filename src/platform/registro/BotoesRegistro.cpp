/*
 * Sets the enabled state of a form's buttons; every pointer in the struct is dereferenced, so none
 * may be null.
 */
#include "platform/registro/BotoesRegistro.h"

#include <QPushButton>

namespace morvela::registro {

void HabilitaBotoes(const BotoesRegistro& b, const std::function<bool(AcaoRegistro)>& pode) {
  b.novo->setEnabled(pode(AcaoRegistro::Novo));
  b.editar->setEnabled(pode(AcaoRegistro::Editar));
  b.excluir->setEnabled(pode(AcaoRegistro::Excluir));
  b.gravar->setEnabled(pode(AcaoRegistro::Gravar));
  b.cancelar->setEnabled(pode(AcaoRegistro::Cancelar));
  b.sair->setEnabled(pode(AcaoRegistro::Sair));
}

void HabilitaNavegacao(const BotoesNavegacao& b, bool mover, bool noInicio, bool noFim) {
  // At the first of several rows only avancar and ultimo stay enabled; with both noInicio and
  // noFim true, all four are off.
  b.primeiro->setEnabled(mover && !noInicio);
  b.voltar->setEnabled(mover && !noInicio);
  b.avancar->setEnabled(mover && !noFim);
  b.ultimo->setEnabled(mover && !noFim);
}

}  // namespace morvela::registro
