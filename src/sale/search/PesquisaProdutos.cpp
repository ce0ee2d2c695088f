/*
 * Reads the search settings and pages through a product query. Abre stores the query and reads
 * page one; later Busca calls append to linhas_, whose size tells where the next page begins. fim_
 * stops the reading: it is true before the first Abre, after Fecha, after a short page and after a
 * failed open. One q_ serves all pages and is closed after each page that was read to its end.
 */
#include "sale/search/PesquisaProdutos.h"
#include "platform/db/LeituraCampos.h"

namespace morvela::sale::search {

namespace {}  // namespace

ConfiguracaoPesquisa LeConfiguracaoPesquisa(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("select CONTROLA_EST, INDEX_PESQPDV from TBCONFIGURACOES");
  q.Open();
  ConfiguracaoPesquisa c;
  if (q.IsEmpty()) return c;
  c.controlaEstoque = db::Texto(q, "CONTROLA_EST") == "S";
  const int i = q.FieldByName("INDEX_PESQPDV").IsNull() ? 0 : q.FieldByName("INDEX_PESQPDV").AsInteger();
  c.filtroInicial = i >= 0 && i <= 3 ? i : 0;
  return c;
}

PesquisaProdutos::PesquisaProdutos(db::Database& banco) : q_(banco) {}

void PesquisaProdutos::Abre(const ConsultaProdutos& consulta) {
  Fecha();
  consulta_ = consulta;
  // Fecha has just set fim_; left true, it would make Busca return 0 without reading.
  fim_ = false;
  Busca();
}

std::size_t PesquisaProdutos::Busca() {
  if (fim_) return 0;
  // Rows count from 1: with none held the page is 1 to 100, with 100 held it is 101 to 200.
  const std::size_t primeira = linhas_.size() + 1;
  q_.Close();
  q_.SQL.Clear();
  q_.SQL.Add(consulta_.sql);
  // Row numbers of our own, never typed text.
  q_.SQL.Add(" rows " + std::to_string(primeira) + " to " + std::to_string(primeira + kPagina - 1));
  for (const Parametro& p : consulta_.parametros) {
    auto& param = q_.ParamByName(p.nome);
    if (const auto* s = std::get_if<std::string>(&p.valor))
      param.AsString(*s);
    else if (const auto* i = std::get_if<std::int32_t>(&p.valor))
      param.AsInteger(*i);
    else
      param.AsDate(std::get<db::Date>(p.valor));
  }
  try {
    q_.Open();
  } catch (...) {
    // A page that cannot be read ends the list: the grid does not ask for it again and again.
    fim_ = true;
    throw;
  }
  std::size_t lidas = 0;
  for (; !q_.Eof(); q_.Next(), ++lidas) {
    ProdutoPesquisado p;
    p.CODIGO = q_.FieldByName("CODIGO").AsInteger();
    p.CODBARRAS = db::Texto(q_, "CODBARRAS");
    p.DESCRICAO = db::Texto(q_, "DESCRICAO");
    p.CODIGOALTERNATIVO = db::Texto(q_, "CODIGOALTERNATIVO");
    p.PRECOVENDA = q_.FieldByName("PRECOVENDA").AsCurrency();
    p.preco = q_.FieldByName("PRECO").AsCurrency();
    p.SALDO = db::Numero(q_, "SALDO");
    p.QTD_PROD_PED = db::Numero(q_, "QTD_PROD_PED");
    p.SALDO_LOJA = db::Numero(q_, "SALDO_LOJA");
    p.UNIDADE = db::Texto(q_, "UNIDADE");
    p.ICMS = q_.FieldByName("ICMS").AsCurrency();
    p.CFOP_SAIDA_DENTRO = db::Texto(q_, "CFOP_SAIDA_DENTRO");
    p.CSOSN = db::Texto(q_, "CSOSN");
    p.NCM = db::Texto(q_, "NCM");
    p.CEST = db::Texto(q_, "CEST");
    if (!q_.FieldByName("VALIDADE").IsNull()) p.VALIDADE = q_.FieldByName("VALIDADE").AsDate();
    p.LOCALIDADE = db::Texto(q_, "LOCALIDADE");
    linhas_.push_back(std::move(p));
  }
  q_.Close();
  // A result of exactly 100 rows does not end here; the next call reads 0 rows and sets fim_.
  fim_ = lidas < kPagina;
  return lidas;
}

void PesquisaProdutos::Fecha() {
  q_.Close();
  linhas_.clear();
  fim_ = true;
}

}  // namespace morvela::sale::search
