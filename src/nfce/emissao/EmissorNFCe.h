#pragma once
// The NFC-e of each paid sale, issued through the sale form's fiscal
// component: online (sign, send synchronously, store, print) or, when the
// emission mode is offline or the authority's answer never comes, in offline
// contingency. Every step is written to the emission journal first, so a stop
// anywhere is finished by RecuperaEmissoes at the next start and the sale ends
// with exactly one authorised note or one offline note:
//
//   numbered   the number is the attempt's (marked used) ............ "numerada"
//   built      the note is built from the order as stored ........... "montada"
//   renumbered after a number another note holds, the new number ..... "renumerada"
//   signed     the signed note is kept before it is sent ............ "assinada"
//   sent       the authority answered; nothing stored yet ........... "enviada"
//   stored     order and journal carry the outcome .................. "gravada"
//   printing   the DANFCe is being printed .......................... "imprimindo"
//
// Rules the emission keeps:
// - the authorisation decides success: once authorised (100/150) the order is
//   'ENVIADA' with its key and protocol whatever fails later (file, print);
// - no answer is not a refusal: the key is consulted before anything else is
//   sent; 204 for the same key is an authorisation; one consultation and one
//   resend at most, then the sale goes offline under the same number (the
//   authority can never authorise two notes of one number);
// - a denial (110, 301, 302, 303) spends the number for good: the order is
//   'DENEGADA' with the key, the denial's protocol and reason, and the nfeProc
//   is kept; the number is never offered again;
// - a refusal frees the number and leaves the order 'NÃO ENVIADA'; a number
//   another note holds (539, or 204 for another key) stays used and the sale
//   is issued once more with a new number, once;
// - the number the order is stored with is its delivery row's too
//   (TELE_ENTREGA.PED_NRONOTA), in the same commit.
// - a lost database connection is no outcome: it goes on to the caller as it
//   is (for the sale screen's notice), the attempt left in the journal where
//   it stopped, and RecuperaEmissoes after the reconnection finishes it.
//
// Include as: #include "nfce/emissao/EmissorNFCe.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fiscal/services/NotaFiscal.h"
#include "fiscal/services/TPdkNFe.h"
#include "nfce/ConfiguracaoComponente.h"
#include "nfce/DadosEmissao.h"
#include "nfce/EmissaoNFCe.h"
#include "nfce/LeituraVenda.h"
#include "nfce/MontaNFCe.h"
#include "nfce/NumeracaoNFCe.h"
#include "nfce/Relator.h"
#include "nfce/emissao/DesfechoNoPedido.h"
#include "nfce/emissao/JornalEmissao.h"
#include "nfce/emissao/ReenvioEmCurso.h"
#include "nfce/emissao/TrabalhoAParte.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace morvela::nfce {

// Said with a refusal 703/704 and when the status call finds the clock off: the terminal's clock is the cause.
inline constexpr const char* kRelogioForaDoHorario =
    "O relógio deste PDV difere do horário da SEFAZ: acerte a data e a hora do computador";

// While it lives the component saves processed notes only (signing writes no file); the setting is put back
// as it was.
class SoNotasProcessadas {
 public:
  explicit SoNotasProcessadas(fiscal::TPdkNFe& pdk);
  ~SoNotasProcessadas();
  SoNotasProcessadas(const SoNotasProcessadas&) = delete;
  SoNotasProcessadas& operator=(const SoNotasProcessadas&) = delete;

 private:
  fiscal::TArquivosConfNFe& arquivos_;
  bool antes_;
};

