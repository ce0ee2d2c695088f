#pragma once
// The player: a plan played on the running program's screens as a cashier plays it, by keys, by the sale form's
// buttons and by the payment screen's dialogs, with the card provider's double answering each card as the plan says.
// It keeps, for every sale, what it did and the figures it worked out itself (Figuras.h); the checker reads those
// against the database and the notes after each sale.
//
// Include as: #include "tests/dia/Jogador.h"

#include "tests/dia/Figuras.h"
#include "tests/dia/Plano.h"
#include "tests/dia/Roteador.h"

#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace morvela::tefdouble {
class TefDouble;
struct Roteiro;
}  // namespace morvela::tefdouble
namespace morvela::sale {
class TfrmPDV;
}
namespace morvela::payment {
class TFrmFormaPagamento_API;
}
namespace morvela::sefaz {
class SefazDuplo;
}

namespace morvela::dia {

// What the day's shop holds that a plan spends: the products' prices, the vouchers' values, MARIA's cashback.
struct Loja {
  std::map<int, Produto> produtos;
  std::map<std::string, long long> valesPresente, valesTroca;  // number -> cents, the ones not yet used
  long long cashbackMaria = 0;
  long long taxaEntregaMaria = 0;  // her region's delivery fee
  // MARIA's open titles due today or later (no interest): COD_CONTROLE -> VL_TOTAL in cents.
  std::map<int, long long> titulosMaria;
  std::map<int, Orcamento> orcamentos;  // the open quotes, by number
  Orcamento mesa;                       // the open table's unpaid lines
  Orcamento comanda;                    // the open tab's unpaid lines and its advance (none: no tab open)
  // The tables' service (COBRA_SRV_REST, PERC_SRV_REST) in hundredths of a percent (1000: 10 %); 0 when not charged.
  long long servicoDaMesa = 0;
};

struct VendaJogada {
  int indice = 0;  // 1-based, in the plan
  int pedido = 0;  // the order number the sale form showed
  Plano acoes;
  VendaEsperada esperada;
  bool cancelada = false, concluida = false, comCliente = false;
  bool semNota = false;                  // paid by [F10]: finished without a note
  std::vector<std::string> valesUsados;  // numbers
  bool cashbackUsado = false;
  int orcamento = 0;                                  // the quote rung
  std::size_t linhasDaMesa = 0;                       // the table's lines it paid (the first ones still owed)
  long long mesaDeveCentavos = 0;                     // and what the table owes after them
  long long mesaDeviaCentavos = 0;                    // and before
  int comanda = 0;                                    // the tab it paid whole (its number)
  long long comandaDevia = 0, comandaAntecipado = 0;  // what the tab's lines owed before, and its advance
  bool entrega = false;                               // a delivery was registered for it
  std::vector<int> titulos;                           // the titles the sale received (COD_CONTROLE)
  long long recebidoCentavos = 0;
  std::string trocoNaTela;
  // A block between sales: its cash entries (cents), and whether it was the day's end or sent the offline notes.
  bool entreVendas = false, fechamento = false, reenvio = false;
  int pedidoCancelado = 0;  // the order whose note CANCEL_NOTE cancelled
  std::string autoridade;   // the tax authority's state then, as the plan's last SEFAZ set it ("UP" when none did)
  long long sangria = 0, suprimento = 0;
  // What went otherwise than the plan said (a form that never opened, a sale the program kept open), and the
  // messages and questions the program showed.
  std::vector<std::string> desvios, mensagens;
  // A kill came inside the sale: the lines on the sale form then, and how the next start answered for it ("RESUME":
  // taken back; "CANCEL"). A cancelled one's vouchers and cashback, entered on its payment screen, are free again.
  bool interrompida = false;
  int linhasNaTela = 0;
  std::string recuperacao;
  std::vector<std::string> valesSoltos;
  bool cashbackSolto = false;
};

// Through the tape between two lives of the program.
void Passa(Fita& f, VendaJogada& v);
void Passa(Fita& f, Loja& l);

// Where a life of the program starts playing the plan: a block of it (VendasDoPlano) and its first action, with the
// block's sale as the life a kill ended left it.
struct Retomada {
  std::size_t bloco = 0, acao = 0;
  std::optional<VendaJogada> venda;
};

// The tax authority's double set as a SEFAZ action says ("DOWN", "SLOW", "ERROR", "REFUSE", "UP").
void PoeAutoridade(sefaz::SefazDuplo& duplo, const std::string& estado);

class Jogador {
 public:
  Jogador(Roteador& roteador, Loja& loja, tefdouble::TefDouble* tef) : r_(roteador), loja_(loja), tef_(tef) {}

