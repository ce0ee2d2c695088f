#include "backoffice/CargaTabelas.h"
#include "platform/types/Clock.h"

#include <ctime>
#include <functional>

#include "platform/db/LockWait.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/types/TextEncoding.h"
#include "shell/util/funx/Funx.h"

namespace morvela::backoffice {

namespace {

using db::DatabaseError;
using db::Query;

std::string Texto(const Query& q, const char* campo) {
  const auto f = q.FieldByName(campo);
  return f.IsNull() ? std::string() : f.AsString();
}

std::string Aparado(std::string s) {
  const auto ini = s.find_first_not_of(" \t");
  if (ini == std::string::npos) return {};
  const auto fim = s.find_last_not_of(" \t");
  return s.substr(ini, fim - ini + 1);
}

void TextoOuNulo(Query& ins, const char* param, const std::string& valor) {
  if (valor.empty())
    ins.ParamByName(param).Clear();
  else
    ins.ParamByName(param).AsString(valor);
}

void InteiroOuNulo(Query& ins, const char* param, const Query& origem, const char* campo) {
  const auto f = origem.FieldByName(campo);
  if (f.IsNull() || Aparado(f.AsString()).empty())
    ins.ParamByName(param).Clear();
  else
    ins.ParamByName(param).AsInteger(f.AsInteger());
}

// A fiscal code as text, with its leading zeros: a code of digits shorter than its width is
// filled on the left ("1" is CST "01"); empty gives null.
std::string CodigoFiscal(const std::string& valor, std::size_t largura) {
  std::string c = Aparado(valor);
  if (!c.empty() && c.size() < largura && funx::SomenteNumeros(c) == c) c = std::string(largura - c.size(), '0') + c;
  return c;
}

std::string SemAspas(std::string s) {
  std::erase(s, '"');
  return s;
}

std::string Primeiros(const std::string& s, std::size_t n) { return std::string(text::Utf8Left(s, n)); }

// One stage: where it reads, where it stages, which columns it brings into which table.
struct Etapa {
  std::string nome;
  std::string rotulo;
  std::string textoLinha;
  std::string textoFalha;
  std::string sqlContagem;
  std::vector<std::string> sqlOrigem;
  std::function<void(Query&)> parametrosOrigem;  // may be empty
  std::string campoChave;                        // source column named in the row messages
  std::string tabela;                            // the terminal's table
  std::string carga;                             // its staging table
  std::string chave;                             // key column of both
  std::vector<std::string> colunas;              // the columns loaded (the key first)
  // Fills the staging insert from the current source row; false skips the row.
  std::function<bool(const Query& origem, Query& insere)> preenche;
};

std::string Junta(const std::vector<std::string>& partes, const std::string& antes, const std::string& sep) {
  std::string s;
  for (const auto& p : partes) {
    if (!s.empty()) s += sep;
    s += antes + p;
  }
  return s;
}

void Executa(db::Database& banco, const std::string& sql) {
  Query q(banco);
  q.SQL.Add(sql);
  db::ExecSQLAguardandoBloqueio(q);
}

// The terminal's table becomes the staged rows (still inside the stage's unit of work).
void Troca(db::Database& terminal, const Etapa& e) {
  Executa(terminal, "DELETE FROM " + e.tabela + " T WHERE NOT EXISTS (SELECT 1 FROM " + e.carga + " S WHERE S." +
                        e.chave + " = T." + e.chave + ")");
  std::vector<std::string> atribuicoes;
  for (const auto& c : e.colunas)
    if (c != e.chave) atribuicoes.push_back(c + " = S." + c);
  Executa(terminal, "MERGE INTO " + e.tabela + " T USING " + e.carga + " S ON T." + e.chave + " = S." + e.chave +
                        " WHEN MATCHED THEN UPDATE SET " + Junta(atribuicoes, "", ", ") +
                        " WHEN NOT MATCHED THEN INSERT (" + Junta(e.colunas, "", ", ") + ") VALUES (" +
                        Junta(e.colunas, "S.", ", ") + ")");
  Executa(terminal, "DELETE FROM " + e.carga);
}

ResultadoEtapa ExecutaEtapa(const Etapa& e, db::Database& terminal, db::Database& retaguarda,
                            AcompanhamentoCarga& acompanhamento) {
  ResultadoEtapa r;
  r.nome = e.nome;
  try {
    Query conta(retaguarda);
    conta.SQL.Add(e.sqlContagem);
    if (e.parametrosOrigem) e.parametrosOrigem(conta);
    conta.Open();
    const std::int64_t total = conta.FieldByName("QTD").AsInt64();
    acompanhamento.InicioEtapa(e.rotulo, total);

    Query origem(retaguarda);
    for (const auto& linha : e.sqlOrigem) origem.SQL.Add(linha);
    if (e.parametrosOrigem) e.parametrosOrigem(origem);

    db::UnitOfWork trabalho(terminal);
    Executa(terminal, "DELETE FROM " + e.carga);
    Query insere(terminal);
    insere.SQL.Add("INSERT INTO " + e.carga + " (" + Junta(e.colunas, "", ",") + ") VALUES (" +
                   Junta(e.colunas, ":", ",") + ")");
    insere.Prepare();

    std::int64_t feitas = 0;
    for (origem.OpenCursor(); !origem.Eof(); origem.FetchNext()) {
      if (!e.preenche(origem, insere)) {
        ++r.ignorados;
        continue;
      }
      try {
        insere.ExecSQL();
        ++r.carregados;
      } catch (const DatabaseError& x) {
        if (x.IsConnectionLost()) throw;
        r.errosLinha.push_back(e.textoLinha + Texto(origem, e.campoChave.c_str()) + "\r\n" + x.Message() + "\r");
      }
      acompanhamento.Linha(++feitas, total);
    }
    Troca(terminal, e);
    trabalho.Commit();
  } catch (const std::exception& x) {
    r.falha = e.textoFalha + "\r\n" + x.what();
    r.carregados = 0;
  }
  acompanhamento.FimEtapa();
  return r;
}

// The codes come from the back office: an old numbering trigger of the terminal's products goes.
void RemoveGatilhoNumeracao(db::Database& terminal) {
  try {
    Query q(terminal);
    q.SQL.Add("select 1 AS EXISTE from rdb$triggers where upper(rdb$trigger_name) = upper('Auto_numera_produtos')");
    q.Open();
    if (q.Eof()) return;
    terminal.ExecuteImmediate("DROP TRIGGER AUTO_NUMERA_PRODUTOS");
    terminal.CommitRetaining();
  } catch (const DatabaseError&) {
    try {
      terminal.RollbackRetaining();
    } catch (const DatabaseError&) {}
  }
}

Etapa EtapaProdutos(db::Database& retaguarda, const OpcoesCarga& o, std::shared_ptr<Query> promocao) {
  Etapa e;
  e.nome = "Produtos";
  e.rotulo = "Aguarde, Carregando tabela Produtos";
  e.textoLinha = "Erro na importação de PRODUTO no Registro ";
  e.textoFalha = "Falha na importação da tabela de Produtos, Falha: ";
  // The products of the price list; each with the stock of this branch and size only.
  const std::string juncoes =
      "FROM PRODUTO P JOIN ITENSLISTA IL ON IL.PRO_CODIGO = P.PRO_CODIGO AND IL.LST_CODIGO = :LISTA ";
  e.sqlContagem = "SELECT COUNT(P.PRO_CODIGO) AS QTD " + juncoes;
  e.sqlOrigem = {
      "SELECT P.PRO_CODIGO, P.PRO_CODBARRAS, P.PRO_CODIGOPROPRIO, P.PRO_BALANCA, P.PRO_NOME, P.GRU_CODIGO,",
      "  P.SUB_CODIGO, P.PRO_BLOQUEADO, P.PRO_INATIVO, P.COD_CEST, SF.SLD_SALDOFIS, IL.ITL_PRECOATUAL AS PRECO,",
      "  NCM.NCM_CODIGOSTRING, TU.UNI_UNIDADE, NOP.NAT_CODFISCALRS, NOP.NAT_CODFISCALFE, ALI.ICM_ALIQUOTA,",
      "  ALI.ICM_CSOSN, COFINS.COD_DESCRICAOCOFINS AS CSTCOFINS, PIS.COD_DESCRICAOPIS AS CSTPIS",
      juncoes,
      "LEFT JOIN SALDO_FILIAL SF ON SF.PRO_CODIGO = P.PRO_CODIGO AND SF.FIL_CODIGO = :FILIAL AND SF.TAM_CODIGO = "
      ":TAMANHO",
      "LEFT JOIN CODIGONCM NCM ON NCM.NCM_CODIGO = P.NCM_CODIGO",
      "LEFT JOIN TIPOUNIDADE TU ON TU.UNI_CODIGO = P.UNI_CODIGO",
      "LEFT JOIN ALIQUOTAICMS ALI ON ALI.ICM_CODIGO = P.ICM_CODIGO",
      "LEFT JOIN CODIGOCOFINS COFINS ON COFINS.COD_DESCRICAOCOFINS = P.PRO_CODCOFINS",
      "LEFT JOIN CODIGOPIS PIS ON PIS.COD_DESCRICAOPIS = P.PRO_CODPIS",
      "LEFT JOIN NATUREZAOP NOP ON NOP.NAT_CODOPERA = P.NAT_CODOPERA_NFCE",
      "ORDER BY P.PRO_CODIGO"};
  e.parametrosOrigem = [o](Query& q) {
    q.ParamByName("LISTA").AsInteger(o.listaPreco);
    if (q.ParamCount() > 1) {
      q.ParamByName("FILIAL").AsInteger(o.filial);
      q.ParamByName("TAMANHO").AsInteger(o.tamanho);
    }
  };
  e.campoChave = "PRO_CODIGO";
  e.tabela = "PRODUTOS";
  e.carga = "CARGA_PRODUTOS";
  e.chave = "CODIGO";
  e.colunas = {"CODIGO",
               "CODGRUPO",
               "CODFAMILIA",
               "CODIGOALTERNATIVO",
               "SALDO",
               "MODELO",
               "UNIDADE",
               "TIPOPRODUTO",
               "ICMS_BC_MOD",
               "IPI_SIT",
               "CEST",
               "CODBARRAS",
               "DESCRICAO",
               "NCM",
               "CSOSN",
               "ORIGEM",
               "COD_COFINS",
               "COD_PIS",
               "ICMS",
               "CFOP_ENTRADA_DENTRO",
               "CFOP_ENTRADA_FORA",
               "STATUS",
               "COD_ENQ_IPI",
               "PRECOVENDA",
               "CFOP_SAIDA_DENTRO",
               "CFOP_SAIDA_FORA",
               "BALANCA",
               "PERC_ICMS_EFETIVA"};

  promocao->SQL.Add("SELECT FIRST 1 PI.VALOR FROM PROMOCAO P");
  promocao->SQL.Add("JOIN PROMOCAO_ITEM PI ON PI.ID_PROMOCAO = P.ID_PROMOCAO");
  promocao->SQL.Add("WHERE PI.ID_PRODUTO = :PCod");
  promocao->SQL.Add("AND (P.DATA_INI <= :DATA) AND (P.DATA_FIN >= :DATA)");
  promocao->SQL.Add("ORDER BY P.DATA_INI DESC, P.ID_PROMOCAO DESC");
  (void)retaguarda;
  e.preenche = [promocao, hoje = o.hoje](const Query& p, Query& ins) {
    if (Texto(p, "PRO_BLOQUEADO") == "T" || Texto(p, "PRO_INATIVO") == "T") return false;
    const std::int32_t codigo = p.FieldByName("PRO_CODIGO").AsInteger();
    ins.ParamByName("CODIGO").AsInteger(codigo);
    TextoOuNulo(ins, "CODBARRAS", Texto(p, "PRO_CODBARRAS"));
    TextoOuNulo(ins, "CODIGOALTERNATIVO", Texto(p, "PRO_CODIGOPROPRIO"));
    TextoOuNulo(ins, "BALANCA", Texto(p, "PRO_BALANCA"));
    const auto saldo = p.FieldByName("SLD_SALDOFIS");
    ins.ParamByName("SALDO").AsDouble(saldo.IsNull() ? 0.0 : saldo.AsDouble());
    ins.ParamByName("DESCRICAO").AsString(Primeiros(SemAspas(Texto(p, "PRO_NOME")), 60));
    InteiroOuNulo(ins, "CODGRUPO", p, "GRU_CODIGO");
    InteiroOuNulo(ins, "CODFAMILIA", p, "SUB_CODIGO");
    ins.ParamByName("MODELO").AsString("56e45");
    ins.ParamByName("TIPOPRODUTO").AsString("P");
    ins.ParamByName("ICMS_BC_MOD").AsString("3");
    ins.ParamByName("IPI_SIT").AsString("52");
    TextoOuNulo(ins, "CEST", Primeiros(funx::SomenteNumeros(Texto(p, "COD_CEST")), 7));
    ins.ParamByName("CFOP_ENTRADA_DENTRO").AsString("1102");
    ins.ParamByName("CFOP_ENTRADA_FORA").AsString("2102");
    ins.ParamByName("STATUS").AsString("S");
    ins.ParamByName("COD_ENQ_IPI").AsString("304");

    promocao->ParamByName("PCod").AsInteger(codigo);
    promocao->ParamByName("DATA").AsDate(hoje);
    promocao->Open();
    if (!promocao->Eof())
      ins.ParamByName("PRECOVENDA").AsCurrency(promocao->FieldByName("VALOR").AsCurrency());
    else
      ins.ParamByName("PRECOVENDA").AsCurrency(p.FieldByName("PRECO").AsCurrency());
    promocao->Close();

    TextoOuNulo(ins, "NCM", Aparado(Texto(p, "NCM_CODIGOSTRING")));
    TextoOuNulo(ins, "UNIDADE", Aparado(Texto(p, "UNI_UNIDADE")));
    // The ICMS rate of the product's own rate row is also its effective rate.
    const auto aliquota = p.FieldByName("ICM_ALIQUOTA");
    if (aliquota.IsNull()) {
      ins.ParamByName("ICMS").Clear();
      ins.ParamByName("PERC_ICMS_EFETIVA").Clear();
    } else {
      ins.ParamByName("ICMS").AsCurrency(aliquota.AsCurrency());
      ins.ParamByName("PERC_ICMS_EFETIVA").AsCurrency(aliquota.AsCurrency());
    }
    TextoOuNulo(ins, "COD_COFINS", CodigoFiscal(Texto(p, "CSTCOFINS"), 2));
    TextoOuNulo(ins, "COD_PIS", CodigoFiscal(Texto(p, "CSTPIS"), 2));
    TextoOuNulo(ins, "CFOP_SAIDA_DENTRO", CodigoFiscal(Texto(p, "NAT_CODFISCALRS"), 4));
    TextoOuNulo(ins, "CFOP_SAIDA_FORA", CodigoFiscal(Texto(p, "NAT_CODFISCALFE"), 4));
    TextoOuNulo(ins, "CSOSN", CodigoFiscal(Texto(p, "ICM_CSOSN"), 3));
    ins.ParamByName("ORIGEM").AsInteger(0);
    return true;
  };
  return e;
}

Etapa EtapaClientes() {
  Etapa e;
  e.nome = "CLIENTES";
  e.rotulo = "Aguarde, Carregando tabela Clientes";
  e.textoLinha = "Erro na importação de CLIENTES no Registro ";
  e.textoFalha = "Falha na importação da tabela de CLIENTES, Falha: ";
  e.sqlContagem = "SELECT COUNT(CLI_CODIGO) AS QTD FROM CLIENTE";
  e.sqlOrigem = {
      "SELECT cli.CLI_CODIGO, cli.CLI_RAZAO, cli.CLI_ENDERECO, cli.CLI_BAIRRO, cli.CLI_CEP, cli.CLI_INSCRICAO,",
      "  cli.CLI_PESSOA, cli.CLI_FAX, cli.CLI_EMAIL, cli.CLI_COMPRADOR, cli.CLI_COMPLEMENTO, cli.CLI_NUMERO,",
      "  cli.CLI_CNPJ, cid.cid_estado, cid.cid_nome, cid.cid_codigo, cid.cid_codmunicipio from cliente cli ",
      "LEFT JOIN cidade cid on cli.cid_codigo = cid.cid_codigo", "ORDER BY cli.CLI_CODIGO"};
  e.campoChave = "CLI_CODIGO";
  e.tabela = "CLIENTES";
  e.carga = "CARGA_CLIENTES";
  e.chave = "CODIGO";
  e.colunas = {"CODIGO", "NOME",   "ENDERECO", "BAIRRO",     "CIDADE",  "UF",    "CEP",
               "CGC",    "CPF",    "IE",       "TIPOPESSOA", "CELULAR", "EMAIL", "CONTATO",
               "COMPL",  "NUMERO", "COD_CID",  "COD_PAIS",   "X_PAIS",  "STATUS"};
  e.preenche = [](const Query& c, Query& ins) {
    ins.ParamByName("CODIGO").AsInteger(c.FieldByName("CLI_CODIGO").AsInteger());
    TextoOuNulo(ins, "ENDERECO", Texto(c, "CLI_ENDERECO"));
    TextoOuNulo(ins, "NOME", Primeiros(Texto(c, "CLI_RAZAO"), 50));
    TextoOuNulo(ins, "BAIRRO", Texto(c, "CLI_BAIRRO"));
    TextoOuNulo(ins, "CIDADE", Texto(c, "CID_NOME"));
    TextoOuNulo(ins, "UF", Texto(c, "CID_ESTADO"));
    TextoOuNulo(ins, "CEP", Texto(c, "CLI_CEP"));
    TextoOuNulo(ins, "IE", Texto(c, "CLI_INSCRICAO"));
    const std::string pessoa = Texto(c, "CLI_PESSOA");
    TextoOuNulo(ins, "TIPOPESSOA", pessoa);
    ins.ParamByName("COD_PAIS").AsInt64(1058);
    ins.ParamByName("X_PAIS").AsString("BRASIL");
    ins.ParamByName("STATUS").AsString("S");
    TextoOuNulo(ins, "CELULAR", Primeiros(Texto(c, "CLI_FAX"), 15));
    TextoOuNulo(ins, "EMAIL", Primeiros(Texto(c, "CLI_EMAIL"), 50));
    TextoOuNulo(ins, "CONTATO", Texto(c, "CLI_COMPRADOR"));
    TextoOuNulo(ins, "COMPL", Texto(c, "CLI_COMPLEMENTO"));
    const std::string numero = Aparado(Texto(c, "CLI_NUMERO"));
    ins.ParamByName("NUMERO").AsString(numero.empty() ? "0" : numero);
    const std::string municipio = funx::SomenteNumeros(Texto(c, "CID_CODMUNICIPIO"));
    if (municipio.empty() || municipio.size() > 9)
      ins.ParamByName("COD_CID").Clear();
    else
      ins.ParamByName("COD_CID").AsInteger(std::stoi(municipio));
    const std::string documento = Texto(c, "CLI_CNPJ");
    ins.ParamByName("CGC").AsString(pessoa == "J" ? documento : "");
    ins.ParamByName("CPF").AsString(pessoa == "J" ? "" : documento);
    return true;
  };
  return e;
}

// Salespersons, groups and families: a code and a name each.
Etapa EtapaSimples(std::string nome, std::string rotulo, std::string tabelaOrigem, std::string campoCodigo,
                   std::string campoNome, std::string tabela, std::string chave, std::string colunaNome,
                   std::string tipoVendedor = {}) {
  Etapa e;
  e.nome = nome;
  e.rotulo = std::move(rotulo);
  e.textoLinha = "Erro na importação de " + nome + " no Registro ";
  e.textoFalha = "Falha na importação da tabela de " + nome + ", Falha: ";
  e.sqlContagem = "Select Count(" + campoCodigo + ") as qtd from " + tabelaOrigem;
  e.sqlOrigem = {"Select " + campoCodigo + ", " + campoNome + " from " + tabelaOrigem + " ORDER BY " + campoCodigo};
  e.campoChave = campoCodigo;
  e.tabela = tabela;
  e.carga = "CARGA_" + tabela;
  e.chave = chave;
  e.colunas = {chave, colunaNome};
  if (!tipoVendedor.empty()) e.colunas.push_back("TIPOVENDEDOR");
  e.preenche = [=](const Query& o, Query& ins) {
    ins.ParamByName(chave).AsInteger(o.FieldByName(campoCodigo).AsInteger());
    TextoOuNulo(ins, colunaNome.c_str(), Primeiros(Texto(o, campoNome.c_str()), 30));
    if (!tipoVendedor.empty()) ins.ParamByName("TIPOVENDEDOR").AsString(tipoVendedor);
    return true;
  };
  return e;
}

}  // namespace

bool ResultadoCarga::Falhou() const {
  for (const auto& e : etapas)
    if (e.falha) return true;
  return false;
}

db::Date Hoje() {
  const clock::LocalTime hoje = clock::LocalNow();
  return std::chrono::year{hoje.year} / hoje.month / hoje.day;
}

ResultadoCarga CarregaTabelas(db::Database& terminal, db::Database& retaguarda, const OpcoesCarga& opcoes,
                              AcompanhamentoCarga& acompanhamento) {
  ResultadoCarga r;
  RemoveGatilhoNumeracao(terminal);
  {
    auto promocao = std::make_shared<Query>(retaguarda);
    r.etapas.push_back(ExecutaEtapa(EtapaProdutos(retaguarda, opcoes, promocao), terminal, retaguarda, acompanhamento));
  }
  if (opcoes.importaClientes) r.etapas.push_back(ExecutaEtapa(EtapaClientes(), terminal, retaguarda, acompanhamento));
  r.etapas.push_back(ExecutaEtapa(EtapaSimples("VENDEDORES", "Aguarde, Carregando tabela Vendedores", "vendedor",
                                               "ven_codigo", "ven_nome", "VENDEDOR", "CODIGO", "VENDEDOR", "V"),
                                  terminal, retaguarda, acompanhamento));
  r.etapas.push_back(ExecutaEtapa(EtapaSimples("GRUPO", "Aguarde, Carregando tabela GRUPO", "grupo", "gru_codigo",
                                               "gru_descricao", "GRUPO", "ID_GRUPO", "NOME_GRUPO"),
                                  terminal, retaguarda, acompanhamento));
  r.etapas.push_back(ExecutaEtapa(EtapaSimples("SUBGRUPO", "Aguarde, Carregando tabela SUBGRUPO", "subgrupo",
                                               "SUB_CODIGO", "SUB_DESCRICAO", "FAMILIA", "ID_FAMILIA", "NOME_FAMILIA"),
                                  terminal, retaguarda, acompanhamento));
  return r;
}

}  // namespace morvela::backoffice
