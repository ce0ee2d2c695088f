#pragma once
// The reprint and retransmission screen without its widgets: the list and its
// filter, the order box and the locator, the enabled state of each action and
// the key table (a key acts only while its action is enabled), and the
// operations behind the buttons. The form renders this state and forwards its
// clicks and keys; questions and messages go through ui::dialogs().
//
// Include as: #include "nfce/reprint/ApresentadorReimpressao.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fiscal/services/TPdkNFe.h"
#include "nfce/emissao/PastasNFCe.h"
#include "nfce/reprint/DetalhesPedido.h"
#include "nfce/reprint/ListaReimpressao.h"
#include "nfce/reprint/RetransmissaoNFCe.h"

namespace morvela::nfce::reprint {

enum class AcaoReimpressao {
  Reimpressao,
  EnviarNFCe,
  Offline,
  NaoEnviadas,
  PDF,
  Detalhes,
  AdicionarCPF,
  AtualizarData,
  Sair
};

struct TeclaReimpressao {
  int tecla;  // Qt::Key
  AcaoReimpressao acao;
};
// F11, F12, F5, F3, F6, F10 and Esc; the PDF and "Adicionar CPF" have no key.
const std::vector<TeclaReimpressao>& TeclasReimpressao();

// What the screen needs outside itself.
struct ServicosReimpressao {
  std::function<bool()> emissaoOnline;  // the sale form's Modo_on_offline, just before a send
  // By TIPO_IMPRESSAO, consumer copy; throws with the printer's reason when the printer did not take it, and the
  // note is marked printed only when it returns.
  std::function<void(fiscal::NotaFiscal&)> imprimeDANFCe;
  std::function<void(fiscal::NotaFiscal&, const std::filesystem::path& pasta)> geraPDF;  // report DANFCe
  std::function<void(std::int32_t pedido)> imprimeCupomPedido;                           // the non-fiscal order receipt
  std::function<void(const TextosDetalhes&)> mostraDetalhes;                             // the details window
  std::function<db::Date()> hoje;
};

class ApresentadorReimpressao {
 public:
  ApresentadorReimpressao(db::Database& db, fiscal::TPdkNFe& pdk, RetransmissaoNFCe& retransmissao, Relator& relator,
                          ParametrosLista parametros, ServicosReimpressao servicos);

  // The show: today's range, the list of the filter.
  void Abre();
  // The show from the register closing: the range starts on the day of this terminal's oldest offline note
  // still to transmit, so the list shows every one of them.
  void AbreParaTransmissao();

  // ---- state the form renders
  const std::vector<LinhaReimpressao>& Linhas() const { return linhas_; }
  std::optional<std::size_t> Atual() const { return atual_; }
  const std::string& TextoCupom() const { return cupom_; }
  const ParametrosLista& Parametros() const { return parametros_; }
  bool Habilitado(AcaoReimpressao a) const;
  bool ProgressoVisivel() const { return progressoTotal_ > 0; }
  int ProgressoValor() const { return progresso_; }
  int ProgressoMaximo() const { return progressoTotal_; }
  std::function<void()> aoMudar;  // the state changed: render again

  // ---- input
  void DefineDatas(db::Date inicio, db::Date fim) { parametros_.dataInicial = inicio, parametros_.dataFinal = fim; }
  void DefineFiltro(FiltroPedidos f);  // the radio group: the list runs again
  // The order box: digits and the comma only (a text holding anything else is not taken); moves the list to the
  // first match.
  void DefineTextoCupom(const std::string& texto);
  static bool TeclaAceitaNoCupom(char c) { return (c >= '0' && c <= '9') || c == ','; }
  // The text the order box takes however it comes in: every character one of its keys.
  static bool TextoAceitoNoCupom(const std::string& texto);
  void ConfirmaCupom();                // Enter in the order box
  void SelecionaLinha(std::size_t i);  // click on a row
  void Habilita(AcaoReimpressao a, bool sim);
  // A key of the form; true when the table has it (it acts only when its action is enabled).
  bool Tecla(int tecla);
  // A button (or a key); `pelaTecla` for [F3]: the key starts the batch without the questions.
  void Executa(AcaoReimpressao a, bool pelaTecla = false);
  std::function<void()> aoFechar;

  // ---- operations (public for the tests)
  void AtualizaLista();
  void Reimprime();
  void EnviaNFCe();
  void TransmiteOffline();
  void TransmiteNaoEnviadas(bool perguntar);
  void GeraPDF();
  void Detalhes(bool comStatus);
  void AdicionaCPF();

 private:
  const LinhaReimpressao* Selecionado() const;
  bool SelecionadoOuAvisa(const char* titulo);
  void Mensagem(const std::string& texto);
  void Muda() {
    if (aoMudar) aoMudar();
  }
  fiscal::NotaFiscal& CarregaNota(const std::filesystem::path& arquivo);
  std::filesystem::path PastaNFe();
  // The note's file here, or written here from the emission journal (NotaNesteComputador.h); the inner value empty:
  // neither holds it; nothing: the connection was lost, and that was told.
  std::optional<std::optional<std::filesystem::path>> ArquivoNesteComputador(PastaNFCe pasta, const std::string& chave,
                                                                             db::Date dataPedido);

  db::Database& db_;
  fiscal::TPdkNFe& pdk_;
  RetransmissaoNFCe& retransmissao_;
  Relator& relator_;
  ParametrosLista parametros_;
  ServicosReimpressao servicos_;
  std::vector<LinhaReimpressao> linhas_;
  std::optional<std::size_t> atual_;
  std::string cupom_;
  std::map<AcaoReimpressao, bool> desabilitados_;
  int progresso_ = 0, progressoTotal_ = 0;
};

}  // namespace morvela::nfce::reprint
