#pragma once
// The NF-e 4.00 services of the double, with the state a real authority keeps between calls:
//   NFeStatusServico4      consStatServ -> retConsStatServ 107 (215 schema, 252 environment)
//   NFeAutorizacao4        enviNFe -> retEnviNFe. Synchronous (indSinc 1, one note): 104 with protNFe;
//                          asynchronous: 103 with a receipt. Batch rejections: 225 schema, 452 synchronous batch
//                          with more than one note. Note results: 100 authorised; 297 bad signature, 291 expired
//                          certificate, 252 environment, 502 key/fields, 213 issuer vs certificate, 394/464 QR
//                          code, 629/564/610 totals, 441/391/865/866/869 payments, 778 unknown NCM, 206 voided
//                          number, 204 key already authorised, 539 same number under another key (xMotivo in the
//                          authority's form with [chNFe:][nProt:], [nRec:] also in production); 302 denied (a
//                          recipient in irregularity), with a protocol, and 205 for a denied key sent again; 656 once
//                          a sender repeats one rejection (bloqueioRejeicaoRepetida);
//                          703/704 for an emission time ahead of or behind the authority's clock (desvioRelogio).
//                          Zipped batches (nfeDadosMsgZip) are accepted.
//   NFeRetAutorizacao4     consReciNFe -> retConsReciNFe 105 while "in processing", then 104 with the protocols;
//                          106 for an unknown receipt
//   NFeConsultaProtocolo4  consSitNFe -> retConsSitNFe 100 authorised, 101 cancelled (with procEventoNFe),
//                          302 denied (with its protocol), 217 unknown key
//   NFeInutilizacao4       inutNFe -> retInutNFe 102 voided; 563 range already voided, 241 a number of the range
//                          already used, 297 bad signature, 252 environment
//   NFeRecepcaoEvento4     envEvento -> retEnvEvento (EventServices.h)
// Requests are validated against the schema folder the double is started with.
// With a state file (DefinirArquivoEstado) every note, receipt, voided range, event and the protocol sequence are
// kept there, rewritten atomically after each request, so a double started again answers as the same authority.

#include <libxml/tree.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sefaz-double/EventServices.h"
#include "sefaz-double/NoteChecks.h"
#include "sefaz-double/SefazDouble.h"
#include "sefaz-double/SignatureCheck.h"

namespace morvela::sefaz {

// Service-level switches (the transport-level ones are the double's Falha).
struct ChavesServico {
  int respostas105 = 0;          // receipt queries answered 105 before the result
  bool sincronoComo103 = false;  // a synchronous batch answered 103 with a receipt (processed later)
  bool digValDiferente = false;  // the protocol's digVal differs from the note's digest
  // Recipients (CPF or CNPJ digits) in fiscal irregularity: a note to one of them is denied (302) with a
  // protocol, and its number is spent.
  std::set<std::string> destinatariosIrregulares;
  // NCM codes the authority's table lacks: a note with an item of one of them is refused 778.
  std::set<std::string> ncmsInexistentes;
  // The authority's clock, this many seconds ahead of the machine's (negative: behind). Set (0 included), the
  // clock rules apply: a note emitted more than kToleranciaRelogioSegundos after the authority's now is refused
  // 703, an online one emitted that long before 704, and every reply's dhRecbto is stamped with this clock. Unset,
  // the notes' times are not checked (fixed sample notes of other dates pass).
  std::optional<long> desvioRelogioSegundos;
  // The authority blocks a sender that repeats one rejection: a note it refused, sent again and refused for the same
  // reason, is answered 656 (Consumo Indevido), and so is every later note of that emitter (its CNPJ) for the hour
  // the block lasts (kDuracaoBloqueio; cleared earlier by Limpar, and not applied while this switch is off).
  bool bloqueioRejeicaoRepetida = false;
};
inline constexpr std::chrono::hours kDuracaoBloqueio{1};
inline constexpr long kToleranciaRelogioSegundos = 300;

class ServicosNFe {
 public:
  ServicosNFe(std::string pastaSchemas, const std::string& caConfiavel);

