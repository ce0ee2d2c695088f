/*
 * Builds the tax-authority services around a single owner and runs the two compound calls over
 * them. A batch goes out through the sending service, and its receipt number, when there is one to
 * follow, is handed to the receipt query; voiding a number range fills the voiding service and
 * runs it. Inputs are set on these long-lived objects, so each call clears or overwrites what the
 * previous one left. A refusal is raised through the service that got it.
 */
#include "fiscal/services/webservices/TWebServices.h"

#include <cctype>

#include "fiscal/document/FieldUtils.h"
#include "fiscal/services/PdkNFeExceptions.h"
#include "fiscal/services/events/NFeEnvEvento.h"
#include "fiscal/services/outros/DistribuicaoDFe.h"
#include "fiscal/services/outros/OutrosServicos.h"

namespace morvela::fiscal {

// The services hold the owner by reference, so fDono is declared before them in the class and
// destroyed after them.
TWebServices::TWebServices(std::unique_ptr<IDonoServicos> dono) : fDono(std::move(dono)) {
  fStatusServico = std::make_unique<TNFeStatusServico>(*fDono);
  fEnviar = std::make_unique<TNFeRecepcao>(*fDono);
  fRetorno = std::make_unique<TNFeRetRecepcao>(*fDono);
  fRecibo = std::make_unique<TNFeRecibo>(*fDono);
  fConsulta = std::make_unique<TNFeConsulta>(*fDono);
  fInutilizacao = std::make_unique<TNFeInutilizacao>(*fDono);
  fEnvEvento = std::make_unique<TNFeEnvEvento>(*fDono, fDono->EventoNFe());
  fConsultaCadastro = std::make_unique<TNFeConsultaCadastro>(*fDono);
  fAdministrarCSCNFCe = std::make_unique<TAdministrarCSCNFCe>(*fDono);
  fDistribuicaoDFe = std::make_unique<TDistribuicaoDFe>(*fDono);
  fEnvioWebService = std::make_unique<TNFeEnvioWebService>(*fDono);
}

// Defined here because the header only forward-declares some services, and unique_ptr needs the
// complete type to delete them.
TWebServices::~TWebServices() = default;

bool TWebServices::Envia(const std::string& ALote, bool ASincrono, bool AZipado) {
  fEnviar->Clear();
  fRetorno->Clear();
  fEnviar->SetLote(ALote);
  fEnviar->Sincrono = ASincrono;
  fEnviar->Zipado = AZipado;
  if (!fEnviar->Executar()) fEnviar->LevantarErro(MotivoDaRecusa(fEnviar->Msg(), fEnviar->cStat));
  // A synchronous send goes on to the query only with status 103 and a receipt; with 104, say, it
  // ends here.
  if (ASincrono && (fEnviar->Recibo().empty() || fEnviar->cStat != 103)) return true;
  fRetorno->SetRecibo(fEnviar->Recibo());
  if (!fRetorno->Executar()) fRetorno->LevantarErro(MotivoDaRecusa(fRetorno->Msg(), fRetorno->cStat));
  return true;
}

bool TWebServices::Envia(std::int64_t ALote, bool ASincrono, bool AZipado) {
  return Envia(std::to_string(ALote), ASincrono, AZipado);
}

void TWebServices::Inutiliza(const std::string& ACNPJ, const std::string& AJustificativa, int Ano, int Modelo,
                             int Serie, int NumeroInicial, int NumeroFinal) {
  // Letters count with the digits: an alphanumeric CNPJ is a CNPJ.
  std::string digitos;
  for (char c : ACNPJ)
    if (std::isalnum(static_cast<unsigned char>(c)))
      digitos += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Checked before any field is set, on the stripped text: "12.345.678/0001-95" is tested as
  // "12345678000195".
  if (!CNPJCPFValido(digitos)) throw EPdkNFeException("CNPJ: " + digitos + ", inválido.");
  fInutilizacao->CNPJ = digitos;
  fInutilizacao->Modelo = Modelo;
  fInutilizacao->Serie = Serie;
  fInutilizacao->Ano = Ano;
  fInutilizacao->NumeroInicial = NumeroInicial;
  fInutilizacao->NumeroFinal = NumeroFinal;
  fInutilizacao->SetJustificativa(AJustificativa);
  if (!fInutilizacao->Executar())
    fInutilizacao->LevantarErro(MotivoDaRecusa(fInutilizacao->Msg(), fInutilizacao->cStat));
}

}  // namespace morvela::fiscal
