/*
 * Stores emission attempts in EMISSAO_NFCE and reads them back as RegistroEmissao. An attempt
 * enters through Insere, which gives it its id, and then changes stage through Grava, whose UPDATE
 * matches only while the row is still in the expected stage. Reads build their SQL with
 * SelecionaOnde and pass through LeRegistros, which turns stage names, packed XML and the
 * sale-screen text back into fields. The write statements and the by-order query are members
 * reused from call to call, so each call must bind all their parameters again.
 */
#include "nfce/emissao/JornalEmissao.h"

#include <chrono>

#include "nfce/Relator.h"
#include "nfce/emissao/XmlDoJornal.h"
#include "platform/db/Generators.h"
#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"

namespace morvela::nfce {
namespace {

using db::Texto;

// Empty text is stored as NULL, not as an empty string: kTentativaPendente tests ARQUIVO IS NULL
// to find the notes whose file is still to be written.
void ParamTexto(db::Query& q, const char* nome, const std::string& valor) {
  if (valor.empty())
    q.ParamByName(nome).Clear();
  else
    q.ParamByName(nome).AsString(valor);
}

}  // namespace

// The name is cut to 30 bytes here and in DefineTerminal alike, so that the value Insere stores
// and the value the pending queries compare are the same. The SQL of doPedido_ is left empty until
// DoPedido is first called.
JornalEmissao::JornalEmissao(db::Database& db, std::string terminal)
    : db_(db), terminal_(std::move(terminal)), insere_(db), grava_(db), marcaImpressa_(db), doPedido_(db) {
  if (terminal_.size() > 30) terminal_.resize(30);
  insere_.SQL.Add(
      "INSERT INTO EMISSAO_NFCE (ID, NUM_PED, NRONOTA, SERIE, TPEMIS, ETAPA, CHAVE, PROTOCOLO, XML, ARQUIVO,");
  insere_.SQL.Add("  IMPRESSA, TERMINAL, ID_ORIGEM, DADOS_VENDA, CRIADA_EM, ALTERADA_EM)");
  insere_.SQL.Add(
      "VALUES (:ID, :PED, :NOTA, :SERIE, :TPEMIS, :ETAPA, :CHAVE, :PROT, :XML, :ARQ, :IMP, :TERM, :ORIG, :DADOS,");
  insere_.SQL.Add("  :AGORA, :AGORA2)");
  // Order, series, printed flag, terminal and sale-screen fields are not among these columns, so a
  // change to them in the record is not saved by Grava.
  grava_.SQL.Add("UPDATE EMISSAO_NFCE SET ETAPA = :ETAPA, NRONOTA = :NOTA, TPEMIS = :TPEMIS, CHAVE = :CHAVE,");
  grava_.SQL.Add("  PROTOCOLO = :PROT, XML = :XML, ARQUIVO = :ARQ, ID_ORIGEM = :ORIG, ALTERADA_EM = :AGORA");
  // The stage test makes the update a compare-and-set: if two runs read ASSINADA and one moves the
  // row to AUTORIZADA, the other then matches no row.
  grava_.SQL.Add("WHERE ID = :ID AND ETAPA = :DE");
  marcaImpressa_.SQL.Add("UPDATE EMISSAO_NFCE SET IMPRESSA = 'S', ALTERADA_EM = :AGORA WHERE ID = :ID");
}

void JornalEmissao::DefineTerminal(std::string terminal) {
  terminal_ = std::move(terminal);
  if (terminal_.size() > 30) terminal_.resize(30);
}

// The id is drawn from the generator before the insert, so r.id is already set if the insert then
// fails. The first stage is stored as given, with no check against the move table.
void JornalEmissao::Insere(RegistroEmissao& r) {
  r.id = static_cast<std::int32_t>(db::GenId(db_, "GEN_EMISSAO_NFCE", 1));
  db::Query& q = insere_;
  q.ParamByName("ID").AsInteger(r.id);
  q.ParamByName("PED").AsInteger(r.pedido);
  q.ParamByName("NOTA").AsInt64(r.numero);
  q.ParamByName("SERIE").AsString(r.serie);
  q.ParamByName("TPEMIS").AsInteger(r.tpEmis);
  q.ParamByName("ETAPA").AsString(NomeEtapa(r.etapa));
  ParamTexto(q, "CHAVE", r.chave);
  ParamTexto(q, "PROT", r.protocolo);
  if (r.xml.empty())
    q.ParamByName("XML").Clear();
  else
    q.ParamByName("XML").AsBlobText(CompactaXmlDoJornal(r.xml));
  ParamTexto(q, "ARQ", r.arquivo);
  q.ParamByName("IMP").AsString(r.impressa ? "S" : "N");
  q.ParamByName("TERM").AsString(terminal_);
  // Zero means no origin in the record and NULL in the table; LeRegistros turns NULL back into
  // zero.
  if (r.idOrigem)
    q.ParamByName("ORIG").AsInteger(r.idOrigem);
  else
    q.ParamByName("ORIG").Clear();
  q.ParamByName("DADOS").AsBlobText(SerializaDadosVenda(r.dados));
  q.ParamByName("AGORA").AsDateTime(db::AgoraLocal());
  q.ParamByName("AGORA2").AsDateTime(db::AgoraLocal());
  q.ExecSQL();
}

void JornalEmissao::Grava(const RegistroEmissao& r, EtapaEmissao de) {
  if (!MovimentoPermitido(de, r.etapa)) {
    const std::string texto = std::string("Erro PDV 20300 - Emissão NFC-e - etapa ") + NomeEtapa(de) + " não passa a " +
                              NomeEtapa(r.etapa) + " (nota " + std::to_string(r.numero) + ")";
    throw ErroNFCe(texto, texto);
  }
  db::Query& q = grava_;
  q.ParamByName("ETAPA").AsString(NomeEtapa(r.etapa));
  q.ParamByName("NOTA").AsInt64(r.numero);
  q.ParamByName("TPEMIS").AsInteger(r.tpEmis);
  ParamTexto(q, "CHAVE", r.chave);
  ParamTexto(q, "PROT", r.protocolo);
  if (r.xml.empty())
    q.ParamByName("XML").Clear();
  else
    q.ParamByName("XML").AsBlobText(CompactaXmlDoJornal(r.xml));
  ParamTexto(q, "ARQ", r.arquivo);
  if (r.idOrigem)
    q.ParamByName("ORIG").AsInteger(r.idOrigem);
  else
    q.ParamByName("ORIG").Clear();
  q.ParamByName("AGORA").AsDateTime(db::AgoraLocal());
  q.ParamByName("ID").AsInteger(r.id);
  q.ParamByName("DE").AsString(NomeEtapa(de));
  q.ExecSQL();
  // ID picks at most one row, so any other count means the row is gone or has left stage `de`. The
  // exception tells the caller that its copy is out of date.
  if (q.RowsAffected() != 1) {
    const std::string texto = std::string("Erro PDV 20301 - Emissão NFC-e - a tentativa ") + std::to_string(r.id) +
                              " não está mais na etapa " + NomeEtapa(de);
    throw ErroNFCe(texto, texto);
  }
}

// Goes by id alone: the stage is neither tested nor changed, and an id without a row updates
// nothing and raises no error.
void JornalEmissao::MarcaImpressa(std::int32_t id) {
  db::Query& q = marcaImpressa_;
  q.ParamByName("AGORA").AsDateTime(db::AgoraLocal());
  q.ParamByName("ID").AsInteger(id);
  q.ExecSQL();
}

namespace {

// The condition goes into the SQL as it stands, so callers pass fixed text with named parameters
// and bind the values. The order by ID matters: PorChave takes the last row as the newest.
std::string SelecionaOnde(const std::string& condicao) {
  return "SELECT ID, NUM_PED, NRONOTA, SERIE, TPEMIS, ETAPA, CHAVE, PROTOCOLO, XML, ARQUIVO, IMPRESSA, ID_ORIGEM,\n"
         "  DADOS_VENDA FROM EMISSAO_NFCE WHERE " +
         condicao + " ORDER BY ID";
}

}  // namespace

// `parametros` runs after the SQL is set and before LeRegistros opens the query, the only point at
// which it can bind values.
std::vector<RegistroEmissao> JornalEmissao::Seleciona(const std::string& condicao,
                                                      const std::function<void(db::Query&)>& parametros) {
  db::Query q(db_);
  q.SQL.Add(SelecionaOnde(condicao));
  parametros(q);
  return LeRegistros(q);
}

// Expects a query with its SQL and parameters set but not yet opened. The columns are read by
// name, so each one must be in the list of SelecionaOnde.
std::vector<RegistroEmissao> JornalEmissao::LeRegistros(db::Query& q) {
  q.Open();
  std::vector<RegistroEmissao> r;
  for (; !q.Eof(); q.Next()) {
    RegistroEmissao e;
    e.id = q.FieldByName("ID").AsInteger();
    e.pedido = q.FieldByName("NUM_PED").AsInteger();
    e.numero = q.FieldByName("NRONOTA").AsInt64();
    e.serie = Texto(q, "SERIE");
    e.tpEmis = q.FieldByName("TPEMIS").AsInteger();
    const std::string etapa = Texto(q, "ETAPA");
    const auto lida = EtapaPorNome(etapa);
    // One unknown stage name fails the whole read instead of dropping the row, so an attempt
    // cannot vanish unnoticed from the pending list.
    if (!lida) {
      const std::string texto =
          "Erro PDV 20302 - Emissão NFC-e - etapa desconhecida '" + etapa + "' na tentativa " + std::to_string(e.id);
      throw ErroNFCe(texto, texto);
    }
    e.etapa = *lida;
    e.chave = Texto(q, "CHAVE");
    e.protocolo = Texto(q, "PROTOCOLO");
    // Undoes the CompactaXmlDoJornal of the writes; the record holds the expanded text, and an
    // empty string stands for NULL.
    e.xml = q.FieldByName("XML").IsNull() ? std::string() : ExpandeXmlDoJornal(q.FieldByName("XML").AsBlobText());
    e.arquivo = Texto(q, "ARQUIVO");
    e.impressa = Texto(q, "IMPRESSA") == "S";
    e.idOrigem = q.FieldByName("ID_ORIGEM").IsNull() ? 0 : q.FieldByName("ID_ORIGEM").AsInteger();
    if (!q.FieldByName("DADOS_VENDA").IsNull()) e.dados = LeDadosVenda(q.FieldByName("DADOS_VENDA").AsBlobText());
    r.push_back(std::move(e));
  }
  // Closed because doPedido_ outlives this call and is bound and opened again for the next order.
  q.Close();
  return r;
}

std::optional<RegistroEmissao> JornalEmissao::Le(std::int32_t id) {
  auto r = Seleciona("ID = :ID", [&](db::Query& q) { q.ParamByName("ID").AsInteger(id); });
  if (r.empty()) return std::nullopt;
  return std::move(r.front());
}

// Several attempts may hold one key. DaChave lists them by rising id, so the last is the newest,
// whatever its stage.
std::optional<RegistroEmissao> JornalEmissao::PorChave(const std::string& chave) {
  auto r = DaChave(chave);
  if (r.empty()) return std::nullopt;
  return std::move(r.back());
}

std::vector<RegistroEmissao> JornalEmissao::DaChave(const std::string& chave) {
  return Seleciona("CHAVE = :CHAVE", [&](db::Query& q) { q.ParamByName("CHAVE").AsString(chave); });
}

// Without an ELSE the CASE yields NULL for finished attempts. An AUTORIZADA row gives its terminal
// while unprinted or without a file, and NULL once it has both; a REJEITADA row gives NULL at
// once. The first list repeats the stages that EtapaFinal does not call final, so a new unfinished
// stage must be added here and in the index expression too.
const char* const kTentativaPendente =
    "CASE WHEN ETAPA IN ('NUMERADA', 'ASSINADA', 'AUTORIZADA_SEM_PROC', 'SUBSTITUIDA', 'CONTINGENCIA_ASSINADA')\n"
    "  OR (IMPRESSA = 'N' AND ETAPA IN ('AUTORIZADA', 'CONTINGENCIA'))\n"
    "  OR (ETAPA = 'AUTORIZADA' AND ARQUIVO IS NULL) THEN TERMINAL END";

// A NULL from the expression never equals :TERM, which leaves out the finished attempts together
// with those of other terminals.
std::vector<RegistroEmissao> JornalEmissao::Pendentes() {
  return Seleciona(std::string("(") + kTentativaPendente + ") = :TERM",
                   [&](db::Query& q) { q.ParamByName("TERM").AsString(terminal_); });
}

// For these rows the expression already yields the terminal through its last branch; it is kept in
// the filter so that the pending index can serve the query.
std::vector<RegistroEmissao> JornalEmissao::AutorizadasSemArquivo() {
  return Seleciona(std::string("(") + kTentativaPendente + ") = :TERM AND ETAPA = 'AUTORIZADA' AND ARQUIVO IS NULL",
                   [&](db::Query& q) { q.ParamByName("TERM").AsString(terminal_); });
}

// An empty path stores NULL, which puts an authorised note back among the pending ones.
void JornalEmissao::MarcaArquivo(std::int32_t id, const std::string& arquivo) {
  db::Query q(db_);
  q.SQL.Add("UPDATE EMISSAO_NFCE SET ARQUIVO = :ARQ, ALTERADA_EM = :AGORA WHERE ID = :ID");
  ParamTexto(q, "ARQ", arquivo);
  q.ParamByName("AGORA").AsDateTime(db::AgoraLocal());
  q.ParamByName("ID").AsInteger(id);
  q.ExecSQL();
}

// SQL.Add appends, so the count test also keeps a second call from adding a second SELECT to the
// same query.
std::vector<RegistroEmissao> JornalEmissao::DoPedido(std::int32_t pedido) {
  // Every emission reads its order's attempts first: prepared once.
  if (doPedido_.SQL.Count() == 0) doPedido_.SQL.Add(SelecionaOnde("NUM_PED = :PED"));
  doPedido_.ParamByName("PED").AsInteger(pedido);
  return LeRegistros(doPedido_);
}

// ---- the sale-screen fields ---------------------------------------------------------------------------------

namespace {

// A line break ends a field in the stored text, so breaks inside a value must be escaped, and the
// backslash itself doubled to keep the way back unambiguous. '=' needs no escape because the
// reader splits at the first one.
std::string Escapa(const std::string& v) {
  std::string r;
  for (char c : v) {
    if (c == '\\')
      r += "\\\\";
    else if (c == '\n')
      r += "\\n";
    else if (c == '\r')
      r += "\\r";
    else
      r += c;
  }
  return r;
}

// Each backslash is consumed with the character after it, so a doubled backslash followed by n
// gives one backslash and an n, not a line break. A lone backslash at the end is kept.
std::string Desescapa(const std::string& v) {
  std::string r;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\\' && i + 1 < v.size()) {
      const char c = v[++i];
      r += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    } else {
      r += v[i];
    }
  }
  return r;
}