  static constexpr const char* kStatusServico = "/ws/NFeStatusServico4";
  static constexpr const char* kAutorizacao = "/ws/NFeAutorizacao4";
  static constexpr const char* kRetAutorizacao = "/ws/NFeRetAutorizacao4";
  static constexpr const char* kConsultaProtocolo = "/ws/NFeConsultaProtocolo4";
  static constexpr const char* kInutilizacao = "/ws/NFeInutilizacao4";
  static constexpr const char* kRecepcaoEvento = "/ws/NFeRecepcaoEvento4";

  // Puts every service on its route.
  void RegistrarEm(SefazDuplo& duplo);

  // Environment the double serves (1 production, 2 homologation; default 2).
  void DefinirAmbiente(const std::string& tpAmb) { ambiente_ = tpAmb; }
  // CSC accepted for QR codes, by identifier without leading zeros (default "1" -> kCscTeste).
  void DefinirCsc(const std::string& id, const std::string& csc) { cscs_[id] = csc; }
  static constexpr const char* kCscTeste = "0123456789ABCDEF0123456789ABCDEF";
  void DefinirChaves(const ChavesServico& chaves) { chaves_ = chaves; }
  ServicosEvento& Eventos() { return eventos_; }

  std::string StatusServico(const PedidoServico& pedido);
  std::string Autorizacao(const PedidoServico& pedido);
  std::string RetAutorizacao(const PedidoServico& pedido);
  std::string ConsultaProtocolo(const PedidoServico& pedido);
  std::string Inutilizacao(const PedidoServico& pedido);
  std::string RecepcaoEvento(const PedidoServico& pedido);

  // Forgets every note, receipt, voided range and event.
  void Limpar();
  // Keeps the state in `arquivo`: loads it when it exists (std::runtime_error when it cannot be read or is not a
  // state file) and rewrites it after every request.
  void DefinirArquivoEstado(const std::filesystem::path& arquivo);
  int Autorizadas() const { return static_cast<int>(autorizadas_.size()); }
  int Denegadas() const { return static_cast<int>(denegadas_.size()); }
  int ConsultasDeRecibo() const { return consultasRecibo_; }

 private:
  friend class ServicosEvento;
  struct Autorizada {
    std::string nProt, nRec, digVal, dhRecbto, protocolo;
    std::string procEventoCancelamento;  // set once cancelled
  };
  struct Lote {
    std::string cUF;
    std::vector<std::string> protocolos;
    int consultas = 0;
  };
  struct Faixa {
    std::string emitente;
    int mod, serie, inicio, fim;
  };

  std::string Schema(const char* arquivo) const { return pastaSchemas_ + "/" + arquivo; }
  std::string EstadoComoTexto() const;
  void EstadoDoTexto(const std::string& texto);
  void GravarEstado() const;
  std::string ProtocoloDaNota(xmlNodePtr nfe, const std::string& nRec);
  std::string NovoRecibo(const std::string& cUF);
  std::string NovoProtocolo(const std::string& cUF);
  bool NumeroUsado(const std::string& emitente, int mod, int serie, int numero) const;
  Rejeicao ConferirHorario(const std::string& dhEmi, const std::string& tpEmis) const;

  std::string pastaSchemas_;
  VerificadorAssinatura verificador_;
  std::string ambiente_ = "2";
  std::map<std::string, std::string> cscs_;
  ChavesServico chaves_;
  std::map<std::string, Autorizada> autorizadas_;  // by access key
  std::map<std::string, Autorizada> denegadas_;    // by access key
  std::map<std::string, std::string> numeros_;     // issuer|model|series|number -> key
  std::map<std::string, Lote> lotes_;              // by receipt
  std::vector<Faixa> inutilizadas_;
  // The last rejection of each key, and the emitters blocked for repeating one (656, bloqueioRejeicaoRepetida).
  std::map<std::string, int> rejeitadas_;
  std::map<std::string, std::chrono::steady_clock::time_point> bloqueados_;  // emitter -> when its block began
  long sequencia_ = 0;
  int consultasRecibo_ = 0;
  ServicosEvento eventos_{*this};
  std::filesystem::path arquivoEstado_;
  std::mutex atendimento_;  // one request at a time over the state
};

}  // namespace morvela::sefaz
