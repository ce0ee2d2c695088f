// Service entry points of the fiscal-document component and the life of its service container. The container
// reaches the component and its notes through the adapters below.
#include <map>

#include "fiscal/services/TPdkDFeDANFeReport.h"
#include "fiscal/services/TPdkNFe.h"
#include "fiscal/services/webservices/TWebServices.h"

namespace morvela::fiscal {
namespace {

[[noreturn]] void NaoImplementado(const char* operacao) {
  throw EPdkNFeException(std::string(operacao) + " não implementado em: TPdkNFe");
}

class NotaDoComponente final : public INotaServicos {
 public:
  explicit NotaDoComponente(NotaFiscal& nota) : fNota(nota) {}
  TNFe& NFe() override { return fNota.NFe(); }
  const std::string& XMLAssinado() override { return fNota.XMLAssinado(); }
  const std::string& XMLOriginal() const override { return fNota.XMLOriginal(); }
  void SetXMLOriginal(const std::string& xml) override { fNota.SetXMLOriginal(xml); }
  std::string NumID() const override { return fNota.NumID(); }
  bool Confirmada() const override { return fNota.Confirmada(); }
  bool Processada() const override { return fNota.Processada(); }
  std::string Msg() const override { return fNota.Msg(); }
  const std::string& NomeArq() const override { return fNota.NomeArq(); }
  std::string CalcularNomeArquivoCompleto() override { return fNota.CalcularNomeArquivoCompleto(); }
  bool GravarXML() override { return fNota.GravarXML(); }
  void GerarXML() override { fNota.GerarXML(); }

 private:
  NotaFiscal& fNota;
};

class DonoComponente final : public IDonoServicos {
 public:
  explicit DonoComponente(TPdkNFe& nfe) : fNFe(nfe) {}
  TConfiguracoesNFe& Configuracoes() override { return fNFe.Configuracoes(); }
  dfe::TDFeSSL& SSL() override { return fNFe.SSL(); }
  void FazerLog(const std::string& Msg, bool& Tratado) override { fNFe.FazerLog(Msg, Tratado); }
  void GerarException(const std::string& Msg, const std::exception* E) override { fNFe.GerarException(Msg, E); }
  bool Gravar(const std::string& NomeArquivo, const std::string& ConteudoXML, const std::string& aPath,
              bool ConteudoEhUTF8) override {
    return fNFe.Gravar(NomeArquivo, ConteudoXML, aPath, ConteudoEhUTF8);
  }
  void SetStatus(TStatusPdkNFe st) override { fNFe.SetStatus(st); }
  std::string GetNameSpaceURI() const override { return fNFe.GetNameSpaceURI(); }
  void LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF, std::string& SoapAction,
                          std::string& Servico, std::string& URL, double& Versao, const std::string& NomeServico,
                          TPdkTipoAmbiente TipoAmbiente) override {
    fNFe.LerServicoDeParams(ModeloDFe, UF, SoapAction, Servico, URL, Versao, NomeServico, TipoAmbiente);
  }
  const TTransmit* OnTransmit() const override { return &fNFe.OnTransmit; }
  const TTransmitError* OnTransmitError() const override { return &fNFe.OnTransmitError; }
  const TTransmitted* OnTransmitted() const override { return &fNFe.OnTransmitted; }
  int NotasCount() override { return fNFe.NotasFiscais().Count(); }
  INotaServicos& Nota(int i) override {
    NotaFiscal& nota = fNFe.NotasFiscais().Items(i);
    auto& adaptador = fNotas[&nota];
    if (!adaptador) adaptador = std::make_unique<NotaDoComponente>(nota);
    return *adaptador;
  }
  void LimparNotas() override {
    fNFe.NotasFiscais().Clear();
    fNotas.clear();
  }

 private:
  TPdkNFe& fNFe;
  std::map<const NotaFiscal*, std::unique_ptr<NotaDoComponente>> fNotas;
};

}  // namespace

void TWebServicesDeleter::operator()(TWebServices* p) const { delete p; }
// The event batch and the voiding document come with the event services.
void TEventoNFeDeleter::operator()(TEventoNFe*) const {}
void TInutNFeDeleter::operator()(TInutNFe*) const {}

void TPdkNFe::CriarServicos() { fWebServices.reset(new TWebServices(std::make_unique<DonoComponente>(*this))); }

TWebServices& TPdkNFe::Servicos() {
  if (!fWebServices) CriarServicos();
  return *fWebServices;
}

bool TPdkNFe::Enviar(const std::string& ALote, bool Imprimir, bool Sincrono, bool Zipado) {
  if (!fWebServices) CriarServicos();
  fWebServices->Enviar().Clear();
  fWebServices->Retorno().Clear();
  const int quantidade = NotasFiscais().Count();
  if (quantidade <= 0) GerarException("ERRO: Nenhuma NF-e adicionada ao Lote");
  if (quantidade > 50)
    GerarException("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: " +
                   std::to_string(quantidade));
  NotasFiscais().Assinar();
  NotasFiscais().Validar();
  const bool resultado = fWebServices->Envia(ALote, Sincrono, Zipado);
  if (Imprimir && fDANFE) {
    for (int i = 0; i < NotasFiscais().Count(); ++i)
      if (NotasFiscais().Items(i).Confirmada()) NotasFiscais().Items(i).Imprimir();
  }
  return resultado;
}

bool TPdkNFe::Enviar(std::int64_t ALote, bool Imprimir, bool Sincrono, bool Zipado) {
  return Enviar(std::to_string(ALote), Imprimir, Sincrono, Zipado);
}

bool TPdkNFe::EnviarEvento(std::int64_t) { NaoImplementado("EnviarEvento"); }
bool TPdkNFe::Cancelamento(const std::string&, std::int64_t) { NaoImplementado("Cancelamento"); }

bool TPdkNFe::Consultar(const std::string& AChave, bool AExtrairEventos) {
  if (!fWebServices) CriarServicos();
  if (NotasFiscais().Count() <= 0 && AChave.empty())
    GerarException("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!");
  TNFeConsulta& consulta = fWebServices->Consulta();
  consulta.ExtrairEventos = AExtrairEventos;
  if (!AChave.empty()) {
    NotasFiscais().Clear();
    consulta.SetNFeChave(AChave);
    return consulta.Executar();
  }
  // True only when every note's consultation was.
  bool resultado = true;
  for (int i = 0; i < NotasFiscais().Count(); ++i) {
    consulta.SetNFeChave(NotasFiscais().Items(i).NumID());
    resultado = consulta.Executar() && resultado;
  }
  return resultado;
}

bool TPdkNFe::Inutilizar(const std::string& ACNPJ, const std::string& AJustificativa, int AAno, int ASerie,
                         int ANumInicial, int ANumFinal) {
  if (!fWebServices) CriarServicos();
  fWebServices->Inutiliza(ACNPJ, AJustificativa, AAno, Configuracoes().Geral().ModeloDFCodigo(), ASerie, ANumInicial,
                          ANumFinal);
  return true;
}

int CStatStatusServico(TPdkNFe& nfe) {
  nfe.StatusServico();
  return nfe.WebServices()->StatusServico().cStat;
}

bool TPdkNFe::StatusServico() {
  if (!fWebServices) CriarServicos();
  return fWebServices->StatusServico().Executar();
}

}  // namespace morvela::fiscal
