#include "sale/completion/ConclusaoVenda.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "customers/identificacao/ClienteVenda.h"
#include "nfce/ImpostoSomado.h"
#include "payment/tef/RegrasTEF.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/LeituraCampos.h"
#include "platform/db/LockWait.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/types/Digits.h"
#include "platform/types/Numeros.h"
#include "sale/completion/CaixaRetaguarda.h"
#include "sale/completion/ContaDaVenda.h"
#include "sale/completion/LancamentosCaixa.h"
#include "sale/completion/Rateio.h"
#include "sale/lifecycle/DiarioVenda.h"
#include "sale/lifecycle/PartesDaMesa.h"

namespace morvela::sale::completion {

const char* NomeEtapa(EtapaConclusao e) {
  switch (e) {
    case EtapaConclusao::ReescreveItens: return "ReescreveItens";
    case EtapaConclusao::Promocoes: return "Promocoes";
    case EtapaConclusao::LancaCaixa: return "LancaCaixa";
    case EtapaConclusao::CashbackCliente: return "CashbackCliente";
    case EtapaConclusao::AtualizaPedido: return "AtualizaPedido";
    case EtapaConclusao::CashbackItens: return "CashbackItens";
    case EtapaConclusao::Orcamentos: return "Orcamentos";
    case EtapaConclusao::RegistroCashback: return "RegistroCashback";
    case EtapaConclusao::PedidoSemNFCe: return "PedidoSemNFCe";
    case EtapaConclusao::CartoesTEF: return "CartoesTEF";
    case EtapaConclusao::Estoque: return "Estoque";
    case EtapaConclusao::BaixaFinanceiro: return "BaixaFinanceiro";
    case EtapaConclusao::LimpaComanda: return "LimpaComanda";
    case EtapaConclusao::TeleEntrega: return "TeleEntrega";
    case EtapaConclusao::ConfereNota: return "ConfereNota";
    case EtapaConclusao::EncerraDiario: return "EncerraDiario";
    case EtapaConclusao::Confirmada: return "Confirmada";
    case EtapaConclusao::EstoqueRetaguarda: return "EstoqueRetaguarda";
    case EtapaConclusao::CaixaRetaguarda: return "CaixaRetaguarda";
    case EtapaConclusao::Emissao: return "Emissao";
    case EtapaConclusao::NotaCartoes: return "NotaCartoes";
  }
  return "?";
}

namespace {

using db::Texto;

// A code text as an integer; `padrao` when it holds no number.
std::int32_t Codigo(const std::string& texto, std::int32_t padrao) {
  const std::string d = text::DigitsOnly(texto);
  if (d.empty() || d.size() > 9) return padrao;
  return static_cast<std::int32_t>(std::stol(d));
}

std::string Hora(db::DateTime agora) {
  const auto t = std::chrono::hh_mm_ss(std::chrono::duration_cast<std::chrono::seconds>(db::TimePart(agora)));
  char texto[32];
  std::snprintf(texto, sizeof texto, "%02ld:%02ld:%02ld", long(t.hours().count()), long(t.minutes().count()),
                long(t.seconds().count()));
  return texto;
}

// The rows of a sale without a customer: no cashback on any line.
PlanoItens PlanoSemCashback(PlanoItens plano) {
  for (LinhaItens& l : plano.linhas) l.VALOR_CASHBACK = l.PERC_CASHBACK = Currency();
  return plano;
}

// Runs one step: announces it, and turns its failure into the step's message.
template <typename Fn>
void Etapa(const GanchosConclusao& g, EtapaConclusao etapa, const std::string& mensagem, Fn&& fn) {
  if (g.AoIniciarEtapa) g.AoIniciarEtapa(etapa);
  try {
    fn();
  } catch (const FalhaConclusao&) {
    throw;
  } catch (const PedidoJaGravado&) {
    throw;  // no failure of the step: the sale is stored already
  } catch (const db::DatabaseError& e) {
    // A lost connection goes on as it is, for the sale screen's notice to reconnect: no step of it holds.
    if (e.IsConnectionLost()) throw;
    throw FalhaConclusao(etapa, mensagem + e.what());
  } catch (const std::exception& e) {
    throw FalhaConclusao(etapa, mensagem + e.what());
  }
}

// The NF-e payment code of the sale's last card that stands (3 credit, 4 debit, 17 PIX, 11 meal
// voucher; SmartTEF's own codes), not the record's type code read as a number ("05" is no kind 5).
int TipoPagamentoTEF(const PagamentoConcluido& p) {
  for (auto it = p.transacoesTEF.rbegin(); it != p.transacoesTEF.rend(); ++it)
    if (it->TPag > 0) return it->TPag;
  for (auto it = p.cartoes.rbegin(); it != p.cartoes.rend(); ++it) {
    if (it->Cancelada) continue;
    if (const payment::TipoCartaoTEF* t = payment::TipoCartaoDe(it->TipoPagamento); t && t->tpag > 0) return t->tpag;
  }
  return 0;
}

// The order-level amounts spread over the rows (RateiaPedido) and each row stored with its share:
// DESCONTO and ACRESCIMO hold the row's own and its share, VALOR_TOTAL what the row charged. Both
// completions write them; the note and every receipt read them as stored.
std::vector<LinhaRateada> GravaRateioDoPedido(db::Database& banco, const VendaParaConcluir& v, const PlanoItens& plano,
                                              const ValoresDoPedido& valores, Currency& imposto) {
  const std::vector<LinhaDoPedido> linhas = LinhasDoPlano(plano);
  // The payment screen asked the same before it took the discount; this is the last guard.
  if (const std::string recusa = RecusaDoRateio(linhas, valores); !recusa.empty())
    throw std::runtime_error(recusa + ": a venda não foi concluída.");
  const std::vector<LinhaRateada> rateadas = RateiaPedido(linhas, valores);
  // The tax the note adds on top of a row (ICMS-ST) is charged with it; an order without a note has none.
  const nfce::ImpostoSomado st =
      v.semCupomNFCE ? nfce::ImpostoSomado() : nfce::ImpostoSomado::DoPedido(banco, v.numeroPedido, v.codigoEmpresa);
  imposto = Currency();
  // A row that already holds its share is left as it stands: rewriting it with its own values would still make
  // a new version of it, and a page written at the commit.
  db::Query q(banco);
  q.SQL.Add("update ITENS set DESCONTO = :PDESCONTO, ACRESCIMO = :PACRESCIMO, VALOR_TOTAL = :PVALOR,");
  q.SQL.Add("  VL_ICMS_ST = :PST where NROPED = :PNUM and SEQ = :PSEQ");
  q.SQL.Add("  and (DESCONTO is distinct from :PDESCONTO2 or ACRESCIMO is distinct from :PACRESCIMO2");
  q.SQL.Add("  or VALOR_TOTAL is distinct from :PVALOR2 or VL_ICMS_ST is distinct from :PST2)");
  for (const LinhaRateada& l : rateadas) {
    const Currency doItem = st.Soma() ? st.DaLinha(l.SEQ, l.desconto) : Currency();
    imposto += doItem;
    for (const char* sufixo : {"", "2"}) {
      const std::string s(sufixo);
      q.ParamByName("PDESCONTO" + s).AsCurrency(l.desconto);
      q.ParamByName("PACRESCIMO" + s).AsCurrency(l.acrescimo);
      q.ParamByName("PVALOR" + s).AsCurrency(l.Liquido());
      q.ParamByName("PST" + s).AsCurrency(doItem);
    }
    q.ParamByName("PNUM").AsInteger(v.numeroPedido);
    q.ParamByName("PSEQ").AsInteger(l.SEQ);
    q.ExecSQL();
  }
  return rateadas;
}

// [F10]: each row's cashback from what it charged, and the order marked 'PEDIDO'.
void GravaPedidoSemNFCe(db::Database& banco, const VendaParaConcluir& v, const PagamentoConcluido& p,
                        db::DateTime agora) {
  const std::int32_t numero = v.numeroPedido;
  db::Query c(banco);
  c.SQL.Add("update itens set Valor_CashBack = round(coalesce(VALOR_TOTAL, 0) * coalesce(PERC_CASHBACK, 0) / 100, 2)");
  c.SQL.Add("where NroPed= :Pnum");
  c.ParamByName("Pnum").AsInteger(numero);
  c.ExecSQL();

  db::Query q(banco);
  q.SQL.Add("UPDATE PEDIDOS SET STATUS =:PSTATUS, TIPODOC=:PTIPODOC, CPF_CNPJ =:PCPF,CODIGO_EMPRESA =:PCODEMP, ");
  q.SQL.Add("HORASAIDA=:PHORA, FINALIDADE_NOTA = :PFINAL, FINALIDADE_NOTA_INDEX = :PINDEX WHERE NUMERO =:PCOD");
  q.ParamByName("PSTATUS").AsString("PEDIDO");
  q.ParamByName("PTIPODOC").AsString("");
  q.ParamByName("PCPF").AsString(text::DigitsOnly(p.cliente.documento).substr(0, 14));
  q.ParamByName("PCODEMP").AsInteger(Codigo(v.codigoEmpresa, 1));
  q.ParamByName("PHORA").AsTime(db::TimePart(agora));
  q.ParamByName("PFINAL").AsString("VENDA");
  q.ParamByName("PINDEX").AsInteger(0);
  q.ParamByName("PCOD").AsInteger(numero);
  q.ExecSQL();
}

// The order's delivery row takes the order's total.
void GravaTotalDaEntrega(db::Database& banco, std::int32_t numero, Currency total) {
  db::Query q(banco);
  q.SQL.Add("update TELE_ENTREGA set PED_TOTAL = :PTOTAL where PED_CODIGO = :PPED");
  q.ParamByName("PTOTAL").AsCurrency(total);
  q.ParamByName("PPED").AsInteger(numero);
  q.ExecSQL();
}

}  // namespace

Currency Recebido(const PagamentoConcluido& p) {
  Currency soma;
  for (const payment::FormaPagamento& f : p.formas) soma += f.VALOR;
  return soma;
}

PagamentoConcluido PagamentoDoModelo(const payment::ModeloPagamento& m) {
  PagamentoConcluido p;
  p.formas = m.Formas();
  p.troco = m.Vl_troco;
  p.descontoPedido = m.Vl_desc_Percentual + m.Vl_Desc_real;
  p.valeTroca = m.Vl_Troca;
  p.descontoTEF = m.Vl_Desconto_TEF;
  p.txServico = m.Vl_Tx_Servico;
  p.teleEntrega = m.Vl_Tele_Entrega;
  p.cashbackUsado = m.Vl_Cashback;
  p.transacaoTEF = m.TransacaoTEF;
  p.controleParcelado = m.controle_parcelado;
  p.cliente = m.Cliente;
  return p;
}

ValoresDoPedido ValoresDoPagamento(const ConfiguracaoConclusao& config, const PagamentoConcluido& p) {
  ValoresDoPedido v;
  v.descontoPedido = p.descontoPedido;
  v.valeTroca = p.valeTroca;
  v.descontoTEF = p.descontoTEF;
  v.taxaServico = p.txServico;
  v.teleEntrega = config.cobraTele ? p.teleEntrega : Currency();
  return v;
}

ConfiguracaoConclusao LeConfiguracaoConclusao(db::Database& banco) {
  db::Query q(banco);
  q.SQL.Add("select USA_CASHBACK, DIAS_VALIDADE_CASHBACK, USA_VOXA, TIPO_TEF, CTRL_VENDA, VL_MAX_VENDA, USA_CARDAPIO,");
  q.SQL.Add("  PERC_SERVICO, COBRA_SERVICO, COBRA_TELE, IMP_EXT_CASHBACK, TIPO_CR, IMPTEF_ANTES from TBCONFIGURACOES");
  q.Open();
  ConfiguracaoConclusao c;
  if (q.Eof()) return c;
  c.usaCashback = Texto(q, "USA_CASHBACK") == "S";
  c.diasValidadeCashback =
      q.FieldByName("DIAS_VALIDADE_CASHBACK").IsNull() ? 0 : q.FieldByName("DIAS_VALIDADE_CASHBACK").AsInteger();
  c.usaVoxa = Texto(q, "USA_VOXA") == "S";
  c.tipoTef = q.FieldByName("TIPO_TEF").IsNull() ? 0 : q.FieldByName("TIPO_TEF").AsInteger();
  c.ctrlVenda = !q.FieldByName("CTRL_VENDA").IsNull() && q.FieldByName("CTRL_VENDA").AsInteger() == 1;
  c.maxVenda = q.FieldByName("VL_MAX_VENDA").IsNull() ? Currency() : q.FieldByName("VL_MAX_VENDA").AsCurrency();
  c.usaCardapio = Texto(q, "USA_CARDAPIO") == "S";
  c.percServico = q.FieldByName("PERC_SERVICO").IsNull() ? Currency() : q.FieldByName("PERC_SERVICO").AsCurrency();
  c.cobraServico = Texto(q, "COBRA_SERVICO") == "S";
  c.cobraTele = Texto(q, "COBRA_TELE") == "S";
  c.impExtratoCashback = Texto(q, "IMP_EXT_CASHBACK") == "S";
  c.tipoCR = Texto(q, "TIPO_CR");
  c.impTefAntes = Texto(q, "IMPTEF_ANTES") == "S";
  return c;
}

ItensParaPagamento PreparaItensParaPagamento(db::Database& banco, const ConfiguracaoConclusao& config,
                                             const VendaParaConcluir& v,
                                             const std::function<items::ResultadoPromocao()>& testaPromocoes,
                                             const GanchosConclusao& g) {
  ItensParaPagamento r;
  db::UnitOfWork trabalho(banco);
  RecusaPedidoPago(banco, v.numeroPedido);  // a paid order's rows stay what it charged
  Etapa(g, EtapaConclusao::ReescreveItens, "Erro PDV 14405 - Ocorreu um erro ao Inserir Produtos e Itens!", [&] {
    const RegrasReescrita regras = LeRegrasReescrita(banco, v.codVendedor, v.linhas, config.usaCashback);
    r.itens = PlanejaItens(v.linhas, regras);
    GravaItens(banco, v.numeroPedido, r.itens);
  });
  Etapa(g, EtapaConclusao::Promocoes, "Erro PDV 20900 - Ocorreu um erro ao aplicar as promoções nos itens! ", [&] {
    if (testaPromocoes) r.promocao = testaPromocoes();
    AplicaPromocoesAoPlano(r.itens, r.promocao.alteracoes);
  });
  trabalho.Commit();
  return r;
}

ResultadoGravacao GravaConclusao(db::Database& banco, const ConfiguracaoConclusao& config, const VendaParaConcluir& v,
                                 const PagamentoConcluido& p, const GanchosConclusao& g, db::DateTime agora) {
  ResultadoGravacao r;
  const std::int32_t numero = v.numeroPedido;
  const db::Date hoje = db::DatePart(agora);
  const std::string& codCliente = p.cliente.codigo;
  const bool temCliente = !codCliente.empty();

  // The unit of work that holds every step (it joins the caller's when there is one).
  db::UnitOfWork trabalho(banco);

  // An order already paid is never stored again: a commit whose reply a lost connection swallowed
  // stored it, and the [F4] after the reconnection would charge it a second time.
  RecusaPedidoPago(banco, numero);

  Etapa(g, EtapaConclusao::ReescreveItens, "Erro PDV 14405 - Ocorreu um erro ao Inserir Produtos e Itens!", [&] {
    const RegrasReescrita regras = LeRegrasReescrita(banco, v.codVendedor, v.linhas, config.usaCashback);
    r.itens = PlanejaItens(v.linhas, regras);
    GravaItens(banco, numero, temCliente ? r.itens : PlanoSemCashback(r.itens));
  });
  Etapa(g, EtapaConclusao::Promocoes, "Erro PDV 20102 - Ocorreu um erro ao aplicar as promoções nos itens! ", [&] {
    items::GravaAlteracoesPromocao(banco, numero, v.promocoes);
    AplicaPromocoesAoPlano(r.itens, v.promocoes);
  });

  Etapa(g, EtapaConclusao::LancaCaixa, "Erro 1398 - Falha no Insert Tabela Caixa - Forma de Pagamento API - : ", [&] {
    ContextoCaixa c;
    c.numeroPedido = numero;
    c.codOperador = Codigo(v.codOperador, 0);
    c.terminal = NumeroTerminal(v.pdv);
    c.data = hoje;
    c.hora = Hora(agora);
    c.nomeComputador = v.nomeComputador;
    c.troco = p.troco;
    c.transacaoTEF = p.transacaoTEF;
    c.tipoPagamentoTEF = TipoPagamentoTEF(p);
    c.usaVoxa = config.usaVoxa;
    c.contaVista = v.contaVista;
    c.contaPrazo = v.contaPrazo;
    c.transacoesTEF = p.transacoesTEF;
    const std::vector<LinhaCaixa> linhas = MontaLinhasCaixa(p.formas, c);
    GravaLinhasCaixa(banco, c, linhas);
    r.linhasCaixa = static_cast<int>(linhas.size());
  });

  const Currency cashbackGerado = temCliente ? r.itens.Vl_CashBack_Gerado : Currency();
  Etapa(g, EtapaConclusao::CashbackCliente, "Erro 1482 - Falha no Update Tabela Clientes - Forma de Pagamento API ",
        [&] {
          if (!temCliente) return;
          // One statement: the balance less what the sale used plus what it earned. What is used must still
          // be there: a sale at another terminal may have used the same balance since [F12] read it.
          db::Query q(banco);
          q.SQL.Add("update Clientes");
          q.SQL.Add("set valor_Cashback = Valor_Cashback - :pusado + :pgerado");
          q.SQL.Add("where codigo = :pcod");
          const bool usou = p.cashbackUsado > Currency();
          if (usou) q.SQL.Add("and Valor_Cashback >= :pdisponivel");
          q.ParamByName("pusado").AsCurrency(p.cashbackUsado);
          if (usou) q.ParamByName("pdisponivel").AsCurrency(p.cashbackUsado);
          q.ParamByName("pgerado").AsCurrency(v.usaCashback ? cashbackGerado : Currency());
          q.ParamByName("pcod").AsInteger(Codigo(codCliente, 0));
          // The same customer may be in a sale at another terminal: its write is waited for.
          db::ExecSQLAguardandoBloqueio(q);
          if (usou && q.RowsAffected() == 0)
            throw std::runtime_error("O saldo de CashBack do cliente " + codCliente + " é menor que os R$ " +
                                     p.cashbackUsado.FormatBR() + " utilizados - Favor Verificar");
        });

  Etapa(g, EtapaConclusao::AtualizaPedido, "Erro PDV 60 - Ocorreu um erro ao atualizar o cupom!", [&] {
    const ValoresDoPedido valores = ValoresDoPagamento(config, p);
    r.descontoPedido = valores.Descontos() + r.itens.TotalDescontos;
    r.taxaServico = valores.Acrescimos();
    ConfereContaDoPagamento(v.pagamentoBoleto, valores.Descontos(), r.taxaServico);
    r.linhas = GravaRateioDoPedido(banco, v, r.itens, valores, r.impostoSomado);
    Currency produtos;
    r.valorTotal = r.impostoSomado;
    for (const LinhaRateada& l : r.linhas) {
      produtos += l.bruto;
      r.valorTotal += l.Liquido();
    }
    db::Query q(banco);
    q.SQL.Add("UPDATE PEDIDOS SET DATAPED =:PDATAPED, DATASAIDA=:PDATASAIDA, HORASAIDA=:PHORA, VL_DESCONTO =:PDESC,");
    q.SQL.Add("VL_TOTAL =:PVALOR_TOTAL, VL_PROD =:PVL_PROD, CODCLIENTE =:PCOD_CLI, COD_PROMOTOR =:PROMOTOR,");
    q.SQL.Add(
        "VL_DESCONTO_REAL =:PDESC_REAL, TX_SERVICO =:PSERVICO, CODIGO_EMPRESA =:PCODEMP, VL_TOTAL_CASHBACK = :PCASH,");
    q.SQL.Add("USA_PET = :pusapet, codigopet = :pcodpet, orcamento = :porcamento, NUM_ORC = :pnumorc, FATURADO='S',");
    q.SQL.Add("CODVENDEDOR = :PVENDEDOR, OBSERVACAO = :POBS");
    q.SQL.Add(" WHERE NUMERO =:PCOD");
    q.ParamByName("PDATAPED").AsDate(hoje);
    q.ParamByName("PDATASAIDA").AsDate(hoje);
    q.ParamByName("PHORA").AsTime(db::TimePart(agora));
    q.ParamByName("PDESC").AsCurrency(r.descontoPedido);
    q.ParamByName("PDESC_REAL").AsCurrency(r.descontoPedido);
    q.ParamByName("PVALOR_TOTAL").AsCurrency(r.valorTotal);
    q.ParamByName("PVL_PROD").AsCurrency(produtos);
    q.ParamByName("PCOD_CLI").AsInteger(Codigo(codCliente, customers::kCodigoConsumidor));
    q.ParamByName("PROMOTOR").AsInteger(Codigo(v.codPromotor, 0));
    q.ParamByName("PSERVICO").AsCurrency(r.taxaServico);
    q.ParamByName("PCODEMP").AsInteger(Codigo(v.codigoEmpresa, 1));
    q.ParamByName("PCASH").AsCurrency(cashbackGerado);
    q.ParamByName("pusapet").AsString(v.origemPet ? "S" : "N");
    if (v.origemPet)
      q.ParamByName("pcodpet").AsString(v.codigoPet);
    else
      q.ParamByName("pcodpet").Clear();
    q.ParamByName("porcamento").AsString(v.origemOrcamento ? "S" : "N");
    if (v.origemOrcamento && Codigo(v.codigoOrcamento, 0) > 0)
      q.ParamByName("pnumorc").AsInteger(Codigo(v.codigoOrcamento, 0));
    else
      q.ParamByName("pnumorc").Clear();
    if (Codigo(v.codVendedor, 0) > 0)
      q.ParamByName("PVENDEDOR").AsInteger(Codigo(v.codVendedor, 0));
    else
      q.ParamByName("PVENDEDOR").Clear();
    q.ParamByName("POBS").AsString(v.observacao);
    q.ParamByName("PCOD").AsInteger(numero);
    q.ExecSQL();
    if (q.RowsAffected() != 1) throw std::runtime_error("o pedido " + std::to_string(numero) + " não existe.");
  });

  // A sale without a customer earns no cashback on its lines: they were written without it above, instead of
  // written and then rewritten here.
  Etapa(g, EtapaConclusao::CashbackItens, "Erro PDV 15035 - Ocorreu um erro ao atualizar o CashBack na tabela Itens!",
        [] {});

  Etapa(g, EtapaConclusao::Orcamentos, "Erro PDV 19160 - Ocorreu um erro ao atualizar tabela orçamento!", [&] {
    if (!v.origemOrcamento) return;
    // Only a quote still open is invoiced: another terminal may have rung and invoiced the same
    // quote meanwhile (its write is waited for while it is not committed). Such a quote stays
    // that sale's, and this order does not name it.
    db::Query q(banco);
    q.SQL.Add("Update orcamento");
    q.SQL.Add("set faturado = 'S', NroPed = :pcodped");
    q.SQL.Add("where id_orcamento = :pcod and (faturado is null or faturado <> 'S')");
    std::vector<std::int32_t> faturados;
    for (std::int32_t orcamento : v.orcamentos) {
      q.ParamByName("pcodped").AsInteger(numero);
      q.ParamByName("pcod").AsInteger(orcamento);
      db::ExecSQLAguardandoBloqueio(q);
      if (q.RowsAffected() == 1)
        faturados.push_back(orcamento);
      else
        r.orcamentosJaFaturados.push_back(orcamento);
    }
    if (r.orcamentosJaFaturados.empty()) return;
    const std::int32_t nomeado = Codigo(v.codigoOrcamento, 0);
    const bool nomeadoFaturado = std::find(faturados.begin(), faturados.end(), nomeado) != faturados.end();
    db::Query p(banco);
    p.SQL.Add("update PEDIDOS set ORCAMENTO = :porcamento, NUM_ORC = :pnumorc where NUMERO = :PCOD");
    p.ParamByName("porcamento").AsString(faturados.empty() ? "N" : "S");
    if (nomeadoFaturado)
      p.ParamByName("pnumorc").AsInteger(nomeado);
    else if (!faturados.empty())
      p.ParamByName("pnumorc").AsInteger(faturados.back());
    else
      p.ParamByName("pnumorc").Clear();
    p.ParamByName("PCOD").AsInteger(numero);
    p.ExecSQL();
  });

  Etapa(g, EtapaConclusao::RegistroCashback, "Erro PDV 15055 - Ocorreu um erro ao atualizar a tabela CashBack!", [&] {
    if (!temCliente || !config.usaCashback) return;
    const db::Date validade = db::Date(std::chrono::sys_days(hoje) + std::chrono::days(config.diasValidadeCashback));
    db::Query q(banco);
    q.SQL.Add("update CASHBACK set COD_CLIENTE = :PCLI, DT_LANCAMENTO = :PDATA, DT_VALIDADE = :PVALIDADE,");
    q.SQL.Add("  VALOR_CASHBACK = :PGERADO, VALOR_CASHBACK_USADO = :PUSADO where NROPED = :PPED");
    q.ParamByName("PCLI").AsInteger(Codigo(codCliente, 0));
    q.ParamByName("PDATA").AsDate(hoje);
    q.ParamByName("PVALIDADE").AsDate(validade);
    q.ParamByName("PGERADO").AsCurrency(r.itens.Vl_CashBack_Gerado);
    q.ParamByName("PUSADO").AsCurrency(p.cashbackUsado);
    q.ParamByName("PPED").AsInteger(numero);
    q.ExecSQL();
    if (q.RowsAffected() > 0) return;
    q.SQL.Clear();
    q.SQL.Add(
        "insert into CASHBACK (COD_CLIENTE, DT_LANCAMENTO, DT_VALIDADE, VALOR_CASHBACK, VALOR_CASHBACK_USADO, NROPED)");
    q.SQL.Add("values (:PCLI, :PDATA, :PVALIDADE, :PGERADO, :PUSADO, :PPED)");
    q.ParamByName("PCLI").AsInteger(Codigo(codCliente, 0));
    q.ParamByName("PDATA").AsDate(hoje);
    q.ParamByName("PVALIDADE").AsDate(validade);
    q.ParamByName("PGERADO").AsCurrency(r.itens.Vl_CashBack_Gerado);
    q.ParamByName("PUSADO").AsCurrency(p.cashbackUsado);
    q.ParamByName("PPED").AsInteger(numero);
    q.ExecSQL();
  });

  Etapa(g, EtapaConclusao::PedidoSemNFCe, "Erro PDV 20109 - Ocorreu um erro ao gravar o pedido sem NFC-e! ", [&] {
    if (v.semCupomNFCE) GravaPedidoSemNFCe(banco, v, p, agora);
  });

  Etapa(g, EtapaConclusao::CartoesTEF, "Falha 16408 ao gravar na tabela TEF, falha: ", [&] {
    if (!p.transacaoTEF || config.tipoTef != 2) return;
    db::Query q(banco);
    q.SQL.Add("insert into TEF (NSU, ITEM, DATA_INCLUSAO, HORA_INCLUSAO, NUM_PED, TIPO_PAGAMENTO, VALOR, REDE, PDV,");
    q.SQL.Add("  CNF, CNPJ_CREDENCIADO)");
    q.SQL.Add("values (:NSU, :ITEM, :DATA, :HORA, :PED, :TIPO, :VALOR, :REDE, :PDV, :CNF, :CNPJ)");
    std::int32_t item = 0;
    for (const payment::TPagamento& c : p.cartoes) {
      if (c.Cancelada) continue;  // undone: no card transaction to record
      q.ParamByName("NSU").AsString(c.NSU);
      q.ParamByName("ITEM").AsInteger(++item);
      q.ParamByName("DATA").AsDate(hoje);
      q.ParamByName("HORA").AsTime(db::TimePart(agora));
      q.ParamByName("PED").AsInteger(numero);
      q.ParamByName("TIPO").AsString(payment::DescricaoTipoPagamento(c.TipoPagamento));
      // What the card was charged, as its CAIXA row: the payment with the provider's surcharge.
      q.ParamByName("VALOR").AsCurrency(c.ValorPago + c.Acrescimo);
      q.ParamByName("REDE").AsString(c.Rede.substr(0, 20));
      q.ParamByName("PDV").AsInteger(NumeroTerminal(v.pdv));
      q.ParamByName("CNF").AsString(c.Confirmada ? "Sim" : "Não");
      q.ParamByName("CNPJ").AsString(text::DigitsOnly(c.RedeCNPJ).substr(0, 18));
      q.ExecSQL();
      ++r.linhasTEF;
    }
  });

  Etapa(g, EtapaConclusao::Estoque, "Erro PDV 20111 - Ocorreu um erro ao baixar o estoque do pedido! ", [&] {
    if (g.AtualizaSaldo_Deposito) g.AtualizaSaldo_Deposito(numero);
  });

  Etapa(g, EtapaConclusao::BaixaFinanceiro, "Erro 785 no Update/Insert da TABELA TITULOS - ", [&] {
    if (!v.pagamentoBoleto) return;
    DadosBaixa b;
    b.numeroPedido = numero;
    b.tipoCR = config.tipoCR;
    b.titulos = v.titulos;
    b.vlContasReceber = v.vlContasReceber;
    b.codCliente = codCliente;
    b.agora = agora;
    r.reciboBaixa = Baixa_financeiro(banco, b);
  });

  Etapa(g, EtapaConclusao::LimpaComanda, "Erro PDV 4108 -  Falha: ", [&] {
    if (!v.fecharMesa) return;
    MesaDaVenda mesa;
    mesa.fecharTotal = v.fecharMesaTotal;
    mesa.fecharParcial = v.comanda.parcial;
    mesa.comanda.Cds_Mesa = v.comanda.linhas;
    mesa.comanda.Cds_Produtos_Selecionados = v.comanda.selecionados;
    const ComandaVenda comanda{v.comanda.linhas, v.comanda.selecionados};
    const int pessoas = PessoasDaComanda(comanda);
    if (v.qtdImpressoes > 1) {
      // A tab paid in parts: what is still owed, priced for the next part, is recorded with this
      // part, in its commit. The first part takes the table and its items: refused when another
      // terminal pays the table in parts or took one of its items first, or when none is left
      // unpaid (the persons would be charged for nothing of it).
      const bool primeira = pessoas > 0 && v.qtdImpressoes == pessoas;
      mesa.qtdImpressoes = v.qtdImpressoes - 1;
      mesa.comanda = ParteDaPessoa(mesa.comanda, mesa.qtdImpressoes);
      GuardaPartesDaMesa(banco, NumeroTerminal(v.pdv), mesa, primeira);
      if (!primeira) return;
      const std::vector<std::int32_t> itens = ItensCobrados(comanda);
      if (itens.empty())
        throw std::runtime_error("Erro PDV 23106 - Nenhum item da mesa/comanda " + std::to_string(MesaDasPartes(mesa)) +
                                 " está por pagar: a venda não foi concluída e nada foi cobrado.");
      MarcaItensCobrados(banco, itens);
      return;
    }
    LimpaComanda(banco, v.comanda, pessoas > 1);
    EncerraPartesDaMesa(banco, mesa);
  });

  Etapa(g, EtapaConclusao::TeleEntrega, "Erro PDV 22300 - Ocorreu um erro ao gravar a Tele Entrega do pedido! ", [&] {
    if (!v.temTeleEntrega || !g.GravaTeleEntrega) return;
    g.GravaTeleEntrega(numero);
    // The delivery is recorded with the goods as they were then; it carries what the order charges, fee
    // included, from the order's own commit (the slip printed after the note writes the same figure).
    GravaTotalDaEntrega(banco, numero, r.valorTotal);
  });

  // A note that could never be built for a reason in the sale itself (an item's tax data, totals or payments that
  // do not add up) refuses the sale before its money commits, with the build's own message; what the authority or
  // the network refuse stays for the emission after the commit (offline contingency). The terminal's emitter builds
  // it with the settings it will issue the note with, so the check and the note never disagree. A terminal without
  // an emitter issues no note, so there is none to check.
  Etapa(g, EtapaConclusao::ConfereNota, "", [&] {
    if (v.semCupomNFCE || SoRecebimentoDeContas(v) || !g.Emissao) return;
    g.Emissao->ConfereVenda(banco, numero, v.codigoEmpresa);
  });

  Etapa(g, EtapaConclusao::EncerraDiario, "Erro PDV 20114 - Ocorreu um erro ao encerrar o diário da venda aberta! ",
        [&] { ApagaDiario(banco, numero); });

  Etapa(g, EtapaConclusao::Confirmada, "Erro PDV 20115 - Ocorreu um erro ao confirmar a gravação da venda! ",
        [&] { trabalho.Commit(); });
  return r;
}

bool SoRecebimentoDeContas(const VendaParaConcluir& v) {
  return v.pagamentoBoleto &&
         std::all_of(v.linhas.begin(), v.linhas.end(), [](const items::LinhaItem& l) { return l.CODPRODUTO == 0; });
}

ResultadoPosGravacao ConcluiAposGravar(db::Database& banco, const ConfiguracaoConclusao& config,
                                       const VendaParaConcluir& v, const nfce::DadosVenda& dadosNota,
                                       const GanchosConclusao& g, const AvisosConclusao& avisos, db::DateTime agora) {
  ResultadoPosGravacao r;
  auto mostra = [&](const std::string& t) {
    if (avisos.Mensagem) avisos.Mensagem(t);
  };
  auto log = [&](const std::string& t) {
    if (avisos.Log) avisos.Log(t);
  };
  auto etapa = [&](EtapaConclusao e) {
    if (g.AoIniciarEtapa) g.AoIniciarEtapa(e);
  };
  const std::int32_t numero = v.numeroPedido;

  // The card rows the sale's commit wrote (the TEF library's), one log line each, once they are stored: under the
  // number of the road they stand for, before the note (IMPTEF_ANTES 'S', 16388) or with it (8894).
  if (config.tipoTef == 2 && avisos.Log) {
    const std::string codigo = config.impTefAntes ? "16388" : "8894";
    try {
      db::Query q(banco);
      q.SQL.Add("select NSU, VALOR, HORA_INCLUSAO from TEF where NUM_PED = :PPED order by ITEM, ID_TEF");
      q.ParamByName("PPED").AsInteger(numero);
      for (q.Open(); !q.Eof(); q.Next()) {
        const std::optional<db::Time> hora = db::Hora(q, "HORA_INCLUSAO");
        log(codigo + " - Grava Tabela TEF -NSU: " + db::Texto(q, "NSU") +
            " Valor Venda R$:" + db::Dinheiro(q, "VALOR").FormatBR(2) + " Hora: " + (hora ? db::HoraBR(*hora) : ""));
      }
    } catch (const std::exception& e) {
      log(codigo + " - Grava Tabela TEF - Pedido: " + std::to_string(numero) + " - linhas não lidas: " + e.what());
    }
  }

  if (config.usaVoxa) {
    etapa(EtapaConclusao::EstoqueRetaguarda);
    try {
      if (g.AtualizaSaldo_VOXA) g.AtualizaSaldo_VOXA(numero);
    } catch (const db::DatabaseError& e) {
      if (!e.IsConnectionLost()) {
        mostra(std::string("Erro PDV 20116 - Ocorreu um erro ao enviar o estoque para a retaguarda! ") + e.what());
      } else {
        // The sale is stored: its movements stay queued for the next push, and the reconnection is the sale
        // form's notice's.
        log("20116 - Estoque do pedido " + std::to_string(numero) +
            " pendente de envio à retaguarda - conexão com o banco de dados perdida: " + e.what());
        r.conexaoPerdida = e;
      }
    } catch (const std::exception& e) {
      mostra(std::string("Erro PDV 20116 - Ocorreu um erro ao enviar o estoque para a retaguarda! ") + e.what());
    }
    etapa(EtapaConclusao::CaixaRetaguarda);
    db::Database* retaguarda = g.Retaguarda ? g.Retaguarda() : nullptr;
    if (retaguarda) {
      EnvioCaixa envio;
      envio.numPdv = v.pdv;
      envio.hora = std::chrono::duration_cast<db::Time>(db::TimePart(agora));
      envio.falha = mostra;
      envio.log = log;
      const ResultadoEnvioCaixa e = Atualiza_CaixaVOXA(banco, *retaguarda, envio);
      r.caixaEnviados = e.enviados;
      r.caixaPendentes = e.pendentes;
    } else {
      log("20117 - Retaguarda desconectada - os lançamentos de caixa do pedido " + std::to_string(numero) +
          " ficam pendentes de envio");
    }
  }

  if (v.semCupomNFCE) return r;
  etapa(EtapaConclusao::Emissao);
  // Receiving a customer's receivables sells nothing: without goods there is no note to issue (the
  // settlement has marked the order a payment).
  if (SoRecebimentoDeContas(v)) {
    log("22228 - Recebimento de contas - Pedido: " + std::to_string(numero) + " sem mercadorias, sem NFC-e");
    return r;
  }
  log("13669 - No PDV - Enviar NFCe - Pedido: " + std::to_string(numero) + " Hora: " + Hora(agora));
  if (!g.Emissao) {
    log("Erro PDV 20118 - Emissão da NFC-e não configurada - Pedido: " + std::to_string(numero) +
        " concluído sem nota");
    return r;
  }
  try {
    r.emissao = g.Emissao->EnviarNFCe(dadosNota);
    r.emitida = true;
  } catch (const db::DatabaseError& e) {
    if (!e.IsConnectionLost()) {
      mostra(std::string("Erro PDV 20119 - Ocorreu um erro ao emitir a NFC-e do pedido! ") + e.what());
      return r;
    }
    // The emission stopped where it was; the recovery after the reconnection finishes it.
    log("NFC-e do pedido " + std::to_string(numero) +
        " interrompida pela perda da conexão com o banco de dados, retomada ao reconectar: " + e.what());
    r.conexaoPerdida = e;
    return r;
  } catch (const std::exception& e) {
    mostra(std::string("Erro PDV 20119 - Ocorreu um erro ao emitir a NFC-e do pedido! ") + e.what());
    return r;
  }
  if (!r.emissao.mensagem.empty()) mostra(r.emissao.mensagem);
  etapa(EtapaConclusao::NotaCartoes);
  if (r.emissao.numeroNota > 0) {
    try {
      // Every commit writes the header page synchronously, so the unit of work runs only when the order has a
      // card row still without its note (the completion's or the SmartTEF screen's); the look-up writes nothing.
      db::Query pendentes(banco);
      pendentes.SQL.Add("select first 1 1 from TEF where NUM_PED = :PPED and NRO_NOTA is null");
      pendentes.ParamByName("PPED").AsInteger(numero);
      pendentes.Open();
      const bool semNota = !pendentes.Eof();
      pendentes.Close();
      if (semNota)
        db::RunInUnitOfWork(banco, [&] {
          db::Query q(banco);
          q.SQL.Add("update TEF set NRO_NOTA = :PNOTA where NUM_PED = :PPED and NRO_NOTA is null");
          q.ParamByName("PNOTA").AsInteger(r.emissao.numeroNota);
          q.ParamByName("PPED").AsInteger(numero);
          q.ExecSQL();
        });
    } catch (const db::DatabaseError& e) {
      // Lost with the connection: the note's outcome writes its number on the card rows in its own commit.
      if (e.IsConnectionLost())
        r.conexaoPerdida = e;
      else
        mostra(std::string("Falha 16408 ao gravar na tabela TEF, falha: ") + e.what());
    } catch (const std::exception& e) {
      mostra(std::string("Falha 16408 ao gravar na tabela TEF, falha: ") + e.what());
    }
  }
  return r;
}

}  // namespace morvela::sale::completion
