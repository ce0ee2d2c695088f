#include "config/registros/AbreRegistros.h"

#include "config/registros/TFRM_Nat_Oper.h"
#include "config/registros/TFrm_Especie.h"

namespace morvela::config {

void AbreNaturezaOperacao(db::Database& banco, QWidget* dono, LogRegistro log) {
  TFRM_Nat_Oper form(banco, std::move(log), dono);
  form.showModal();
}

void AbreTabelaEspecie(db::Database& banco, QWidget* dono, LogRegistro log) {
  TFrm_Especie form(banco, std::move(log), dono);
  form.showModal();
}

}  // namespace morvela::config
