// Service entry points of the fiscal-document component and the life of its service container. The container
// reaches the component and its notes through the adapters below.
#include <cctype>
#include <map>

#include "fiscal/document/AccessKey.h"
#include "fiscal/services/TPdkDFeDANFeReport.h"
#include "fiscal/services/TPdkNFe.h"
#include "fiscal/services/events/EventoNFe.h"
#include "fiscal/services/events/NFeEnvEvento.h"
#include "fiscal/services/outros/DistribuicaoDFe.h"
#include "fiscal/services/outros/OutrosServicos.h"
#include "fiscal/services/webservices/TWebServices.h"

namespace morvela::fiscal {
namespace {

// Presents one note to the service container by passing each call straight on. It holds a
// reference, not a copy, so changes made by a service, such as a new original XML, land in the
// component's own note, and the adapter must not be used after that note is gone.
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

// The service container's view of the component: settings, signing layer, events, log, files and
// notes all go through here to the one TPdkNFe. The container owns this object, which only refers
// back to the component, so the component must outlive the container. It also owns the note
// adapters it hands out.
class DonoComponente final : public IDonoServicos {
 public:
  explicit DonoComponente(TPdkNFe& nfe) : fNFe(nfe) {}
  TConfiguracoesNFe& Configuracoes() override { return fNFe.Configuracoes(); }
  dfe::TDFeSSL& SSL() override { return fNFe.SSL(); }
  void FazerLog(const std::string& Msg, bool& Tratado) override { fNFe.FazerLog(Msg, Tratado); }
  void ExibirMensagem(const std::string& Msg) override {
    if (fNFe.OnExibirMensagem) fNFe.OnExibirMensagem(Msg);
  }
  void GerarException(const std::string& Msg, const std::exception* E) override { fNFe.GerarException(Msg, E); }
  bool Gravar(const std::string& NomeArquivo, const std::string& ConteudoXML, const std::string& aPath,
              bool ConteudoEhUTF8) override {
    return fNFe.Gravar(NomeArquivo, ConteudoXML, aPath, ConteudoEhUTF8);
  }
  // A copy of the exchange kept for the record: a local write failure (a full disk) is logged as what it is and
  // the request goes on, never taken for the authority's failure.
  bool GravarCopiaDaTroca(const std::string& NomeArquivo, const std::string& ConteudoXML) override {
    try {
      return fNFe.Gravar(NomeArquivo, ConteudoXML, {}, true, false);
    } catch (const std::exception& e) {
      bool tratado = false;
      fNFe.FazerLog(std::string("ERRO: Cópia da troca com a SEFAZ não gravada - falha ao gravar no disco deste "
                                "computador (a comunicação segue): ") +
                        e.what(),
                    tratado);
      // False tells the caller that no copy was kept; the exception ends here, so the exchange
      // with the authority carries on.
      return false;
    }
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
  // The dereference relies on CriarServicos creating the event batch before the container that
  // owns this adapter.
  TEventoNFe& EventoNFe() override { return *fNFe.EventoNFe(); }
  std::string LocalizarArquivoSchema(const std::string& Stem, double& Versao) override {
    return fNFe.LocalizarArquivoSchema(Stem, Versao);
  }
  std::string GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico) override {
    return fNFe.GerarNomeArqSchemaEvento(ASchemaEventoNFe, VersaoServico);
  }
  int NotasCount() override { return fNFe.NotasFiscais().Count(); }
  INotaServicos& Nota(int i) override {
    NotaFiscal& nota = fNFe.NotasFiscais().Items(i);
    // Adapters are made on first request and kept by the note's address, so asking for the same
    // note twice returns the same object. Each one lives on the heap, so a reference already
    // handed out stays valid when the map grows.
    auto& adaptador = fNotas[&nota];
    if (!adaptador) adaptador = std::make_unique<NotaDoComponente>(nota);
    return *adaptador;
  }
  void LimparNotas() override {
    // Notes and adapters are dropped together, since an adapter without its note would hold a
    // dangling reference. References obtained from Nota() before this call must not be used after
    // it.
    fNFe.NotasFiscais().Clear();
    fNotas.clear();
  }

