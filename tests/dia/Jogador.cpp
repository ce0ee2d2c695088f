#include "tests/dia/Jogador.h"

#include "cash/TfrmLanc_Caixa.h"
#include "cash/TfrmMenuFiscal.h"
#include "customers/entrega/TFRM_TELE_ENTREGA.h"
#include "customers/identificacao/TFRM_entracpfcnpj.h"
#include "customers/orcamentos/TFRM_Pesquisa_Pedidos.h"
#include "customers/pesquisa/TFRM_PESQUISA_CLIENTE.h"
#include "customers/prazo/TFrm_Venda_Prazo.h"
#include "customers/receber/TFrm_Listagem_Contas_Receber.h"
#include "customers/tabs/TFrm_Pesquisa_Comandas.h"
#include "nfce/cancelamento/TfrmLocalizaNFCe.h"
#include "nfce/reprint/form/TFrmReimpressaoCupom.h"
#include "payment/screen/DialogosPagamento.h"
#include "payment/screen/DialogosTEF.h"
#include "payment/screen/TFRM_Entra_Vale_Troca.h"
#include "payment/screen/TFormPrincipal_API.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "payment/screen/TFrm_Forma_pagamento_SmarTEF.h"
#include "sale/DialogosValor.h"
#include "sale/TfrmPDV.h"
#include "sale/comandos/TFrm_Entra_Desconto.h"
#include "sale/touch/PainelTouch.h"
#include "sefaz-double/SefazDouble.h"
#include "smarttef-double/SmartTEFDouble.h"
#include "tef-double/TefDouble.h"
#include "tests/dia/ServidorDoDia.h"
#include "tests/support/Teclado.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <optional>

