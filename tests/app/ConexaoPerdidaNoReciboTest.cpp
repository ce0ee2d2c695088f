// A sale paid by [F10] with the order receipt on the receipt printer (ESC/POS), on the whole program: the terminal
// database's connection cut once the payment screen stored the sale, before the receipt reads the stored order (the
// shop pushes nothing to a back office, so the receipt is the first to meet the cut). The
// receipt hands the loss to the sale screen's notice (no box of its reads with the engine's text), the sale is stored
// once and leaves the screen, and after [Reconectar] the next [F10] sale prints its receipt on the same printer.
#include "tests/platform/ui/QtTestApplication.h"

#include "payment/screen/TFrmFormaPagamento_API.h"
#include "platform/ini/IniFile.h"
#include "platform/types/Currency.h"
#include "printer-double/EscPosDecoder.h"
#include "printer-double/PrinterDouble.h"
#include "sale/TfrmPDV.h"
#include "tests/support/CasaDemo.h"
#include "tests/support/CortaConexoes.h"
#include "tests/support/PercursoNaCasaDemo.h"
#include "tests/support/RoteiroVenda.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

using namespace morvela;

namespace conexao_perdida_no_recibo_test {
namespace {

// The order number as the receipt prints it ("PEDIDO: 00001234").
std::string NumeroNoRecibo(int pedido) {
  std::string n = std::to_string(pedido);
  return "PEDIDO: " + std::string(n.size() < 8 ? 8 - n.size() : 0, '0') + n;
}

class Percurso : public testsupport::PercursoNaCasaDemo {
 public:
  explicit Percurso(printerdouble::PrinterDouble& termica)
      : PercursoNaCasaDemo(testsupport::Entrada::Tecla), termica_(termica) {}

  int pedido = 0, seguinte = 0, itensDepois = -1, cortes = 0, avisos = 0, pagamentos = 0;
  std::vector<std::string> mensagens;  // every message the cashier was shown
  std::string todos;                   // every dialog, as the cashier saw them

  void Joga(testsupport::CasaDemo& casa) {
    Roda(casa);
    for (const auto& c : script_.calls())
      if (c.kind == ui::DialogCall::Kind::Message) mensagens.push_back(c.text.toStdString());
    for (const std::string& d : Dialogos(0)) todos += d + "\n";
  }

 private:
  // The order receipt and the other slips on the receipt printer, not as reports.
  void AntesDoPrograma(testsupport::AutoridadeDaCasa&) override {
    ini::TIniFile pdvIni(casa_->home / "PDV.ini");
    pdvIni.WriteString("CONFIG", "Modelo", "1");  // ppEscPosEpson
    pdvIni.WriteString("CONFIG", "Porta", termica_.Endereco());
    pdvIni.UpdateFile();
    ini::TIniFile config(casa_->home / "Config.ini");
    config.WriteString("IMPRESSORAS", "TIPOIMP", "0");
    config.UpdateFile();
    // No back-office push after the sale: the receipt is the first step of the sale's tail to meet the cut.
    casa_->Executa("update TBCONFIGURACOES set USA_VOXA = 'N'");
  }

  void NaVenda(sale::TfrmPDV& pdv) override {
    pedido = pdv.Venda.NumeroPedido();
    testsupport::Escaneia(pdv, std::vector<QString>{"1", "2"});
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F10);  // stored; the receipt meets the cut, the notice reconnects
    if (pdv.Venda.NumeroPedido() == 0) QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);  // opened once reconnected
    itensDepois = pdv.QuantidadeItens();
    seguinte = pdv.Venda.NumeroPedido();
    testsupport::Escaneia(pdv, std::vector<QString>{"1"});
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F10);  // its receipt printed
  }

  void NaTela(QDialog& f, const std::string& classe) override {
    if (classe == "TFrmFormaPagamento_API") {
      QTest::keyClick(dynamic_cast<payment::TFrmFormaPagamento_API&>(f).DBG_Forma, Qt::Key_F8);  // all in cash
      // The sale is stored by now; its tail (the receipt) runs once the screen is gone.
      if (++pagamentos == 1) {
        ++cortes;
        testsupport::CortaAsOutrasConexoes(casa_->Params());
      }
      return;
    }
    if (classe == "TFormAvisoPerdaConexao") {
      ++avisos;
      f.findChild<QPushButton*>("BtnReconectar")->click();
      return;
    }
    f.reject();
  }

  printerdouble::PrinterDouble& termica_;
};

TEST(ConexaoPerdidaNoRecibo, OAvisoReconectaSemOTextoDoBancoEAVendaFicaGravadaUmaVez) {
  testsupport::CasaDemo casa;
  printerdouble::PrinterDouble termica;
  termica.Iniciar();
  Percurso p(termica);
  p.Joga(casa);
  SCOPED_TRACE(p.todos);
  ASSERT_EQ(p.cortes, 1) << "the payment screen was never reached";
  EXPECT_EQ(p.pagamentos, 2);
  EXPECT_EQ(p.avisos, 1) << "one connection-lost notice";
  for (const std::string& m : p.mensagens) {
    EXPECT_EQ(m.find("connection"), std::string::npos) << m;
    for (const char* erro : {"Erro PDV 9200 ", "Erro PDV 69 ", "Erro PDV 9201 ", "Erro PDV 9202 ", "Erro PDV 9203 "})
      EXPECT_EQ(m.rfind(erro, 0), std::string::npos) << m;
  }
  EXPECT_EQ(p.itensDepois, 0) << "the stored sale left the screen";
  ASSERT_GT(p.seguinte, p.pedido) << "the next sale has a number of its own";

  // Stored once, paid and without NFC-e: its cash row, less the change, is the order's total.
  const std::string n = std::to_string(p.pedido);
  EXPECT_EQ(casa.Consulta("select FATURADO, STATUS from PEDIDOS where NUMERO = " + n), "S|PEDIDO");
  EXPECT_EQ(casa.Consulta("select count(*) from CAIXA where COD_PEDIDO = " + n), "1");
  Currency total, caixa;
  ASSERT_TRUE(Currency::TryParsePlain(casa.Consulta("select VL_TOTAL from PEDIDOS where NUMERO = " + n), total));
  ASSERT_TRUE(Currency::TryParsePlain(
      casa.Consulta("select sum(VALOR) - sum(coalesce(TROCO, 0)) from CAIXA where COD_PEDIDO = " + n), caixa));
  EXPECT_EQ(caixa, total);
  EXPECT_GT(total, Currency());

  // The next sale's receipt came out of the receipt printer, the lost one's did not.
  ASSERT_TRUE(termica.EsperarTrabalhos(1));
  std::string recibos;
  for (const auto& t : termica.Trabalhos()) recibos += printerdouble::DecodificarEscPos(t);
  EXPECT_NE(recibos.find(NumeroNoRecibo(p.seguinte)), std::string::npos) << recibos;
  EXPECT_EQ(recibos.find(NumeroNoRecibo(p.pedido)), std::string::npos) << recibos;
}

}  // namespace
}  // namespace conexao_perdida_no_recibo_test