 private:
  TPdkNFe& fNFe;
  std::map<const NotaFiscal*, std::unique_ptr<NotaDoComponente>> fNotas;
};

}  // namespace

void TWebServicesDeleter::operator()(TWebServices* p) const { delete p; }
void TEventoNFeDeleter::operator()(TEventoNFe* p) const { delete p; }
// The voiding document is not held by the component in this system.
void TInutNFeDeleter::operator()(TInutNFe*) const {}

// The two batches are created only when absent, so events already prepared in them survive a
// second call. The container is always replaced, which ends any reference taken from the previous
// one; the callers in the entry points therefore call this only when there is none.
void TPdkNFe::CriarServicos() {
  if (!fEventoNFe) fEventoNFe.reset(new TEventoNFe());
  if (!fCartaCorrecao) fCartaCorrecao.reset(new TCartaCorrecao());
  fWebServices.reset(new TWebServices(std::make_unique<DonoComponente>(*this)));
}

TWebServices& TPdkNFe::Servicos() {
  if (!fWebServices) CriarServicos();
  return *fWebServices;
}

// Runs the whole sending of the loaded notes: clear the old answers, check the batch size, sign,
// validate, transmit and, if asked, print. An exception from any step before the transmission
// leaves the batch unsent.
bool TPdkNFe::Enviar(const std::string& ALote, bool Imprimir, bool Sincrono, bool Zipado) {
  if (!fWebServices) CriarServicos();
  // Cleared before the size checks, so a batch refused there doesn't leave the previous batch's
  // answer to be read as its own.
  fWebServices->Enviar().Clear();
  fWebServices->Retorno().Clear();
  const int quantidade = NotasFiscais().Count();
  if (quantidade <= 0) GerarException("ERRO: Nenhuma NF-e adicionada ao Lote");
  // Fifty notes pass; the fifty-first raises, before anything is signed.
  if (quantidade > 50)
    GerarException("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: " +
                   std::to_string(quantidade));
  NotasFiscais().Assinar();
  NotasFiscais().Validar();
  const bool resultado = fWebServices->Envia(ALote, Sincrono, Zipado);
  // Printing doesn't depend on resultado: when only part of a batch is accepted, the confirmed
  // notes still get their receipts and the others are passed over. The count is read again on each
  // turn because the services can empty the notes through LimparNotas.
  if (Imprimir && fDANFE) {
    for (int i = 0; i < NotasFiscais().Count(); ++i)
      if (NotasFiscais().Items(i).Confirmada()) NotasFiscais().Items(i).Imprimir();
  }
  return resultado;
}

bool TPdkNFe::Enviar(std::int64_t ALote, bool Imprimir, bool Sincrono, bool Zipado) {
  return Enviar(std::to_string(ALote), Imprimir, Sincrono, Zipado);
}

void TCartaCorrecaoDeleter::operator()(TCartaCorrecao* p) const { delete p; }

namespace {
// Strips spaces, tabs and line ends from both sides. A text made only of these becomes empty,
// which is how EnviarEvento recognises a field left blank.
std::string Aparado(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}
}  // namespace

// Completes the events of the shared batch from the loaded notes and sends them as one lot. The
// events are changed in place, so the filled values remain in the batch afterwards. A failure
// while completing any event raises before the batch is sent, and a refusal of the lot itself
// raises with the service's reason.
bool TPdkNFe::EnviarEvento(std::int64_t idLote) {
  if (!fWebServices) CriarServicos();
  TEventoNFe& lote = *fEventoNFe;
  const int quantidade = lote.Evento.Count();
  if (quantidade < 1) GerarException("ERRO: Nenhum Evento adicionado ao Lote");
  // Twenty events pass; twenty-one raise.
  if (quantidade > 20)
    GerarException("ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: " +
                   std::to_string(quantidade));
  TNFeEnvEvento& servico = fWebServices->EnvEvento();
  servico.idLote = idLote;
  for (auto& item : lote.Evento) {
    TInfEvento& e = item.InfEvento;
    // Zero means the caller gave no sequence number, and the first one is used; other numbers are
    // kept.
    if (e.nSeqEvento == 0) e.nSeqEvento = 1;
    // The environment always comes from the settings, replacing whatever the event carried,
    // including the value copied by EnviarCartaCorrecao.
    e.tpAmb = Configuracoes().WebServices().Ambiente();
    // With no notes loaded there is nothing to complete from, so the event goes out with the
    // issuer, key and protocol the caller gave it.
    if (NotasFiscais().Count() == 0) continue;
    const std::string chave = ExtrairChaveAcesso(e.chNFe);
    int indice = -1;
    if (chave.empty()) {
      // An event without a key is taken to mean the first loaded note, and receives that note's
      // key below. With several notes loaded, each event needs its own key to reach the right one.
      indice = 0;
    } else {
      for (int i = 0; i < NotasFiscais().Count() && indice < 0; ++i)
        if (NotasFiscais().Items(i).NumID() == chave) indice = i;
      // A key that matches no loaded note stops the whole lot, so an event can't be completed with
      // another note's issuer or protocol.
      if (indice < 0) GerarException("Não existe NFe com a chave [" + chave + "] carregada");
    }
    NotaFiscal& nota = NotasFiscais().Items(indice);
    if (Aparado(e.CNPJ).empty()) e.CNPJ = nota.NFe().Emit.CNPJCPF;
    if (chave.empty()) e.chNFe = nota.NumID();
    // A cancellation needs the authorization protocol. It is sought in three places in order: the
    // event itself, the loaded note, and last a consultation of the authority, which costs a
    // further exchange and happens only when the first two are blank.
    if ((e.tpEvento == TPdkTipoEvento::teCancelamento || e.tpEvento == TPdkTipoEvento::teCancSubst) &&
        Aparado(e.detEvento.nProt).empty()) {
      e.detEvento.nProt = nota.NFe().procNFe.nProt;
      if (Aparado(e.detEvento.nProt).empty()) {
        TNFeConsulta& consulta = fWebServices->Consulta();
        consulta.SetNFeChave(e.chNFe);
        if (!consulta.Executar()) GerarException(MotivoDaRecusa(consulta.Msg(), consulta.cStat));
        e.detEvento.nProt = consulta.Protocolo;
      }
    }
  }
  const bool resultado = servico.Executar();
  if (!resultado) GerarException(MotivoDaRecusa(servico.Msg(), servico.cStat()));
  return resultado;
}

// Cancels every loaded note, one lot per note: consult the note, build its event, send it. The
// notes are handled in turn, so if the third fails, the exception leaves the first two already
// cancelled. True is returned only after the last one went through.
bool TPdkNFe::Cancelamento(const std::string& AJustificativa, std::int64_t ALote) {
  if (!fWebServices) CriarServicos();
  if (NotasFiscais().Count() <= 0) GerarException("ERRO: Nenhuma Nota Fiscal Eletrônica Informada!");
  for (int i = 0; i < NotasFiscais().Count(); ++i) {
    NotaFiscal& nota = NotasFiscais().Items(i);
    TNFeConsulta& consulta = fWebServices->Consulta();
    // The consultation comes first because the event takes its key and protocol from the answer,
    // not from what the loaded note holds.
    consulta.SetNFeChave(nota.NumID());
    if (!consulta.Executar()) GerarException(MotivoDaRecusa(consulta.Msg(), consulta.cStat));
    // The batch is shared with EnviarEvento, so it is emptied to hold this note's event alone;
    // otherwise the previous note's cancellation would be sent again. Events the caller had placed
    // in it are lost.
    fEventoNFe->Evento.Clear();
    TInfEvento& e = fEventoNFe->Evento.New().InfEvento;
    e.CNPJ = nota.NFe().Emit.CNPJCPF;
    const std::string chave = consulta.NFeChave();
    // The first two digits of the key give the authority's code: a key starting "35" gives 3 * 10
    // + 5 = 35. A key that is too short or doesn't start with two digits gives 0.
    e.SetcOrgao(chave.size() >= 2 && std::isdigit(static_cast<unsigned char>(chave[0])) &&
                        std::isdigit(static_cast<unsigned char>(chave[1]))
                    ? (chave[0] - '0') * 10 + (chave[1] - '0')
                    : 0);
    e.dhEvento = AgoraNoFusoHorario();
    e.tpEvento = TPdkTipoEvento::teCancelamento;
    e.chNFe = chave;
    e.detEvento.nProt = consulta.Protocolo;
    e.detEvento.xJust = AJustificativa;
    try {
      EnviarEvento(ALote);
    } catch (const std::exception&) {
      // The authority's reason for the batch, when it gave one; else what failed.
      const std::string motivo = fWebServices->EnvEvento().EventoRetorno().xMotivo;
      if (!motivo.empty()) GerarException(motivo);
      // Rethrows the original exception with its type and text when the batch answer holds no
      // reason.
      throw;
    }
  }
  return true;
}

// Copies the letters prepared in CartaCorrecao into the shared event batch and sends that. The
// prepared letters are only read, so they stay as they were after the call, while earlier content
// of the event batch is discarded. A field added to the event that a letter needs must be added to
// this copy too, or it is dropped without notice.
bool TPdkNFe::EnviarCartaCorrecao(std::int64_t idLote) {
  if (!fWebServices) CriarServicos();
  fEventoNFe->Evento.Clear();
  for (const auto& de : fCartaCorrecao->CCe.Evento) {
    auto& para = fEventoNFe->Evento.New();
    para.InfEvento.id = de.InfEvento.id;
    para.InfEvento.SetcOrgao(de.InfEvento.cOrgaoGuardado());
    para.InfEvento.tpAmb = de.InfEvento.tpAmb;
    para.InfEvento.CNPJ = de.InfEvento.CNPJ;
    para.InfEvento.chNFe = de.InfEvento.chNFe;
    para.InfEvento.dhEvento = de.InfEvento.dhEvento;
    para.InfEvento.nSeqEvento = de.InfEvento.nSeqEvento;
    para.InfEvento.versaoEvento = de.InfEvento.versaoEvento;
    para.InfEvento.detEvento.versao = de.InfEvento.detEvento.versao;
    para.InfEvento.detEvento.descEvento = de.InfEvento.detEvento.descEvento;
    para.InfEvento.detEvento.SetxCondUso(de.InfEvento.detEvento.xCondUso());
    para.InfEvento.detEvento.xCorrecao = de.InfEvento.detEvento.xCorrecao;
    // The type is set here whatever the prepared letter carried, so nothing but correction letters
    // leaves by this route.
    para.InfEvento.tpEvento = TPdkTipoEvento::teCCe;
  }
  return EnviarEvento(idLote);
}

bool TPdkNFe::AdministrarCSC(const std::string& ARaizCNPJ, TdfIndOperacao AIndOP, int AIdCSC,
                             const std::string& ACodigoCSC) {
  if (!fWebServices) CriarServicos();
  TAdministrarCSCNFCe& s = fWebServices->AdministrarCSCNFCe();
  s.RaizCNPJ = ARaizCNPJ;
  s.indOP = AIndOP;
  s.idCsc = AIdCSC;
  s.codigoCsc = ACodigoCSC;
  const bool resultado = s.Executar();
  if (!resultado) GerarException(MotivoDaRecusa(s.Msg(), s.retAdmCSCNFCe.cStat));
  return resultado;
}

// The three ways of asking share this one method. All five fields are written on each call, empty
// ones included, so a number or key from an earlier query can't narrow the next one.
bool TPdkNFe::DistribuicaoDFe(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AultNSU,
                              const std::string& ANSU, const std::string& AchNFe) {
  if (!fWebServices) CriarServicos();
  class TDistribuicaoDFe& s = fWebServices->DistribuicaoDFe();
  s.cUFAutor = AcUFAutor;
  s.CNPJCPF = ACNPJCPF;
  s.ultNSU = AultNSU;
  s.NSU = ANSU;
  s.chNFe = AchNFe;
  const bool resultado = s.Executar();
  if (!resultado) GerarException(MotivoDaRecusa(s.Msg(), s.retDistDFeInt.cStat));
  return resultado;
}

// Each of the three short forms fills one selector and passes the other two empty, so a query goes
// by last number, by single number or by access key.
bool TPdkNFe::DistribuicaoDFePorUltNSU(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AultNSU) {
  return DistribuicaoDFe(AcUFAutor, ACNPJCPF, AultNSU, {}, {});
}
bool TPdkNFe::DistribuicaoDFePorNSU(int AcUFAutor, const std::string& ACNPJCPF, const std::string& ANSU) {
  return DistribuicaoDFe(AcUFAutor, ACNPJCPF, {}, ANSU, {});
}
bool TPdkNFe::DistribuicaoDFePorChaveNFe(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AchNFe) {
  return DistribuicaoDFe(AcUFAutor, ACNPJCPF, {}, {}, AchNFe);
}

// Works in two ways: with a key it consults that one document, without a key it consults each
// loaded note in turn. Unlike the event methods, a failed consultation is reported by the returned
// false, with no exception raised here.
bool TPdkNFe::Consultar(const std::string& AChave, bool AExtrairEventos) {
  if (!fWebServices) CriarServicos();
  if (NotasFiscais().Count() <= 0 && AChave.empty())
    GerarException("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!");
  TNFeConsulta& consulta = fWebServices->Consulta();
  consulta.ExtrairEventos = AExtrairEventos;
  if (!AChave.empty()) {
    // Consulting by key drops the notes loaded so far; a caller that still needs them must load
    // them again.
    NotasFiscais().Clear();
    consulta.SetNFeChave(AChave);
    return consulta.Executar();
  }
  // True only when every note's consultation was.
  bool resultado = true;
  for (int i = 0; i < NotasFiscais().Count(); ++i) {
    consulta.SetNFeChave(NotasFiscais().Items(i).NumID());
    // Executar stands on the left so that it runs for every note. With resultado first, the
    // short-circuit would skip all notes after the first failure.
    resultado = consulta.Executar() && resultado;
  }
  return resultado;
}

bool TPdkNFe::Inutilizar(const std::string& ACNPJ, const std::string& AJustificativa, int AAno, int ASerie,
                         int ANumInicial, int ANumFinal) {
  if (!fWebServices) CriarServicos();
  // The document model comes from the settings, not from the caller, so the settings must hold the
  // model whose numbers are being voided. The service's outcome isn't turned into a value: true
  // means only that the call came back without an exception.
  fWebServices->Inutiliza(ACNPJ, AJustificativa, AAno, Configuracoes().Geral().ModeloDFCodigo(), ASerie, ANumInicial,
                          ANumFinal);
  return true;
}

// Gives the status code itself where StatusServico gives only success or failure. The call must
// come first: it creates the container when there is none, which makes the pointer below usable,
// and it fills the cStat that is then read.
int CStatStatusServico(TPdkNFe& nfe) {
  nfe.StatusServico();
  return nfe.WebServices()->StatusServico().cStat;
}

bool TPdkNFe::StatusServico() {
  if (!fWebServices) CriarServicos();
  return fWebServices->StatusServico().Executar();
}

}  // namespace morvela::fiscal
