#pragma once
// The file-exchange provider (tefTXT): requests and responses as field files in the provider's
// exchange folder, so the provider's own client program sits on the other side.
//
//   <pasta>/Req/IntPos.001   the request, written under another name and renamed when complete
//   <pasta>/Resp/IntPos.Sts  the provider's acknowledgement, echoing 000-000 and 001-000
//   <pasta>/Resp/IntPos.001  the response (or a prompt, see below)
//   <pasta>/Pendentes/       approved responses not yet confirmed or undone (survive a crash)
//
// Amounts travel in cents. Fields beyond the common ones, as this driver and the provider
// client paired with it use them:
//   200-000 withdrawal (cents), 201-000 provider discount (cents), 600-000 acquirer CNPJ,
//   706-000 capabilities (1 withdrawal, 2 discount), 729-000 confirmation (1 needed, 2 not),
//   730-000 modality (1 card, 2 cash, 3 cheque, 4 digital wallet), 731-000 cards (sum of
//   1 credit, 2 debit, 4 voucher; 0 any), 732-000 financing (0 not defined, 1 in full,
//   2 by the issuer, 3 by the shop, 4 pre-dated).
// While a transaction runs the provider may write, instead of the response, a message
// ("MSG": 030-000 operator, 031-000 customer, 904-000 time in ms), a QR code ("QRC": 905-000,
// empty to hide) or a question ("PRG": 900-000 "MENU" or "CAMPO", 900-001 title, 900-002
// index preselected, 901-NNN options, 902-001/902-002 minimum/maximum length, 902-003 mask,
// 902-004 hidden, 902-005 entry kind, 902-006 initial value, 902-007/902-008 minimum/maximum
// amount in cents). The communication test "ATV" is only acknowledged. The PIN-pad tools are
// "PIN" requests: 950-000 the tool (OperacaoPinPad), 951-000 text or title, 952-NNN menu
// options, 953-000 time limit in ms, 954-000 image name, 955-000 PNG file path, 956-000 /
// 957-000 minimum / maximum length; the response carries 009-000 and 958-000 (the datum typed
// or the option chosen, 0-based). The question is answered with a request "RPG" carrying the same 001-000
// and 903-000 (the index or the text; ":-1" cancelled, ":-2" back). An operator's cancel or a
// time-out sends "INT" with the running 001-000.
//
// Include as: #include "platform/tef/TefTXT.h"

#include <filesystem>
#include <set>

#include "platform/tef/ArquivoTroca.h"
#include "platform/tef/ProvedorTEF.h"

namespace morvela::tef {

class TefTXT : public ProvedorTEF {
 public:
  std::string Nome() const override { return "tefTXT"; }
  void Inicializar(const ConfiguracaoProvedor& config, EventosProvedor eventos) override;
  void DesInicializar() override {}
  TPdkTEFResp Transacao(const PedidoTransacao& pedido) override;
  void Finalizar(const TPdkTEFResp& resposta, bool confirmar) override;
  std::vector<TPdkTEFResp> Pendentes() override;
  void EsquecePendente(long long id) override { RemovePendente(id); }
  void TesteComunicacao() override;
  RespostaPinPad PinPad(const PedidoPinPad& p) override;

  const std::filesystem::path& Pasta() const noexcept { return pasta_; }
  // The response of a complete field file (also used for the saved pending ones).
  static TPdkTEFResp Converte(const ArquivoTroca& a);

 private:
  long long NovoId();
  void Log(const std::string& t) const;
  void EscrevePedido(const ArquivoTroca& a);
  // Waits for the acknowledgement of `id` (`limiteMs`, or the configured time when negative);
  // false on time-out or (with `cancelavel`) cancel.
  bool EsperaStatus(long long id, bool cancelavel, bool& cancelado, int limiteMs = -1);
  enum class Lido { Nada, Resposta, Intermediario };
  Lido LeResposta(long long id, const std::string& header, ArquivoTroca& saida);
  void TrataIntermediario(long long id, const ArquivoTroca& a);
  void DesfazAntiga(const ArquivoTroca& a);
  // Takes back a request the provider has not read (Retirado). Levado: the provider took it;
  // Recebido: its acknowledgement came after all.
  enum class Retirada { Retirado, Levado, Recebido };
  Retirada RetiraPedido(long long id);
  void Salva(const TPdkTEFResp& r, const ArquivoTroca& a);
  // The answer LeResposta left in Resp/, taken out.
  void RespostaLida();
  struct RespostaNaPasta {
    TefTXT& tef;
    ~RespostaNaPasta() { tef.RespostaLida(); }
  };
  void ResolveRespostaNaoLida();
  void RemovePendente(long long id);
  TPdkTEFResp Interrompe(long long id, const std::string& header, const std::string& motivo);
  TPdkTEFResp Valida(const std::string& header, const ArquivoTroca& a);
  bool Espera(int ms);  // sleeps one polling interval; true when the operator cancelled

  ConfiguracaoProvedor config_;
  EventosProvedor eventos_;
  std::filesystem::path pasta_, req_, resp_, pend_;
  std::set<long long> abandonados_;
  std::uintmax_t tamanhoIncompleto_ = 0;
  int esperaIncompleto_ = 0;
};

}  // namespace morvela::tef
