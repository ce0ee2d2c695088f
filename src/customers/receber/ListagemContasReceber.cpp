/*
 * Keeps the list of receivable titles, its totals, the marked rows and what is handed over to be
 * received. A filter or a search builds a Plano, with one condition for the rows and an optional
 * one for each total, and carrega runs it and replaces the list. Clicks and the select-all box
 * then mark rows and keep running sums, from which the labels are written. Receber goes through
 * the marked rows again and packs them into entrega_. Marks live in the rows while the sums live
 * in the object, so code that replaces the rows must also reset the sums.
 */
#include "customers/receber/ListagemContasReceber.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include "customers/receber/JurosTitulos.h"

namespace morvela::customers::receber {

namespace {

using T = Termo;

Condicao Mais(Condicao c, std::initializer_list<Termo> extra) {
  c.insert(c.end(), extra.begin(), extra.end());
  return c;
}

// Compares two rows by a column's field: -1, 0, 1.
int Compara(const LinhaTitulo& a, const LinhaTitulo& b, const std::string& campo) {
  // Needs only <, so it serves numbers, text, money and optional dates alike. An empty optional
  // date sorts before any date, and text compares by character: note "10" comes before note "9".
  auto cmp = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
  if (campo == "COD_CONTROLE") return cmp(a.COD_CONTROLE, b.COD_CONTROLE);
  if (campo == "CODCLIENTE") return cmp(a.CODCLIENTE, b.CODCLIENTE);
  if (campo == "NOME") return cmp(a.NOME, b.NOME);
  if (campo == "DT_LANCAMENTO") return cmp(a.DT_LANCAMENTO, b.DT_LANCAMENTO);
  if (campo == "NROPED") return cmp(a.NROPED, b.NROPED);
  if (campo == "NRONOTA") return cmp(a.NRONOTA, b.NRONOTA);
  if (campo == "PARCELA") return cmp(a.PARCELA, b.PARCELA);
  if (campo == "VENCIMENTO") return cmp(a.VENCIMENTO, b.VENCIMENTO);
  if (campo == "VL_TOTAL") return cmp(a.VL_TOTAL, b.VL_TOTAL);
  if (campo == "DATAPAGAMENTO") return cmp(a.DATAPAGAMENTO, b.DATAPAGAMENTO);
  if (campo == "VL_DESCONTO") return cmp(a.VL_DESCONTO, b.VL_DESCONTO);
  if (campo == "VL_JUROS") return cmp(a.VL_JUROS, b.VL_JUROS);
  if (campo == "VALOR_PAGO") return cmp(a.VALOR_PAGO, b.VALOR_PAGO);
  if (campo == "STATUS_PAG") return cmp(a.STATUS_PAG, b.STATUS_PAG);
  if (campo == "SEL") return cmp(a.SEL, b.SEL);
  // An unknown column ties every pair, and the stable sort then leaves the order as it is.
  return 0;
}

}  // namespace

std::string TextoTotal(Currency valor) { return valor.FormatBR(2); }

ListagemContasReceber::ListagemContasReceber(db::Database& banco, PermissoesListagem permissoes,
                                             InteracaoListagem interacao)
    : banco_(banco), permissoes_(permissoes), interacao_(std::move(interacao)) {}

void ListagemContasReceber::mensagem(const std::string& texto) const {
  if (interacao_.Mensagem) interacao_.Mensagem(texto);
}

// Today, the interest and the payment dates all come from this clock, so a replaced Relogio moves
// them together.
db::DateTime ListagemContasReceber::agora() const {
  return interacao_.Relogio ? interacao_.Relogio() : db::AgoraLocal();
}

ValoresFiltro ListagemContasReceber::valores() const {
  ValoresFiltro v;
  v.codigoCliente = Edt_CodCliente;
  v.inicial = datainicial;
  v.final = datafinal;
  v.hoje = db::DatePart(agora());
  return v;
}

// One set of values serves the rows and the sums, so a load that crosses midnight still compares
// them all with the same today.
void ListagemContasReceber::carrega(const Plano& plano) {
  const ValoresFiltro v = valores();
  // Everything is read first: a failing query leaves the list and its totals as they were.
  std::vector<LinhaTitulo> linhas = LeTitulos(banco_, plano.lista, v);
  // A total absent from the plan shows 0,00 without a query. That is not the same as an empty
  // condition, which gives no where clause at all.
  auto soma = [&](const std::optional<Condicao>& c, ColunaSoma coluna) {
    return c ? TextoTotal(SomaTitulos(banco_, coluna, *c, v)) : std::string("0,00");
  };
  Totais t;
  t.total = soma(plano.total, ColunaSoma::VL_TOTAL);
  t.vencido = soma(plano.vencido, ColunaSoma::VL_TOTAL);
  t.receber = soma(plano.receber, ColunaSoma::VL_TOTAL);
  // Received money is summed from VALOR, the amount settled, while the other three totals sum
  // VL_TOTAL.
  t.recebido = soma(plano.recebido, ColunaSoma::VALOR);
  linhas_ = std::move(linhas);
  totais_ = t;
  atual_ = linhas_.empty() ? -1 : 0;
  ordem_.clear();
  // The rows come back unselected, so nothing of an earlier selection stays to be received.
  esvaziaSelecao();
}

// Resets the figures and labels only. SEL in the rows is not touched, so callers clear or replace
// linhas_ along with it.
void ListagemContasReceber::esvaziaSelecao() {
  contador_ = 0;
  vlReceber_ = valorTotal_ = valorJuros_ = Currency();
  estado_.chkTodas = false;
  estado_.receber = false;
  estado_.Label7 = "00";
  estado_.Label9 = estado_.Label12 = estado_.Label14 = "0,00";
}

void ListagemContasReceber::atualizaLabels() {
  estado_.Label7 = std::to_string(contador_);
  estado_.Label9 = TextoTotal(vlReceber_);
  estado_.Label12 = TextoTotal(valorJuros_);
  estado_.Label14 = TextoTotal(valorTotal_ + valorJuros_);
}

void ListagemContasReceber::Atualiza_Titulos_Tela() {
  Plano p;
  p.lista = {T::VenceHoje};
  p.total = Condicao{T::VenceHoje};
  p.vencido = Condicao{T::VenceAntesDeHoje, T::Aberto};
  p.receber = Condicao{T::VenceHoje, T::Aberto};
  p.recebido = Condicao{T::VenceHoje, T::Recebido};
  carrega(p);
  if (linhas_.empty()) mensagem("Não há Titulos para o dia de Hoje");
}

void ListagemContasReceber::EscolheFiltro(Filtro filtro) {
  filtro_ = filtro;
  const bool cliente = clienteEscolhido();
  const bool datas = !semDatas();
  // With a customer chosen, only the rows and the selection go, and the customer and dates stay
  // for the new query. Without one, Cancelar clears the dates as well, so the plans for that case
  // use no period term. Both flags are read above because this step clears what was entered.
  auto prepara = [&] {
    if (cliente) {
      linhas_.clear();
      atual_ = -1;
      esvaziaSelecao();
    } else {
      Cancelar();
      estado_.painelDatas = false;
      Edt_CodCliente.clear();
      Edt_Nome_cliente.clear();
      estado_.painelCliente = false;
    }
  };
  Plano p;
  switch (filtro) {
    case Filtro::Nenhum: return;
    case Filtro::AReceber:
      prepara();
      if (cliente && !datas) {
        p.lista = {T::Aberto, T::Cliente};
        p.total = p.receber = p.lista;
        p.vencido = Condicao{T::VenceAntesDeHoje, T::Aberto, T::Cliente};
        p.recebido = Condicao{T::VenceDepoisDeHoje, T::Recebido, T::Cliente};
      } else if (cliente) {
        p.lista = {T::VenceNoPeriodo, T::Aberto, T::Cliente};
        p.total = p.vencido = p.receber = p.lista;
        p.recebido = Condicao{T::VenceNoPeriodo, T::Recebido, T::Cliente};
      } else {
        p.lista = {T::Aberto};
        p.total = p.receber = Condicao{T::VenceDepoisDeHoje, T::Aberto};
        p.recebido = Condicao{T::VenceDepoisDeHoje, T::Recebido};
      }
      break;
    case Filtro::Atrasadas:
      prepara();
      if (cliente && !datas) {
        p.lista = {T::VenceAntesDeHoje, T::Aberto, T::Cliente};
        p.recebido = Condicao{T::VenceAntesDeHoje, T::Recebido, T::Cliente};
      } else if (cliente) {
        p.lista = {T::VenceNoPeriodo, T::Aberto, T::Cliente};
        p.recebido = Condicao{T::VenceNoPeriodo, T::Recebido, T::Cliente};
      } else {
        p.lista = {T::VenceAntesDeHoje, T::Aberto};
        p.recebido = Condicao{T::VenceDepoisDeHoje, T::Recebido};
      }
      p.total = p.vencido = p.receber = p.lista;
      break;
    case Filtro::Recebidas:
      prepara();
      if (cliente && !datas)
        p.lista = {T::Recebido, T::Cliente};
      else if (cliente)
        p.lista = {T::VenceNoPeriodo, T::Recebido, T::Cliente};
      else
        p.lista = {T::Recebido};
      // The overdue and open totals stay unset and show 0,00, as the list holds received titles
      // only.
      p.total = p.recebido = p.lista;
      break;
    case Filtro::VencendoNoDia:
      prepara();
      if (cliente) {
        p.lista = {T::VenceHoje, T::Aberto, T::Cliente};
        p.recebido = Condicao{T::VenceHoje, T::Recebido, T::Cliente};
      } else {
        p.lista = {T::VenceHoje, T::Aberto};
        p.recebido = Condicao{T::VenceHoje, T::Recebido};
      }
      p.total = p.receber = p.lista;
      break;
    case Filtro::VencimentoNoPeriodo:
      if (cliente) {
        linhas_.clear();
        atual_ = -1;
        esvaziaSelecao();
      } else {
        Cancelar();
        Edt_CodCliente.clear();
        Edt_Nome_cliente.clear();
        estado_.painelCliente = false;
      }
      estado_.painelDatas = true;
      estado_.pesquisar = true;
      // This filter only opens the panel and waits for Pesquisar. Going on to carrega would run an
      // empty plan, whose list condition has no where clause.
      return;
    case Filtro::PorCliente:
      linhas_.clear();
      atual_ = -1;
      esvaziaSelecao();
      estado_.painelCliente = estado_.painelDatas = true;
      Codigo_Cliente.clear();
      // Cliente resets both dates, so this first search covers the chosen customer's titles of any
      // date. When no customer is chosen, nothing is searched.
      if (Cliente()) Pesquisar();
      return;
    case Filtro::DataLancamento:
      linhas_.clear();
      atual_ = -1;
      esvaziaSelecao();
      estado_.painelCliente = estado_.painelDatas = true;
      Codigo_Cliente.clear();
      estado_.pesquisar = true;
      return;
  }
  carrega(p);
}

void ListagemContasReceber::Pesquisar() {
  Plano p;
  const bool cliente = clienteEscolhido();
  if (filtro_ != Filtro::DataLancamento) {
    // Without dates the plan always asks for the customer. If the code is empty, binding it throws
    // std::invalid_argument, and the catch below turns that into a message.
    if (semDatas()) {
      p.lista = {T::Cliente};
      p.total = p.lista;
      p.vencido = Condicao{T::VenceAntesDeHoje, T::Aberto, T::Cliente};
      p.receber = Condicao{T::VenceDesdeHoje, T::Aberto, T::Cliente};
      p.recebido = Condicao{T::Recebido, T::Cliente};
    } else if (cliente) {
      p.lista = {T::VenceNoPeriodo, T::Cliente};
      p.total = p.lista;
      // Both due date terms apply: for a period from the 1st to the 31st with today the 10th, open
      // titles due from the 1st to the 9th count as overdue.
      p.vencido = Condicao{T::VenceNoPeriodo, T::VenceAntesDeHoje, T::Aberto, T::Cliente};
      p.receber = Condicao{T::VenceNoPeriodo, T::Aberto, T::Cliente};
      p.recebido = Condicao{T::VenceNoPeriodo, T::Recebido, T::Cliente};
    } else {
      p.lista = {T::VenceNoPeriodo};
      p.total = p.receber = Condicao{T::VenceNoPeriodo, T::Aberto};
      p.vencido = Condicao{T::VenceAntesDoFinal, T::Aberto};
      p.recebido = Condicao{T::VenceNoPeriodo, T::Recebido};
    }
  } else if (cliente) {
    linhas_.clear();
    atual_ = -1;
    esvaziaSelecao();
    if (semDatas()) {
      mensagem("Selecione data inicial e final por favor");
      return;
    }
    p.lista = {T::LancadoNoPeriodo, T::Cliente};
    p.total = p.lista;
    p.vencido = p.receber = Condicao{T::LancadoNoPeriodo, T::Aberto, T::Cliente};
    p.recebido = Condicao{T::LancadoNoPeriodo, T::Recebido, T::Cliente};
  } else {
    estado_.painelDatas = false;
    Edt_CodCliente.clear();
    Edt_Nome_cliente.clear();
    estado_.painelCliente = false;
    p.lista = {T::LancadoNoPeriodo};
    p.total = Condicao{T::LancadoDepoisDeHoje, T::Aberto};
    p.receber = Condicao{T::LancadoNoPeriodo, T::Aberto};
    p.recebido = Condicao{T::LancadoNoPeriodo, T::Recebido};
  }
  // "Pesquisar" never lists a cancelled title.
  for (auto* c : {&p.total, &p.vencido, &p.receber, &p.recebido})
    if (*c) **c = Mais(**c, {T::NaoCancelado});
  p.lista = Mais(p.lista, {T::NaoCancelado});
  try {
    carrega(p);
  } catch (const std::invalid_argument&) {
    mensagem("Erro PDV 22201 - Listagem de Contas Receber - Escolha um cliente ou informe as datas para pesquisar");
    return;
  }
  // This order is not noted in ordem_, so the first click on the VENCIMENTO header sorts ascending
  // again, not descending.
  if (filtro_ != Filtro::DataLancamento) ordenaPor("VENCIMENTO", false);
}

bool ListagemContasReceber::Cliente() {
  estado_.painelCliente = estado_.painelDatas = true;
  const std::optional<ClienteEscolhido> c =
      interacao_.EscolheCliente ? interacao_.EscolheCliente() : std::optional<ClienteEscolhido>();
  // Giving up the choice leaves the earlier customer and dates in place; only the panels have been
  // opened.
  if (!c || c->Codigo.empty()) return false;
  Codigo_Cliente = Edt_CodCliente = c->Codigo;
  Edt_Nome_cliente = c->Nome;
  estado_.pesquisar = true;
  estado_.imprimir = estado_.receber = estado_.selecionar = false;
  datainicial.reset();
  datafinal.reset();
  return true;
}

void ListagemContasReceber::Cancelar() {
  linhas_.clear();
  atual_ = -1;
  datainicial.reset();
  datafinal.reset();
  Codigo_Cliente.clear();
  Edt_CodCliente.clear();
  Edt_Nome_cliente.clear();
  totais_ = Totais{};
  esvaziaSelecao();
  estado_.selecionar = estado_.pesquisar = false;
  // Must follow esvaziaSelecao, which writes "00" to the same label.
  estado_.Label7 = "0";
}

bool ListagemContasReceber::EnterDataInicial() {
  // A filled initial date leaves the search to EnterDataFinal; false says that nothing was run.
  if (datainicial) return false;
  Pesquisar();
  return true;
}

bool ListagemContasReceber::EnterDataFinal() {
  if (!datafinal) datafinal = db::DatePart(agora());
  Pesquisar();
  return true;
}

void ListagemContasReceber::Posiciona(int linha) {
  if (linha >= 0 && linha < static_cast<int>(linhas_.size())) atual_ = linha;
}

void ListagemContasReceber::ClicaCelula(int linha, bool colunaSel) {
  if (linha < 0 || linha >= static_cast<int>(linhas_.size())) return;
  atual_ = linha;
  estado_.selecionar = true;
  LinhaTitulo& l = linhas_[linha];
  // A received title prints its receipt; an open one its debt confirmation.
  estado_.imprimir = l.STATUS_PAG == "PAGO" || l.NROPED > 0;
  if (l.STATUS_PAG == "PAGO" || !colunaSel) return;
  if (l.cancelado) {
    mensagem("Erro PDV 22202 - Listagem de Contas Receber - Título " + std::to_string(l.COD_CONTROLE) +
             " cancelado não pode ser recebido");
    return;
  }
  const db::DateTime t = agora();
  if (l.SEL == "0") {
    const Currency juro = interacao_.JuroDiario ? interacao_.JuroDiario() : Currency();
    // Due on the 10th, marked at noon on the 12th with 0,10 percent a day: 2.5 days give the
    // factor 0,25, and R$ 100,00 then bears R$ 0,25. A title without a due date bears no interest.
    const Currency fator = l.VENCIMENTO ? FatorJuros(*l.VENCIMENTO, t, juro) : Currency();
    // In cents, as "Receber" charges it: the selection bar shows what the sale will charge.
    l.VL_JUROS = JurosSelecao(l.VL_TOTAL, fator).RoundTo(2, Rounding::HalfEven);
    valorJuros_ += l.VL_JUROS;
    vlReceber_ += l.VL_TOTAL;
    valorTotal_ += l.VL_TOTAL;
    ++contador_;
    l.SEL = "1";
    l.DATAPAGAMENTO = db::DatePart(t);
  } else {
    // Takes off the interest stored when the row was marked instead of a fresh one: the clock has
    // moved on since, and the sums must come back to what they were.
    valorJuros_ -= l.VL_JUROS;
    vlReceber_ -= l.VL_TOTAL;
    valorTotal_ -= l.VL_TOTAL;
    --contador_;
    l.SEL = "0";
    l.DATAPAGAMENTO.reset();
  }
  atualizaLabels();
  estado_.selecionar = contador_ >= 1;
  estado_.receber = contador_ >= 1 && permissoes_.receber;
}

void ListagemContasReceber::MarcaTodos(bool marcado) {
  estado_.chkTodas = marcado;
  // The sums start again from zero, so rows already marked by single clicks are counted once, with
  // their interest worked out anew.
  contador_ = 0;
  vlReceber_ = valorTotal_ = valorJuros_ = Currency();
  const db::DateTime t = agora();
  const Currency juro = marcado && interacao_.JuroDiario ? interacao_.JuroDiario() : Currency();
  for (LinhaTitulo& l : linhas_) {
    if (l.STATUS_PAG == "PAGO") continue;
    if (!marcado) {
      l.VL_JUROS = Currency();
      l.SEL = "0";
      l.DATAPAGAMENTO.reset();
      continue;
    }
    // Cancelled titles are passed over without a message, unlike in a single click. Unmarking,
    // above, clears them like any other unpaid row.
    if (l.cancelado) continue;
    const Currency fator = l.VENCIMENTO ? FatorJuros(*l.VENCIMENTO, t, juro) : Currency();
    // Rounds the factor to cents first, so the result can differ from a single click. For R$
    // 1.000,00 and a factor of 0,0825 this uses 0,08 and gives R$ 0,80, while ClicaCelula gets
    // 0,825 and rounds it to R$ 0,82.
    l.VL_JUROS = JurosSelecaoTodos(l.VL_TOTAL, fator);
    l.SEL = "1";
    l.DATAPAGAMENTO = db::DatePart(t);
    valorJuros_ += l.VL_JUROS;
    vlReceber_ += l.VL_TOTAL;
    valorTotal_ += l.VL_TOTAL;
    ++contador_;
  }
  atualizaLabels();
  estado_.receber = marcado && contador_ >= 1 && permissoes_.receber;
}

bool ListagemContasReceber::Receber() {
  if (contador_ < 1 || !permissoes_.receber) return false;
  EntregaListagem e;
  for (const LinhaTitulo& l : linhas_) {
    if (l.SEL != "1") continue;
    // The first marked title sets the customer and each later one must match it. A mismatch
    // returns before entrega_ is written.
    if (!e.titulos.empty() && l.CODCLIENTE != e.CODCLIENTE) {
      mensagem(
          "Erro PDV 22203 - Listagem de Contas Receber - Os títulos selecionados são de clientes diferentes: "
          "receba os títulos de um cliente por vez");
      return false;
    }
    e.CODCLIENTE = l.CODCLIENTE;
    // The sale charges cents and the settlement stores cents: each title's interest goes over in
    // cents, so what is charged is exactly what the titles record as received.
    const Currency juros = l.VL_JUROS.RoundTo(2, Rounding::HalfEven);
    e.titulos.push_back({l.COD_CONTROLE, l.VL_TOTAL, juros});
    e.Valor_Total += l.VL_TOTAL;
    e.Valor_Juros += juros;
  }
  // The amount to receive is the principal alone; the interest travels apart in Valor_Juros.
  e.Vl_Receber = e.Valor_Total;
  entrega_ = std::move(e);
  return true;
}

void ListagemContasReceber::Sair() {
  entrega_.reset();
  vlReceber_ = Currency();
}

void ListagemContasReceber::ordenaPor(const std::string& campo, bool descendente) {
  // Being stable, the sort keeps the earlier order among rows equal in this column, so sorting by
  // one column after another combines them. Descending tests c > 0 instead of negating the
  // ascending test, because equal rows must compare false both ways.
  std::stable_sort(linhas_.begin(), linhas_.end(), [&](const LinhaTitulo& a, const LinhaTitulo& b) {
    const int c = Compara(a, b, campo);
    return descendente ? c > 0 : c < 0;
  });
  atual_ = linhas_.empty() ? -1 : 0;
}

void ListagemContasReceber::Ordena(const std::string& campo) {
  // Repeated clicks on NOME note NOME_ASC, then NOME_DESC, then NOME_ASC again. Another column
  // starts ascending, and so does any column after a load, since carrega clears ordem_.
  const bool descendente = ordem_ == campo + "_ASC";
  ordenaPor(campo, descendente);
  ordem_ = campo + (descendente ? "_DESC" : "_ASC");
}

}  // namespace morvela::customers::receber