// The one list of text fields, used for writing and for reading, so both directions agree. The
// names are stored in the journal: after a rename, the old rows' value for that field is silently
// dropped.
template <typename Fn>
void CadaCampo(DadosVenda& d, Fn&& fn) {
  fn("CPF_Cliente", d.cliente.documento);
  fn("Nome_Cliente", d.cliente.nome);
  fn("End_Cliente", d.cliente.endereco);
  fn("Nro_cliente", d.cliente.numero);
  fn("Compl_Cliente", d.cliente.complemento);
  fn("Bairro_Cliente", d.cliente.bairro);
  fn("Munic_Cliente", d.cliente.cidade);
  fn("UF_Cliente", d.cliente.uf);
  fn("Fone_Cliente", d.cliente.fone);
  fn("EdPDV", d.EdPDV);
  fn("EdtNomeOper", d.EdtNomeOper);
  fn("EdtNomeVen", d.EdtNomeVen);
}

}  // namespace

std::string SerializaDadosVenda(const DadosVenda& dados) {
  // CadaCampo hands out non-const references so that the reader can fill them; the writer
  // therefore walks a copy.
  DadosVenda d = dados;
  std::string r = "numeroPedido=" + std::to_string(d.numeroPedido) + "\n";
  CadaCampo(d, [&](const char* nome, std::string& v) { r += std::string(nome) + "=" + Escapa(v) + "\n"; });
  r += std::string("Tem_Tele_Entrega=") + (d.Tem_Tele_Entrega ? "1" : "0") + "\n";
  r += std::string("Controle_Desconto_Item=") + (d.Controle_Desconto_Item ? "1" : "0") + "\n";
  r += std::string("Origem_Orcamento=") + (d.Origem_Orcamento ? "1" : "0") + "\n";
  r += std::string("Origem_Promocao=") + (d.Origem_Promocao ? "1" : "0") + "\n";
  // Written by FormatPlain and read by ParsePlain; the two must be changed together.
  r += "Taxa_Servico=" + d.Taxa_Servico.FormatPlain(4) + "\n";
  r += std::string("Reimpressao=") + (d.Reimpressao ? "1" : "0") + "\n";
  return r;
}