  // Plays `plano` on the sale form, one sale after the other, from `desde`; `depois` runs after each sale. A sale a
  // kill interrupted is first taken as the start-up left it, by its RECOVER.
  void Joga(sale::TfrmPDV& pdv, const Plano& plano, const std::function<void(VendaJogada&)>& depois,
            const Retomada& desde = {});
  int Acoes() const { return acoes_; }
  int UltimoPedido() const { return ultimoPedido_; }
  // What the player carries from the life before: the last sale's order and the actions done.
  void Retoma(int ultimoPedido, int acoes) {
    ultimoPedido_ = ultimoPedido;
    acoes_ = acoes;
  }
  // The tax authority's double the SEFAZ actions set.
  void Autoridade(sefaz::SefazDuplo* duplo) { sefaz_ = duplo; }
  // Or, with the doubles in another process: the SEFAZ action's state, and the card provider's next case.
  std::function<void(const std::string& estado)> EstadoDaAutoridade;
  std::function<void(const tefdouble::Roteiro& roteiro)> ProximoCartao;
  // A day whose cards go through the SmartTEF service: the case of its next order (smarttefdouble::Caso).
  std::function<void(int caso)> ProximoSmart;
  // The report printer set as a PRINTER action says ("REFUSE", "STOP", "UP"), and the jobs it has printed.
  std::function<void(const std::string& estado)> EstadoDaImpressora;
  std::function<int()> Impressos;
  // A KILL: the sale (or block) as played so far, its block in the plan and the next action; it never returns. For a
  // kill while the program waits for a double (`onde`: "CARTAO", a card with the card provider; "NOTA", the note
  // with the tax authority): the same kept, and the kill asked of whoever holds the doubles, to come once the
  // request is with the double; it returns.
  std::function<void(const VendaJogada& v, std::size_t bloco, std::size_t proxima, const std::string& onde)> AoMatar;
  // The number of an order's note, as its receipt prints it (what the cancellation screen asks for).
  std::function<std::string(int pedido)> NumeroDaNota;
  // Set when another terminal plays on the same database at once: the shop's vouchers, cashback, quotes and table
  // read again from the database once the program has read them (a voucher's number typed, the cashback's dialog
  // shown) or just before (a quote, the table), so the driver counts what the program found; a sale whose quote or
  // table or titles the other terminal took is given up (cancelled, the rest of its actions skipped).
  std::function<void()> RenovaLoja;
  // A day whose server may be killed: whether an order's completion is stored in the database.
  std::function<bool(int pedido)> VendaGravada;
  // The program showed its notice of a lost connection (the notice's rule calls it): the sale then is taken as the
  // program left it once reconnected, its other actions not played.
  void ConexaoPerdida() { conexaoPerdida_ = true; }

 private:
  void AcaoNaVenda(sale::TfrmPDV& pdv, const Acao& a, VendaJogada& v);
  // A block between sales, on the fiscal menu ([F11]) or on the doubles.
  void EntreVendas(sale::TfrmPDV& pdv, const Acao& a, VendaJogada& v);
  // On the payment screen: the sale's actions from `i_` until one leaves the screen or the screen closes.
  void NoPagamento(payment::TFrmFormaPagamento_API& tela, VendaJogada& v);
  void AcaoNoPagamento(payment::TFrmFormaPagamento_API& tela, const Acao& a, VendaJogada& v);
  long long Valor(const std::string& texto, const VendaJogada& v) const;
  // Where the cashier's keys on the sale form go.
  static QWidget* Teclado(sale::TfrmPDV& pdv);
  void Recolhe(VendaJogada& v);
  void Mata(VendaJogada& v, const std::string& onde = "");
  // The sale a kill interrupted, as the start-up answered its RECOVER: taken back under its number and lines (its
  // payment screen's work gone), or cancelled.
  void Recupera(sale::TfrmPDV& pdv, VendaJogada& v);
  // The sale given up because the other terminal took what it was to ring.
  void Desiste(sale::TfrmPDV& pdv, VendaJogada& v, const std::string& motivo);
  // The sale in which the program lost its connection and reconnected: finished if its completion was stored, else
  // cancelled on the sale form; `desvios` the deviations the sale had before the action that met it (the ones the
  // action added are the lost connection's, kept as messages).
  void DepoisDaConexaoPerdida(sale::TfrmPDV& pdv, VendaJogada& v, std::size_t desvios);

  Roteador& r_;
  Loja& loja_;
  tefdouble::TefDouble* tef_;
  sefaz::SefazDuplo* sefaz_ = nullptr;
  std::size_t i_ = 0;  // the next action of the sale being played
  const Plano* venda_ = nullptr;
  sale::TfrmPDV* pdv_ = nullptr;
  bool notaArmada_ = false;
  bool conexaoPerdida_ = false;  // the notice of a lost connection shown since the last action began  // a FINISH ...
                                 // KILLED waits for the kill while the sale's note is out
  std::size_t bloco_ = 0;
  int ultimoPedido_ = 0, acoes_ = 0;
  bool ultimaConcluida_ = false;
  std::string autoridade_ = "UP";  // the tax authority's state, as the plan's last SEFAZ set it
  std::string impressora_ = "UP";  // the report printer's, as the plan's last PRINTER set it
};

}  // namespace morvela::dia