namespace morvela::dia {

using testsupport::Digita;
using testsupport::Tecla;

namespace {

// The CPF typed into the identification dialog, Enter, [F5].
Roteador::Regra Identifica(const std::string& cpf) {
  return [cpf](QDialog& d) {
    auto& f = dynamic_cast<customers::TFRM_entracpfcnpj&>(d);
    QTest::keyClicks(f.EdtCPFCNPJ, QString::fromStdString(cpf));
    QTest::keyClick(f.EdtCPFCNPJ, Qt::Key_Return);
    QTest::keyClick(f.EdtCPFCNPJ, Qt::Key_F5);
  };
}

// The arrows moved on the payment screen's kinds grid until the row of `tPag` is current.
bool VaiALinha(payment::TFrmFormaPagamento_API& tela, int tPag) {
  const int linha = tela.Pagamento().LinhaDoTPag(tPag);
  if (linha < 0) return false;
  tela.DBG_Forma->setFocus();
  for (int i = 0; i < 30 && tela.DBG_Forma->currentRow() != linha; ++i)
    QTest::keyClick(tela.DBG_Forma, tela.DBG_Forma->currentRow() < linha ? Qt::Key_Down : Qt::Key_Up);
  return tela.DBG_Forma->currentRow() == linha;
}

}  // namespace

QWidget* Jogador::Teclado(sale::TfrmPDV& pdv) {
  // On a touch till the code field is off: the form itself takes the keys.
  return pdv.EdtCodigo->isEnabled() ? static_cast<QWidget*>(pdv.EdtCodigo) : static_cast<QWidget*>(&pdv);
}

long long Jogador::Valor(const std::string& texto, const VendaJogada& v) const {
  if (texto == "REST") return v.esperada.Saldo();
  if (texto == "HALF") return v.esperada.Saldo() / 2;
  if (texto.rfind("NOTE", 0) == 0) return NotaAcima(v.esperada.Saldo(), std::stoi(texto.substr(4)));
  if (texto.rfind("REST+", 0) == 0) return v.esperada.Saldo() + CentavosDe(texto.substr(5));
  return CentavosDe(texto);
}

void Jogador::Recolhe(VendaJogada& v) {
  for (auto& m : r_.Mensagens()) v.mensagens.push_back(m);
  for (auto& p : r_.Perguntas()) v.mensagens.push_back("? " + p);
  for (auto& s : r_.Sobras()) v.desvios.push_back(s);
}

void Jogador::Desiste(sale::TfrmPDV& pdv, VendaJogada& v, const std::string& motivo) {
  v.mensagens.push_back("given up, the other terminal took it first: " + motivo);
  if (pdv.QuantidadeItens() > 0) {
    r_.Script().answerConfirm(true);
    QTest::keyClick(Teclado(pdv), Qt::Key_F5);
  } else {
    // Nothing rung: the sale starts over (Ctrl+R), so nothing typed for it (a discount waiting for the next line)
    // reaches the next sale. Met by a lost connection again, the order stays open and the next sale takes it.
    // A connection the given-up action itself lost stays that action's: the forms it expected are the loss's.
    const bool perdidaNaAcao = conexaoPerdida_;
    conexaoPerdida_ = false;
    QTest::keyClick(Teclado(pdv), Qt::Key_R, Qt::ControlModifier);
    if (conexaoPerdida_ || pdv.Venda.NumeroPedido() == v.pedido) v.pedido = 0;
    conexaoPerdida_ = perdidaNaAcao;
  }
  v.cancelada = true;
  i_ = venda_->size();
}

void Jogador::Joga(sale::TfrmPDV& pdv, const Plano& plano, const std::function<void(VendaJogada&)>& depois,
                   const Retomada& desde) {
  pdv_ = &pdv;
  const std::vector<Plano> blocos = VendasDoPlano(plano);
  // The authority's state the lives before left, from the plan's SEFAZ actions played before.
  for (std::size_t b = 0; b < desde.bloco && b < blocos.size(); ++b)
    for (const auto& a : blocos[b]) {
      if (a.verbo == "SEFAZ") autoridade_ = a.Arg(0);
      if (a.verbo == "PRINTER") impressora_ = a.Arg(0);
    }
  // And the printer's, which each life of the program starts anew.
  if (EstadoDaImpressora) EstadoDaImpressora(impressora_);
  for (std::size_t b = desde.bloco; b < blocos.size(); ++b) {
    const Plano& acoes = blocos[b];
    const bool retomada = b == desde.bloco && desde.venda;
    VendaJogada v;
    if (retomada) {
      v = *desde.venda;
      v.esperada.Produtos(&loja_.produtos);
    } else {
      v.indice = static_cast<int>(b) + 1;
      v.acoes = acoes;
      v.esperada = VendaEsperada(&loja_.produtos);
    }
    venda_ = &acoes;
    bloco_ = b;
    i_ = b == desde.bloco ? desde.acao : 0;
    if (!acoes.empty() && acoes.front().verbo != "SALE") {
      v.entreVendas = true;
      while (i_ < acoes.size()) {
        const Acao& a = acoes[i_++];
        ++acoes_;
        conexaoPerdida_ = false;
        EntreVendas(pdv, a, v);
        QApplication::processEvents();
        if (conexaoPerdida_)
          v.mensagens.push_back("the connection to the server was lost and taken again at " + a.Texto());
      }
      Recolhe(v);
      depois(v);
      continue;
    }
    if (retomada && v.interrompida) {
      Recupera(pdv, v);
    } else if (retomada && i_ < acoes.size() && acoes[i_].verbo == "RECOVER") {
      v.mensagens.push_back("the kill came after the sale ended, nothing to recover: " + acoes[i_].Texto());
      ++i_;
      ++acoes_;
    }
    while (i_ < acoes.size()) {
      const Acao& a = acoes[i_++];
      // The sale finished by itself on its payment screen (a card or the account covered it) before a kill: what the
      // plan has for it after the kill (its payment screen opened again, paid, finished) is moot.
      if (v.concluida && a.verbo != "KILL") {
        if (a.verbo != "FINISH" && a.Texto() != "CASH REST")
          v.mensagens.push_back("the sale had finished: " + a.Texto() + " not played");
        continue;
      }
      ++acoes_;
      conexaoPerdida_ = false;
      const std::size_t desvios = v.desvios.size();
      {
        // A server kill may come while the sale's actions are played, all but its last: that one is played with the
        // server up, so a connection a kill broke is met inside the sale.
        std::optional<trava::SemOServidor> livre;
        if (i_ < acoes.size()) livre.emplace();
        AcaoNaVenda(pdv, a, v);
        QApplication::processEvents();
      }
      if (conexaoPerdida_) DepoisDaConexaoPerdida(pdv, v, desvios);
    }
    Recolhe(v);
    if (!v.cancelada && !v.concluida) {
      // The program kept the sale open: it is cancelled so the day goes on.
      v.desvios.push_back("the sale was still open after its last action");
      conexaoPerdida_ = false;
      r_.Script().answerConfirm(true);
      QTest::keyClick(Teclado(pdv), Qt::Key_F5);
      if (conexaoPerdida_ && pdv.QuantidadeItens() > 0) {
        // The cancellation met a lost connection: once more, reconnected.
        conexaoPerdida_ = false;
        r_.Script().answerConfirm(true);
        QTest::keyClick(Teclado(pdv), Qt::Key_F5);
      }
      Recolhe(v);
    }
    ultimoPedido_ = v.pedido;
    ultimaConcluida_ = v.concluida;
    depois(v);
  }
  venda_ = nullptr;
  pdv_ = nullptr;
}

void Jogador::DepoisDaConexaoPerdida(sale::TfrmPDV& pdv, VendaJogada& v, std::size_t desvios) {
  conexaoPerdida_ = false;
  // What went otherwise in that action, and the forms it expected that never came, are the lost connection's.
  for (auto& s : r_.Sobras()) v.desvios.push_back(s);
  for (std::size_t d = desvios; d < v.desvios.size(); ++d)
    v.mensagens.push_back("after the lost connection: " + v.desvios[d]);
  v.desvios.resize(desvios);
  const std::string resto = std::to_string(venda_->size() - i_) + " of its actions not played";
  if (v.concluida || v.cancelada) {
    v.mensagens.push_back("the connection to the server was lost and taken again, the sale ended: " + resto);
    i_ = venda_->size();
    return;
  }
  if (VendaGravada && VendaGravada(v.pedido)) {
    // Its completion went through before the connection went: finished, as its payment screen had it.
    v.mensagens.push_back("the connection to the server was lost and taken again, the sale stored: " + resto);
    v.concluida = true;
    i_ = venda_->size();
    // Stored, but the reply lost with the connection: the form still holds it, and the program asks to be closed and
    // opened again to issue its note. So it is: killed and started again.
    if (pdv.QuantidadeItens() > 0 && pdv.Venda.NumeroPedido() == v.pedido) Mata(v);
    return;
  }
  v.mensagens.push_back("the connection to the server was lost and taken again, the sale cancelled: " + resto);
  if (pdv.QuantidadeItens() > 0) {
    r_.Script().answerConfirm(true);
    QTest::keyClick(Teclado(pdv), Qt::Key_F5);
    if (pdv.QuantidadeItens() > 0)
      v.desvios.push_back("[F5] after the reconnection left " + std::to_string(pdv.QuantidadeItens()) +
                          " lines on the sale form");
  } else {
    v.pedido = 0;  // nothing rung: the next sale takes the same order
  }
  v.cancelada = true;
  v.valesUsados.clear();
  v.cashbackUsado = false;
  i_ = venda_->size();
}

void Jogador::Mata(VendaJogada& v, const std::string& onde) {
  if (!AoMatar) return v.desvios.push_back("KILL: the day is not played in lives of the program");
  if (!v.entreVendas && !v.concluida && !v.cancelada) {
    v.interrompida = true;
    v.linhasNaTela = pdv_ ? pdv_->QuantidadeItens() : 0;
  }
  Recolhe(v);
  AoMatar(v, bloco_, i_, onde);
}

void Jogador::Recupera(sale::TfrmPDV& pdv, VendaJogada& v) {
  // No RECOVER after the KILL: the start-up's question went unanswered, and the program's default is to cancel.
  const bool temResposta = i_ < venda_->size() && (*venda_)[i_].verbo == "RECOVER";
  const bool retoma = temResposta && (*venda_)[i_].Arg(0) == "RESUME";
  if (temResposta) {
    ++i_;
    ++acoes_;
  }
  v.recuperacao = retoma ? "RESUME" : "CANCEL";
  const int naTela = pdv.Venda.NumeroPedido();
  const std::string aberta = "the sale form holds order " + std::to_string(naTela) + " with " +
                             std::to_string(pdv.QuantidadeItens()) + " lines";
  if (retoma && naTela == v.pedido) {
    if (pdv.QuantidadeItens() != v.linhasNaTela)
      v.desvios.push_back("RECOVER RESUME: " + aberta + ", the interrupted sale had " + std::to_string(v.linhasNaTela));
    v.esperada.RecomecaPagamento();
    v.valesUsados.clear();
    v.cashbackUsado = false;
    v.trocoNaTela.clear();
    return;
  }
  if (retoma)
    v.desvios.push_back("RECOVER RESUME: the interrupted order " + std::to_string(v.pedido) + " was not taken back (" +
                        aberta + ")");
  else if (naTela == v.pedido)
    v.desvios.push_back("RECOVER CANCEL: the interrupted order is still open (" + aberta + ")");
  v.cancelada = true;
  v.valesSoltos = std::move(v.valesUsados);
  v.valesUsados.clear();
  v.cashbackSolto = v.cashbackUsado;
  v.cashbackUsado = false;
  if (i_ < venda_->size())
    v.mensagens.push_back("the interrupted sale ended cancelled: " + std::to_string(venda_->size() - i_) +
                          " of its actions not played");
  i_ = venda_->size();
}

void PoeAutoridade(sefaz::SefazDuplo& duplo, const std::string& e) {
  if (e == "DOWN")
    duplo.DefinirFalha(sefaz::Falha::RecusarConexao);
  else if (e == "SLOW")
    duplo.DefinirFalha(sefaz::Falha::Atraso, std::chrono::milliseconds(800));
  else if (e == "ERROR")
    duplo.DefinirFalha(sefaz::Falha::Http500);
  else if (e == "REFUSE")
    duplo.DefinirFalha(sefaz::Falha::Http403);  // a front proxy turns the requests away
  else
    duplo.DefinirFalha(sefaz::Falha::Nenhuma);
}

void Passa(Fita& f, VendaJogada& v) {
  f(v.indice)(v.pedido)(v.acoes)(v.esperada)(v.cancelada)(v.concluida)(v.comCliente)(v.semNota)(v.valesUsados);
  f(v.cashbackUsado)(v.orcamento)(v.linhasDaMesa)(v.mesaDeveCentavos)(v.mesaDeviaCentavos)(v.entrega)(v.titulos);
  f(v.recebidoCentavos)(v.trocoNaTela)(v.entreVendas)(v.fechamento)(v.reenvio)(v.pedidoCancelado)(v.sangria);
  f(v.suprimento)(v.desvios)(v.mensagens)(v.interrompida)(v.linhasNaTela)(v.recuperacao)(v.valesSoltos);
  f(v.cashbackSolto)(v.autoridade)(v.comanda)(v.comandaDevia)(v.comandaAntecipado);
}

void Passa(Fita& f, Loja& l) {
  f(l.produtos)(l.valesPresente)(l.valesTroca)(l.cashbackMaria)(l.taxaEntregaMaria)(l.titulosMaria)(l.orcamentos);
  f(l.mesa)(l.servicoDaMesa)(l.comanda);
}

void Jogador::AcaoNaVenda(sale::TfrmPDV& pdv, const Acao& a, VendaJogada& v) {
  auto tecla = [&](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(Teclado(pdv), static_cast<Qt::Key>(k), m);
  };
  if (a.verbo == "KILL") {
    Mata(v);
  } else if (a.verbo == "RECOVER") {
    v.mensagens.push_back("no kill before it: " + a.Texto());
  } else if (a.verbo == "SALE") {
    if (pdv.Venda.NumeroPedido() == 0 || pdv.Venda.NumeroPedido() == ultimoPedido_) tecla(Qt::Key_F1);
    v.pedido = pdv.Venda.NumeroPedido();
    if (v.pedido == 0 || v.pedido == ultimoPedido_) v.desvios.push_back("[F1] started no sale");
  } else if (a.verbo == "CPF") {
    r_.Uma("TFRM_entracpfcnpj", Identifica(a.Arg(0)));
    tecla(Qt::Key_F3);
    v.comCliente = true;
  } else if (a.verbo == "ITEM") {
    const std::string q = a.Arg(2).empty() ? "1" : a.Arg(2);
    if (q != "1") {
      r_.Uma("TFRM_entraqtd", [q](QDialog& d) {
        auto& f = dynamic_cast<sale::TFRM_entraqtd&>(d);
        f.Edit1->selectAll();
        QTest::keyClicks(f.Edit1, QString::fromStdString(q));
        QTest::keyClick(f.Edit1, Qt::Key_Return);
      });
      tecla(Qt::Key_F8);
    }
    const int antes = pdv.QuantidadeItens();
    if (a.Arg(3) == "TOUCH") {
      // The product's group on the touch panel, then the product's button.
      auto& painel = pdv.PainelTouchDaTela();
      const auto p = loja_.produtos.find(std::stoi(a.Arg(0)));
      QPushButton* grupo = p == loja_.produtos.end() ? nullptr : painel.BotaoGrupo(p->second.grupo);
      if (grupo) grupo->click();
      QPushButton* botao = grupo ? painel.BotaoProduto(p->second.codigo) : nullptr;
      if (botao)
        botao->click();
      else
        v.desvios.push_back(a.Texto() + ": no button on the touch panel");
    } else {
      QTest::keyClicks(pdv.EdtCodigo, QString::fromStdString(a.Arg(0)));
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_Return);
    }
    v.esperada.Item(std::stoi(a.Arg(0)), MilesimosDe(q));
    if (pdv.QuantidadeItens() != antes + 1) v.desvios.push_back(a.Texto() + ": no line rung");
  } else if (a.verbo == "DISC_ITEM") {
    const bool percentual = a.Arg(0) == "P";
    const std::string valor = a.Arg(1);
    r_.Uma("TFrm_Entra_Desconto", [percentual, valor](QDialog& d) {
      auto& f = dynamic_cast<sale::TFrm_Entra_Desconto&>(d);
      for (int i = 0; i < 3 && f.Rdg_Tipo_Desconto->checkedId() != (percentual ? 0 : 1); ++i) Tecla(d, Qt::Key_Down);
      Digita(d, QString::fromStdString(valor));
      Tecla(d, Qt::Key_Return);
    });
    tecla(Qt::Key_D, Qt::ControlModifier);
    v.esperada.DescontoNaProximaLinha(percentual, percentual ? std::stoll(valor) : CentavosDe(valor));
  } else if (a.verbo == "QUOTE") {
    // [F12]: the quote's row clicked on the quote search, "Selecionar" ([F5]).
    const int id = std::stoi(a.Arg(0));
    if (RenovaLoja) RenovaLoja();
    const auto o = loja_.orcamentos.find(id);
    if (o == loja_.orcamentos.end() && RenovaLoja) return Desiste(pdv, v, a.Texto());
    if (o == loja_.orcamentos.end()) return v.desvios.push_back(a.Texto() + ": no such open quote");
    bool marcado = false;
    r_.Uma("TFRM_Pesquisa_Pedidos", [&](QDialog& d) {
      auto& tela = dynamic_cast<customers::orcamentos::TFRM_Pesquisa_Pedidos&>(d);
      const auto& lista = tela.Modelo().Lista();
      for (std::size_t i = 0; i < lista.size(); ++i)
        if (lista[i].ID_ORCAMENTO == id) {
          tela.GradeClick(static_cast<int>(i));
          marcado = true;
        }
      QTest::keyClick(tela.DBGrid_Orcamentos, Qt::Key_F5);
    });
    const int antes = pdv.QuantidadeItens();
    tecla(Qt::Key_F12);
    if (!marcado && RenovaLoja) return Desiste(pdv, v, a.Texto());
    if (!marcado) return v.desvios.push_back(a.Texto() + ": not on the quote search");
    const int linhas = static_cast<int>(o->second.linhas.size());
    if (pdv.QuantidadeItens() == antes && RenovaLoja) return Desiste(pdv, v, a.Texto());  // held by the other's sale
    if (pdv.QuantidadeItens() != antes + linhas)
      return v.desvios.push_back(a.Texto() + ": " + std::to_string(pdv.QuantidadeItens() - antes) + " lines rung of " +
                                 std::to_string(linhas));
    v.esperada.Orcamento(o->second);
    v.orcamento = id;
  } else if (a.verbo == "TABLE") {
    // The sale form's "Mesas/Comandas" button, the table's row, its lines ticked (a line of more than one: the
    // quantity box answered with the whole), [F4] "Selecionar".
    const std::string numero = a.Arg(0);
    const bool tudo = a.Arg(1) == "ALL";
    if (RenovaLoja) RenovaLoja();
    Orcamento pagar;
    const auto& devidas = loja_.mesa.linhas;
    pagar.linhas.assign(devidas.begin(), tudo || devidas.empty() ? devidas.end() : devidas.begin() + 1);
    if (pagar.linhas.empty() && RenovaLoja) return Desiste(pdv, v, a.Texto());
    if (pagar.linhas.empty()) return v.mensagens.push_back("the table owes nothing: " + a.Texto());
    bool vista = false, listada = false;
    int marcadas = 0;
    r_.Uma("TFrm_Pesquisa_Comandas", [&](QDialog& d) {
      vista = true;
      auto& tela = dynamic_cast<customers::tabs::TFrm_Pesquisa_Comandas&>(d);
      for (int i = 0; i < tela.DBGrid_Mesas->rowCount(); ++i)
        if (tela.DBGrid_Mesas->item(i, 0) && tela.DBGrid_Mesas->item(i, 0)->text().toStdString() == numero) {
          tela.MesaClick(i);
          listada = true;
        }
      // Not listed (another terminal closed it meanwhile): the lines shown are another table's, none is ticked.
      if (!listada) return QTest::keyClick(&tela, Qt::Key_Escape);
      for (const auto& l : pagar.linhas) {
        auto* g = tela.DBGrid_Itens_Mesas;
        for (int i = 0; i < g->rowCount(); ++i) {
          if (!g->item(i, 1) || g->item(i, 1)->text().toStdString() != l.nome ||
              g->item(i, 0)->checkState() == Qt::Checked)
            continue;
          if (l.milesimos > 1000)
            r_.Uma("TFRM_entraqtd",
                   [](QDialog& q) { QTest::keyClick(dynamic_cast<sale::TFRM_entraqtd&>(q).Edit1, Qt::Key_Return); });
          tela.ItemClick(i, 0);
          ++marcadas;
          break;
        }
      }
      QTest::keyClick(&tela, Qt::Key_F4);
    });
    const int antes = pdv.QuantidadeItens();
    pdv.Spd_Cardapio->click();
    if (!vista) return v.desvios.push_back(a.Texto() + ": no table screen");
    if (!listada && RenovaLoja) return Desiste(pdv, v, a.Texto());
    if (!listada) return v.desvios.push_back(a.Texto() + ": the table is not listed");
    if (marcadas != static_cast<int>(pagar.linhas.size()) && RenovaLoja) return Desiste(pdv, v, a.Texto());
    if (marcadas != static_cast<int>(pagar.linhas.size()))
      v.desvios.push_back(a.Texto() + ": " + std::to_string(marcadas) + " lines ticked of " +
                          std::to_string(pagar.linhas.size()));
    if (pdv.QuantidadeItens() != antes + marcadas)
      return v.desvios.push_back(a.Texto() + ": " + std::to_string(pdv.QuantidadeItens() - antes) + " lines rung");
    v.esperada.Orcamento(pagar);
    // The tables' service on what the sale pays of the table, to the cent (a half to the even cent).
    long long pagos = 0;
    for (const auto& l : pagar.linhas) pagos += ArredondaAoPar(l.milesimos, l.precoCentavos, 1000);
    v.esperada.TaxaDeServico(ArredondaAoPar(pagos, loja_.servicoDaMesa, 10000));
    v.linhasDaMesa = pagar.linhas.size();
    for (auto l = devidas.begin(); l != devidas.end(); ++l) {
      const long long c = ArredondaAoPar(l->milesimos, l->precoCentavos, 1000);
      v.mesaDeviaCentavos += c;
      if (l - devidas.begin() >= static_cast<std::ptrdiff_t>(pagar.linhas.size())) v.mesaDeveCentavos += c;
    }
  } else if (a.verbo == "TAB") {
    // The sale form's "Mesas/Comandas" button, the tab's row, nothing ticked, [F4] "Selecionar": the whole tab, its
    // advance taken off.
    const std::string numero = a.Arg(0);
    if (RenovaLoja) RenovaLoja();
    const Orcamento pagar = LinhaDaComanda(loja_.comanda);
    if (loja_.comanda.linhas.empty() && RenovaLoja) return Desiste(pdv, v, a.Texto());
    if (loja_.comanda.linhas.empty()) return v.mensagens.push_back("no open tab: " + a.Texto());
    bool vista = false, listada = false;
    r_.Uma("TFrm_Pesquisa_Comandas", [&](QDialog& d) {
      vista = true;
      auto& tela = dynamic_cast<customers::tabs::TFrm_Pesquisa_Comandas&>(d);
      for (int i = 0; i < tela.DBGrid_Mesas->rowCount(); ++i)
        if (tela.DBGrid_Mesas->item(i, 0) && tela.DBGrid_Mesas->item(i, 0)->text().toStdString() == numero) {
          tela.MesaClick(i);
          listada = true;
        }
      QTest::keyClick(&tela, listada ? Qt::Key_F4 : Qt::Key_Escape);
    });
    const int antes = pdv.QuantidadeItens();
    pdv.Spd_Cardapio->click();
    if (!vista) return v.desvios.push_back(a.Texto() + ": no tabs screen");
    if (!listada && RenovaLoja) return Desiste(pdv, v, a.Texto());
    if (!listada) return v.desvios.push_back(a.Texto() + ": the tab is not listed");
    const int linhas = static_cast<int>(pagar.linhas.size());
    if (pdv.QuantidadeItens() != antes + linhas)
      return v.desvios.push_back(a.Texto() + ": " + std::to_string(pdv.QuantidadeItens() - antes) + " lines rung of " +
                                 std::to_string(linhas));
    v.esperada.Orcamento(pagar);
    // The tables' service on what the sale charges of the tab, to the cent (a half to the even cent).
    const long long cobra = pagar.linhas.empty() ? 0 : pagar.linhas.front().precoCentavos;
    v.esperada.TaxaDeServico(ArredondaAoPar(cobra, loja_.servicoDaMesa, 10000));
    v.comanda = std::stoi(numero);
    for (const auto& l : loja_.comanda.linhas) v.comandaDevia += ArredondaAoPar(l.milesimos, l.precoCentavos, 1000);
    v.comandaAntecipado = loja_.comanda.abatimentoCentavos;
  } else if (a.verbo == "DELIVERY") {
    // The sale form's "Tele-Entrega" button; on the delivery form "Novo", the customer by "Cliente F3" (her CPF,
    // Enter, [F5]), cash, the cash the courier collects (the next 50,00 over the total with the fee), "Gravar", Esc.
    const long long cobrar = NotaAcima(v.esperada.Total() + loja_.taxaEntregaMaria, 50);
    bool vista = false;
    r_.Uma("TFRM_TELE_ENTREGA", [&](QDialog& d) {
      vista = true;
      auto& tela = dynamic_cast<customers::entrega::TFRM_TELE_ENTREGA&>(d);
      r_.Uma("TFRM_PESQUISA_CLIENTE", [](QDialog& p) {
        auto& pesquisa = dynamic_cast<customers::TFRM_PESQUISA_CLIENTE&>(p);
        QTest::keyClicks(pesquisa.Edt_cliente, "52998224725");
        QTest::keyClick(pesquisa.Edt_cliente, Qt::Key_Return);
        QTest::keyClick(pesquisa.Edt_cliente, Qt::Key_F5);
      });
      tela.Btn_Novo->click();
      QTest::keyClick(&tela, Qt::Key_F3);
      tela.RxDB_Especie->setCurrentIndex(1);
      emit tela.RxDB_Especie->activated(1);
      tela.Edt_valor_dinheiro->setFocus();
      tela.Edt_valor_dinheiro->selectAll();
      QTest::keyClicks(tela.Edt_valor_dinheiro, QString::fromStdString(Reais(cobrar)));
      QTest::keyClick(tela.Edt_valor_dinheiro, Qt::Key_Return);
      tela.Btn_Gravar->click();
      QTest::keyClick(&tela, Qt::Key_Escape);
    });
    pdv.Spd_tele_entrega->click();
    if (!vista) return v.desvios.push_back(a.Texto() + ": no delivery form");
    v.esperada.TaxaDeEntrega(loja_.taxaEntregaMaria);
    v.entrega = true;
  } else if (a.verbo == "RECEIVE") {
    // The fiscal menu's [F11] "Receber Clientes" (the supervisor's login), the list of every open title ("À
    // Receber"), MARIA's titles without interest ticked, "Receber": their sum becomes the sale's line.
    std::vector<int> marcados;
    long long soma = 0;
    bool lista = false;
    r_.Uma("TfrmMenuFiscal", [&](QDialog& m) {
      r_.Uma("TFrm_Listagem_Contas_Receber", [&](QDialog& d) {
        lista = true;
        auto& l = dynamic_cast<customers::receber::TFrm_Listagem_Contas_Receber&>(d);
        l.RDG_Filtro->button(0)->click();
        for (int i = 0; i < l.DbGrid_Titulos->rowCount(); ++i) {
          const auto* celula = l.DbGrid_Titulos->item(i, 0);
          const auto t = celula ? loja_.titulosMaria.find(celula->text().toInt()) : loja_.titulosMaria.end();
          if (t == loja_.titulosMaria.end()) continue;
          l.DbGrid_TitulosCellClick(i, l.kColunaSel);
          marcados.push_back(t->first);
          soma += t->second;
        }
        if (marcados.empty())
          Tecla(d, Qt::Key_Escape);
        else
          l.Rxbtn_receber->click();
      });
      Tecla(m, Qt::Key_F11);
      if (m.isVisible()) Tecla(m, Qt::Key_Escape);
    });
    const int antes = pdv.QuantidadeItens();
    tecla(Qt::Key_F11);
    if (!lista) return v.desvios.push_back(a.Texto() + ": no list of titles");
    if (marcados.empty() && RenovaLoja) return Desiste(pdv, v, a.Texto());
    if (marcados.empty()) return v.mensagens.push_back("no open title to receive: " + a.Texto());
    if (pdv.QuantidadeItens() != antes + 1) return v.desvios.push_back(a.Texto() + ": no line rung");
    v.esperada.Recebimento(soma);
    v.titulos = marcados;
    v.recebidoCentavos = soma;
  } else if (a.verbo == "CANCEL_ITEM") {
    // The line's number, asked once the supervisor has let the operator in.
    r_.Script().answerInput(QString::fromStdString(a.Arg(0)));
    tecla(Qt::Key_F6);
    v.esperada.CancelaLinha(std::stoi(a.Arg(0)));
  } else if (a.verbo == "CANCEL_SALE") {
    r_.Script().answerConfirm(true);
    tecla(Qt::Key_F5);
    v.cancelada = true;
  } else if (a.verbo == "PAY") {
    bool vista = false;
    r_.Uma("TFrmFormaPagamento_API", [&](QDialog& d) {
      vista = true;
      NoPagamento(dynamic_cast<payment::TFrmFormaPagamento_API&>(d), v);
    });
    if (a.Arg(0) == "BUTTON")
      pdv.SpFinalizaVenda->click();
    else if (a.Arg(0) == "F10BUTTON")
      pdv.SPsemNFE->click();
    else
      tecla(a.Arg(0) == "F10" ? Qt::Key_F10 : Qt::Key_F4);
    if (a.Arg(0).rfind("F10", 0) == 0) v.semNota = true;
    if (!vista) v.desvios.push_back(a.Texto() + ": no payment screen");
    if (notaArmada_) {
      notaArmada_ = false;
      v.desvios.push_back("FINISH ... KILLED: the program was not killed while the note was out");
      Mata(v);
    }
  } else {
    v.desvios.push_back(a.Texto() + ": not an action of the sale form");
  }
}