// What the emitter reads of the sale form and its settings at each emission,
// and how it prints.
struct AmbienteEmissao {
  // The series, environment, reform date, emitter code and the emission mode
  // found just before the sale (emissaoOffline).
  std::function<ConfiguracaoEmissao()> configuracao;
  std::function<ControlesNFCe()> controles;
  // TBCONFIGURACOES VIA_ESTABELECIMENTO = 'S': a second copy for the establishment.
  std::function<bool()> viaEstabelecimento;
  // The DANFCe of the note (viaConsumidor false: the establishment copy).
  // Default: the note's Imprimir through the component's DANFCe object.
  std::function<void(fiscal::NotaFiscal&, bool viaConsumidor)> imprimeDANFCe;
  // The order receipt printed as the customer's proof when the sale ends with no DANFCe: the note refused, denied
  // or left pending (its signed note not kept, its denial or its offline file not stored).
  std::function<void(std::int32_t pedido)> imprimeCupom;
  // The sale screen's status line (the product line): "Problemas de Conexão com o SEFAZ" when a send had no
  // answer. Empty: nothing shown.
  std::function<void(const std::string& texto)> mostraStatus;
  // Called at each named step (crash tests stop the process there).
  std::function<void(const char* passo)> aoPassar;
  // The terminal's PDV number: at start-up its paid orders that never reached the emission are issued.
  // Empty: none are looked for.
  std::function<int()> pdv;
  // The emission time in the note's zone; default the component's AgoraNoFusoHorario.
  std::function<fiscal::TDateTime()> agora;
};

class EmissorNFCe : public EmissaoNFCe {
 public:
  EmissorNFCe(db::Database& db, fiscal::TPdkNFe& pdk, NumeracaoNFCe& numeracao, Relator& relator,
              AmbienteEmissao ambiente);
  ~EmissorNFCe() override;

  ResultadoEmissao EnviarNFCe(const DadosVenda& venda) override;
  // The sale's note checked with this terminal's settings and clock, the ones EnviarNFCe builds it with (the
  // company is the settings' own).
  void ConfereVenda(db::Database& banco, std::int32_t pedido, const std::string& codigoEmpresa) override;

  // At start-up, after the component is set up and the service status is
  // known: finishes this terminal's emissions a stop interrupted (numbered:
  // issued with the same number; signed: consulted, then kept, resent or
  // replaced offline; stored offline notes whose online predecessor never
  // answered: consulted), prints what was not printed, and issues the paid
  // orders of this terminal that a stop kept from the emission. One outcome
  // per sale touched.
  std::vector<ResultadoEmissao> RecuperaEmissoes();

  // A contingency note transmitted later was refused with 539: its online predecessor (journal stage
  // Substituida) is consulted as at start-up; authorised, the order keeps it and the offline note is set
  // aside (Descartadas). Nothing when the order has no such predecessor.
  std::optional<ResultadoEmissao> ResolveDuplicidadeOffline(std::int32_t pedido) override;
  bool AutoridadeConsultada() const override { return autoridadeConsultada_; }

  JornalEmissao& Jornal() { return jornal_; }
  // Names the terminal (its PDV number) in the numbering and the journal; called at start-up, before the
  // recovery, once the number is known and held.
  void DefineTerminal(const std::string& terminal);
  AjustesDANFCeRelatorio& AjustesRelatorio() { return relatorio_; }

 private:
  // The authority's answer to a send.
  struct Resposta {
    // CertificadoForaDaValidade: the transport refused the certificate here; nothing went out.
    enum class Tipo {
      Autorizada,
      Denegada,
      Rejeitada,
      Duplicidade,
      SemResposta,
      CertificadoForaDaValidade
    } tipo = Tipo::SemResposta;
    int cStat = 0;
    std::string motivo;
    std::string recibo;
    std::string chaveDuplicada, protocoloDuplicado;
  };
  // ... and to a consultation by key.
  struct Consulta {
    enum class Tipo { Autorizada, Denegada, NaoEncontrada, SemResposta, Outra } tipo = Tipo::SemResposta;
    int cStat = 0;
    std::string motivo;
  };

