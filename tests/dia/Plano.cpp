#include "tests/dia/Plano.h"

#include "tests/dia/Figuras.h"

#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>

namespace morvela::dia {

std::string Acao::Texto() const {
  std::string t = verbo;
  for (const auto& a : args) t += " " + a;
  return t;
}

const std::string& Acao::Arg(std::size_t i) const {
  static const std::string vazio;
  return i < args.size() ? args[i] : vazio;
}

std::string Reais(long long centavos) {
  const bool negativo = centavos < 0;
  if (negativo) centavos = -centavos;
  std::string c = std::to_string(centavos % 100);
  if (c.size() < 2) c = "0" + c;
  return (negativo ? "-" : "") + std::to_string(centavos / 100) + "," + c;
}

namespace {
// "12,3456" as an integer of `casas` decimals.
long long Fixo(const std::string& texto, int casas) {
  const auto v = texto.find(',');
  const std::string inteira = texto.substr(0, v);
  std::string fracao = v == std::string::npos ? "" : texto.substr(v + 1);
  fracao.resize(static_cast<std::size_t>(casas), '0');
  long long r = inteira.empty() ? 0 : std::stoll(inteira);
  for (char c : fracao) r = r * 10 + (c - '0');
  return r;
}
}  // namespace

long long CentavosDe(const std::string& texto) { return Fixo(texto, 2); }
long long MilesimosDe(const std::string& texto) { return Fixo(texto, 3); }

long long CentavosDoBanco(const std::string& texto) {
  if (texto.empty() || texto == "-") return 0;
  const bool negativo = texto[0] == '-';
  std::string t = negativo ? texto.substr(1) : texto;
  const auto p = t.find('.');
  std::string fr = p == std::string::npos ? "" : t.substr(p + 1);
  fr.resize(2, '0');
  const long long c = std::stoll(p == std::string::npos ? t : t.substr(0, p)) * 100 + std::stoll(fr);
  return negativo ? -c : c;
}

std::string PlanoEmTexto(const Plano& p) {
  std::string t;
  for (const auto& a : p) t += a.Texto() + "\n";
  return t;
}

Plano PlanoDoTexto(const std::string& texto) {
  Plano p;
  std::istringstream linhas(texto);
  for (std::string linha; std::getline(linhas, linha);) {
    std::istringstream palavras(linha);
    Acao a;
    if (!(palavras >> a.verbo) || a.verbo[0] == '#') continue;
    for (std::string w; palavras >> w;) a.args.push_back(w);
    p.push_back(a);
  }
  return p;
}

void GravaPlano(const Plano& p, const std::filesystem::path& arquivo) {
  std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << PlanoEmTexto(p);
}

Plano LePlano(const std::filesystem::path& arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  if (!f) throw std::runtime_error("no plan file " + arquivo.string());
  std::stringstream s;
  s << f.rdbuf();
  return PlanoDoTexto(s.str());
}

bool EntreVendas(const std::string& verbo) {
  static const std::set<std::string> kEntre = {"SEFAZ",   "WITHDRAW", "REINFORCE",   "RESEND",
                                               "REPRINT", "CLOSE",    "CANCEL_NOTE", "PRINTER"};
  return kEntre.count(verbo) > 0;
}

std::vector<Plano> VendasDoPlano(const Plano& p) {
  std::vector<Plano> r;
  // A sale is being played from its SALE until its FINISH or CANCEL_SALE.
  const auto vendaEmCurso = [&] {
    if (r.empty() || r.back().front().verbo != "SALE") return false;
    const Acao& ultima = r.back().back();
    return ultima.verbo != "FINISH" && ultima.verbo != "CANCEL_SALE" &&
           !(ultima.verbo == "RECOVER" && ultima.Arg(0) == "CANCEL");
  };
  for (const auto& a : p) {
    if (a.verbo == "SALE" || EntreVendas(a.verbo) || r.empty() || (a.verbo == "KILL" && !vendaEmCurso()))
      r.emplace_back();
    r.back().push_back(a);
  }
  return r;
}

bool TemKill(const Plano& p) {
  for (const auto& a : p)
    if (a.verbo == "KILL" || (a.verbo == "CARD" && a.Arg(1) == "KILLED") ||
        (a.verbo == "FINISH" && a.Arg(1) == "KILLED"))
      return true;
  return false;
}

void Passa(Fita& f, Acao& a) { f(a.verbo)(a.args); }
void Passa(Fita& f, Produto& p) { f(p.codigo)(p.precoCentavos)(p.pesado)(p.grupo)(p.insumos); }
void Passa(Fita& f, Orcamento::Linha& l) { f(l.codigo)(l.milesimos)(l.precoCentavos)(l.nome); }
void Passa(Fita& f, Orcamento& o) { f(o.id)(o.linhas)(o.abatimentoCentavos); }

Orcamento LinhaDaComanda(const Orcamento& comanda) {
  long long deve = 0;
  for (const auto& l : comanda.linhas) deve += ArredondaAoPar(l.milesimos, l.precoCentavos, 1000);
  Orcamento r;
  r.id = comanda.id;
  if (deve > comanda.abatimentoCentavos)
    r.linhas.push_back({kProdutoDaComanda, 1000, deve - comanda.abatimentoCentavos, "CONSUMO RESTAURANTE"});
  return r;
}

Plano JuntaVendas(const std::vector<Plano>& vendas) {
  Plano p;
  for (const auto& v : vendas) p.insert(p.end(), v.begin(), v.end());
  return p;
}

namespace {

// The seed's draws: a fixed engine and fixed arithmetic on its output (the standard distributions differ between
// libraries), so one seed makes one plan everywhere.
class Sorteio {
 public:
  explicit Sorteio(std::uint32_t semente) : motor_(semente) {}
  // 0 <= n < limite.
  int Ate(int limite) { return static_cast<int>(motor_() % static_cast<std::uint32_t>(limite)); }
  int Entre(int a, int b) { return a + Ate(b - a + 1); }
  bool Chance(int porCento) { return Ate(100) < porCento; }