void Jogador::EntreVendas(sale::TfrmPDV& pdv, const Acao& a, VendaJogada& v) {
  auto menu = [&](std::function<void(QDialog&)> noMenu) {
    bool visto = false;
    r_.Uma("TfrmMenuFiscal", [&](QDialog& m) {
      visto = true;
      noMenu(m);
      Tecla(m, Qt::Key_Escape);
    });
    QTest::keyClick(Teclado(pdv), Qt::Key_F11);
    if (!visto) v.desvios.push_back(a.Texto() + ": no fiscal menu");
  };
  if (a.verbo == "KILL") {
    Mata(v);
  } else if (a.verbo == "SEFAZ") {
    autoridade_ = a.Arg(0);
    if (EstadoDaAutoridade)
      EstadoDaAutoridade(a.Arg(0));
    else if (sefaz_)
      PoeAutoridade(*sefaz_, a.Arg(0));
    else
      v.desvios.push_back("no tax authority's double");
  } else if (a.verbo == "PRINTER") {
    impressora_ = a.Arg(0);
    if (EstadoDaImpressora)
      EstadoDaImpressora(a.Arg(0));
    else
      v.desvios.push_back("no report printer to set");
  } else if (a.verbo == "WITHDRAW" || a.verbo == "REINFORCE") {
    const bool sangria = a.verbo == "WITHDRAW";
    const std::string valor = a.Arg(0);
    bool lancou = false;
    menu([&](QDialog& m) {
      r_.Uma("TfrmLanc_Caixa", [&](QDialog& l) {
        lancou = true;
        Digita(l, QString::fromStdString(valor));
        Tecla(l, Qt::Key_Return);
        Digita(l, sangria ? "SANGRIA DO DIA" : "REFORCO DO DIA");
        Tecla(l, Qt::Key_F3);
      });
      r_.Script().answerConfirm(true);
      Tecla(m, sangria ? Qt::Key_F2 : Qt::Key_F5);
    });
    if (!lancou) return v.desvios.push_back(a.Texto() + ": no cash entry form");
    (sangria ? v.sangria : v.suprimento) += CentavosDe(valor);
  } else if (a.verbo == "RESEND" || a.verbo == "REPRINT") {
    const bool reenvia = a.verbo == "RESEND";
    bool vista = false;
    const int impressosAntes = Impressos ? Impressos() : 0;
    bool reimprimiu = false;
    menu([&](QDialog& m) {
      r_.Uma("TFrmReimpressaoCupom", [&](QDialog& r) {
        vista = true;
        if (reenvia) {
          r_.Script().answerConfirm(true);
          Tecla(r, Qt::Key_F5);
        } else {
          auto& tela = dynamic_cast<nfce::reprint::TFrmReimpressaoCupom&>(r);
          QTableWidget* grade = tela.DBGrid1;
          int alvo = -1;
          for (int i = 0; i < grade->rowCount(); ++i)
            if (grade->item(i, 0) && grade->item(i, 0)->text().toInt() == ultimoPedido_) alvo = i;
          for (int i = 0; alvo >= 0 && i < 60 && grade->currentRow() != alvo; ++i)
            Tecla(r, grade->currentRow() < alvo ? Qt::Key_Down : Qt::Key_Up);
          if (alvo >= 0) Tecla(r, Qt::Key_F11);
          reimprimiu = alvo >= 0;
        }
        Tecla(r, Qt::Key_Escape);
      });
      Tecla(m, Qt::Key_F7);
    });
    if (!vista) v.desvios.push_back(a.Texto() + ": no reprint screen");
    // The last sale's DANFCe printed again, also one its sale could not print (the printer refused it then).
    if (!reenvia && reimprimiu && impressora_ == "UP" && Impressos && Impressos() == impressosAntes)
      v.desvios.push_back(a.Texto() + ": the DANFCe of order " + std::to_string(ultimoPedido_) +
                          " did not reach the printer");
    v.reenvio = reenvia;
    v.autoridade = autoridade_;
  } else if (a.verbo == "CANCEL_NOTE") {
    // [F9] "Cancelar Vendas" (the supervisor's): the last sale by its note's number, Enter, the reason, [F2].
    // With another terminal, the last sale may have been refused or given up: no note of it to cancel.
    if (RenovaLoja && !ultimaConcluida_) return v.mensagens.push_back("no finished sale to cancel: " + a.Texto());
    bool vista = false;
    const int pedido = ultimoPedido_;
    menu([&](QDialog& m) {
      r_.Uma("TfrmLocalizaNFCe", [&](QDialog& l) {
        vista = true;
        // The note's number (the receipt's), Enter picks the note and asks whether to cancel it: yes.
        Digita(l, QString::fromStdString(NumeroDaNota ? NumeroDaNota(pedido) : std::to_string(pedido)));
        r_.Script().answerConfirm(true);
        Tecla(l, Qt::Key_Return);
        Digita(l, "Cliente desistiu da compra");
        r_.Script().answerConfirm(true);
        Tecla(l, Qt::Key_F2);
        Tecla(l, Qt::Key_Escape);
        if (l.isVisible()) Tecla(l, Qt::Key_Escape);
      });
      Tecla(m, Qt::Key_F9);
    });
    if (!vista) v.desvios.push_back(a.Texto() + ": no cancellation screen");
    // Cancelled at the authority with its reversal left undone (21142, or the connection lost on the way): the
    // message's own road, the sale chosen again on the cancellation screen, finishes the reversal, nothing sent again.
    // A 21142 is a reversal that failed for a cause of its own (a lost connection leaves without it): a violation, the
    // reversal still finished by that road so the day goes on.
    bool estornoPendente = conexaoPerdida_;
    for (const QString& m : r_.Script().messages())
      if (m.startsWith("Erro PDV 21142")) {
        estornoPendente = true;
        v.desvios.push_back(a.Texto() + ": the reversal failed: " + m.toStdString());
      }
    if (vista && estornoPendente) {
      v.mensagens.push_back("the reversal was left undone: the sale chosen again on the cancellation screen");
      const bool perdida = conexaoPerdida_;
      menu([&](QDialog& m) {
        r_.Uma("TfrmLocalizaNFCe", [&](QDialog& l) {
          Digita(l, QString::fromStdString(NumeroDaNota ? NumeroDaNota(pedido) : std::to_string(pedido)));
          Tecla(l, Qt::Key_Return);
          Tecla(l, Qt::Key_Escape);
          if (l.isVisible()) Tecla(l, Qt::Key_Escape);
        });
        Tecla(m, Qt::Key_F9);
      });
      conexaoPerdida_ = conexaoPerdida_ || perdida;
    }
    v.pedidoCancelado = pedido;
    v.autoridade = autoridade_;
  } else if (a.verbo == "CLOSE") {
    // Both closing reports (the supervisor's) and the operator closing, from the closing panel: [F6], Space on its
    // first report; [F6], Up to the other, Space; [F6], Enter to the operator closing (Enter moves the focus), Space,
    // confirmed.
    menu([&](QDialog& m) {
      Tecla(m, Qt::Key_F6);
      Tecla(m, Qt::Key_Space);
      Tecla(m, Qt::Key_F6);
      Tecla(m, Qt::Key_Up);
      Tecla(m, Qt::Key_Space);
      Tecla(m, Qt::Key_F6);
      Tecla(m, Qt::Key_Return);
      r_.Script().answerConfirm(true);
      Tecla(m, Qt::Key_Space);
      Tecla(m, Qt::Key_Escape);
    });
    v.fechamento = true;
  } else {
    v.desvios.push_back(a.Texto() + ": not an action between sales");
  }
}

