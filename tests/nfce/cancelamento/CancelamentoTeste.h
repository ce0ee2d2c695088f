#pragma once
// A sale authorised by the tax-authority double, and the search screen's presenter over it.

#include <gtest/gtest.h>

#include "EmissaoTeste.h"
#include "nfce/cancelamento/ApresentadorLocalizaNFCe.h"
#include "platform/ui/ScriptedDialogs.h"

namespace morvela::nfce::test {

inline std::string Valor(db::Database& banco, const std::string& sql) {
  db::Query q(banco);
  q.SQL.Add(sql);
  q.Open();
  if (q.Eof()) return "<nenhum>";
  return q.Fields(0).IsNull() ? "<null>" : q.Fields(0).AsString();
}

inline double Saldo(db::Database& banco, int produto) {
  db::Query q(banco);
  q.SQL.Add("SELECT COALESCE(SALDO, 0) AS S FROM PRODUTOS WHERE CODIGO = :C");
  q.ParamByName("C").AsInteger(produto);
  q.Open();
  return q.Eof() ? 0.0 : q.FieldByName("S").AsDouble();
}

// The presenter of a test process against `db` and `pdk` (also in the crash test's child).
inline cancelamento::AmbienteLocaliza AmbienteDeTeste(db::Database& db, fiscal::TPdkNFe& pdk,
                                                      std::vector<std::string>* impressos = nullptr) {
  cancelamento::AmbienteLocaliza a;
  a.banco = &db;
  a.pdk = &pdk;
  a.pathNFe = pdk.Configuracoes().Arquivos().PathNFe();
  a.filtro.codigoEmpresa = 1;
  a.filtro.pdv = 1;
  a.estorno.usuario = "CAIXA";
  a.estorno.codigoUsuario = "1";
  a.estorno.computador = "CAIXA01";
  a.estorno.insumosNoCupom = true;
  a.EdtNomeOper = "CAIXA";
  a.tipoImpressao = true;
  a.imprimeEvento = [impressos](const std::string& evento, const std::string&) {
    if (impressos) impressos->push_back(evento);
  };
  return a;
}

// [F11] on the sale, the justification and [F2]; the confirmation answered Yes.
inline void CancelaNaTela(cancelamento::ApresentadorLocalizaNFCe& tela, ui::ScriptedDialogs& dialogos, int numero,
                          const std::string& motivo = "Cliente desistiu\r\nda compra") {
  tela.Abre();
  for (std::size_t i = 0; i < tela.Linhas().size(); ++i)
    if (tela.Linhas()[i].NUMERO == numero) tela.SetAtual(static_cast<int>(i));
  ASSERT_GE(tela.Atual(), 0);
  ASSERT_EQ(tela.Linhas()[static_cast<std::size_t>(tela.Atual())].NUMERO, numero);
  dialogos.answerConfirm(true);
  tela.F11();
  ASSERT_TRUE(tela.PainelVisivel()) << dialogos.messages().join(" | ").toStdString();
  tela.JustificativaMudou(motivo);
  tela.F2();
}

class CancelamentoContraODuplo : public EmissaoContraODuplo {
 protected:
  // A paid sale of three items, authorised.
  int VendaAutorizada() {
    const int n = GravaVendaPaga(Db(), 3);
    Emissor().EnviarNFCe(Venda(n));
    Db().ExecuteImmediate("UPDATE PEDIDOS SET EMITE_NFE = 'S', CODIGO_EMPRESA = 1 WHERE NUMERO = " + std::to_string(n));
    Db().CommitRetaining();
    EXPECT_EQ(LePedido(Db(), n).STATUS, "ENVIADA");
    return n;
  }
  int Conta(const std::string& sql) { return std::stoi(Valor(Db(), "SELECT COUNT(*) FROM " + sql)); }
  // One header of stock history per stocked item of the order.
  int HistoricosDeCancelamento(int n) {
    return Conta(
        "HISTORICO_ESTOQUE WHERE TIPO_REGISTRO = 'T' AND OBSERVACAO = 'Entrada Estoque via Cancelamento "
        "NFCe Pedido nº: " +
        std::to_string(n) + "'");
  }
  int ItensEstocados(int n) {
    return Conta("ITENS I JOIN PRODUTOS P ON P.CODIGO = I.CODPRODUTO WHERE P.TIPOPRODUTO = 'P' AND I.NROPED = " +
                 std::to_string(n));
  }
  ui::ScriptedDialogs dialogos;
};

}  // namespace morvela::nfce::test
