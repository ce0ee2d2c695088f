#pragma once
// A terminal database with an open sale rung up (its order row and journaled lines), and the
// helpers the completion tests read the rows back with.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "payment/model/ModeloPagamento.h"
#include "platform/db/Query.h"
#include "platform/types/Numeros.h"
#include "sale/completion/ConclusaoVenda.h"
#include "sale/items/LinhaItem.h"
#include "sale/lifecycle/VendaAberta.h"
#include "tests/db/support/TestDatabase.h"

namespace morvela::sale::completion::teste {

inline Currency C(const char* t) { return Currency::ParseBR(t); }

// The one sale left open (as a restart restores it: a crash test's child finds the sale its parent
// rang), to be completed by operator 1. A failure is reported, and order 0 given, when there is not
// exactly one.
inline VendaParaConcluir AUnicaVendaAberta(db::Database& banco) {
  const auto abertas = VendasInterrompidas(banco, 1);
  VendaParaConcluir v;
  if (abertas.size() != 1) {
    ADD_FAILURE() << abertas.size() << " open sales, not one";
    return v;
  }
  v.numeroPedido = abertas[0].numero;
  v.linhas = abertas[0].linhas;
  v.codOperador = "1";
  // Its table, as the restored form hands it to the completion.
  if (abertas[0].mesa) {
    v.fecharMesa = true;
    v.comanda.parcial = abertas[0].mesa->fecharParcial;
    v.comanda.selecionados = abertas[0].mesa->comanda.Cds_Produtos_Selecionados;
    v.comanda.linhas = abertas[0].mesa->comanda.Cds_Mesa;
    v.qtdImpressoes = abertas[0].mesa->qtdImpressoes;
  }
  return v;
}

// A line as item entry builds it (MontaLinha) for a product sold by the unit, CSOSN 102, CFOP 5102.
inline items::LinhaItem Linha(int produto, const char* qtd, const char* preco, const char* desconto = "0") {
  items::Produto p;
  p.CODIGO = produto;
  p.DESCRICAO = "PRODUTO " + std::to_string(produto);
  p.UNIDADE = "UN";
  p.CSOSN = "102";
  items::DadosLinha d;
  d.quantidade = C(qtd);
  d.valorUnitario = C(preco);
  d.desconto = C(desconto);
  d.cfop = "5102";
  items::LinhaItem l = items::MontaLinha(p, d);
  l.DESCRICAO = p.DESCRICAO;
  return l;
}

inline payment::FormaPagamento Forma(int codigo, const char* nome, int tpag, const char* valor, const char* nsu = "") {
  payment::FormaPagamento f;
  f.CODIGO = codigo;
  f.ESPECIE = nome;
  f.CODIGO_TPAG_XML = tpag;
  f.VALOR = C(valor);
  f.NSU = nsu;
  return f;
}

inline nfce::DadosVenda Nota(int numero) {
  nfce::DadosVenda d;
  d.numeroPedido = numero;
  return d;
}

inline db::DateTime Quando() {
  return db::MakeDateTime(std::chrono::year(2026) / 3 / 4, std::chrono::hours(15) + std::chrono::minutes(30));
}

class VendaTeste {
 public:
  explicit VendaTeste(db::Database& banco) : banco_(banco), venda_(banco) {
    venda_.Operador.codOperador = "1";
    venda_.Operador.login = "CAIXA";
    venda_.Terminal.pdv = "001";
    venda_.Terminal.serie = "1";
  }
  // Opens the sale and rings the lines (each one journaled, as the sale screen does).
  int Abre(const std::vector<items::LinhaItem>& linhas) {
    const int numero = venda_.Abre(Quando());
    for (items::LinhaItem l : linhas) {
      l.NROPED = numero;
      venda_.Itens.Acrescenta(l);
    }
    return numero;
  }
  VendaParaConcluir Dados() const {
    VendaParaConcluir v;
    v.numeroPedido = venda_.NumeroPedido();
    v.linhas = venda_.Itens.Linhas();
    v.codOperador = "1";
    v.pdv = "001";
    v.nomeComputador = "CAIXA01";
    return v;
  }
  VendaAberta& Venda() { return venda_; }

 private:
  db::Database& banco_;
  VendaAberta venda_;
};

inline long Conta(db::Database& banco, const std::string& sql) {
  db::Query q(banco);
  q.SQL.Add("select count(*) as N from " + sql);
  q.Open();
  return static_cast<long>(q.FieldByName("N").AsInt64());
}

inline std::string Valor(db::Database& banco, const std::string& sql) {
  db::Query q(banco);
  q.SQL.Add(sql);
  q.Open();
  if (q.Eof()) return "<nenhum>";
  const auto f = q.Fields(0);
  return f.IsNull() ? "<null>" : f.AsString();
}

inline void Executa(db::Database& banco, const std::string& sql) {
  banco.ExecuteImmediate(sql);
  banco.CommitRetaining();
}

// An empty database standing for the back office: its DEBITOSCAIXA with the columns and the generator
// the cash push writes.
inline std::unique_ptr<dbtest::TestDatabase> Retaguarda() {
  auto r = dbtest::TestDatabase::Empty();
  Executa(r->Db(),
          "CREATE TABLE DEBITOSCAIXA (DCX_CODIGO INTEGER NOT NULL PRIMARY KEY, DCX_DESCRICAO VARCHAR(35), "
          "DCX_VALOR NUMERIC(18,2), DCX_DATA DATE, DCX_HORA TIME, DCX_TIPO CHAR(1), ID_VENDAPDV INTEGER, "
          "NUM_PDV VARCHAR(10), DCX_OPERADOR VARCHAR(10), DCX_CTACODIGO INTEGER, CPA_NRONOTA INTEGER, "
          "FOR_CODIGO INTEGER, CPA_PARCELA INTEGER, DIE_CODIGO INTEGER, PED_CODIGO INTEGER, CAX_CODIGO INTEGER)");
  Executa(r->Db(), "CREATE SEQUENCE GEN_DEBITOSDIVERSOS");
  return r;
}

}  // namespace morvela::sale::completion::teste