void Jogador::NoPagamento(payment::TFrmFormaPagamento_API& tela, VendaJogada& v) {
  QApplication::processEvents();
  while (i_ < venda_->size() && tela.isVisible()) {
    const Acao& a = (*venda_)[i_++];
    ++acoes_;
    AcaoNoPagamento(tela, a, v);
    QApplication::processEvents();
    if (a.verbo == "EXIT") return;
  }
  // A lost connection left the screen open with a card of the sale (the notice reconnected under it) and the plan has
  // nothing more that finishes it: the cashier leaves, the card given back, and the sale goes as after any lost
  // connection.
  if (tela.isVisible() && conexaoPerdida_) QTest::keyClick(tela.DBG_Forma, Qt::Key_F1);
  // The screen closed by itself (a card or the account covered the sale): what follows up to FINISH was done.
  if (!tela.isVisible() && tela.Finaliza_venda()) {
    v.concluida = true;
    if (v.esperada.Saldo() > 0) v.desvios.push_back("the payment screen finished with a balance left");
  }
  while (i_ < venda_->size() && ((*venda_)[i_].verbo == "FINISH" || (*venda_)[i_].Texto() == "CASH REST")) ++i_;
}

void Jogador::AcaoNoPagamento(payment::TFrmFormaPagamento_API& tela, const Acao& a, VendaJogada& v) {
  auto tecla = [&](int k) { QTest::keyClick(tela.DBG_Forma, static_cast<Qt::Key>(k)); };
  // An action whose key the screen holds disabled cannot be done: the cashier goes on without it, and so do the
  // driver's figures.
  static const std::map<std::string, payment::Botao> kTeclas = {
      {"CARD", payment::Botao::F2},  {"SMART", payment::Botao::F2},    {"ODISC", payment::Botao::F6},
      {"GIFT", payment::Botao::F11}, {"XVOUCHER", payment::Botao::F7}, {"CASHBACK", payment::Botao::F12}};
  if (const auto k = kTeclas.find(a.verbo); k != kTeclas.end() && !tela.BotaoDe(k->second)->isEnabled()) {
    v.mensagens.push_back("skipped, its key disabled: " + a.Texto());
    return;
  }
  if (a.verbo == "KILL") {
    Mata(v);
  } else if (a.verbo == "CASH") {
    const long long c = Valor(a.Arg(0), v);
    if (c == 0) {
      v.mensagens.push_back("nothing left to pay: " + a.Texto());
      return;
    }
    if (!VaiALinha(tela, payment::kTPagDinheiro)) {
      v.desvios.push_back("no cash row");
      return;
    }
    QTest::keyClicks(tela.DBG_Forma, QString::fromStdString(Reais(c)));
    QTest::keyClick(tela.DBG_Forma, Qt::Key_Return);
    v.esperada.Paga(Tipo::Dinheiro, c);
  } else if (a.verbo == "PIX") {
    long long c = Valor(a.Arg(0), v);
    // With another terminal on the same database the sale may owe less than the plan counted (the other paid part of
    // the table first): a PIX gives no change, so an amount the plan fixed that no longer leaves a rest becomes half
    // of what the sale owes now, and the plan's last payment takes the rest.
    if (RenovaLoja && a.Arg(0) != "REST" && c >= v.esperada.Saldo()) {
      const long long agora = v.esperada.Saldo() / 2;
      v.mensagens.push_back(a.Texto() + " over the " + Reais(v.esperada.Saldo()) + " owed now: " + Reais(agora));
      if (agora == 0) return;
      c = agora;
    }
    if (!VaiALinha(tela, 17)) {
      v.desvios.push_back("no PIX row");
      return;
    }
    QTest::keyClicks(tela.DBG_Forma, QString::fromStdString(Reais(c)));
    QTest::keyClick(tela.DBG_Forma, Qt::Key_Return);
    v.esperada.Paga(Tipo::Pix, c);
  } else if (a.verbo == "CARD") {
    const std::string desfecho = a.Arg(1);
    const bool credito = a.Arg(0) == "CREDIT", aprova = desfecho == "APPROVED" || desfecho == "SLOW";
    // SLOW: approved after a wait; TIMEOUT: the provider would answer only after 8 s and the cashier gives up with
    // [Esc] while the screen waits for the card; KILLED: the program is killed while the screen waits, the provider
    // approving the card after it died.
    const long long c = Valor(a.Arg(2), v);
    if (!tef_ && !ProximoCartao) {
      v.desvios.push_back("a card without the card provider");
      return;
    }
    // STOP_AT_ONCE: [Esc] as soon as the screen waits for the provider.
    const bool desiste = desfecho == "TIMEOUT" || desfecho == "STOP_AT_ONCE";
    tefdouble::Roteiro roteiro;
    roteiro.caso = aprova ? tefdouble::Caso::Aprova : tefdouble::Caso::Nega;
    const bool morre = desfecho == "KILLED";
    if (desfecho == "SLOW" || desiste || morre) {
      roteiro.caso = tefdouble::Caso::Lenta;
      roteiro.atrasoMs = desiste ? 8000 : morre ? 100 : 1200;
    }
    // STOP_AT_ONCE: the provider takes the request at once and acknowledges it a moment later, so the [Esc] always
    // comes between the two.
    if (desfecho == "STOP_AT_ONCE") roteiro.atrasoStatusMs = 300;
    if (ProximoCartao) {
      ProximoCartao(roteiro);
    } else {
      tef_->EsvaziaRoteiro();
      tef_->Enfileira(roteiro);
    }
    // Kept as it stands before the card, the next life going on after it.
    if (morre) Mata(v, "CARTAO");
    QTimer vigia;
    bool desistiu = false;
    int esperas = 0;
    if (desiste) {
      // TIMEOUT: the cashier gives up once the provider has shown its message a while (about half a second).
      const int paciencia = desfecho == "TIMEOUT" ? 25 : 0;
      QObject::connect(&vigia, &QTimer::timeout, &tela, [&, paciencia] {
        if (desistiu || !tela.TEF().EmEspera() || esperas++ < paciencia) return;
        desistiu = true;
        vigia.stop();
        QTest::keyClick(&tela, Qt::Key_Escape);
      });
      vigia.start(20);
    }
    r_.Uma("TFormIncluirPagamento_API", [credito, c](QDialog& d) {
      auto& f = dynamic_cast<payment::TFormIncluirPagamento_API&>(d);
      f.cbFormaPagamento->setCurrentIndex(credito ? 0 : 1);
      f.setValor(QString::fromStdString(Reais(c)));
      f.btConfirmar->click();
    });
    tecla(Qt::Key_F2);
    vigia.stop();
    if (desiste && !desistiu) v.desvios.push_back(a.Texto() + ": the screen never waited for the card");
    if (morre) {
      v.desvios.push_back(a.Texto() + ": the program was not killed while the card was out");
      Mata(v);
    }
    if (aprova) v.esperada.Paga(credito ? Tipo::CartaoCredito : Tipo::CartaoDebito, c);
  } else if (a.verbo == "SMART") {
    // [F2] with the company's TEF the SmartTEF: on its dialog the amount typed, Enter, [F4] sends the order to the
    // SmartPOS, which the service approves, declines, or holds pending until the cashier gives up with [Esc];
    // afterwards "F1- Sair" when the dialog is still open.
    const std::string desfecho = a.Arg(1);
    const bool credito = a.Arg(0) == "CREDIT", aprova = desfecho == "APPROVED", desiste = desfecho == "ESC";
    const long long c = Valor(a.Arg(2), v);
    if (!ProximoSmart) return v.desvios.push_back(a.Texto() + ": no SmartTEF service");
    ProximoSmart(static_cast<int>(aprova    ? smarttefdouble::Caso::Aprova
                                  : desiste ? smarttefdouble::Caso::NuncaFinal
                                            : smarttefdouble::Caso::Nega));
    bool vista = false, enviada = false, aprovada = false;
    r_.Uma("TFrm_Forma_pagamento_SmarTEF", [&](QDialog& d) {
      vista = true;
      auto& f = dynamic_cast<payment::TFrm_Forma_pagamento_SmarTEF&>(d);
      f.CbTipoPagamento->setCurrentIndex(credito ? 0 : 1);
      f.EdtValor->setFocus();
      f.EdtValor->selectAll();
      QTest::keyClicks(f.EdtValor, QString::fromStdString(Reais(c)));
      QTest::keyClick(f.EdtValor, Qt::Key_Return);
      QTest::keyClick(&f, Qt::Key_F4);
      enviada = f.Modelo().ConsultaAtiva() || !f.isVisible();
      // The service holds a pending order until it is cancelled: [Esc] once the dialog follows it.
      if (desiste && enviada && f.isVisible()) QTest::keyClick(&f, Qt::Key_Escape);
      QTest::qWaitFor([&f] { return !f.isVisible() || !f.Modelo().ConsultaAtiva(); }, 90000);
      if (f.isVisible()) QTest::keyClick(&f, Qt::Key_F1);
    });
    const std::size_t antes = tela.TransacoesSmartTEF.size();
    tecla(Qt::Key_F2);
    // Approved: the payment reached the screen's SmartTEF payments.
    aprovada = tela.TransacoesSmartTEF.size() > antes;
    if (!vista) return v.desvios.push_back(a.Texto() + ": no SmartTEF dialog");
    if (!enviada) return v.desvios.push_back(a.Texto() + ": no order sent");
    if (aprovada != aprova) v.desvios.push_back(a.Texto() + (aprova ? ": not approved" : ": approved by the dialog"));
    if (aprovada) v.esperada.Paga(credito ? Tipo::CartaoCredito : Tipo::CartaoDebito, c);
  } else if (a.verbo == "GIFT" || a.verbo == "XVOUCHER") {
    const bool presente = a.verbo == "GIFT";
    const std::string numero = a.Arg(0);
    auto& vales = presente ? loja_.valesPresente : loja_.valesTroca;
    r_.Uma("TFRM_Entra_Vale_Troca", [numero](QDialog& d) {
      auto& f = dynamic_cast<payment::TFRM_Entra_Vale_Troca&>(d);
      f.Edit1->clear();
      QTest::keyClicks(f.Edit1, QString::fromStdString(numero));
      QTest::keyClick(f.Edit1, Qt::Key_Return);
    });
    tecla(presente ? Qt::Key_F11 : Qt::Key_F7);
    if (RenovaLoja) RenovaLoja();
    if (vales.count(numero)) {
      v.esperada.Paga(presente ? Tipo::ValePresente : Tipo::ValeTroca, vales[numero]);
      v.valesUsados.push_back(numero);
    }
  } else if (a.verbo == "CASHBACK") {
    r_.Uma("TFrm_CashBack", [this](QDialog& d) {
      if (RenovaLoja) RenovaLoja();
      dynamic_cast<payment::TFrm_CashBack&>(d).Btn_Confirmar->click();
    });
    tecla(Qt::Key_F12);
    const long long usado = std::min(loja_.cashbackMaria, v.esperada.Saldo());
    if (usado > 0) {
      v.esperada.Paga(Tipo::Cashback, usado);
      v.cashbackUsado = true;
    }
  } else if (a.verbo == "ONACCOUNT") {
    if (!VaiALinha(tela, payment::kTPagCrediario)) {
      v.desvios.push_back("no on-account row");
      return;
    }
    const long long c = v.esperada.Saldo();
    // Enter on the on-account row with nothing typed puts what is left on account and gives [F3].
    tecla(Qt::Key_Return);
    if (!tela.BotaoDe(payment::Botao::F3)->isEnabled()) {
      v.mensagens.push_back("skipped, its key disabled: " + a.Texto());
      return;
    }
    r_.Uma("TFrm_Venda_Prazo", [](QDialog& f) {
      QCoreApplication::processEvents();
      Tecla(f, Qt::Key_F8);
      Tecla(f, Qt::Key_F11);
    });
    if (!v.comCliente) r_.Uma("TFRM_entracpfcnpj", Identifica("52998224725"));
    tecla(Qt::Key_F3);
    v.esperada.Paga(Tipo::Prazo, c);
  } else if (a.verbo == "ODISC") {
    tecla(Qt::Key_F6);
    QTest::keyClicks(tela.Edt_desconto_real, QString::fromStdString(a.Arg(0)));
    QTest::keyClick(tela.Edt_desconto_real, Qt::Key_Return);
    v.esperada.DescontoNoPedido(CentavosDe(a.Arg(0)));
  } else if (a.verbo == "EXIT") {
    tecla(a.Arg(0) == "ESC" ? Qt::Key_Escape : Qt::Key_F1);
    if (tela.isVisible()) v.desvios.push_back(a.Texto() + ": the payment screen stayed open");
  } else if (a.verbo == "FINISH") {
    v.trocoNaTela = tela.Edt_troco->text().toStdString();
    // KILLED: the program is killed once the sale's note is with the tax authority (the completion sends it once
    // the screen closed), which answers it after the program died; the sale was finished (its completion commits
    // before its note goes), its note resolved at the start.
    if (a.Arg(1) == "KILLED") {
      v.concluida = true;
      Mata(v, "NOTA");
      v.concluida = false;
      notaArmada_ = true;
    }
    auto finaliza = [&] {
      if (a.Arg(0) == "BUTTON")
        tela.BotaoDe(payment::Botao::F4)->click();
      else
        tecla(Qt::Key_F4);
      QApplication::processEvents();
    };
    const bool perdidaAntes = conexaoPerdida_;
    finaliza();
    // This [F4] met a lost connection while a card of the sale stood: the notice reconnected under the screen, which
    // stayed with the card, and the cashier finishes the sale again.
    if (!perdidaAntes && conexaoPerdida_ && tela.isVisible() && !tela.TransacoesAprovadas().empty()) finaliza();
    if (tela.isVisible() || !tela.Finaliza_venda())
      v.desvios.push_back("FINISH: the payment screen did not finish the sale (screen: products " +
                          tela.Edt_Total_Produtos->text().toStdString() + ", discount " +
                          tela.Edt_Total_Desconto->text().toStdString() + ", balance " +
                          tela.Edt_Saldo_Pagar->text().toStdString() + "; driver: products " +
                          Reais(v.esperada.Bruto()) + ", discounts " +
                          Reais(v.esperada.DescontoDasLinhas() + v.esperada.DescontoDoPedido()) + ", total " +
                          Reais(v.esperada.Total()) + ", paid " + Reais(v.esperada.Pago()) + ")");
    else
      v.concluida = true;
  } else {
    v.desvios.push_back(a.Texto() + ": not an action of the payment screen");
  }
}

}  // namespace morvela::dia
