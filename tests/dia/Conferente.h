#pragma once
// The checker: after each sale, and at the end of the day, the rules of money held against the figures the player
// worked out itself: the order, its cash rows and lines; the stored note (signed, schema-valid, its totals and
// payments); the stock; vouchers and cashback used once; the day's cash. Each broken rule is one violation naming
// the sale, the rule, the figure expected and the one found.
//
// Include as: #include "tests/dia/Conferente.h"

#include "tests/dia/Jogador.h"
#include "tests/support/CasaDemo.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace morvela::dia {

struct Violacao {
  int venda = 0;  // 1-based; 0 for the day
  std::string regra, esperado, achado;
  std::string Texto() const;
  // What a shrunk plan must still show: the rule, and for a rule of the road or of the note (whose finding is a
  // text, not a figure) that text without its figures.
  std::string Assinatura() const;
};

void Passa(Fita& f, Violacao& v);

class Conferente {
 public:
  explicit Conferente(const testsupport::CasaDemo& casa);
  // The events the tax authority registered for a note's key ("110111|1" for its cancellation).
  std::function<std::vector<std::string>(const std::string& chave)> EventosDaChave;

  // The sale just played; its violations are added to Violacoes().
  void ConfereVenda(const VendaJogada& v);
  // The day after the program closed: the cash rows of the finished sales against the driver's own sum.
  void ConfereDia();
  // Both closing reports, as printed (title, plain text), line by line against the driver's own figures.
  void ConfereFechamento(const std::vector<std::pair<std::string, std::string>>& relatorios, int venda);
  // Every card the card provider holds charged (`cobrado`, in cents; `pendentes` approved and neither confirmed nor
  // undone) is in a finished sale: what it holds charged is what the cash rows say was paid by card. `quando` says
  // when: at the day's end, or at a start after a kill (the cards of the sale it interrupted undone by then).
  void ConfereCartoes(int venda, long long cobrado, int pendentes, const std::string& quando);
  const std::vector<Violacao>& Violacoes() const { return violacoes_; }
  // Through the tape between two lives of the program: what it has found and worked out so far.
  friend void Passa(Fita& f, Conferente& c);

  // Another terminal plays on the same database at once: the day's sums are this terminal's own cash rows (CAIXA's
  // CODCAIXA_PDV `pdv`), and the figures both terminals move (the stock, the table's bill) are left to the
  // supervisor, who checks them across the two at the end.
  void Compartilhado(int pdv) { pdv_ = pdv; }
  // What the supervisor reads across terminals: the stock this terminal's finished sales took (less what their
  // cancelled notes gave back), its finished sales, the orders whose notes were cancelled, its notes' numbers.
  const std::map<int, double>& Vendido() const { return vendido_; }
  const std::vector<VendaJogada>& Concluidas() const { return concluidas_; }
  const std::set<int>& PedidosCancelados() const { return pedidosCancelados_; }
  const std::map<std::string, int>& Notas() const { return notas_; }

 private:
  // " and CODCAIXA_PDV = <pdv>" for a terminal sharing its database, else nothing.
  std::string DoTerminal() const { return pdv_ ? " and CODCAIXA_PDV = " + std::to_string(pdv_) : std::string(); }
  void Viola(int venda, const std::string& regra, const std::string& esperado, const std::string& achado) {
    violacoes_.push_back({venda, regra, esperado, achado});
  }
  void ConfereNota(const VendaJogada& v, long long total);
  void ConfereEntreVendas(const VendaJogada& v);
  // A sale not finished: nothing of it left in the cash rows, the stock or its journal; for one a kill interrupted
  // and the start cancelled, its vouchers, cashback and titles untouched too.
  void ConfereNaoConcluida(const VendaJogada& v);
  void ConfereEstoque(int venda, const std::map<int, double>& produtos, const std::string& quando);

  const testsupport::CasaDemo& casa_;
  std::vector<Violacao> violacoes_;
  std::map<int, double> saldoInicial_, vendido_;  // stock by product: at the start, and sold by the driver
  std::map<std::string, int> vezesDoVale_;
  std::map<std::string, int> notas_;  // note number -> sale
  long long dinheiroDoDia_ = 0, cobradoDoDia_ = 0;
  long long recebidoDoDia_ = 0;  // the cash the receipts of titles took (in dinheiroDoDia_ too)
  long long semNotaDoDia_ = 0;   // the totals of the sales finished by [F10], without a note
  int recebimentos_ = 0;         // the finished receipts of titles (in pedidosConcluidos_ too: no sale of goods)
  std::vector<int> pedidosConcluidos_;
  std::vector<VendaJogada> concluidas_;
  std::map<Tipo, long long> porTipoDoDia_;
  long long sangria_ = 0, suprimento_ = 0;
  long long cancelado_ = 0;  // the totals of the sales whose notes were cancelled
  std::set<int> pedidosCancelados_;
  std::map<int, std::string> especies_;  // ESPECIE.CODIGO -> its name, as the reports print it
  std::set<int> pedidosVistos_;          // the order numbers of the day's sales
  int pdv_ = 0;                          // the terminal's number when another shares the database
};

}  // namespace morvela::dia
