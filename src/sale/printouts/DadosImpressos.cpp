#include "sale/printouts/DadosImpressos.h"

#include "platform/db/Query.h"
#include "shell/util/funx/Funx.h"

namespace morvela::sale::printouts {

namespace {

std::string Texto(const db::Query& q, std::string_view campo) {
  auto f = q.FindField(campo);
  if (!f || f->IsNull()) return {};
  std::string s = f->AsString();
  while (!s.empty() && s.back() == ' ') s.pop_back();  // CHAR columns come back padded
  return s;
}

Currency Dinheiro(const db::Query& q, std::string_view campo) {
  auto f = q.FindField(campo);
  return !f || f->IsNull() ? Currency{} : f->AsCurrency();
}

std::optional<int> Inteiro(const db::Query& q, std::string_view campo) {
  auto f = q.FindField(campo);
  if (!f || f->IsNull()) return std::nullopt;
  return f->AsInteger();
}

double Real(const db::Query& q, std::string_view campo) {
  auto f = q.FindField(campo);
  return !f || f->IsNull() ? 0.0 : f->AsDouble();
}

std::optional<db::Date> Data(const db::Query& q, std::string_view campo) {
  auto f = q.FindField(campo);
  if (!f || f->IsNull()) return std::nullopt;
  return f->AsDate();
}

ItemPedido Item(const db::Query& q) {
  ItemPedido i;
  i.SEQ = Inteiro(q, "SEQ").value_or(0);
  i.CODPRODUTO = Inteiro(q, "CODPRODUTO").value_or(0);
  i.DESCRICAO = Texto(q, "DESCRICAO");
  i.UNIDADE = Texto(q, "UNIDADE");
  i.QUANTIDADE = Real(q, "QUANTIDADE");
  i.DESCONTO = Real(q, "DESCONTO");
  i.PRECO = Dinheiro(q, "PRECO");
  i.VALOR_TOTAL = Dinheiro(q, "VALOR_TOTAL");
  i.PRECOVENDA = Dinheiro(q, "PRECOVENDA");
  return i;
}

}  // namespace

std::optional<Empresa> LerEmpresa(db::Database& banco, int codigo) {
  db::Query q(banco);
  q.SQL.Add("select * from tempresa");
  q.SQL.Add("where codigo = :pcod");
  q.ParamByName("pcod").AsInteger(codigo);
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  Empresa e;
  e.EMPRESA = Texto(q, "EMPRESA");
  e.FANTASIA = Texto(q, "FANTASIA");
  e.RUA = Texto(q, "RUA");
  e.NUMERO = Texto(q, "NUMERO");
  e.COMPL = Texto(q, "COMPL");
  e.BAIRRO = Texto(q, "BAIRRO");
  e.CIDADE = Texto(q, "CIDADE");
  e.ESTADO = Texto(q, "ESTADO");
  e.CEP = Texto(q, "CEP");
  e.TELEFONE = Texto(q, "TELEFONE");
  e.CGC = Texto(q, "CGC");
  e.INSCRICAO = Texto(q, "INSCRICAO");
  return e;
}

std::optional<Pedido> LerPedido(db::Database& banco, int numero) {
  db::Query q(banco);
  q.SQL.Add("SELECT * FROM PEDIDOS");
  q.SQL.Add("WHERE NUMERO = :PNUM");
  q.ParamByName("PNUM").AsInteger(numero);
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  Pedido p;
  p.NUMERO = numero;
  p.CODCLIENTE = Inteiro(q, "CODCLIENTE");
  p.DATASAIDA = Data(q, "DATASAIDA");
  if (auto f = q.FindField("HORASAIDA"); f && !f->IsNull()) p.HORASAIDA = f->AsTime();
  p.VL_PROD = Dinheiro(q, "VL_PROD");
  p.TX_SERVICO = Dinheiro(q, "TX_SERVICO");
  p.VL_DESCONTO = Dinheiro(q, "VL_DESCONTO");
  p.VL_DESCONTO_REAL = Dinheiro(q, "VL_DESCONTO_REAL");
  p.VL_TOTAL = Dinheiro(q, "VL_TOTAL");
  p.OBSERVACAO = Texto(q, "OBSERVACAO");
  p.STATUS = Texto(q, "STATUS");
  p.CPF_CNPJ = Texto(q, "CPF_CNPJ");
  p.NRONOTA = Inteiro(q, "NRONOTA");
  return p;
}

std::vector<ItemPedido> LerItensComProdutos(db::Database& banco, int numero) {
  db::Query q(banco);
  q.SQL.Add("Select * from ITENS I, PRODUTOS P");
  q.SQL.Add("Where I.CODPRODUTO = P.CODIGO and I.NROPED = :Pnum");
  q.ParamByName("Pnum").AsInteger(numero);
  q.Open();
  std::vector<ItemPedido> itens;
  for (; !q.Eof(); q.Next()) itens.push_back(Item(q));
  return itens;
}

std::vector<ItemPedido> LerItensDoPedido(db::Database& banco, int numero) {
  db::Query q(banco);
  q.SQL.Add("SELECT I.NROPED, I.SEQ, I.CODPRODUTO, I.DESCONTO, I.QUANTIDADE, I.PRECO, I.VALOR_TOTAL, P.DESCRICAO,");
  q.SQL.Add("P.UNIDADE, P.PRECOVENDA FROM ITENS I");
  q.SQL.Add("LEFT JOIN PRODUTOS P ON P.CODIGO = I.CODPRODUTO");
  q.SQL.Add("WHERE I.NROPED = :PNUM");
  q.SQL.Add("ORDER BY I.SEQ");
  q.ParamByName("PNUM").AsInteger(numero);
  q.Open();
  std::vector<ItemPedido> itens;
  for (; !q.Eof(); q.Next()) itens.push_back(Item(q));
  return itens;
}

std::optional<Cliente> LerCliente(db::Database& banco, int codigo) {
  db::Query q(banco);
  q.SQL.Add("Select * from Clientes");
  q.SQL.Add("where Codigo = :Pcod");
  q.ParamByName("Pcod").AsInteger(codigo);
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  Cliente c;
  c.CODIGO = codigo;
  c.NOME = Texto(q, "NOME");
  c.ENDERECO = Texto(q, "ENDERECO");
  c.NUMERO = Texto(q, "NUMERO");
  c.COMPL = Texto(q, "COMPL");
  c.BAIRRO = Texto(q, "BAIRRO");
  c.CIDADE = Texto(q, "CIDADE");
  c.CPF = Texto(q, "CPF");
  c.CGC = Texto(q, "CGC");
  c.TELEFONE = Texto(q, "TELEFONE");
  if (auto f = q.FindField("LIMITE"); f && !f->IsNull()) c.LIMITE = f->AsCurrency();
  c.VALOR_CASHBACK = Dinheiro(q, "VALOR_CASHBACK");
  return c;
}

std::vector<BaixaPedido> LerBaixasDoPedido(db::Database& banco, int numero) {
  db::Query q(banco);
  q.SQL.Add("select especie.especie, titulos.vencimento, baixas.vl_lancado from titulos,  baixas, especie");
  q.SQL.Add("where  titulos.nroped = :CPED and titulos.cod_controle = baixas.cod_controle and");
  q.SQL.Add(" especie.codigo = baixas.cod_forma_pag");
  q.ParamByName("CPED").AsInteger(numero);
  q.Open();
  std::vector<BaixaPedido> baixas;
  for (; !q.Eof(); q.Next()) baixas.push_back({Texto(q, "ESPECIE"), Data(q, "VENCIMENTO"), Dinheiro(q, "VL_LANCADO")});
  return baixas;
}

std::vector<CashbackValido> LerCashbackValido(db::Database& banco, int codCliente, db::Date hoje) {
  db::Query q(banco);
  q.SQL.Add(
      "select cli.nome, cli.Valor_Cashback as saldo_cliente, cli.cgc, cli.cpf, cash.*, p.nronota from Cashback cash");
  q.SQL.Add("left join clientes cli on cli.codigo = cash.cod_cliente");
  q.SQL.Add("left join pedidos p on p.numero = cash.nroped");
  q.SQL.Add("where cash.dt_validade >= :data and cli.codigo = :pcod ");
  q.ParamByName("data").AsDate(hoje);
  q.ParamByName("pcod").AsInteger(codCliente);
  q.Open();
  std::vector<CashbackValido> linhas;
  for (; !q.Eof(); q.Next())
    linhas.push_back({Dinheiro(q, "VALOR_CASHBACK"), Dinheiro(q, "VALOR_CASHBACK_USADO"), Data(q, "DT_VALIDADE"),
                      Inteiro(q, "NROPED"), Inteiro(q, "NRONOTA")});
  return linhas;
}

Currency SaldoEmAberto(db::Database& banco, int codCliente, const std::string& TIPO_CR) {
  if (TIPO_CR == "C") {
    db::Query debito(banco);
    debito.SQL.Add("select sum(vl_total) as Valor, sum(vl_juros) as juros from titulos t");
    // A row whose cancel flag is empty is not cancelled; a cancelled payment credits nothing.
    debito.SQL.Add(
        "where t.codcliente =:PCodCli and tp_lancamento in ('V', 'J') and coalesce(t.Flg_Cancela, 'N') <> 'S' ");
    debito.ParamByName("PCodCli").AsInteger(codCliente);
    debito.Open();
    db::Query pago(banco);
    pago.SQL.Add(" Select SUM(Valor) as pago, sum(vl_desconto) as desconto from titulos");
    pago.SQL.Add("where codcliente= :Pcodcli and tp_lancamento in ('P', 'D') and coalesce(Flg_Cancela, 'N') <> 'S' ");
    pago.ParamByName("Pcodcli").AsInteger(codCliente);
    pago.Open();
    return Dinheiro(debito, "VALOR") + Dinheiro(debito, "JUROS") -
           (Dinheiro(pago, "PAGO") + Dinheiro(pago, "DESCONTO"));
  }
  db::Query q(banco);
  q.SQL.Add("select sum(t.Vl_Total) as Valor from titulos t");
  q.SQL.Add("where t.codcliente =:PCodCli and t.Status_Pag = '0' and coalesce(t.Flg_Cancela, 'N') <> 'S' ");
  q.ParamByName("PCodCli").AsInteger(codCliente);
  q.Open();
  return Dinheiro(q, "VALOR");
}

Currency ValorAPrazoDoPedido(db::Database& banco, int numero) {
  db::Query q(banco);
  q.SQL.Add("select sum(t.vl_total) as valor from titulos t");
  q.SQL.Add("where t.nroped = :pnum and coalesce(t.Flg_Cancela, 'N') <> 'S'");
  q.ParamByName("pnum").AsInteger(numero);
  q.Open();
  return Dinheiro(q, "VALOR");
}

std::optional<TeleEntrega> LerTeleEntrega(db::Database& banco, int numeroPedido) {
  db::Query q(banco);
  q.SQL.Add("select te.*, mtb.nome_motoboy, prod.precovenda, prod.descricao, it.seq, it.quantidade,");
  q.SQL.Add("it.desconto, it.valor_total, esp.especie, ped.vl_prod, ped.vl_desconto, ped.vl_total, ped.nronota");
  q.SQL.Add("from tele_entrega te");
  q.SQL.Add("LEFT JOIN pedidos ped ON te.ped_codigo=ped.numero");
  q.SQL.Add("LEFT JOIN ITENS it ON it.NROPED=PED.NUMERO");
  q.SQL.Add("LEFT JOIN PRODUTOS prod ON PROD.CODIGO=IT.CODPRODUTO");
  q.SQL.Add("left join especie esp on esp.codigo=te.cod_especie");
  q.SQL.Add("left join motoboy mtb on mtb.codigo=te.cod_motoboy");
  q.SQL.Add("WHERE ped.numero=:Pcodped");
  q.SQL.Add("ORDER BY it.seq");
  q.ParamByName("Pcodped").AsInteger(numeroPedido);
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  TeleEntrega t;
  t.ID_TELE = Inteiro(q, "ID_TELE").value_or(0);
  t.PED_CODIGO = Inteiro(q, "PED_CODIGO").value_or(numeroPedido);
  t.NOME_CLIENTE = Texto(q, "NOME_CLIENTE");
  t.TELEFONE = Texto(q, "TELEFONE");
  t.CELULAR = Texto(q, "CELULAR");
  t.END_TELE = Texto(q, "END_TELE");
  t.NUMERO = Texto(q, "NUMERO");
  t.COMPL_TELE = Texto(q, "COMPL_TELE");
  t.BAIRRO_TELE = Texto(q, "BAIRRO_TELE");
  t.CIDADE = Texto(q, "CIDADE");
  t.PONTOREF = Texto(q, "PONTOREF");
  t.NOME_MOTOBOY = Texto(q, "NOME_MOTOBOY");
  t.ESPECIE = Texto(q, "ESPECIE");
  t.VALOR_TELE = Dinheiro(q, "VALOR_TELE");
  t.TROCO_TELE = Dinheiro(q, "TROCO_TELE");
  t.VL_PROD = Dinheiro(q, "VL_PROD");
  t.VL_DESCONTO = Dinheiro(q, "VL_DESCONTO");
  t.VL_TOTAL = Dinheiro(q, "VL_TOTAL");
  t.NRONOTA = Inteiro(q, "NRONOTA");
  for (; !q.Eof(); q.Next())
    if (Inteiro(q, "SEQ")) t.itens.push_back(Item(q));
  return t;
}

void GravarTotaisTeleEntrega(db::Database& banco, int numeroPedido, Currency total, std::optional<int> nronota) {
  db::Query q(banco);
  q.SQL.Add("update Tele_entrega");
  q.SQL.Add("set ped_total= :Pvalor, ped_nronota= :Pnota");
  q.SQL.Add("where ped_codigo=:Pcodped");
  q.ParamByName("Pvalor").AsCurrency(total);
  if (nronota)
    q.ParamByName("Pnota").AsInteger(*nronota);
  else
    q.ParamByName("Pnota").Clear();
  q.ParamByName("Pcodped").AsInteger(numeroPedido);
  q.ExecSQL();
  banco.CommitRetaining();
}

std::string CepFormatadoOuVazio(const std::string& cep) {
  try {
    return funx::FormataCEP(cep);
  } catch (const funx::FunxError&) {
    return {};
  }
}

}  // namespace morvela::sale::printouts
