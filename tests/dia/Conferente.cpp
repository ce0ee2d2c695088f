#include "tests/dia/Conferente.h"

#include "tests/nfce/ConferenciaNota.h"
#include "tests/support/caminhos/Caminhos.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

namespace morvela::dia {

namespace {

// The cash row (CAIXA.COD_FORMA_PAG) each kind must land on.
int FormaDoTipo(Tipo t) {
  switch (t) {
    case Tipo::Dinheiro: return 1;
    case Tipo::CartaoCredito: return 3;
    case Tipo::CartaoDebito: return 4;
    case Tipo::Prazo: return 5;
    case Tipo::ValePresente: return 12;
    case Tipo::ValeTroca: return 13;
    case Tipo::Cashback: return 19;
    case Tipo::Pix: return 17;
  }
  return 0;
}

// The note's tPag of each kind.
std::string TPagDoTipo(Tipo t) {
  switch (t) {
    case Tipo::Dinheiro: return "01";
    case Tipo::CartaoCredito: return "03";
    case Tipo::CartaoDebito: return "04";
    case Tipo::Prazo: return "05";
    case Tipo::ValePresente: return "12";
    case Tipo::ValeTroca: return "13";
    case Tipo::Cashback: return "19";
    case Tipo::Pix: return "17";
  }
  return "?";
}

std::string Elemento(const std::string& xml, const std::string& nome, std::size_t desde = 0) {
  const auto a = xml.find("<" + nome + ">", desde);
  if (a == std::string::npos) return {};
  const auto i = a + nome.size() + 2;
  return xml.substr(i, xml.find("</" + nome + ">", i) - i);
}

std::string Le(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string Figura(long long centavos) { return Reais(centavos); }

// The stock the sale's lines not cancelled take, by product: each line's quantity and a kit's ingredients.
std::map<int, double> EstoqueDasLinhas(const VendaEsperada& e) {
  std::map<int, double> r;
  for (const auto& l : e.Linhas()) {
    if (l.cancelada) continue;
    r[l.codigo] += static_cast<double>(l.milesimos) / 1000.0;
    for (const auto& [insumo, milesimos] : l.insumos) r[insumo] += static_cast<double>(milesimos) / 1000.0;
  }
  r.erase(0);  // a receipt of titles: no product
  return r;
}

}  // namespace

std::string Violacao::Texto() const {
  return (venda ? "sale " + std::to_string(venda) : std::string("the day")) + ": " + regra + ": expected " + esperado +
         ", found " + achado;
}

std::string Violacao::Assinatura() const {
  if (esperado != "as planned" && esperado != "holds") return regra;
  std::string t;
  for (char c : achado.substr(0, achado.find('('))) {
    if (c >= '0' && c <= '9') continue;
    t += c;
  }
  return regra + ": " + t;
}

Conferente::Conferente(const testsupport::CasaDemo& casa) : casa_(casa) {
  std::istringstream linhas(casa_.Consulta("select CODIGO, SALDO from PRODUTOS"));
  for (std::string l; std::getline(linhas, l);) {
    const auto bar = l.find('|');
    saldoInicial_[std::stoi(l.substr(0, bar))] = std::stod(l.substr(bar + 1));
  }
  std::istringstream especies(casa_.Consulta("select CODIGO, ESPECIE from ESPECIE"));
  for (std::string l; std::getline(especies, l);) {
    const auto bar = l.find('|');
    especies_[std::stoi(l.substr(0, bar))] = l.substr(bar + 1);
  }
}

void Conferente::ConfereEntreVendas(const VendaJogada& v) {
  const int n = v.indice;
  sangria_ += v.sangria;
  suprimento_ += v.suprimento;
  if (v.sangria || v.suprimento) {
    // Each entry one CAIXA row of its kind: the day's withdrawals and reinforcements as the driver made them.
    for (const auto& [desc, esperado] : {std::pair{"Sangria", sangria_}, std::pair{"Suprimento", suprimento_}}) {
      const long long achado = CentavosDoBanco(casa_.Consulta(
          std::string("select coalesce(sum(VALOR), 0) from CAIXA where DESC_TIPO = '") + desc + "'" + DoTerminal()));
      if (achado != esperado)
        Viola(n, std::string("the day's ") + desc + " rows in CAIXA", Figura(esperado), Figura(achado));
    }
  }
  if (v.pedidoCancelado) {
    // The note cancelled at the authority and the order marked so; its goods back in stock; its money out of the
    // day's sales (handed back).
    const std::string p = std::to_string(v.pedidoCancelado);
    const VendaJogada* venda = nullptr;
    for (auto& c : concluidas_)
      if (c.pedido == v.pedidoCancelado) venda = &c;
    if (!venda) {
      Viola(n, "the note cancelled is of a finished sale", "order " + p + " finished", "not finished");
      return;
    }
    // The authority down, failing or turning the requests away takes no cancellation: the note stays authorised and
    // the sale whole (its money, its goods). Slow, it answers.
    const bool recusada = v.autoridade == "DOWN" || v.autoridade == "ERROR" || v.autoridade == "REFUSE";
    const std::string status = casa_.Consulta("select coalesce(STATUS, '') from PEDIDOS where NUMERO = " + p);
    if (recusada && status != "ENVIADA")
      Viola(n, "the note the authority (" + v.autoridade + ") did not cancel stays authorised", "ENVIADA", status);
    if (!recusada && status != "CANCELADA") Viola(n, "the cancelled note's order", "CANCELADA", status);
    const std::string chave = casa_.Consulta("select coalesce(CHAVEACESSO, '') from PEDIDOS where NUMERO = " + p);
    if (EventosDaChave) {
      const auto eventos = EventosDaChave(chave);
      const bool registrada = std::find(eventos.begin(), eventos.end(), "110111|1") != eventos.end();
      if (!recusada && !registrada)
        Viola(n, "the cancellation registered at the tax authority", "110111|1",
              std::to_string(eventos.size()) + " events");
      if (recusada && registrada && !pedidosCancelados_.count(v.pedidoCancelado))
        Viola(n, "no cancellation registered while the authority (" + v.autoridade + ") took none", "none", "110111|1");
    }
    if (recusada) ConfereEstoque(n, EstoqueDasLinhas(venda->esperada), " after a cancellation not taken");
    if (status == "CANCELADA" && !pedidosCancelados_.count(v.pedidoCancelado)) {
      pedidosCancelados_.insert(v.pedidoCancelado);
      cancelado_ += venda->esperada.Total();
      // The money handed back leaves the day's figures; the goods come back to the shelf.
      cobradoDoDia_ -= venda->esperada.Total();
      for (const auto& [tipo, c] : venda->esperada.PorTipo()) {
        if (tipo == Tipo::Dinheiro) dinheiroDoDia_ -= c;
        porTipoDoDia_[tipo] -= c;
      }
      std::erase(pedidosConcluidos_, v.pedidoCancelado);
      const std::map<int, double> devolvido = EstoqueDasLinhas(venda->esperada);
      for (const auto& [codigo, q] : devolvido) vendido_[codigo] -= q;
      ConfereEstoque(n, devolvido, " after the cancellation");
    }
  }
  if (v.reenvio) {
    // Sent again with the authority up (or slow): every finished sale's note authorised, each still the sale's.
    // With the authority down, failing or refusing: each note still authorised or still waiting offline, none lost.
    const bool responde = v.autoridade.empty() || v.autoridade == "UP" || v.autoridade == "SLOW";
    for (const auto& c : concluidas_) {
      // A sale by [F10] or a receipt of titles alone has no note to send.
      if (pedidosCancelados_.count(c.pedido) || c.semNota || (!c.titulos.empty() && c.esperada.Linhas().size() == 1))
        continue;
      const std::string status =
          casa_.Consulta("select coalesce(STATUS, '') from PEDIDOS where NUMERO = " + std::to_string(c.pedido));
      if (responde && status != "ENVIADA")
        Viola(n, "the offline note of sale " + std::to_string(c.indice) + " sent again", "ENVIADA", status);
      if (!responde && status != "ENVIADA" && status != "OFFLINE")
        Viola(n,
              "the note of sale " + std::to_string(c.indice) + " sent again to the authority (" + v.autoridade +
                  ") still authorised or waiting",
              "ENVIADA or OFFLINE", status);
    }
  }
}

void Conferente::ConfereVenda(const VendaJogada& v) {
  const int n = v.indice;
  for (const auto& d : v.desvios) Viola(n, "the cashier's road", "as planned", d);
  if (v.entreVendas) return ConfereEntreVendas(v);
  const std::string p = std::to_string(v.pedido);
  if (v.pedido == 0) return;
  if (!pedidosVistos_.insert(v.pedido).second)
    Viola(n, "the order's number used once", "a new number", "order " + p + " again");
  // The sale's end (finished or cancelled) removed everything the open-sale journal kept of it.
  const std::string diario =
      casa_.Consulta("select (select count(*) from VENDA_ABERTA where NUMERO = " + p +
                     ") || '|' || (select count(*) from VENDA_ABERTA_ITENS where NROPED = " + p +
                     ") || '|' || (select count(*) from VENDA_ABERTA_ORCAMENTOS where NROPED = " + p +
                     ") || '|' || (select count(*) from VENDA_ABERTA_MESA where NROPED = " + p + ") from RDB$DATABASE");
  if (diario != "0|0|0|0")
    Viola(n, "the sale's end leaves nothing of it in the open-sale journal (VENDA_ABERTA|_ITENS|_ORCAMENTOS|_MESA)",
          "0|0|0|0", diario);
  const std::string status = casa_.Consulta("select coalesce(STATUS, '') from PEDIDOS where NUMERO = " + p);
  const long long caixa = CentavosDoBanco(casa_.Consulta(
      "select coalesce(sum(VALOR), 0) - coalesce(sum(TROCO), 0) from CAIXA where TIPO = 'C' and COD_PEDIDO = " + p));
  const auto confereMesaEOrcamento = [&] {
    if (v.linhasDaMesa > 0 && !pdv_) {
      // The table: what it still owes is the lines the driver has not paid (all it owed, the sale not finished).
      const long long deve = CentavosDoBanco(casa_.Consulta(
          "select coalesce(sum(i.TOTAL_ITEM), 0) from MESA_ITENS i join MESA m on m.ID_MESA = i.FK_MESA where "
          "m.NUM_MESA = 12 and coalesce(i.PAGO, 'N') = 'N'"));
      const long long esperado = v.concluida ? v.mesaDeveCentavos : v.mesaDeviaCentavos;
      if (deve != esperado) Viola(n, "what the table still owes after the sale", Figura(esperado), Figura(deve));
    }
    if (v.comanda && !pdv_) {
      // The tab paid whole: nothing of it owed and its advance spent; all of it as before when the sale was not
      // finished.
      const std::string numero = std::to_string(v.comanda);
      const std::string deve =
          Figura(CentavosDoBanco(casa_.Consulta(
              "select coalesce(sum(i.TOTAL_ITEM), 0) from MESA_ITENS i join MESA m on m.ID_MESA = i.FK_MESA where "
              "m.NUM_MESA = " +
              numero + " and m.STATUS = 'A' and coalesce(i.PAGO, 'N') = 'N'"))) +
          "|" +
          Figura(CentavosDoBanco(casa_.Consulta(
              "select coalesce(sum(VALOR_ANTECIPADO), 0) from MESA where STATUS = 'A' and NUM_MESA = " + numero)));
      const std::string esperado =
          v.concluida ? Figura(0) + "|" + Figura(0) : Figura(v.comandaDevia) + "|" + Figura(v.comandaAntecipado);
      if (deve != esperado) Viola(n, "what the tab still owes and its advance after the sale", esperado, deve);
    }
    if (v.orcamento) {
      // The quote invoiced by the finished sale; open still when the sale was not finished.
      const std::string orc = casa_.Consulta(
          "select coalesce(FATURADO, 'N') || '|' || coalesce(NROPED, 0) from "
          "ORCAMENTO where ID_ORCAMENTO = " +
          std::to_string(v.orcamento));
      const std::string esperado = v.concluida ? "S|" + p : "N|0";
      if (orc != esperado) Viola(n, "the quote's FATURADO|NROPED after the sale", esperado, orc);
    }
  };
  confereMesaEOrcamento();
  if (!v.concluida) {
    if (caixa != 0) Viola(n, "a sale not finished leaves no money in the cash rows", "0,00", Figura(caixa));
    if (status == "ENVIADA" || status == "OFFLINE") Viola(n, "a sale not finished has no note", "none", status);
    return ConfereNaoConcluida(v);
  }
  pedidosConcluidos_.push_back(v.pedido);
  concluidas_.push_back(v);
  const VendaEsperada& e = v.esperada;
  const long long total = e.Total();
  cobradoDoDia_ += total;
  const bool recebimento = !v.titulos.empty() && e.Linhas().size() == 1;
  for (const auto& [tipo, c] : e.PorTipo()) {
    if (tipo == Tipo::Dinheiro) dinheiroDoDia_ += c;
    // A receipt of titles is no sale of goods: the reports keep its money on lines of its own.
    if (recebimento && tipo == Tipo::Dinheiro)
      recebidoDoDia_ += c;
    else
      porTipoDoDia_[tipo] += c;
  }
  if (recebimento) ++recebimentos_;
  if (v.semNota) semNotaDoDia_ += total;

  if (v.semNota) {
    // Finished by [F10]: an order without a note, its number and key never taken.
    const std::string semNota = casa_.Consulta(
        "select coalesce(STATUS, '') || '|' || coalesce(NRONOTA, 0) || '|' || coalesce(CHAVEACESSO, '') from PEDIDOS "
        "where NUMERO = " +
        p);
    if (semNota != "PEDIDO|0|")
      Viola(n, "the sale without a note is stored as an order (STATUS|NRONOTA|CHAVEACESSO)", "PEDIDO|0|", semNota);
  } else if (status != "ENVIADA" && status != "OFFLINE")
    Viola(n, "the finished sale's order is stored with its note", "ENVIADA or OFFLINE",
          status.empty() ? "no status" : status);
  const long long vlTotal = CentavosDoBanco(casa_.Consulta("select VL_TOTAL from PEDIDOS where NUMERO = " + p));
  if (vlTotal != total) Viola(n, "PEDIDOS.VL_TOTAL is the sale's total", Figura(total), Figura(vlTotal));
  const long long itens = CentavosDoBanco(
      // A row's VALOR_TOTAL is its net: price x quantity less its DESCONTO plus its ACRESCIMO (its share of the
      // order's fees), both kept beside it.
      casa_.Consulta("select coalesce(sum(VALOR_TOTAL), 0) from ITENS where NROPED = " + p));
  if (itens != vlTotal)
    Viola(n, "the lines net add up to VL_TOTAL", Figura(vlTotal),
          Figura(itens) + " (SEQ|CODPRODUTO|QUANTIDADE|PRECO|VALOR_TOTAL|DESCONTO|ACRESCIMO: " +
              casa_.Consulta("select SEQ, CODPRODUTO, QUANTIDADE, PRECO, VALOR_TOTAL, DESCONTO, ACRESCIMO from ITENS "
                             "where NROPED = " +
                             p + " order by SEQ") +
              ")");
  if (caixa != vlTotal) Viola(n, "the cash rows less the change add up to VL_TOTAL", Figura(vlTotal), Figura(caixa));
  if (e.Servico() > 0) {
    // The service fee spread over the lines as their additions.
    const long long acrescimos =
        CentavosDoBanco(casa_.Consulta("select coalesce(sum(ACRESCIMO), 0) from ITENS where NROPED = " + p));
    if (acrescimos != e.Servico() + e.Taxa())
      Viola(n, "the lines' ACRESCIMO add up to the sale's fees (service and delivery)", Figura(e.Servico() + e.Taxa()),
            Figura(acrescimos));
  }
  if (e.Pago() - e.Troco() != total)
    Viola(n, "what the driver paid less the change is the total", Figura(total), Figura(e.Pago() - e.Troco()));
  // Each payment on the row of its kind; the change on the cash row only.
  std::map<int, long long> porForma;
  {
    std::istringstream linhas(casa_.Consulta(
        "select COD_FORMA_PAG, sum(VALOR) - coalesce(sum(TROCO), 0) from CAIXA where TIPO = 'C' and COD_PEDIDO = " + p +
        " group by COD_FORMA_PAG"));
    for (std::string l; std::getline(linhas, l);) {
      const auto bar = l.find('|');
      porForma[l.substr(0, bar) == "-" ? -1 : std::stoi(l.substr(0, bar))] = CentavosDoBanco(l.substr(bar + 1));
    }
  }
  std::map<int, long long> esperadoPorForma;
  for (const auto& [tipo, c] : e.PorTipo())
    if (c != 0) esperadoPorForma[FormaDoTipo(tipo)] += c;
  for (const auto& [forma, c] : esperadoPorForma)
    if (porForma[forma] != c)
      Viola(n, "the payments of cash row COD_FORMA_PAG " + std::to_string(forma), Figura(c), Figura(porForma[forma]));
  for (const auto& [forma, c] : porForma)
    if (!esperadoPorForma.count(forma) && c != 0)
      Viola(n, "no payment of cash row COD_FORMA_PAG " + std::to_string(forma), "0,00", Figura(c));
  const long long trocoFora = CentavosDoBanco(casa_.Consulta(
      "select coalesce(sum(TROCO), 0) from CAIXA where TIPO = 'C' and COD_FORMA_PAG <> 1 and COD_PEDIDO = " + p));
  if (trocoFora != 0) Viola(n, "the change lands on the cash row only", "0,00 off the cash row", Figura(trocoFora));
  const long long troco = CentavosDoBanco(
      casa_.Consulta("select coalesce(sum(TROCO), 0) from CAIXA where TIPO = 'C' and COD_PEDIDO = " + p));
  if (troco != e.Troco()) Viola(n, "the change given", Figura(e.Troco()), Figura(troco));
  if (!v.trocoNaTela.empty() && v.trocoNaTela != Figura(e.Troco()))
    Viola(n, "the change on the payment screen", Figura(e.Troco()), v.trocoNaTela);

  // Stock: each product down by what the driver sold of it, a kit's ingredients by what its lines took.
  const std::map<int, double> daVenda = EstoqueDasLinhas(e);
  for (const auto& [codigo, q] : daVenda) vendido_[codigo] += q;
  ConfereEstoque(n, daVenda, "");
  // Vouchers and cashback: used once.
  for (const auto& numero : v.valesUsados) {
    if (++vezesDoVale_[numero] > 1)
      Viola(n, "voucher " + numero + " used once", "1 use", std::to_string(vezesDoVale_[numero]) + " uses");
    const std::string recebido =
        casa_.Consulta("select VALE_RECEBIDO from VALE_PRESENTE where ID_VALE_PRESENTE = '" + numero + "' union all " +
                       "select VALE_RECEBIDO from TROCA where ID_TROCA = '" + numero + "'");
    if (recebido != "S") Viola(n, "voucher " + numero + " marked used", "S", recebido);
  }
  if (v.entrega) {
    // One delivery of the order, not cancelled, its fee the region's, its total and note number the order's.
    const std::string tele = casa_.Consulta(
        "select count(*) || '|' || coalesce(max(VALOR_TELE), 0) || '|' || coalesce(max(PED_TOTAL), 0) || '|' || "
        "coalesce(max(CANCELADA), '') || '|' || coalesce(max(PED_NRONOTA), 0) from TELE_ENTREGA where PED_CODIGO = " +
        p);
    const std::string nota = casa_.Consulta("select coalesce(NRONOTA, 0) from PEDIDOS where NUMERO = " + p);
    const std::string esperado = "1|" + Reais(e.Taxa()) + "|" + Reais(total) + "|N|" + nota;
    std::string achado;
    for (char c : tele) achado += c == '.' ? ',' : c;
    if (achado != esperado) Viola(n, "the order's delivery (count|fee|total|cancelled|note)", esperado, achado);
  }
  if (!v.titulos.empty()) {
    // The titles received: each settled for this order at its value, together what the sale took for them.
    std::string lista;
    for (int t : v.titulos) lista += (lista.empty() ? "" : ",") + std::to_string(t);
    const std::string abertos =
        casa_.Consulta("select count(*) from TITULOS where COD_CONTROLE in (" + lista +
                       ") and (STATUS_PAG <> '2' or NROPED <> " + p + " or coalesce(SALDO, 0) <> 0)");
    if (abertos != "0")
      Viola(n, "the titles received are settled for the order", "all " + std::to_string(v.titulos.size()),
            abertos + " not (COD_CONTROLE|STATUS_PAG|SALDO|NROPED: " +
                casa_.Consulta("select COD_CONTROLE, STATUS_PAG, SALDO, NROPED from TITULOS where COD_CONTROLE in (" +
                               lista + ")") +
                ")");
    const long long baixado = CentavosDoBanco(
        casa_.Consulta("select coalesce(sum(VALOR), 0) from TITULOS where NROPED = " + p + " and STATUS_PAG = '2'"));
    if (baixado != v.recebidoCentavos)
      Viola(n, "the titles are settled for what the sale took for them", Figura(v.recebidoCentavos), Figura(baixado));
  }
  if (v.cashbackUsado) {
    const long long usado = CentavosDoBanco(
        casa_.Consulta("select coalesce(sum(VALOR_CASHBACK_USADO), 0) from CASHBACK where NROPED = " + p));
    const auto pt = e.PorTipo();
    const long long esperado = pt.count(Tipo::Cashback) ? pt.at(Tipo::Cashback) : 0;
    if (usado != esperado) Viola(n, "the cashback used", Figura(esperado), Figura(usado));
  }
  // A receipt of titles alone is no sale of goods: it has no note.
  if (!recebimento && !v.semNota) ConfereNota(v, total);
}

void Conferente::ConfereEstoque(int n, const std::map<int, double>& produtos, const std::string& quando) {
  // Each product down by what the driver's finished sales sold of it. With another terminal on the database the
  // stock moves by both: the supervisor checks it across the two at the end.
  if (pdv_) return;
  for (const auto& [codigo, q] : produtos) {
    if (codigo == 0) continue;  // a receipt of titles: no product
    const double saldo =
        std::stod(casa_.Consulta("select SALDO from PRODUTOS where CODIGO = " + std::to_string(codigo)));
    const double esperado = saldoInicial_[codigo] - vendido_[codigo];
    if (std::abs(saldo - esperado) > 0.0005)
      Viola(n, "the stock of product " + std::to_string(codigo) + quando, std::to_string(esperado),
            std::to_string(saldo));
  }
}

void Conferente::ConfereNaoConcluida(const VendaJogada& v) {
  const int n = v.indice;
  const std::string p = std::to_string(v.pedido);
  std::map<int, double> linhas;
  for (const auto& l : v.esperada.Linhas()) {
    linhas[l.codigo] = 0;
    for (const auto& [insumo, milesimos] : l.insumos) linhas[insumo] = 0;
  }
  ConfereEstoque(n, linhas, " after a sale not finished");
  if (!v.interrompida) return;
  // Cancelled at the start after a kill: the order cancelled (deleted, had it no line), and what its payment screen
  // and its receipt had taken free again.
  const std::string pedido =
      casa_.Consulta("select count(*) || '|' || coalesce(max(STATUS), '') from PEDIDOS where NUMERO = " + p);
  if (pedido != "1|CANCELADA" && pedido != "0|")
    Viola(n, "the interrupted sale cancelled at the start (count|STATUS of its order)", "1|CANCELADA", pedido);
  for (const auto& numero : v.valesSoltos) {
    const std::string recebido =
        casa_.Consulta("select VALE_RECEBIDO from VALE_PRESENTE where ID_VALE_PRESENTE = '" + numero + "' union all " +
                       "select VALE_RECEBIDO from TROCA where ID_TROCA = '" + numero + "'");
    if (recebido != "N") Viola(n, "voucher " + numero + " of the cancelled interrupted sale free again", "N", recebido);
  }
  const long long cashback = CentavosDoBanco(
      casa_.Consulta("select coalesce(sum(VALOR_CASHBACK_USADO), 0) from CASHBACK where NROPED = " + p));
  if (cashback != 0) Viola(n, "the cancelled interrupted sale used no cashback", "0,00", Figura(cashback));
  if (!v.titulos.empty()) {
    std::string lista;
    for (int t : v.titulos) lista += (lista.empty() ? "" : ",") + std::to_string(t);
    // With another terminal on the database the titles are free for it once this sale was cancelled: none of them
    // settled by this sale, then.
    const std::string baixados =
        casa_.Consulta("select count(*) from TITULOS where COD_CONTROLE in (" + lista + ") and STATUS_PAG <> '0'" +
                       (pdv_ ? " and NROPED = " + p : std::string()));
    if (baixados != "0")
      Viola(n, "the titles of the cancelled interrupted sale still open", "all " + std::to_string(v.titulos.size()),
            baixados + " settled");
  }
}

void Conferente::ConfereCartoes(int venda, long long cobrado, int pendentes, const std::string& quando) {
  const long long nasLinhas = CentavosDoBanco(casa_.Consulta(
      "select coalesce(sum(VALOR), 0) from CAIXA where TIPO = 'C' and COD_FORMA_PAG in (3, 4)" + DoTerminal()));
  if (nasLinhas != cobrado)
    Viola(venda, "the cards the provider holds charged are the card rows of the sales" + quando, Figura(cobrado),
          Figura(nasLinhas));
  if (pendentes != 0)
    Viola(venda, "no card approved and left neither confirmed nor undone" + quando, "0", std::to_string(pendentes));
}

void Passa(Fita& f, Violacao& v) { f(v.venda)(v.regra)(v.esperado)(v.achado); }

void Passa(Fita& f, Conferente& c) {
  f(c.violacoes_)(c.saldoInicial_)(c.vendido_)(c.vezesDoVale_)(c.notas_)(c.dinheiroDoDia_)(c.cobradoDoDia_);
  f(c.recebidoDoDia_)(c.semNotaDoDia_)(c.recebimentos_)(c.pedidosConcluidos_)(c.concluidas_)(c.porTipoDoDia_);
  f(c.sangria_)(c.suprimento_)(c.cancelado_)(c.pedidosCancelados_)(c.especies_)(c.pedidosVistos_);
}

void Conferente::ConfereNota(const VendaJogada& v, long long total) {
  const int n = v.indice;
  db::Database banco;
  banco.Connect(casa_.Params());
  const std::string schemas = std::string(testsupport::PastaSchemas()) + "/PL_010_V1.30";
  const std::string regras = nfce::test::ConfereNotaDoPedido(banco, casa_.home / "NFe", schemas,
                                                             (casa_.home / "pki" / "ca.pem").string(), v.pedido);
  std::istringstream linhas(regras);
  for (std::string l; std::getline(linhas, l);)
    if (!l.empty()) Viola(n, "the stored note", "holds", l);
  const auto arquivo = nfce::test::ArquivoGuardadoDoPedido(banco, casa_.home / "NFe", v.pedido);
  if (arquivo.empty()) return;
  const std::string xml = Le(arquivo);
  const std::string tot = Elemento(xml, "ICMSTot");
  const long long vNF = CentavosDoBanco(Elemento(tot, "vNF"));
  if (vNF != total) Viola(n, "the note's vNF is the sale's total", Figura(total), Figura(vNF));
  // The note's own arithmetic: its items add up to its totals, and the totals to vNF.
  long long somaProd = 0, somaDesc = 0, somaOutro = 0;
  for (auto a = xml.find("<prod>"); a != std::string::npos; a = xml.find("<prod>", a + 1)) {
    const std::string prod = xml.substr(a, xml.find("</prod>", a) - a);
    somaProd += CentavosDoBanco(Elemento(prod, "vProd"));
    somaDesc += CentavosDoBanco(Elemento(prod, "vDesc"));
    somaOutro += CentavosDoBanco(Elemento(prod, "vOutro"));
  }
  if (somaProd != CentavosDoBanco(Elemento(tot, "vProd")) || somaDesc != CentavosDoBanco(Elemento(tot, "vDesc")) ||
      somaOutro != CentavosDoBanco(Elemento(tot, "vOutro")))
    Viola(n, "the note's items add up to its vProd, vDesc and vOutro",
          Figura(somaProd) + " " + Figura(somaDesc) + " " + Figura(somaOutro),
          Elemento(tot, "vProd") + " " + Elemento(tot, "vDesc") + " " + Elemento(tot, "vOutro"));
  const long long pelasPartes = somaProd - somaDesc + somaOutro + CentavosDoBanco(Elemento(tot, "vFrete")) +
                                CentavosDoBanco(Elemento(tot, "vSeg"));
  if (pelasPartes != vNF) Viola(n, "the note's vProd - vDesc + vOutro is its vNF", Figura(vNF), Figura(pelasPartes));
  if (v.esperada.Servico() > 0) {
    const long long outros = CentavosDoBanco(Elemento(tot, "vOutro")) + CentavosDoBanco(Elemento(tot, "vFrete"));
    const long long taxas = v.esperada.Servico() + v.esperada.Taxa();
    if (outros != taxas)
      Viola(n, "the note's vOutro and vFrete are the sale's fees (service and delivery)", Figura(taxas),
            Figura(outros));
  }
  // The note's payments are the sale's: by tPag, the amounts the driver paid; the change is the driver's.
  std::map<std::string, long long> pagos, esperados;
  for (auto a = xml.find("<detPag>"); a != std::string::npos; a = xml.find("<detPag>", a + 1)) {
    const std::string det = xml.substr(a, xml.find("</detPag>", a) - a);
    pagos[Elemento(det, "tPag")] += CentavosDoBanco(Elemento(det, "vPag"));
  }
  for (const auto& pg : v.esperada.Pagamentos()) esperados[TPagDoTipo(pg.tipo)] += pg.centavos;
  auto texto = [](const std::map<std::string, long long>& m) {
    std::string t;
    for (const auto& [k, c] : m) t += (t.empty() ? "" : " ") + k + "=" + Figura(c);
    return t.empty() ? std::string("none") : t;
  };
  if (pagos != esperados) Viola(n, "the note's detPag are the sale's payments", texto(esperados), texto(pagos));
  const long long vTroco = CentavosDoBanco(Elemento(xml, "vTroco"));
  if (vTroco != v.esperada.Troco()) Viola(n, "the note's vTroco", Figura(v.esperada.Troco()), Figura(vTroco));
  long long somaPag = 0;
  for (const auto& [t, c] : pagos) somaPag += c;
  if (somaPag - vTroco != vNF)
    Viola(n, "the note's vPag less vTroco is its vNF", Figura(vNF), Figura(somaPag - vTroco));
  const std::string nNF = Elemento(xml, "nNF") + "/" + Elemento(xml, "serie");
  if (notas_.count(nNF) && notas_[nNF] != n)
    Viola(n, "the note's number used once", "new", nNF + " of sale " + std::to_string(notas_[nNF]));
  notas_[nNF] = n;
}

namespace {

// The figure printed after `rotulo` on a line of `texto` that starts with it ("1.234,56" -> 123456); nullopt when no
// line starts with it followed by one figure.
std::optional<long long> FiguraDoRelatorio(const std::string& texto, const std::string& rotulo) {
  std::istringstream linhas(texto);
  for (std::string l; std::getline(linhas, l);) {
    const auto i = l.find_first_not_of(' ');
    if (i == std::string::npos || l.compare(i, rotulo.size(), rotulo) != 0) continue;
    std::istringstream resto(l.substr(i + rotulo.size()));
    std::string figura, mais;
    if (!(resto >> figura) || (resto >> mais)) continue;
    std::string limpa;
    for (char c : figura)
      if (c != '.') limpa += c;
    if (limpa.find_first_not_of("-0123456789,") != std::string::npos || limpa.find(',') == std::string::npos) continue;
    const bool negativo = limpa[0] == '-';
    const long long c = CentavosDe(negativo ? limpa.substr(1) : limpa);
    return negativo ? -c : c;
  }
  return std::nullopt;
}

}  // namespace

void Conferente::ConfereFechamento(const std::vector<std::pair<std::string, std::string>>& relatorios, int n) {
  std::map<std::string, long long> esperado = {
      {"(+) Dinheiro Vendas:", dinheiroDoDia_ - recebidoDoDia_},
      {"(+) Contas Receber R$", recebidoDoDia_},
      {"(+) Suprimentos:", suprimento_},
      {"(-) Sangria:", sangria_},
      {"Total Dinheiro no Caixa R$:", dinheiroDoDia_ + suprimento_ - sangria_},
  };
  long long movimento = 0;
  std::map<std::string, long long> porEspecie;
  for (const auto& [tipo, c] : porTipoDoDia_) {
    movimento += c;
    const auto nome = especies_.find(FormaDoTipo(tipo));
    if (nome != especies_.end() && c != 0) porEspecie[nome->second] += c;
  }
  for (const char* titulo : {"Relatório de Caixa", "Relatório de Caixa Especial"}) {
    const std::string* texto = nullptr;
    for (const auto& [t, corpo] : relatorios)
      if (t == titulo) texto = &corpo;
    if (!texto) {
      Viola(n, std::string("the closing report \"") + titulo + "\"", "printed", "not printed");
      continue;
    }
    auto confere = [&](const std::string& rotulo, long long figura) {
      const auto achado = FiguraDoRelatorio(*texto, rotulo);
      if (!achado || *achado != figura)
        Viola(n, std::string("\"") + titulo + "\" line \"" + rotulo + "\"", Figura(figura),
              achado ? Figura(*achado) : std::string("no such line"));
    };
    for (const auto& [rotulo, figura] : esperado) confere(rotulo, figura);
    confere("Cancelamentos R$:", cancelado_);
    confere("Pedidos R$:", semNotaDoDia_);
    const bool doCaixa = std::string(titulo) == "Relatório de Caixa";
    // The register's report moves the receipts' money with the sales' (its "Dinheiro" line too); the special one
    // keeps to the sales.
    confere(doCaixa ? "Total Movimento R$:" : "Total Vendas Espécie:", movimento + (doCaixa ? recebidoDoDia_ : 0));
    confere(doCaixa ? "Total Contas à Receber:" : "Contas à Receber:", recebidoDoDia_);
    std::istringstream linhas(*texto);
    for (std::string l; std::getline(linhas, l);) {
      if (l.rfind("Qtd Vendas:", 0) != 0) continue;
      const std::string qtd = l.substr(l.find(':') + 1);
      const int vendas = static_cast<int>(pedidosConcluidos_.size()) - recebimentos_;
      if (std::atoi(qtd.c_str()) != vendas)
        Viola(n, std::string("\"") + titulo + "\" line \"Qtd Vendas:\"", std::to_string(vendas), qtd);
    }
    // Every kind the day took on its own line; no other kind with money.
    auto especies = porEspecie;
    if (doCaixa && recebidoDoDia_ != 0) especies[especies_[FormaDoTipo(Tipo::Dinheiro)]] += recebidoDoDia_;
    for (const auto& [nome, figura] : especies) confere(nome, figura);
    for (const auto& [codigo, nome] : especies_) {
      if (especies.count(nome) || nome.empty()) continue;
      const auto achado = FiguraDoRelatorio(*texto, nome);
      if (achado && *achado != 0)
        Viola(n, std::string("\"") + titulo + "\" line \"" + nome + "\"", "0,00", Figura(*achado));
    }
  }
}

void Conferente::ConfereDia() {
  std::string lista;
  for (int p : pedidosConcluidos_) lista += (lista.empty() ? "" : ",") + std::to_string(p);
  if (lista.empty()) return;
  const long long dinheiro = CentavosDoBanco(casa_.Consulta(
      "select coalesce(sum(VALOR), 0) - coalesce(sum(TROCO), 0) from CAIXA where TIPO = 'C' and COD_FORMA_PAG = 1 "
      "and COD_PEDIDO in (" +
      lista + ")"));
  if (dinheiro != dinheiroDoDia_)
    Viola(0, "the day's cash of the sales in CAIXA", Figura(dinheiroDoDia_), Figura(dinheiro));
  const long long todos = CentavosDoBanco(casa_.Consulta(
      "select coalesce(sum(VALOR), 0) - coalesce(sum(TROCO), 0) from CAIXA where TIPO = 'C' and COD_PEDIDO is not null "
      "and COD_PEDIDO <> 0" +
      DoTerminal()));
  if (todos != cobradoDoDia_) Viola(0, "the day's sale rows in CAIXA", Figura(cobradoDoDia_), Figura(todos));
}

}  // namespace morvela::dia