 private:
  std::mt19937 motor_;
};

struct Dia {
  explicit Dia(const OpcoesPlano& opcoes) : o(opcoes), s(opcoes.semente), k(opcoes.semente * 2654435761u + 0x4b494cu) {}
  const OpcoesPlano& o;
  Sorteio s;
  // The kills' own draws: a day's other actions are the ones it has without kills, up to the first kill that
  // cancels a sale.
  Sorteio k;
  int kills = 0;
  std::map<int, Produto> produtos;
  std::set<std::string> valesUsados;
  bool cashbackUsado = false;
  bool titulosRecebidos = false;   // MARIA's titles without interest were received
  std::set<int> orcamentosUsados;  // the quotes a finished sale invoiced
  Orcamento mesaAberta;            // what the table still owes
  bool comandaPaga = false;        // the tab was paid
  Plano plano;
  long long gaveta = 0;  // the cash the plan's sales and entries left in the drawer
  std::string sefaz = "UP";
  std::string impressora = "UP";  // the report printer's state, as the plan's last PRINTER set it
  bool offline = false;           // a note may be waiting to be sent
  bool ultimaConcluida = false;   // the last sale was finished (and its note not cancelled yet)
  bool ultimaComCartao = false;   // and it took a card
  // A touch till: every product rung on the touch panel (the code field is off), from the products it shows.
  bool toque = false;
  std::vector<Produto> doToque;
  // A SmartTEF day: the company's TEF is the SmartTEF service, every card paid on its SmartPOS ("SMART").
  bool smart = false;

  bool Pode(const std::string& tipo) const { return !o.excluidas.count(tipo); }
  void Poe(std::string verbo, std::vector<std::string> args = {}) {
    plano.push_back({std::move(verbo), std::move(args)});
  }

