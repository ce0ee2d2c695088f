/*
 * Gathers into one VendaLida what the note needs from the database. LeitorVenda sets its SQL once,
 * and Le runs the reads in an order that matters: the order row supplies the number and CFOP for
 * later queries, and the company's state and the lines feed the reference tables. Failures to read
 * the order, the lines or the cash rows stop the note with ErroNFCe, while those of the company,
 * the CFOP or the authorised list are only reported and leave their fields unfilled.
 * LeLinhasDoPedido is the shorter path, reading just company and lines.
 */
#include "nfce/LeituraVenda.h"

#include "config/IniValues.h"
#include "platform/db/ConexaoPerdida.h"
#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"
#include "platform/types/Digits.h"
#include "platform/types/DocumentNumbers.h"

namespace morvela::nfce {
namespace {

using db::Query;

// A column stored as text holding a number ("04" → 4); -1 when it is not one.
int InteiroDeTexto(const std::string& s) {
  // Negatives and values above 9999 also give -1, so callers need only test for a negative result:
  // "10000" reads as -1.
  auto v = config::ParseInteiro(s);
  return v && *v >= 0 && *v <= 9999 ? static_cast<int>(*v) : -1;
}

// Each read's failure has its own message, but a lost connection is none of theirs: it leaves as it is, for the
// sale form's notice (or the emission's journal) to take.
void LePedido(db::tabelas::LeitorPedidos& pedidos, VendaLida& v, std::int32_t numero) {
  // The not-found error is thrown inside the try on purpose of wording: it leaves as the same
  // "Erro PDV 65" as a failed query, with its own text appended.
  try {
    auto pedido = pedidos.PorNumero(numero);
    if (!pedido) throw std::runtime_error("pedido " + std::to_string(numero) + " não encontrado");
    v.pedido = std::move(*pedido);
  } catch (const std::exception& e) {
    db::RepassaConexaoPerdida(e);
    throw ErroNFCe(
        std::string("Erro PDV 65 - Ocorreu um erro ao Selecionar Pedidos!") + e.what(),
        std::string("Erro PDV 65 - Ocorreu um erro ao Selecionar Pedidos - Procedure EnviarNFCe!") + e.what());
  }
}

void LeEmpresa(db::tabelas::LeitorEmpresas& empresas, VendaLida& v, const std::string& codigoEmpresa,
               Relator& relator) {
  try {
    // A code that does not read as 0 to 9999 falls back to company 1. A valid code with no row
    // does not: it is reported below, and v.empresa keeps its defaults while the reading goes on.
    auto empresa = empresas.PorCodigo(InteiroDeTexto(codigoEmpresa) < 0 ? 1 : InteiroDeTexto(codigoEmpresa));
    if (!empresa) throw std::runtime_error("empresa " + codigoEmpresa + " não cadastrada");
    v.empresa = std::move(*empresa);
  } catch (const std::exception& e) {
    db::RepassaConexaoPerdida(e);
    relator.Mensagem(std::string("Erro PDV 67 - Ocorreu um erro ao Selecionar EMPRESA!") + e.what());
    relator.Log(std::string("Erro PDV 67 - Ocorreu um erro ao Selecionar EMPRESA - Procedure EnviarNFCe!") + e.what());
  }
}

void LeNatureza(Query& q, VendaLida& v, Relator& relator) {
  try {
    q.ParamByName("PCOD").AsInteger(v.pedido.CFOP);
    q.Open();
    // A CFOP with no row is no error; natureza just stays as it was, without a message.
    if (!q.IsEmpty()) v.natureza = db::Texto(q, "NATUREZA");
  } catch (const std::exception& e) {
    db::RepassaConexaoPerdida(e);
    relator.Mensagem(std::string("Erro PDV 5864 - Ocorreu um erro ao Selecionar CFOP!") + e.what());
    relator.Log(
        std::string("Erro PDV 5864 - Ocorreu um erro ao Selecionar CFOP - procedure Chama_FormaPagamento_Nova!") +
        e.what());
  }
}

// The fields are filled by position, and several are texts, so a change in the order of
// ClienteLido's members would swap them without the compiler noticing.
std::optional<ClienteLido> ClienteDaLinha(const std::optional<db::tabelas::LinhaCliente>& l) {
  if (!l) return std::nullopt;
  return ClienteLido{l->NOME, l->ENDERECO, l->NUMERO, l->COMPL, l->BAIRRO, l->CIDADE, l->UF, l->TELEFONE, l->COD_CID};
}

// Looks the customer up by document and notes which column matched. There is no handler here, so a
// failed query leaves the read as it is, without an "Erro PDV" message of its own.
void LeCliente(db::tabelas::LeitorClientes& clientes, VendaLida& v, const DadosVenda& venda, Relator& relator) {
  const std::string digitos = text::DigitsOnly(venda.cliente.documento);
  // The log lines below get this masked form, never the digits used for the search.
  const std::string noLog = docs::MascaraCPF(venda.cliente.documento);
  // Without a document no row is looked up: a customer row with an empty
  // document must not lend its name and address to an anonymous sale.
  if (digitos.empty()) return;
  relator.Log("PDV - 01 -Identificar CPF/CNPJ: " + noLog);
  // The length of the document is not tested: an 11-digit CPF is also tried against the CNPJ
  // column first, and clientePorCNPJ is set only when that first search finds a row.
  v.cliente = ClienteDaLinha(clientes.PorCgc(digitos));
  if (v.cliente) {
    v.clientePorCNPJ = true;
    return;
  }
  relator.Log("PDV - 02 -Identificar CPF/CNPJ: " + noLog);
  // When this search fails too, v.cliente stays empty and the sale goes on with what the form
  // holds.
  v.cliente = ClienteDaLinha(clientes.PorCpf(digitos));
  if (!v.cliente) relator.Log("PDV - 03 -Identificar CPF/CNPJ: " + noLog);
}

void LeAutorizados(Query& q, VendaLida& v, Relator& relator) {
  try {
    q.Open();
    // Entries go straight into v, so those read before a failure remain in the list.
    for (; !q.Eof(); q.Next()) v.autorizados.push_back(db::Texto(q, "CNPJCPF_AUTORIZADOS"));
  } catch (const std::exception& e) {
    db::RepassaConexaoPerdida(e);
    relator.Mensagem(std::string("Erro PDV 66 - Ocorreu um erro ao Selecionar AUTORIZADOS_XML!") + e.what());
    relator.Log(std::string("Erro PDV 66 - Ocorreu um erro ao Selecionar AUTORIZADOS_XML - Procedure EnviarNFCe!") +
                e.what());
  }
}

// Shared by the full read and by LeLinhasDoPedido, so the tax worked out before the note and the
// note itself start from the same columns. A column added here must also be read in LeLinhas.
void ConsultaDasLinhas(Query& q) {
  q.SQL.Add("Select I.ID_ITENS, I.SEQ, I.CODPRODUTO, I.QUANTIDADE, I.PRECO, I.VALOR_TOTAL, I.DESCONTO, I.ACRESCIMO,");
  q.SQL.Add("  I.FRETE, I.SEGURO, I.ALIQ_ICMS, I.CST_IBS, I.CCLASSTRIB_IBS, I.PIBSUF, I.VIBSUF, I.PIBSMUN,");
  q.SQL.Add("  I.VIBSMUN, I.PCBS, I.VCBS,");
  q.SQL.Add("  P.DESCRICAO, P.NCM, P.CEST, P.CODBARRAS AS CODBARRAS1, P.UNIDADE, P.ORIGEM, P.CFOP_SAIDA_DENTRO,");
  q.SQL.Add("  P.PRECOVENDA, P.CST, P.CSOSN, P.ICMS, P.ICMS_BC_MOD, P.ICMS_BC_ST_MOD, P.ICMS_REDUCAO,");
  q.SQL.Add("  P.ICMS_REDUCAO_ST, P.ICMS_PMVAST, P.ICMS_ALIQ_ST, P.PERC_ST, P.PERC_ICMS_EFETIVA, P.VL_BC_ST_RET,");
  q.SQL.Add("  P.VL_ICMS_RET, P.COD_PIS, P.ALIQ_PIS, P.ALIQ_PIS_VALOR, P.COD_COFINS, P.ALIQ_COFINS,");
  q.SQL.Add("  P.ALIQ_COFINS_VALOR, P.PERC_RED_IBS, P.PERC_RED_CBS");
  // An inner join: a row whose product is no longer in PRODUTOS does not come back at all.
  q.SQL.Add("from ITENS I join PRODUTOS P on I.CODPRODUTO = P.CODIGO");
  q.SQL.Add("Where I.NROPED = :Pnum");
  // ID_ITENS settles the order of rows that share a SEQ, so repeated reads list them alike.
  q.SQL.Add("order by I.SEQ, I.ID_ITENS");
}

void LeLinhas(Query& q, VendaLida& v) {
  try {
    // The number comes from v.pedido, which must be set before this is called.
    q.ParamByName("Pnum").AsInteger(v.pedido.NUMERO);
    q.Open();
    v.linhas.reserve(q.RecordCount());
    for (; !q.Eof(); q.Next()) {
      LinhaLida l;
      l.ID_ITENS = db::Inteiro(q, "ID_ITENS");
      l.SEQ = db::Inteiro(q, "SEQ");
      l.CODPRODUTO = db::Inteiro(q, "CODPRODUTO");
      l.QUANTIDADE = db::Dinheiro(q, "QUANTIDADE");
      l.PRECO = db::Dinheiro(q, "PRECO");
      l.VALOR_TOTAL = db::Dinheiro(q, "VALOR_TOTAL");
      l.DESCONTO = db::Dinheiro(q, "DESCONTO");
      l.ACRESCIMO = db::Dinheiro(q, "ACRESCIMO");
      l.FRETE = db::Dinheiro(q, "FRETE");
      l.SEGURO = db::Dinheiro(q, "SEGURO");
      // Null and zero differ here. A null leaves the rate unset and the product's ICMS rate is
      // used, while a stored 0 is a rate of its own and gives no tax.
      if (!q.FieldByName("ALIQ_ICMS").IsNull()) l.ALIQ_ICMS = db::Dinheiro(q, "ALIQ_ICMS");
      l.CST_IBS = db::Texto(q, "CST_IBS");
      l.CCLASSTRIB_IBS = db::Texto(q, "CCLASSTRIB_IBS");
      l.PIBSUF = db::Dinheiro(q, "PIBSUF");
      l.VIBSUF = db::Dinheiro(q, "VIBSUF");
      l.PIBSMUN = db::Dinheiro(q, "PIBSMUN");
      l.VIBSMUN = db::Dinheiro(q, "VIBSMUN");
      l.PCBS = db::Dinheiro(q, "PCBS");
      l.VCBS = db::Dinheiro(q, "VCBS");
      l.DESCRICAO = db::Texto(q, "DESCRICAO");
      l.NCM = db::Texto(q, "NCM");
      l.CEST = db::Texto(q, "CEST");
      l.CODBARRAS = db::Texto(q, "CODBARRAS1");
      l.UNIDADE = db::Texto(q, "UNIDADE");
      l.ORIGEM = db::Inteiro(q, "ORIGEM");
      l.CFOP_SAIDA_DENTRO = db::Texto(q, "CFOP_SAIDA_DENTRO");
      l.PRECOVENDA = db::Dinheiro(q, "PRECOVENDA");
      l.CST = db::Texto(q, "CST");
      l.CSOSN = db::Texto(q, "CSOSN");
      l.ICMS = db::Dinheiro(q, "ICMS");
      l.ICMS_BC_MOD = db::Texto(q, "ICMS_BC_MOD");
      l.ICMS_BC_ST_MOD = db::Texto(q, "ICMS_BC_ST_MOD");
      l.ICMS_REDUCAO = db::Dinheiro(q, "ICMS_REDUCAO");
      l.ICMS_REDUCAO_ST = db::Dinheiro(q, "ICMS_REDUCAO_ST");
      l.ICMS_PMVAST = db::Dinheiro(q, "ICMS_PMVAST");
      l.ICMS_ALIQ_ST = db::Dinheiro(q, "ICMS_ALIQ_ST");
      l.PERC_ST = db::Dinheiro(q, "PERC_ST");
      l.PERC_ICMS_EFETIVA = db::Dinheiro(q, "PERC_ICMS_EFETIVA");
      l.VL_BC_ST_RET = db::Dinheiro(q, "VL_BC_ST_RET");
      l.VL_ICMS_RET = db::Dinheiro(q, "VL_ICMS_RET");
      l.COD_PIS = db::Texto(q, "COD_PIS");
      l.ALIQ_PIS = db::Dinheiro(q, "ALIQ_PIS");
      l.ALIQ_PIS_VALOR = db::Dinheiro(q, "ALIQ_PIS_VALOR");
      l.COD_COFINS = db::Texto(q, "COD_COFINS");
      l.ALIQ_COFINS = db::Dinheiro(q, "ALIQ_COFINS");
      l.ALIQ_COFINS_VALOR = db::Dinheiro(q, "ALIQ_COFINS_VALOR");
      l.PERC_RED_IBS = db::Dinheiro(q, "PERC_RED_IBS");
      l.PERC_RED_CBS = db::Dinheiro(q, "PERC_RED_CBS");
      v.linhas.push_back(std::move(l));
    }
  } catch (const std::exception& e) {
    // This has to come before the wrapping, or a lost connection would reach the caller as a
    // product error.
    db::RepassaConexaoPerdida(e);
    throw ErroNFCe(
        std::string("Erro PDV 64 - Ocorreu um erro ao Selecionar Produtos e Itens!") + e.what(),
        std::string("Erro PDV 64 - Ocorreu um erro ao Selecionar Produtos e Itens - Procedure EnviarNFCe!") + e.what());
  }
}

// Fetches the tax burden rates and the missing CEST codes once per NCM: ten lines with one NCM
// cost one IBPT query. Needs v.empresa and v.linhas already read.
void LeReferencias(Query& ibpt, Query& cest, VendaLida& v) {
  for (const auto& l : v.linhas) {
    // A miss is stored as an empty entry, so an NCM absent from the table is not asked for again
    // on the next line.
    if (!v.ibpt.count(l.NCM)) {
      ibpt.ParamByName("PNCM").AsString(l.NCM);
      ibpt.ParamByName("PUF").AsString(v.empresa.ESTADO);
      ibpt.Open();
      if (ibpt.IsEmpty())
        v.ibpt[l.NCM] = std::nullopt;
      else
        v.ibpt[l.NCM] = TaxaIBPT{db::Dinheiro(ibpt, "PERC_NAC_FEDERAL"), db::Dinheiro(ibpt, "PERC_IMP_FEDERAL"),
                                 db::Dinheiro(ibpt, "PERC_ESTADUAL"), db::Dinheiro(ibpt, "PERC_MUNICIPAL")};
      ibpt.Close();
    }
    // Only a line whose product has no CEST needs the table. An empty text is stored when the NCM
    // has none, which again stops a second query.
    if (l.CEST.empty() && !v.cestPorNcm.count(l.NCM)) {
      cest.ParamByName("PCOD").AsString(l.NCM);
      cest.Open();
      v.cestPorNcm[l.NCM] = cest.IsEmpty() ? std::string() : db::Texto(cest, "CEST");
      cest.Close();
    }
  }
}

// The cash rows a card leaves that pay nothing of the note (as the completion writes them): the withdrawal
// handed out, and the provider's surcharge.
constexpr const char* kTipoSaque = "S";
constexpr const char* kDescSaque = "SAQUE TEF";
constexpr const char* kDescAcrescimo = "ACRESCIMO TEF";

// Builds the payments of the note in three passes: the cash rows are sorted into payments and
// withdrawals, the withdrawals are taken off their cards, and each card payment is then matched to
// a TEF transaction for its network and CNPJ.
void LeMovimentos(Query& q, Query& t, VendaLida& v) {
  q.ParamByName("Pnumero").AsInteger(v.pedido.NUMERO);
  q.Open();
  // The cash a card withdrawal handed out (by the card's NSU): part of the card's charge, no payment of the note.
  std::vector<std::pair<std::string, Currency>> saques;
  for (; !q.Eof(); q.Next()) {
    const std::string tipo = db::Texto(q, "TIPO");
    const std::string desc = db::Texto(q, "DESC_TIPO");
    // Either mark is enough to treat the row as a withdrawal.
    if (tipo == kTipoSaque || desc == kDescSaque) {
      saques.emplace_back(db::Texto(q, "NUM_NSU"), db::Dinheiro(q, "VALOR"));
      continue;
    }
    // A provider's surcharge was taken on the card but pays nothing of the sale.
    if (desc == kDescAcrescimo) continue;
    MovimentoLido m;
    m.CODIGO = db::Inteiro(q, "CODIGO");
    // A payment type that is no number is kept as -1, and the payment itself is not dropped.
    m.codigo_tpag_xml = InteiroDeTexto(db::Texto(q, "CODIGO_TPAG_XML"));
    m.ESPECIE = db::Texto(q, "ESPECIE");
    m.VALOR = db::Dinheiro(q, "VALOR");
    m.TROCO = db::Dinheiro(q, "TROCO");
    m.TEF = db::Texto(q, "TEF");
    m.NUM_NSU = db::Texto(q, "NUM_NSU");
    v.movimentos.push_back(std::move(m));
  }
  // Done after all rows are read, because a withdrawal may be listed before its card. A card
  // charge of 150.00 with a withdrawal of 50.00 under the same NSU becomes a payment of 100.00.
  for (const auto& [nsu, valor] : saques) {
    for (MovimentoLido& m : v.movimentos) {
      // The amount test keeps a payment from going negative. Each withdrawal is taken off one card
      // at most, and one that fits no card changes nothing.
      if (m.TEF != "S" || m.NUM_NSU != nsu || m.VALOR < valor) continue;
      m.VALOR -= valor;
      break;
    }
  }

  // Each card movement takes its own transaction: the one with its NSU, else
  // the first one of its amount not yet taken. A movement is never repeated.
  struct Tef {
    std::string NSU, REDE, CNPJ;
    Currency VALOR;
    bool usado = false;
  };
  std::vector<Tef> tefs;
  t.ParamByName("Pnumero").AsInteger(v.pedido.NUMERO);
  t.Open();
  for (; !t.Eof(); t.Next())
    tefs.push_back(
        {db::Texto(t, "NSU"), db::Texto(t, "REDE"), db::Texto(t, "CNPJ_CREDENCIADO"), db::Dinheiro(t, "VALOR")});
  // Takes the first free transaction that satisfies casa and marks it used, so two card payments
  // of 50.00 get two different transactions. Returns false, leaving the movement without network
  // and CNPJ, when none is left.
  auto associa = [&](MovimentoLido& m, auto&& casa) {
    for (auto& tef : tefs)
      if (!tef.usado && casa(tef)) {
        tef.usado = true;
        m.REDE = tef.REDE;
        m.CNPJ_CREDENCIADO = tef.CNPJ;
        return true;
      }
    return false;
  };
  for (auto& m : v.movimentos) {
    if (m.TEF != "S") continue;
    // An empty NSU skips this search, since it would match any transaction that also lacks one.
    if (!m.NUM_NSU.empty() && associa(m, [&](const Tef& x) { return x.NSU == m.NUM_NSU; })) continue;
    // The amount compared is the one left after withdrawals. The result is ignored: a card with no
    // transaction remains a payment.
    associa(m, [&](const Tef& x) { return x.VALOR == m.VALOR; });
  }
}

}  // namespace

LeitorVenda::LeitorVenda(db::Database& db)
    : pedidos_(db),
      empresas_(db),
      clientes_(db),
      natureza_(db),
      autorizados_(db),
      linhas_(db),
      ibpt_(db),
      cest_(db),
      caixa_(db),
      tef_(db) {
  // The SQL is set once here and only the parameters change per sale, so one reader can serve
  // several sales.
  natureza_.SQL.Add("SELECT COD_OPER, NATUREZA from CFOP Where COD_OPER =:PCOD ");
  autorizados_.SQL.Add("SELECT CNPJCPF_AUTORIZADOS FROM AUTORIZADOS_XML");
  autorizados_.SQL.Add("ORDER BY ID_AUTORIZADOS");
  ConsultaDasLinhas(linhas_);
  ibpt_.SQL.Add(
      "Select PERC_NAC_FEDERAL, PERC_IMP_FEDERAL,PERC_ESTADUAL, PERC_MUNICIPAL, UF FROM IBPT Where NCM =:PNCM and "
      "UF=:PUF ");
  // An NCM can have several CEST rows; the lowest ID is the one taken.
  cest_.SQL.Add("Select FIRST 1 CEST from TAB_CEST Where NCM=:PCOD order by ID");
  caixa_.SQL.Add("select especie.codigo_tpag_xml, especie.especie, caixa.CODIGO, caixa.VALOR, caixa.TROCO, caixa.TEF,");
  caixa_.SQL.Add("  caixa.NUM_NSU, caixa.TIPO, caixa.DESC_TIPO from caixa");
  caixa_.SQL.Add("left join especie on especie.codigo = caixa.cod_forma_pag");
  // The left join above keeps a cash row whose payment type is not registered; an inner join would
  // lose that payment from the note.
  caixa_.SQL.Add("WHERE caixa.COD_PEDIDO = :Pnumero");
  caixa_.SQL.Add("order by caixa.CODIGO");
  // A refunded card (its row marked "EST") paid nothing: the note names none of it.
  tef_.SQL.Add(
      "select NSU, REDE, VALOR, CNPJ_CREDENCIADO from TEF where NUM_PED = :Pnumero and coalesce(CNF, '') <> 'EST'");
  // ITEM order decides which transaction an amount match takes first. The coalesce above is needed
  // because a null CNF compared with 'EST' is not true, and the row would be left out.
  tef_.SQL.Add("order by ITEM");
}

LeitorVenda::~LeitorVenda() = default;

VendaLida LeitorVenda::Le(const DadosVenda& venda, const ConfiguracaoEmissao& config, Relator& relator) {
  VendaLida v;
  LePedido(pedidos_, v, venda.numeroPedido);
  LeEmpresa(empresas_, v, config.Codigo_Empresa, relator);
  LeNatureza(natureza_, v, relator);
  LeCliente(clientes_, v, venda, relator);
  LeAutorizados(autorizados_, v, relator);
  LeLinhas(linhas_, v);
  LeReferencias(ibpt_, cest_, v);
  // LeMovimentos has no handler of its own, so failures of both its queries, cash and TEF, get
  // their message here.
  try {
    LeMovimentos(caixa_, tef_, v);
  } catch (const std::exception& e) {
    db::RepassaConexaoPerdida(e);
    throw ErroNFCe(std::string("Erro PDV 7279 - Erro ao ler tabela caixa !") + e.what(),
                   std::string("Erro PDV 7279 - Erro ao ler tabela caixa  ") + e.what());
  }
  return v;
}

void LeitorVenda::LeClienteDaVenda(VendaLida& v, const DadosVenda& venda, Relator& relator) {
  // Cleared first because LeCliente returns at once when the sale has no document, and the
  // customer of the earlier read would otherwise stay in v.
  v.cliente.reset();
  v.clientePorCNPJ = false;
  LeCliente(clientes_, v, venda, relator);
}

// Reads what the tax of the rows depends on and nothing more: customer, payments and reference
// tables stay empty. The silent Relator means a company that cannot be read goes unreported and
// keeps its defaults. An order without rows gives an empty list, not an error.
VendaLida LeLinhasDoPedido(db::Database& db, std::int32_t numero, const std::string& codigoEmpresa) {
  struct Calado : Relator {
    void Mensagem(const std::string&) override {}
    void Log(const std::string&) override {}
  } calado;
  VendaLida v;
  // Set by hand because LeLinhas takes the number from here and the order row itself is not read.
  v.pedido.NUMERO = numero;
  db::tabelas::LeitorEmpresas empresas(db);
  LeEmpresa(empresas, v, codigoEmpresa, calado);
  Query q(db);
  ConsultaDasLinhas(q);
  LeLinhas(q, v);
  return v;
}

// For a single sale: the reader and its queries last only for this call.
VendaLida LeVenda(db::Database& db, const DadosVenda& venda, const ConfiguracaoEmissao& config, Relator& relator) {
  LeitorVenda leitor(db);
  return leitor.Le(venda, config, relator);
}

}  // namespace morvela::nfce
