// Two terminals of one computer on one database, each on its own connection: the program names a terminal by its
// PDV number, so the start of PDV 002 neither resumes the emission PDV 001 left half-done when it was killed, nor
// issues the note of PDV 001's paid sale that never reached its emission, nor gives back the number PDV 001 held
// reserved. All of it is still there for PDV 001's own restart.
#include "tests/platform/ui/QtTestApplication.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "VendaTeste.h"
#include "app/LigacaoEmissao.h"
#include "nfce/NumeracaoNFCe.h"
#include "nfce/emissao/JornalEmissao.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/support/FormularioDeVenda.h"

using namespace morvela;
using namespace morvela::nfce::test;

namespace {

// One terminal's program as it stands after its start: the form, the emitter the program binds to it, and the
// start-up's recovery run once the terminal's number was read from PDV.ini (after the wiring, as in the program).
struct TerminalDoComputador {
  TerminalDoComputador(db::Database& banco, const std::string& pdv)
      : emissao(std::make_shared<app::LigacaoEmissao>()),
        servicos(app::ServicosDaEmissao(emissao)),
        form(banco, servicos) {
    app::LigaEmissao(form, banco, *emissao);
    form.Venda.Terminal.pdv = pdv;
    servicos.RecuperaEmissoes(form);
  }
  std::shared_ptr<app::LigacaoEmissao> emissao;
  sale::ServicosDaVenda servicos;
  testsupport::FormularioDeVenda form;
};

std::string Texto(db::Database& banco, const std::string& sql) {
  banco.Commit();
  db::Query q(banco);
  q.SQL.Add(sql);
  q.Open();
  return q.IsEmpty() ? std::string("(nenhuma linha)") : q.Fields(0).AsString();
}

int PedidoPagoNoPdv001(db::Database& banco) {
  PagamentoTeste dinheiro;
  dinheiro.valor = "10.00";
  return GravaVenda(banco, VendaTeste{{LinhaTeste{}}, {dinheiro}});
}

}  // namespace

TEST(RetomadaPorTerminal, PdvDoisDoMesmoComputadorNaoTocaNoQueOPdvUmDeixou) {
  auto banco = BancoDaVenda();
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};

  // PDV 001 runs on a connection of its own: one sale stopped with its note numbered, one paid sale whose
  // emission never began, and a free number it holds reserved. Then it is killed.
  int numerado = 0, semEmissao = 0;
  std::int64_t numero = 0, reservado = 0;
  {
    db::Database a;
    a.Connect(banco->Params());
    {
      TerminalDoComputador pdv1(a, "001");
      numerado = PedidoPagoNoPdv001(a);
      semEmissao = PedidoPagoNoPdv001(a);
      auto& numeracao = *pdv1.emissao->numeracao;
      numero = numeracao.TomaNumero().numero;
      ASSERT_GT(numero, 0);
      ASSERT_TRUE(numeracao.MarcaLivre(numero + 50));
      const nfce::NumeroNFCe livre = numeracao.TomaNumero();
      ASSERT_TRUE(livre.reservado);
      reservado = livre.numero;
      db::RunInUnitOfWork(a, [&] {
        nfce::RegistroEmissao r;
        r.pedido = numerado;
        r.numero = numero;
        r.serie = "1";
        r.etapa = nfce::EtapaEmissao::Numerada;
        r.dados.numeroPedido = numerado;
        pdv1.emissao->emissor->Jornal().Insere(r);
      });
    }
    a.Disconnect();
  }
  ASSERT_EQ(Texto(banco->Db(), "SELECT TERMINAL FROM EMISSAO_NFCE WHERE NUM_PED = " + std::to_string(numerado)),
            "PDV 001");

  // PDV 002 starts on the same computer, on a connection of its own.
  db::Database b;
  b.Connect(banco->Params());
  {
    TerminalDoComputador pdv2(b, "002");
    for (const QString& m : script.messages()) ADD_FAILURE() << "PDV 002's start said: " << m.toStdString();
  }
  b.Disconnect();

  db::Database& olha = banco->Db();
  EXPECT_EQ(Texto(olha, "SELECT COUNT(*) FROM EMISSAO_NFCE"), "1");
  EXPECT_EQ(Texto(olha, "SELECT ETAPA FROM EMISSAO_NFCE WHERE NUM_PED = " + std::to_string(numerado)), "NUMERADA");
  EXPECT_EQ(Texto(olha, "SELECT COALESCE(STATUS, '') || '|' || COALESCE(NRONOTA, 0) FROM PEDIDOS WHERE NUMERO = " +
                            std::to_string(semEmissao)),
            "|0");
  EXPECT_EQ(Texto(olha, "SELECT RESERVA FROM CONTROLE_NFCE WHERE CODIGO = '" + std::to_string(reservado) + "'"),
            "PDV 001");

  // What PDV 001's restart finds as its own: the numbered attempt to resume and the paid sale to issue.
  db::Database a2;
  a2.Connect(banco->Params());
  {
    auto emissao = std::make_shared<app::LigacaoEmissao>();
    testsupport::FormularioDeVenda form(a2, app::ServicosDaEmissao(emissao));
    app::LigaEmissao(form, a2, *emissao);
    auto& jornal = emissao->emissor->Jornal();
    jornal.DefineTerminal(nfce::TerminalDoPDV(1));
    const auto pendentes = jornal.Pendentes();
    ASSERT_EQ(pendentes.size(), 1u);
    EXPECT_EQ(pendentes[0].pedido, numerado);
    EXPECT_EQ(pendentes[0].numero, numero);
    const auto pagas = jornal.PagasSemEmissao(1);
    ASSERT_EQ(pagas.size(), 1u);
    EXPECT_EQ(pagas[0].numeroPedido, semEmissao);
  }
  a2.Disconnect();
}

// The settings panel gave the running terminal another number: once the panel is left, the emitter journals and
// reserves under that number, so the notes of the sales it makes now are resumed by a terminal of that number.
TEST(RetomadaPorTerminal, ONumeroTrocadoNoPainelEODoEmissor) {
  auto banco = BancoDaVenda();
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  TerminalDoComputador pdv(banco->Db(), "001");
  ASSERT_EQ(pdv.emissao->emissor->Jornal().Terminal(), "PDV 001");
  pdv.form.Venda.Terminal.pdv = "002";
  pdv.servicos.ConfiguraComponente(pdv.form);
  EXPECT_EQ(pdv.emissao->emissor->Jornal().Terminal(), "PDV 002");
  EXPECT_EQ(pdv.emissao->numeracao->Computador(), "PDV 002");
}
