/*
 * Builds the DANFCe layouts and their receipt printer as one shared object, in two stages. The
 * layouts are set up and the report one linked at once; the printer's model, port and line spacing
 * are filled in only when the service stored in preparaImpressora runs.
 */
#include "app/LigacaoDANFCe.h"

#include "config/ConfigIniSettings.h"
#include "shell/startup/ShellLog.h"
#include "shell/util/funx/Funx.h"

namespace morvela::app {

using namespace nfce;
using namespace nfce::danfce;

std::shared_ptr<DANFCesDoFormulario> LigaDANFCe(fiscal::TPdkNFe& pdkNFe, const config::ConfigIniSettings& configIni,
                                                std::function<void()>& preparaImpressora) {
  auto d = std::make_shared<DANFCesDoFormulario>();
  PrepararDANFCes(d->Objetos(), &d->Impressora(), configIni.EndImpressora);
  // Preview when asked for, or when no printer is chosen.
  d->Objetos().PdkNFeDANFCeFortes1.MostraPreview = configIni.Preview_Cupom == "1" || configIni.EndImpressora.empty();
  VincularDANFCe(d->Objetos(), DanfeDaEmissao::Relatorio, pdkNFe);
  // Capturing d by value keeps the layouts and printer alive as long as the service exists, even
  // if the caller drops the returned pointer.
  preparaImpressora = [d] { d->PreparaEDespertaImpressora(); };
  return d;
}

void DANFCesDoFormulario::PreparaImpressora() {
  funx::LeConfigImpressora();
  const auto& pdv = funx::ImpressoraPDV();
  auto& c = impressora_.Config();
  // A model name with no match falls back to ppTexto, which also makes PreparaEDespertaImpressora
  // return before printing.
  c.Modelo = print::ModeloPorNome(pdv.Modelo_Impressora).value_or(print::ModeloPosPrinter::ppTexto);
  c.Porta = pdv.Porta_Impressora;
  c.LinhasEntreCupons = pdv.Linhas_Impressora;
  objetos_.PdkNFeDANFeESCPOS.SetNumCopias(1);
}

void DANFCesDoFormulario::PreparaEDespertaImpressora() {
  PreparaImpressora();
  using print::ModeloPosPrinter;
  const ModeloPosPrinter m = impressora_.Config().Modelo;
  if (m != ModeloPosPrinter::ppEscDaruma && m != ModeloPosPrinter::ppEscBematech &&
      m != ModeloPosPrinter::ppEscPosEpson && m != ModeloPosPrinter::ppEscDiebold)
    return;
  // Only the wake-up print is guarded here; an exception from PreparaImpressora above goes to the
  // caller.
  try {
    impressora_.ImprimirTexto(".", 1);
  } catch (const std::exception& e) {
    shell::registrarLog(QString::fromUtf8("Erro PDV 20323 - Impressora - Falha ao despertar a impressora na porta ") +
                        QString::fromStdString(impressora_.Config().Porta) + " - " + QString::fromUtf8(e.what()));
  }
}

}  // namespace morvela::app