  // Takes the attempt's number and writes its journal row (reg.numero, reg.id); throws when it cannot.
  // `antesDoCommit` runs in the same unit of work, the number taken, just before its commit.
  void Numera(RegistroEmissao& reg, const std::function<void()>& antesDoCommit = {});
  // The note of `reg` under its number, added to the component's list (`lida`: the sale already read, taken).
  fiscal::NotaFiscal& MontaNota(const RegistroEmissao& reg, const ConfiguracaoEmissao& config,
                                std::optional<VendaJaLida>& lida);
  // A sale's new online attempt numbered, built, signed and sent (the signature beside the number's commit).
  ResultadoEmissao NumeraEEmiteOnline(RegistroEmissao reg, const ConfiguracaoEmissao& config,
                                      std::optional<VendaJaLida> lida);
  // `lida`: the sale as the check before its commit read it, built from instead of read again.
  ResultadoEmissao Emite(RegistroEmissao reg, const ConfiguracaoEmissao& config, int reemissoes,
                         std::optional<VendaJaLida> lida = std::nullopt);
  ResultadoEmissao Online(RegistroEmissao reg, fiscal::NotaFiscal& nota, const ConfiguracaoEmissao& config,
                          int reemissoes);
  // The signed and validated note kept in the journal, then sent.
  ResultadoEmissao GuardaEEnvia(RegistroEmissao reg, fiscal::NotaFiscal& nota, const ConfiguracaoEmissao& config,
                                int reemissoes);
  ResultadoEmissao EnviaAssinada(RegistroEmissao reg, fiscal::NotaFiscal& nota, const ConfiguracaoEmissao& config,
                                 int reemissoes, bool reenvio);
  ResultadoEmissao Offline(RegistroEmissao reg, fiscal::NotaFiscal& nota, const ConfiguracaoEmissao& config);
  ResultadoEmissao SubstituiPorContingencia(RegistroEmissao online, fiscal::NotaFiscal& nota,
                                            const ConfiguracaoEmissao& config, const std::string& motivo);
  ResultadoEmissao GravaAutorizada(RegistroEmissao reg, fiscal::NotaFiscal& nota, const std::string& recibo,
                                   EtapaEmissao de, bool imprimir);
  ResultadoEmissao Denega(RegistroEmissao reg, fiscal::NotaFiscal& nota, const std::string& recibo, EtapaEmissao de);
  ResultadoEmissao Rejeita(RegistroEmissao reg, fiscal::NotaFiscal* nota, int cStat, const std::string& erro,
                           EtapaEmissao de, bool liberaNumero = true);
  ResultadoEmissao FinalizaContingencia(RegistroEmissao reg, fiscal::NotaFiscal& nota);
  ResultadoEmissao Falha(RegistroEmissao reg, const std::string& erro, EtapaEmissao de, bool numeroFica);
  void ImprimeCupomDoPedido(std::int32_t pedido);
  ResultadoEmissao Duplicidade(RegistroEmissao reg, fiscal::NotaFiscal& nota, const Resposta& r,
                               const ConfiguracaoEmissao& config, int reemissoes);

  Resposta Transmite(fiscal::NotaFiscal& nota);
  Consulta Consulta_(fiscal::NotaFiscal& nota);
  fiscal::NotaFiscal& CarregaNota(const std::string& xml);
  void Imprime(RegistroEmissao& reg, fiscal::NotaFiscal& nota, ResultadoEmissao& r);
  // The authorised note's file written beside the order's commit (reg.arquivo: the file the commit names), and
  // what is left to do once that commit is done.
  void IniciaArquivoAutorizada(RegistroEmissao& reg, fiscal::TDateTime dhEmi, TrabalhoAParte& arquivo,
                               std::string& gravado);
  void AcabaArquivoAutorizada(RegistroEmissao& reg, TrabalhoAParte& arquivo, const std::string& gravado,
                              ResultadoEmissao& r);
  static std::string TextoArquivoNaoGravado(const RegistroEmissao& reg, const std::string& erro);
  void AtualizaPedido(const RegistroEmissao& reg, const fiscal::TNFe* nota, const char* status,
                      const std::string& motivo, const std::string& recibo);
  std::string PastaNFe();
  void Passo(const char* passo) {
    if (ambiente_.aoPassar) ambiente_.aoPassar(passo);
  }