  // A receipt of MARIA's titles (171,00 in the demo: 85,50 due today and 85,50 in 15 days), a sale of its own, in
  // cash (exact, with change or a round note).
  void Recebimento() {
    Poe("SALE");
    Poe("RECEIVE");
    Poe("PAY", {Pode("PAY_BUTTON") && s.Chance(35) ? "BUTTON" : "KEY"});
    const int fim = s.Ate(3);
    if (fim == 0 || !Pode("CHANGE"))
      Poe("CASH", {"REST"});
    else if (fim == 1)
      Poe("CASH", {"REST+" + Reais(5 * s.Entre(1, 40))});
    else
      Poe("CASH", {"NOTE50"});
    Poe("FINISH", {"KEY"});
    titulosRecebidos = true;
    ultimaConcluida = false;  // a receipt has no note to cancel
    ultimaComCartao = false;
  }

  void Venda() {
    if (Pode("RECEIVE") && (Pode("RECEIVE+CLOSE") || !Pode("CLOSE")) && !titulosRecebidos && s.Chance(5))
      return Recebimento();
    VendaEsperada v(&produtos);
    Poe("SALE");
    // A quote rung first ([F12]), its customer the sale's; then a product or two more, or none.
    const Orcamento* orcamento = nullptr;
    if (Pode("QUOTE") && s.Chance(8))
      for (const auto& q : o.orcamentos)
        if (!orcamentosUsados.count(q.id)) {
          orcamento = &q;
          break;
        }
    if (orcamento) {
      Poe("QUOTE", {std::to_string(orcamento->id)});
      v.Orcamento(*orcamento);
    }
    // Or the restaurant table: its first unpaid line (paid by parts), or all it still owes.
    Orcamento daMesa;
    if (!orcamento && Pode("TABLE") && !mesaAberta.linhas.empty() && s.Chance(8)) {
      const bool tudo = mesaAberta.linhas.size() == 1 || s.Chance(50);
      Poe("TABLE", {std::to_string(mesaAberta.id), tudo ? "ALL" : "FIRST"});
      daMesa.linhas.assign(mesaAberta.linhas.begin(), tudo ? mesaAberta.linhas.end() : mesaAberta.linhas.begin() + 1);
      v.Orcamento(daMesa);
    }
    // Or the open tab, paid whole: one line for what it owes less its advance, and the tables' service on that line.
    if (!orcamento && daMesa.linhas.empty() && Pode("TAB") && !comandaPaga && !o.comanda.linhas.empty() &&
        s.Chance(5)) {
      Poe("TAB", {std::to_string(o.comanda.id)});
      daMesa = LinhaDaComanda(o.comanda);
      v.Orcamento(daMesa);
    }
    const bool comMesa = !daMesa.linhas.empty();
    const bool comComanda = comMesa && plano.back().verbo == "TAB";
    // Or a delivery to MARIA ("Tele-Entrega"), once the products are rung, with her region's fee.
    const bool entrega = !orcamento && !comMesa && Pode("DELIVERY") && o.taxaEntrega > 0 && s.Chance(7);
    const bool maria = !orcamento && !comMesa && !entrega && Pode("CPF") && s.Chance(25);
    if (maria) Poe("CPF", {"52998224725"});
    const int itens = orcamento || comMesa ? s.Entre(0, 1) : s.Entre(1, 4);
    for (int i = 0; i < itens; ++i) {
      const auto& lista = toque ? doToque : o.produtos;
      const Produto& p = lista[static_cast<std::size_t>(s.Ate(static_cast<int>(lista.size())))];
      const long long mil = p.pesado ? s.Entre(100, 2500) : 1000LL * s.Entre(1, 3);
      const long long bruto = ArredondaAoPar(mil, p.precoCentavos, 1000);
      if (Pode("DISC_ITEM") && bruto > 20 && p.precoCentavos > 20 && s.Chance(15)) {
        if (s.Chance(50)) {
          const int pc = s.Entre(1, 30);
          Poe("DISC_ITEM", {"P", std::to_string(pc)});
          v.DescontoNaProximaLinha(true, pc);
        } else {
          const long long c = s.Entre(1, static_cast<int>((p.pesado ? bruto : p.precoCentavos) / 3));
          Poe("DISC_ITEM", {"V", Reais(c)});
          v.DescontoNaProximaLinha(false, c);
        }
      }
      std::string q = std::to_string(mil / 1000);
      if (p.pesado) q += "," + std::string(3 - std::to_string(mil % 1000).size(), '0') + std::to_string(mil % 1000);
      if (toque)
        Poe("ITEM", {std::to_string(p.codigo), "QTY", q, "TOUCH"});
      else
        Poe("ITEM", {std::to_string(p.codigo), "QTY", q});
      v.Item(p.codigo, mil);
    }
    if (Pode("CANCEL_ITEM") && !orcamento && !comMesa && v.Linhas().size() >= 2 && s.Chance(12)) {
      const int n = s.Entre(1, static_cast<int>(v.Linhas().size()));
      Poe("CANCEL_ITEM", {std::to_string(n)});
      v.CancelaLinha(n);
    }
    if (entrega) {
      Poe("DELIVERY");
      v.TaxaDeEntrega(o.taxaEntrega);
    }
    if (Pode("CANCEL_SALE") && s.Chance(6)) {
      ultimaConcluida = false;
      Poe("CANCEL_SALE");
      return;
    }
    auto abre = [&] { Poe("PAY", {Pode("PAY_BUTTON") && s.Chance(35) ? "BUTTON" : "KEY"}); };
    // [F10] (by key or by its button "[F10] - Offline"): the sale finished without a note, the order's receipt
    // instead.
    const bool semNota = Pode("F10") && s.Chance(6);
    if (semNota)
      Poe("PAY", {Pode("PAY_BUTTON") && s.Chance(35) ? "F10BUTTON" : "F10"});
    else
      abre();
    if (!semNota && Pode("EXIT") && s.Chance(10)) {
      Poe("EXIT", {"F1"});  // with the card provider on, [Esc] is its operations key
      abre();
    }
    if (Pode("ODISC") && (Pode("DISC_ITEM+ODISC") || !v.TemDescontoNasLinhas()) &&
        (!orcamento || Pode("QUOTE+ODISC")) && v.Total() > 50 && s.Chance(12)) {
      const long long d = s.Entre(1, static_cast<int>(v.Total() / 5));
      Poe("ODISC", {Reais(d)});
      v.DescontoNoPedido(d);
    }
    // The vouchers and the cashback first (a card shuts their keys), then a card or two for part of it, then the
    // last payment.
    if (Pode("GIFT") && s.Chance(12)) {
      for (const auto& [numero, valor] : {std::pair{"1001", 5000LL}, std::pair{"1002", 2000LL}})
        if (!valesUsados.count(numero) && v.Saldo() > valor + 100) {
          Poe("GIFT", {numero});
          v.Paga(Tipo::ValePresente, valor);
          valesUsados.insert(numero);
          break;
        }
    }
    if (Pode("XVOUCHER") && !valesUsados.count("501") && v.Saldo() > 1600 &&
        (Pode("DISC_ITEM+XVOUCHER") || !v.TemDescontoNasLinhas()) && s.Chance(12)) {
      Poe("XVOUCHER", {"501"});
      v.Paga(Tipo::ValeTroca, 1500);
      valesUsados.insert("501");
    }
    if (Pode("CASHBACK") && maria && !cashbackUsado && v.Saldo() > 1350 && s.Chance(40)) {
      Poe("CASHBACK");
      v.Paga(Tipo::Cashback, 1250);
      cashbackUsado = true;
    }
    // A sale by [F10] takes no card (the screen shuts its key).
    const bool cartao = Pode("CARD") && !semNota;
    for (int parte = 0; parte < 2 && cartao && v.Saldo() >= 200 && s.Chance(25); ++parte) {
      const bool credito = s.Chance(60);
      const int sorte = s.Ate(100);
      if (smart) {
        // Approved, declined, or held pending until the cashier gives up with [Esc].
        const bool negada = Pode("CARD_DECLINED") && sorte < 30, desiste = !negada && Pode("SMART_ESC") && sorte < 45;
        Poe("SMART", {credito ? "CREDIT" : "DEBIT", negada ? "DECLINED" : desiste ? "ESC" : "APPROVED", "HALF"});
        if (!negada && !desiste) v.Paga(credito ? Tipo::CartaoCredito : Tipo::CartaoDebito, v.Saldo() / 2);
        continue;
      }
      const bool nega = Pode("CARD_DECLINED") && sorte < 30;
      const bool esgota = !nega && Pode("CARD_TIMEOUT") && sorte < 40;  // the cashier gives up waiting
      const bool lenta = !nega && !esgota && Pode("CARD_SLOW") && sorte < 50;
      const bool paraLogo = !nega && !esgota && !lenta && Pode("CARD_STOP_AT_ONCE") && sorte < 54;
      Poe("CARD", {credito ? "CREDIT" : "DEBIT",
                   nega       ? "DECLINED"
                   : esgota   ? "TIMEOUT"
                   : lenta    ? "SLOW"
                   : paraLogo ? "STOP_AT_ONCE"
                              : "APPROVED",
                   "HALF"});
      if (!nega && !esgota && !paraLogo) v.Paga(credito ? Tipo::CartaoCredito : Tipo::CartaoDebito, v.Saldo() / 2);
      // A declined card gives the screen's keys back: the cashier may give a discount then.
      if (nega && v.DescontoDoPedido() == 0 && v.Total() > 50 && Pode("ODISC") && Pode("CARD_DECLINED+ODISC") &&
          s.Chance(40)) {
        const long long d = s.Entre(1, static_cast<int>(v.Total() / 5));
        Poe("ODISC", {Reais(d)});
        v.DescontoNoPedido(d);
      }
    }
    if (Pode("PIX") && v.Saldo() >= 200 && s.Chance(15)) {
      const long long c = s.Chance(50) ? v.Saldo() / 2 : s.Entre(100, static_cast<int>(v.Saldo() - 1));
      Poe("PIX", {Reais(c)});
      v.Paga(Tipo::Pix, c);
    }
    // The last payment: cash (exact, with change, or a round note), the card for the rest, the PIX for the rest, or
    // on account.
    const bool comCartao = v.PorTipo().count(Tipo::CartaoCredito) || v.PorTipo().count(Tipo::CartaoDebito);
    const bool semTroco = !Pode("CHANGE") || (comCartao && !Pode("CARD+CHANGE")) ||
                          (v.PorTipo().count(Tipo::Cashback) && !Pode("CASHBACK+CHANGE"));
    if (const long long saldo = v.Saldo(); saldo > 0) {
      const int fim = s.Ate(10);
      if (fim < 2 && cartao) {
        const bool credito = s.Chance(60);
        Poe(smart ? "SMART" : "CARD", {credito ? "CREDIT" : "DEBIT", "APPROVED", "REST"});
        v.Paga(credito ? Tipo::CartaoCredito : Tipo::CartaoDebito, saldo);
      } else if (fim == 9 && Pode("PIX") && !v.PorTipo().count(Tipo::Pix)) {  // a row's typed amount replaces it
        Poe("PIX", {"REST"});
        v.Paga(Tipo::Pix, saldo);
      } else if (fim == 2 && maria && Pode("ONACCOUNT")) {
        Poe("ONACCOUNT");
        v.Paga(Tipo::Prazo, saldo);
      } else if (fim < 5 || semTroco) {
        Poe("CASH", {"REST"});
        v.Paga(Tipo::Dinheiro, saldo);
      } else if (fim < 8) {
        const long long mais = 5 * s.Entre(1, 40);
        Poe("CASH", {"REST+" + Reais(mais)});
        v.Paga(Tipo::Dinheiro, saldo + mais);
      } else {
        // A round note over what is left, as the screen shows it when the cash is handed over ("NOTE10": the next
        // 10,00).
        const int nota = s.Chance(50) ? 10 : 50;
        Poe("CASH", {"NOTE" + std::to_string(nota)});
        v.Paga(Tipo::Dinheiro, NotaAcima(saldo, nota));
      }
    }
    // Nothing left by the plan's figures: cash for whatever the screen still leaves (a voucher or discount it refused).
    const std::string ultima = plano.back().verbo;
    if (v.Saldo() == 0 && ultima != "CASH" && ultima != "PIX" && ultima != "ONACCOUNT" && ultima != "CARD" &&
        ultima != "SMART")
      Poe("CASH", {"REST"});
    // [F4] on the payment screen by key or by its touch button.
    Poe("FINISH", {Pode("FINISH_BUTTON") && s.Chance(30) ? "BUTTON" : "KEY"});
    if (orcamento) orcamentosUsados.insert(orcamento->id);
    if (comComanda)
      comandaPaga = true;
    else if (comMesa)
      mesaAberta.linhas.erase(mesaAberta.linhas.begin(), mesaAberta.linhas.begin() + daMesa.linhas.size());
    ultimaConcluida = !semNota;  // a sale without a note has none to cancel
    const auto pt = v.PorTipo();
    ultimaComCartao = pt.count(Tipo::CartaoCredito) || pt.count(Tipo::CartaoDebito);
    if (pt.count(Tipo::Dinheiro)) gaveta += pt.at(Tipo::Dinheiro);
    if (sefaz != "UP" && !semNota) offline = true;
  }