// Lines may come in any order. A missing line leaves the field's default and an unknown name is
// ignored, so rows written with fewer or more fields still load.
DadosVenda LeDadosVenda(const std::string& texto) {
  DadosVenda d;
  std::size_t inicio = 0;
  while (inicio < texto.size()) {
    std::size_t fim = texto.find('\n', inicio);
    // The last line may lack its line break; it then runs to the end of the text.
    if (fim == std::string::npos) fim = texto.size();
    const std::string linha = texto.substr(inicio, fim - inicio);
    inicio = fim + 1;
    const auto igual = linha.find('=');
    if (igual == std::string::npos) continue;
    // Only the first '=' separates: "Nome_Cliente=A=B" gives the name Nome_Cliente and the value
    // "A=B".
    const std::string nome = linha.substr(0, igual), valor = Desescapa(linha.substr(igual + 1));
    // std::stoi throws on text that does not start with a number, and that ends the read of the
    // whole list in LeRegistros.
    if (nome == "numeroPedido")
      d.numeroPedido = std::stoi(valor);
    else if (nome == "Tem_Tele_Entrega")
      d.Tem_Tele_Entrega = valor == "1";
    else if (nome == "Controle_Desconto_Item")
      d.Controle_Desconto_Item = valor == "1";
    else if (nome == "Origem_Orcamento")
      d.Origem_Orcamento = valor == "1";
    else if (nome == "Origem_Promocao")
      d.Origem_Promocao = valor == "1";
    else if (nome == "Reimpressao")
      d.Reimpressao = valor == "1";
    else if (nome == "Taxa_Servico")
      d.Taxa_Servico = Currency::ParsePlain(valor);
    else
      CadaCampo(d, [&](const char* n, std::string& v) {
        if (nome == n) v = valor;
      });
  }
  return d;
}

