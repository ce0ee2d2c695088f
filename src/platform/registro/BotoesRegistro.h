#pragma once
// A register form's buttons, enabled as its state table and its current row allow.
//
// Include as: #include "platform/registro/BotoesRegistro.h"

#include <functional>

#include "platform/registro/EstadoRegistro.h"

class QPushButton;

namespace morvela::registro {

// The buttons of a register's actions, each enabled when the model allows its action.
struct BotoesRegistro {
  QPushButton *novo, *editar, *excluir, *gravar, *cancelar, *sair;
};
void HabilitaBotoes(const BotoesRegistro& botoes, const std::function<bool(AcaoRegistro)>& pode);

// First, previous, next, last: while moving is allowed, back towards the first row and on towards the last.
struct BotoesNavegacao {
  QPushButton *primeiro, *voltar, *avancar, *ultimo;
};
void HabilitaNavegacao(const BotoesNavegacao& botoes, bool mover, bool noInicio, bool noFim);

}  // namespace morvela::registro
