// The order box of the cancellation screen takes digits and the comma however they come in: a refused text (pasted,
// dropped, committed by an input method) leaves the box and the order the screen looks for as they were.

#include <QApplication>
#include <QLineEdit>

#include "CancelamentoTeste.h"
#include "nfce/cancelamento/TfrmLocalizaNFCe.h"
#include "tests/platform/ui/ColaTexto.h"
#include "tests/support/AplicacaoQt.h"

namespace morvela::nfce::test {
namespace {

using cancelamento::TfrmLocalizaNFCe;

class TelaLocalizaNFCe : public CancelamentoContraODuplo {
 protected:
  void SetUp() override {
    morvela::testsupport::GaranteAplicacaoQt();
    CancelamentoContraODuplo::SetUp();
  }
};

TEST_F(TelaLocalizaNFCe, OrderBoxRefusesARefusedCharacterOnEveryRoad) {
  ui::ScopedDialogs scoped(dialogos);
  const int n = VendaAutorizada();
  TfrmLocalizaNFCe tela(AmbienteDeTeste(Db(), *pdk));
  tela.Apresentador().Abre();
  const std::string numero = std::to_string(n);
  for (const auto estrada : uitest::kEstradas) {
    for (const char* recusado : {"x", "-1", " ", "1.", "\t"}) {
      tela.EdtCupom->clear();
      uitest::ColaTexto(*tela.EdtCupom, estrada, QString::fromStdString(numero));
      uitest::ColaTexto(*tela.EdtCupom, estrada, recusado);
      EXPECT_EQ(tela.EdtCupom->text().toStdString(), numero) << recusado << " by " << uitest::NomeDaEstrada(estrada);
      EXPECT_EQ(tela.Apresentador().Cupom(), numero) << recusado << " by " << uitest::NomeDaEstrada(estrada);
    }
  }
  // The screen's model refuses the same text when it is handed one.
  tela.Apresentador().CupomMudou("12a");
  EXPECT_EQ(tela.Apresentador().Cupom(), numero);
}

}  // namespace
}  // namespace morvela::nfce::test