  // The message when the signing certificate is outside its validity (expired or not valid yet), naming it and
  // its date; nothing when it is valid or cannot be read.
  std::optional<std::string> CertificadoForaDaValidade();
  // No note is signed with such a certificate: the sale is kept as an unsent one with the certificate as the cause
  // (number freed or kept as `numeroFica` says; a kept signed note stays kept) and the order receipt is printed.
  // Nothing when the certificate is valid.
  std::optional<ResultadoEmissao> RecusaPeloCertificado(const RegistroEmissao& reg, EtapaEmissao de, bool numeroFica);
  ResultadoEmissao MantemPeloCertificado(const RegistroEmissao& reg, const std::string& texto, EtapaEmissao de,
                                         bool numeroFica);
  // Writes the files of this terminal's authorised notes whose write failed (before each emission).
  void GravaArquivosQueFaltam();
  // The order of an attempt the start-up resumes, taken into `tomado` as the reprint screen's resend takes it; false
  // (the outcome added to `resultados`, the operator told) while another live terminal sends it.
  bool TomaParaRetomar(std::optional<ReenvioTomado>& tomado, std::int32_t pedido,
                       std::vector<ResultadoEmissao>& resultados);
  // Finishes one attempt left unfinished (as at start-up); nothing for an attempt with nothing left to do.
  std::optional<ResultadoEmissao> RetomaTentativa(RegistroEmissao reg, const ConfiguracaoEmissao& config);
  // Before a sale takes a number: its earlier attempts are settled (a kept note consulted by its key, a
  // numbered one issued with its number). The outcome when the sale has, or may still have, its note; nothing
  // when a new number may be taken.
  std::optional<ResultadoEmissao> AcertaTentativas(std::int32_t pedido, const ConfiguracaoEmissao& config);
  ResultadoEmissao RecuperaAssinada(RegistroEmissao reg, const ConfiguracaoEmissao& config);
  // A kept note the authority never received, signed too long ago for it: built again under its own number with
  // the current time, signed, kept and sent.
  ResultadoEmissao RefazComAHoraAtual(RegistroEmissao reg, const ConfiguracaoEmissao& config);
  // While a note made again is sent: a second 704 is the terminal's clock, not the note's age.
  bool refazendo_ = false;
  ResultadoEmissao RecuperaSubstituida(RegistroEmissao reg);

  db::Database& db_;
  fiscal::TPdkNFe& pdk_;
  NumeracaoNFCe& numeracao_;
  Relator& relator_;
  AmbienteEmissao ambiente_;
  JornalEmissao jornal_;
  MontadorNFCe montador_;
  // The sale the last ConfereVenda read on this terminal's connection, in the completion's unit of work, with what
  // tells whether it still stands: the next EnviarNFCe takes it, and builds that same order's note from it when the
  // connection is the same and nothing was undone on it since (the commit went through); otherwise it reads again.
  struct LeituraDaConferencia {
    std::int32_t pedido = 0;
    std::string empresa;
    std::uint64_t geracao = 0, desfeitas = 0;
    VendaJaLida lida;
  };
  std::optional<LeituraDaConferencia> conferida_;
  AjustesDANFCeRelatorio relatorio_;
  DesfechoNoPedido desfechoNoPedido_;
  // The attempts whose DANFCe was printed while a lost connection kept the journal's mark from being written.
  std::set<std::int32_t> impressasSemMarca_;
  // The current EnviarNFCe has sent the note or consulted its key (AutoridadeConsultada).
  bool autoridadeConsultada_ = false;
};

}  // namespace morvela::nfce