  // What a sale takes from the shop and the drawer, as it stood before the sale: a sale a kill cancelled took nothing.
  struct Antes {
    std::set<std::string> valesUsados;
    bool cashbackUsado, titulosRecebidos, comandaPaga;
    std::set<int> orcamentosUsados;
    Orcamento mesaAberta;
    long long gaveta;
    bool offline;
  };
  Antes Guarda() const {
    return {valesUsados, cashbackUsado, titulosRecebidos, comandaPaga, orcamentosUsados, mesaAberta, gaveta, offline};
  }

  // A kill inside the sale just made (its actions from `inicio`): after an action that rang a line (never between a
  // line's discount and its line) and before the sale's last action. Taken back, the sale goes on as planned, its
  // payment screen opened again when the kill came while it was open (what was paid on it is gone: the rest is paid
  // in cash at the end); cancelled (always so for a receipt of titles, which the program never takes back), the sale
  // ends there and what it took is free again. False when the sale has no such place.
  // With `noCartao`, the kill comes while an approved card of the sale waits for the provider's answer (that card's
  // outcome becomes KILLED): the card is gone with what follows it.
  bool MataNaVenda(std::size_t inicio, const Antes& antes, bool noCartao = false) {
    std::vector<std::size_t> pontos;  // KILL goes before plano[q]
    bool rangeu = false, recebimento = false;
    for (std::size_t q = inicio + 1; q < plano.size(); ++q) {
      const Acao& anterior = plano[q - 1];
      rangeu = rangeu || anterior.verbo == "ITEM" || anterior.verbo == "QUOTE" || anterior.verbo == "TABLE" ||
               anterior.verbo == "TAB" || anterior.verbo == "RECEIVE";
      recebimento = recebimento || anterior.verbo == "RECEIVE";
      if (noCartao ? anterior.verbo == "CARD" && anterior.Arg(1) == "APPROVED"
                   : rangeu && anterior.verbo != "DISC_ITEM")
        pontos.push_back(q);
    }
    if (pontos.empty()) return false;
    const std::size_t q = pontos[static_cast<std::size_t>(k.Ate(static_cast<int>(pontos.size())))];
    if (noCartao) plano[q - 1].args[1] = "KILLED";
    const bool retoma = !recebimento && k.Chance(50);
    std::optional<Acao> pagamento;  // the PAY that left the payment screen open at the kill
    for (std::size_t i = inicio; i < q; ++i) {
      if (plano[i].verbo == "PAY") pagamento = plano[i];
      if (plano[i].verbo == "EXIT") pagamento.reset();
    }
    const Plano cauda(plano.begin() + static_cast<std::ptrdiff_t>(q), plano.end());
    plano.resize(q);
    if (!noCartao) Poe("KILL");
    Poe("RECOVER", {retoma ? "RESUME" : "CANCEL"});
    ++kills;
    if (!retoma) {
      valesUsados = antes.valesUsados;
      cashbackUsado = antes.cashbackUsado;
      titulosRecebidos = antes.titulosRecebidos;
      comandaPaga = antes.comandaPaga;
      orcamentosUsados = antes.orcamentosUsados;
      mesaAberta = antes.mesaAberta;
      gaveta = antes.gaveta;
      offline = antes.offline;
      ultimaConcluida = ultimaComCartao = false;
      return true;
    }
    if (!pagamento || cauda.empty() || cauda.back().verbo != "FINISH") {
      plano.insert(plano.end(), cauda.begin(), cauda.end());
      return true;
    }
    plano.push_back(*pagamento);
    plano.insert(plano.end(), cauda.begin(), cauda.end() - 1);
    if (plano.back().Texto() != "CASH REST") Poe("CASH", {"REST"});
    plano.push_back(cauda.back());
    return true;
  }

