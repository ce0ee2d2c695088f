// The cancellation of an authorised NFC-e through the fiscal menu, on the whole program with the tax authority's
// double: the terminal database's connection cut while the authority holds its answer to the event, so the
// registration it sends back meets the loss as it is recorded on the order. The cancellation screen and the menu
// close and the sale screen's notice reconnects (no box of the engine's text, no pending-reversal notice); the
// cancellation sent again once connected brings the registration back, recorded and reversed once.
#include "tests/platform/ui/QtTestApplication.h"

#include "cash/TfrmMenuFiscal.h"
#include "nfce/cancelamento/TfrmLocalizaNFCe.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "sale/TfrmPDV.h"
#include "tests/support/CasaDemo.h"
#include "tests/support/CortaConexoes.h"
#include "tests/support/PercursoNaCasaDemo.h"
#include "tests/support/RoteiroVenda.h"

#include <gtest/gtest.h>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace morvela;

namespace conexao_perdida_no_cancelamento_test {
namespace {

class Percurso : public testsupport::PercursoNaCasaDemo {
 public:
  Percurso() : PercursoNaCasaDemo(testsupport::Entrada::Tecla) {}

  int pedido = 0, cortes = 0, avisos = 0, cancelamentos = 0;
  std::string saldosAntes, saldosDepois, chave;
  std::vector<std::string> mensagens;  // every message the cashier was shown
  std::string todos;                   // every dialog, as the cashier saw them
  int eventosRegistrados = -1;         // the authority's registrations of the note's cancellation

  void Joga(testsupport::CasaDemo& casa) {
    Roda(casa);
    for (const auto& c : script_.calls())
      if (c.kind == ui::DialogCall::Kind::Message) mensagens.push_back(c.text.toStdString());
    for (const std::string& d : Dialogos(0)) todos += d + "\n";
  }

 private:
  static constexpr const char* kSaldos = "select CODIGO, SALDO from PRODUTOS where CODIGO in (1, 2) order by CODIGO";

  void AntesDoPrograma(testsupport::AutoridadeDaCasa& autoridade) override { autoridade_ = &autoridade; }

  void NaVenda(sale::TfrmPDV& pdv) override {
    saldosAntes = casa_->Consulta(kSaldos);
    pedido = pdv.Venda.NumeroPedido();
    testsupport::Escaneia(pdv, std::vector<QString>{"1", "2"});
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);   // paid in cash, its note authorised
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F11);  // cancelled: the loss meets the record, the notice reconnects
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F11);  // cancelled again, once connected
    chave = casa_->Consulta("select CHAVEACESSO from PEDIDOS where NUMERO = " + std::to_string(pedido));
    if (chave.rfind("NFe", 0) == 0) chave = chave.substr(3);
    eventosRegistrados = static_cast<int>(autoridade_->servicos.Eventos().Registrados(chave).size());
    saldosDepois = casa_->Consulta(kSaldos);
  }

  void NaTela(QDialog& f, const std::string& classe) override {
    if (classe == "TFrmFormaPagamento_API") {
      QTest::keyClick(dynamic_cast<payment::TFrmFormaPagamento_API&>(f).DBG_Forma, Qt::Key_F8);  // all in cash
      return;
    }
    if (classe == "TfrmMenuFiscal") {
      QTest::keyClick(&f, Qt::Key_F9);  // "Cancelar Vendas"
      f.reject();
      return;
    }
    if (classe == "TfrmLocalizaNFCe") return Cancela(dynamic_cast<nfce::cancelamento::TfrmLocalizaNFCe&>(f));
    if (classe == "TFormAvisoPerdaConexao") {
      ++avisos;
      f.findChild<QPushButton*>("BtnReconectar")->click();
      return;
    }
    f.reject();
  }

  // The sale chosen, confirmed and justified, then [F2]. The first time the authority holds its answer until the
  // connection is cut.
  void Cancela(nfce::cancelamento::TfrmLocalizaNFCe& tela) {
    auto& a = tela.Apresentador();
    for (std::size_t i = 0; i < a.Linhas().size(); ++i)
      if (a.Linhas()[i].NUMERO == pedido) a.SetAtual(static_cast<int>(i));
    ASSERT_GE(a.Atual(), 0) << "the sale is not in the list";
    script_.answerConfirm(true);
    tela.SpReimpressaoClick();
    tela.MemEve->setPlainText("Cliente desistiu da compra");
    ASSERT_TRUE(tela.btnCancel->isEnabled());
    if (++cancelamentos > 1) {
      tela.btnCancelClick();
      tela.reject();
      return;
    }
    auto& duplo = autoridade_->duplo;
    const int antes = duplo.RequisicoesRecebidas();
    duplo.DefinirFalha(sefaz::Falha::Atraso, sefaz::SefazDuplo::kAteLiberar);
    // Joined however the cancellation ends.
    std::jthread corta([&] {
      // The event has reached the authority, which holds its answer: nothing of the terminal runs meanwhile.
      const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (duplo.RequisicoesRecebidas() == antes && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (duplo.RequisicoesRecebidas() > antes) {
        ++cortes;
        testsupport::CortaAsOutrasConexoes(casa_->Params());
      }
      duplo.DefinirFalha(sefaz::Falha::Nenhuma);
    });
    tela.btnCancelClick();
  }

  testsupport::AutoridadeDaCasa* autoridade_ = nullptr;
};

TEST(ConexaoPerdidaNoCancelamento, OAvisoReconectaEOCancelamentoRepetidoEGravadoEEstornadoUmaVez) {
  testsupport::CasaDemo casa;
  Percurso p;
  p.Joga(casa);
  SCOPED_TRACE(p.todos);
  ASSERT_EQ(p.cortes, 1) << "the event never reached the authority";
  EXPECT_EQ(p.cancelamentos, 2);
  EXPECT_EQ(p.avisos, 1) << "one connection-lost notice";
  for (const std::string& m : p.mensagens) {
    EXPECT_EQ(m.find("connection"), std::string::npos) << m;
    EXPECT_EQ(m.rfind("Erro PDV 21142", 0), std::string::npos) << m;
  }
  ASSERT_FALSE(p.mensagens.empty());
  EXPECT_NE(p.mensagens.back().find("cancelada no SEFAZ - Protocolo"), std::string::npos) << p.mensagens.back();

  // Cancelled at the authority once, recorded on the order, the sale reversed once: its stock is as before it.
  const std::string n = std::to_string(p.pedido);
  EXPECT_EQ(casa.Consulta("select STATUS from PEDIDOS where NUMERO = " + n), "CANCELADA");
  EXPECT_NE(casa.Consulta("select coalesce(PROTOCOLO_CANC, '') from PEDIDOS where NUMERO = " + n), "");
  EXPECT_EQ(p.eventosRegistrados, 1);
  EXPECT_EQ(p.saldosDepois, p.saldosAntes);
}

}  // namespace
}  // namespace conexao_perdida_no_cancelamento_test