// Any journal row excludes the order, even one that failed or was refused. A null STATUS counts as
// empty. Only the fields set below are filled; the others keep their defaults.
std::vector<DadosVenda> JornalEmissao::PagasSemEmissao(int pdv) {
  db::Query q(db_);
  q.SQL.Add("SELECT p.NUMERO, p.CPF_CNPJ, p.USUARIO, p.PDV, p.TX_SERVICO FROM PEDIDOS p");
  q.SQL.Add("WHERE p.FATURADO = 'S' AND p.PDV = :PDV AND COALESCE(p.STATUS, '') IN ('', 'ABERTO')");
  q.SQL.Add("  AND p.NRONOTA IS NULL AND p.CHAVEACESSO IS NULL");
  q.SQL.Add("  AND NOT EXISTS (SELECT 1 FROM EMISSAO_NFCE e WHERE e.NUM_PED = p.NUMERO)");
  q.SQL.Add("ORDER BY p.NUMERO");
  q.ParamByName("PDV").AsInteger(pdv);
  q.Open();
  std::vector<DadosVenda> r;
  for (; !q.Eof(); q.Next()) {
    DadosVenda d;
    d.numeroPedido = q.FieldByName("NUMERO").AsInteger();
    d.cliente.documento = Texto(q, "CPF_CNPJ");
    d.EdtNomeOper = Texto(q, "USUARIO");
    // The order's service fee, spread on its lines as the sale screen would have.
    if (!q.FieldByName("TX_SERVICO").IsNull()) d.Taxa_Servico = q.FieldByName("TX_SERVICO").AsCurrency();
    std::string t = std::to_string(pdv);
    // Pads to three digits: 7 becomes "007" and 12 becomes "012", while 1234 stays as it is.
    if (t.size() < 3) t.insert(0, 3 - t.size(), '0');
    d.EdPDV = t;
    r.push_back(std::move(d));
  }
  return r;
}

}  // namespace morvela::nfce