  // A kill while the note of the sale just made (its actions from `inicio`) is with the tax authority (its FINISH
  // KILLED): a sale with a note, the authority up, and finished by its FINISH (not by a card or the account that
  // covers it, which finish it by themselves). The sale stays finished. False when the sale is not such a sale.
  bool MataNaNota(std::size_t inicio) {
    if (sefaz != "UP" || plano.size() < inicio + 3 || plano.back().verbo != "FINISH") return false;
    const std::string ultimo = plano[plano.size() - 2].verbo;
    if (ultimo != "CASH" && ultimo != "PIX") return false;
    for (std::size_t i = inicio; i < plano.size(); ++i)
      if (plano[i].verbo == "RECEIVE" || (plano[i].verbo == "PAY" && plano[i].Arg(0).rfind("F10", 0) == 0) ||
          (plano[i].verbo == "DELIVERY" && !Pode("FINISH_KILLED+DELIVERY")))
        return false;
    plano.back().args.resize(1);
    plano.back().args.push_back("KILLED");
    ++kills;
    return true;
  }

  // Between sales: the tax authority's state, a withdrawal, a reinforcement, the offline notes sent, a reprint.
  void Entre() {
    bool mudou = false;
    if (Pode("SEFAZ") && s.Chance(8)) {
      static const char* kEstados[] = {"DOWN", "SLOW", "ERROR", "REFUSE", "UP", "UP"};
      const std::string e = kEstados[s.Ate(6)];
      if (e != sefaz) {
        Poe("SEFAZ", {e});
        sefaz = e;
        mudou = true;
      }
    }
    // The offline notes sent again: with the authority up they go; slow, down, failing or refusing, the cashier
    // may try now and then (they stay to be sent).
    if (Pode("RESEND") && offline && (sefaz == "UP" || (Pode("RESEND+SEFAZ") && sefaz != "SLOW")) &&
        s.Chance(sefaz == "UP" ? 40 : 15)) {
      Poe("RESEND");
      if (sefaz == "UP") offline = false;
    }
    if (Pode("WITHDRAW") && gaveta > 1000 && s.Chance(6)) {
      const long long c = 100 * s.Entre(1, static_cast<int>(gaveta / 200));
      Poe("WITHDRAW", {Reais(c)});
      gaveta -= c;
    }
    if (Pode("REINFORCE") && s.Chance(5)) {
      const long long c = 100 * s.Entre(1, 50);
      Poe("REINFORCE", {Reais(c)});
      gaveta += c;
    }
    if (Pode("REPRINT") && s.Chance(4)) Poe("REPRINT");
    // The report printer refusing or stopped for a sale or more (its DANFCe not printed), then back, and the last
    // sale's DANFCe printed again by the reprint.
    if (Pode("PRINTER") && impressora == "UP" && s.Chance(4)) {
      impressora = s.Chance(50) ? "REFUSE" : "STOP";
      Poe("PRINTER", {impressora});
    } else if (impressora != "UP" && s.Chance(40)) {
      impressora = "UP";
      Poe("PRINTER", {"UP"});
      if (Pode("REPRINT")) Poe("REPRINT");
    }
    // The last sale's note cancelled, every note sent (its cash handed back: out of the drawer's figure). The
    // authority just turned down, failing or refusing takes no cancellation: the note stays to be cancelled later.
    if (Pode("CANCEL_NOTE") && (Pode("CANCEL_NOTE+CARD") || !ultimaComCartao) &&
        (sefaz == "UP" || Pode("CANCEL_NOTE+SEFAZ")) && !offline && ultimaConcluida &&
        s.Chance(mudou && sefaz != "UP" ? 30 : 5)) {
      Poe("CANCEL_NOTE");
      if (sefaz == "UP" || sefaz == "SLOW") ultimaConcluida = false;
    }
  }
};

}  // namespace

Plano GeraPlano(const OpcoesPlano& o) {
  if (o.produtos.empty()) throw std::invalid_argument("a plan needs products");
  Dia d(o);
  d.mesaAberta = o.mesa;
  for (const auto& p : o.produtos) d.produtos[p.codigo] = p;
  for (const auto& p : o.produtos)
    if (!p.pesado && p.grupo > 0 && p.insumos.empty()) d.doToque.push_back(p);
  d.toque = !d.doToque.empty() && d.Pode("TOUCH") && d.s.Chance(25);
  d.smart = d.Pode("SMARTTEF") && d.Pode("CARD") && d.s.Chance(20);
  // The sale from which on a day that must hold a kill takes one, when its draws put none before.
  const int forcada = o.umKill ? d.k.Ate(o.vendas) : -1;
  for (int i = 0; i < o.vendas; ++i) {
    const std::size_t inicio = d.plano.size();
    const auto antes = d.Guarda();
    d.Venda();
    const bool mata = d.k.Chance(o.killsPorCento) || (forcada >= 0 && i >= forcada && d.kills == 0);
    if (mata && d.Pode("KILL")) {
      d.MataNaVenda(inicio, antes);
    } else if (d.k.Chance(o.killsPorCento) && d.Pode("KILL") && d.Pode("CARD_KILLED")) {
      // Or the program killed while a card of the sale is out with the provider,
      d.MataNaVenda(inicio, antes, true);
    } else if (d.k.Chance(o.killsPorCento) && d.Pode("KILL") && d.Pode("FINISH_KILLED")) {
      // or while its note is out with the tax authority.
      d.MataNaNota(inicio);
    }
    if (i + 1 < o.vendas) {
      d.Entre();
      if (d.k.Chance(o.killsPorCento / 2) && d.Pode("KILL")) {
        d.Poe("KILL");
        ++d.kills;
      }
    }
  }
  if (d.sefaz != "UP") d.Poe("SEFAZ", {"UP"});
  if (d.impressora != "UP") d.Poe("PRINTER", {"UP"});
  if (d.Pode("CLOSE")) d.Poe("CLOSE");
  return d.plano;
}

}  // namespace morvela::dia
