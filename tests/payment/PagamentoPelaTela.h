// A sale rung on the sale form and paid on the real payment screen by its keys: the form with its completion as the
// program wires it, the TEF library's file exchange with the provider double and the embedded database. What the
// screen asked and the change it gave are kept as the screen held them when it closed, and the note of the last sale
// is built from the stored sale.
#pragma once

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <string>

#include "NotaTeste.h"
#include "ShellTestDatabase.h"
#include "VendaTeste.h"
#include "WriterTestSupport.h"
#include "app/LigacaoItens.h"
#include "fiscal/document/XmlElementRules.h"
#include "nfce/MontaNFCe.h"
#include "payment/screen/TFRM_Entra_Vale_Troca.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "platform/db/Query.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/comandos/TFrm_Entra_Desconto.h"
#include "tef-double/TefDouble.h"
#include "tests/support/FormularioComCliente.h"

namespace morvela::testsupport {

class PagamentoPelaTela : public ::testing::Test {
 protected:
  // `configuracao`: the TBCONFIGURACOES switches the shop has besides the card provider's (TIPO_TEF 2).
  explicit PagamentoPelaTela(const std::string& configuracao = {}) : tef(home.path() / "troca") {
    ui::resetTermination();
    exec("update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 2, NSU = 'N'" +
         (configuracao.empty() ? std::string() : ", " + configuracao));
    Db().CommitRetaining();
    app::LigaComandosItens(v.form, Db());
    v.conclusao->PreparaPagamento = [this](payment::TFrmFormaPagamento_API& t) {
      t.ConfiguracoesTEF.GP_API = 11;  // the file provider
      t.ConfiguracoesTEF.EnderecoServidor = (home.path() / "troca").string();
      t.ConfiguracoesTEF.ConfirmarAutomaticamente_API = true;
      t.ConfiguracoesTEF.ImpressaoViaCliente_API = 2;
      t.TEF().TEF().Tempos.TempoEsperaStatusMs = 1500;
      t.TEF().TEF().Tempos.IntervaloLeituraMs = 20;
    };
    tef.Iniciar();
  }
  ~PagamentoPelaTela() override {
    tef.Parar();
    ui::resetTermination();
  }

  db::Database& Db() { return banco->Db(); }
  void exec(const std::string& sql) {
    db::Query q(Db());
    q.SQL.Add(sql);
    q.ExecSQL();
  }

  // A sale opened and product `codigo` rung; with `desconto` the line takes it through Ctrl+D (0 percent,
  // 1 value), given before the product as the terminal's settings have it (a discount for the next item).
  void Vende(int codigo, int tipoDesconto = -1, const char* desconto = nullptr) {
    v.form.SB_IniciaVendaClick();
    ASSERT_TRUE(v.form.Venda.Aberta());
    if (desconto) {
      script.onModal([=](QDialog& f) {
        auto& d = dynamic_cast<sale::TFrm_Entra_Desconto&>(f);
        d.Rdg_Tipo_Desconto->button(tipoDesconto)->click();
        d.Edt_Desconto->setText(desconto);
        d.BtnConfirma->click();
      });
      v.form.ExecutaComando(sale::ComandoVenda::DescontoItem);
      ASSERT_TRUE(script.scriptUsed());
    }
    v.form.Entrada().ProcessaProduto(codigo);
    ASSERT_GT(v.form.QuantidadeItens(), 0) << script.messages().join("|").toStdString();
    if (desconto) ASSERT_GT(v.form.Cds_Itens.Linhas().back().DESCONTO, Currency()) << "the line took no discount";
  }

  // [F4] of the sale form with `naTela` done on the payment screen, `dialogos` scripting the dialogs it opens; the
  // order's number.
  int Paga(const std::function<void(payment::TFrmFormaPagamento_API&)>& naTela,
           const std::function<void()>& dialogos = {}) {
    const int pedido = v.form.Venda.NumeroPedido();
    script.onModal([this, naTela](QDialog& f) {
      auto& t = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
      naTela(t);
      devido = t.Pagamento().Vl_Pagar;
      trocoNaTela = t.Pagamento().Vl_troco;
    });
    if (dialogos) dialogos();
    v.form.ExecutaComando(sale::ComandoVenda::Pagamento);
    EXPECT_TRUE(script.modalForms().join("|").contains("FormaPagamento"))
        << script.modalForms().join("|").toStdString();
    return pedido;
  }

  static void Tecla(payment::TFrmFormaPagamento_API& t, Qt::Key k) { QTest::keyClick(t.DBG_Forma, k); }

  // The next exchange voucher dialog answered with `numero`.
  void Vale(const char* numero) {
    script.onModal([=](QDialog& f) {
      auto& d = dynamic_cast<payment::TFRM_Entra_Vale_Troca&>(f);
      d.Edit1->clear();
      QTest::keyClicks(d.Edit1, numero);
      QTest::keyClick(d.Edit1, Qt::Key_Return);
    });
  }

  // The note of the last sale emitted (numbered from `primeiroNumero`), valid in every schema package and with sums
  // that agree.
  std::string Nota(int primeiroNumero) {
    EXPECT_FALSE(v.emissao->vendas.empty()) << "no note asked for";
    if (v.emissao->vendas.empty()) return {};
    nfce::ConfiguracaoEmissao config;
    config.rgTipoAmb = 0;
    config.Codigo_Empresa = v.form.Codigo_Empresa.toStdString();
    config.DataReforma = fiscal::xmlregras::CodificarDataHora(2099, 1, 1);
    nfce::test::RelatorTeste relator;
    fiscal::TNFe nfe;
    try {
      nfce::MontaNFCe(Db(), v.emissao->vendas.back(), config,
                      primeiroNumero + static_cast<int>(v.emissao->vendas.size()), nfce::test::AgoraTeste(), nfe,
                      relator);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the note was refused: " << e.what();
      return {};
    }
    const std::string xml = nfce::test::XmlDaNota(nfe);
    for (const char* pacote : fiscal::test::kPacotesSchema) {
      std::string msg;
      EXPECT_TRUE(fiscal::test::ValidoNoPacote(xml, pacote, msg)) << pacote << ": " << msg;
    }
    EXPECT_EQ(nfce::test::ConfereSomasDoXml(xml), "");
    return xml;
  }

  shelltest::TempHome home;
  std::unique_ptr<dbtest::TestDatabase> banco = nfce::test::BancoDaVenda();
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  testsupport::FormularioComCliente v{banco->Db()};
  tefdouble::TefDouble tef;
  Currency devido, trocoNaTela;  // what the screen asked and the change it gave, as it closed
};

}  // namespace morvela::testsupport
