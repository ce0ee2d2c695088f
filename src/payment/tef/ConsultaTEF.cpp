/*
 * Writes the SQL that searches the TEF table and lists the items of an order; opening the query is
 * left to the caller. MontaConsultaTEF picks the condition and order by search mode, then has
 * VinculaFiltroTEF bind the values. TrocaOrdemTabela later replaces just the ordering of a query
 * already built, keeping its condition and parameters. Typed text enters the SQL only as a
 * parameter, while column and alias names, which cannot be parameters, are checked before they are
 * joined in.
 */
#include "payment/tef/ConsultaTEF.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace morvela::payment {

namespace {

// " 42 " gives "42"; a text of blanks alone gives an empty one.
std::string Apara(const std::string& t) {
  const auto b = t.find_first_not_of(" \t"), e = t.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
}

// Digits only, with no sign. Nine of them reach 999999999 at most, which fits a 32-bit int, so the
// std::stoi calls behind this check cannot overflow.
bool Inteiro(const std::string& t) {
  if (t.empty() || t.size() > 9) return false;
  return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool Nome(const std::string& t) {
  if (t.empty() || t.size() > 31 || std::isdigit(static_cast<unsigned char>(t[0]))) return false;
  return std::all_of(t.begin(), t.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// In capitals, because TrocaOrdemTabela raises the requested name to capitals before looking it up
// here.
constexpr std::array<const char*, 14> kColunas = {
    "NSU",   "ITEM", "DATA_INCLUSAO", "HORA_INCLUSAO",    "NUM_PED",    "NRO_NOTA",          "PDV", "TIPO_PAGAMENTO",
    "VALOR", "REDE", "CNF",           "CNPJ_CREDENCIADO", "NOME_SMART", "PAYMENT_IDENTIFIER"};

}  // namespace

void MontaConsultaTEF(db::Query& q, const FiltroTEF& f) {
  q.Close();
  q.SQL.Clear();
  // The left join keeps TEF rows whose order is not in PEDIDOS.
  q.SQL.Add("select T.* from TEF T left join PEDIDOS P on P.NUMERO = T.NUM_PED");
  const std::string texto = Apara(f.texto);
  switch (f.modo) {
    case ModoPesquisaTEF::DataEmissao:
      q.SQL.Add("where cast(T.DATA_INCLUSAO as date) between :DATA_INICIAL and :DATA_FINAL");
      // "desc" applies to the time alone: days run upwards, and within a day the latest comes
      // first.
      q.SQL.Add("order by T.DATA_INCLUSAO, T.HORA_INCLUSAO desc");
      break;
    case ModoPesquisaTEF::NaoConfirmadas:
      q.SQL.Add("where cast(T.DATA_INCLUSAO as date) between :DATA_INICIAL and :DATA_FINAL and T.CNF = 'Não'");
      q.SQL.Add("order by T.DATA_INCLUSAO, T.HORA_INCLUSAO desc");
      break;
    case ModoPesquisaTEF::Pedido:
    case ModoPesquisaTEF::NroNota:
    case ModoPesquisaTEF::PDV: {
      const char* coluna = f.modo == ModoPesquisaTEF::Pedido
                               ? "T.NUM_PED"
                               : (f.modo == ModoPesquisaTEF::NroNota ? "T.NRO_NOTA" : "T.PDV");
      // A text that is not a number finds nothing (it never reaches the integer column).
      q.SQL.Add(Inteiro(texto) ? std::string("where ") + coluna + " = :TEXTO" : std::string("where 1 = 0"));
      if (f.modo == ModoPesquisaTEF::PDV)
        q.SQL.Add("order by T.DATA_INCLUSAO, T.HORA_INCLUSAO desc");
      else
        q.SQL.Add(std::string("order by ") + coluna);
      break;
    }
    case ModoPesquisaTEF::NSU:
      q.SQL.Add("where T.NSU = :TEXTO");
      q.SQL.Add("order by T.NSU");
      break;
  }
  VinculaFiltroTEF(q, f);
}

// Goes by the markers found in the SQL, so "where 1 = 0" gets no value and std::stoi is not
// reached. `f` must be the filter the query was built with: its mode picks the parameter's type,
// and its text was checked as a number then.
void VinculaFiltroTEF(db::Query& q, const FiltroTEF& f) {
  const std::string texto = Apara(f.texto);
  const std::string sql = q.SQL.Text();
  if (sql.find(":DATA_INICIAL") != std::string::npos) {
    q.ParamByName("DATA_INICIAL").AsDate(f.inicio);
    q.ParamByName("DATA_FINAL").AsDate(f.fim);
  }
  if (sql.find(":TEXTO") != std::string::npos) {
    if (f.modo == ModoPesquisaTEF::NSU)
      q.ParamByName("TEXTO").AsString(texto);
    else
      q.ParamByName("TEXTO").AsInteger(std::stoi(texto));
  }
}

// On false the query is untouched; on true it is closed with its new text. "valor" with alias "T"
// ends the SQL in "order by T.VALOR".
bool TrocaOrdemTabela(const std::string& CampoOrdem, db::Query& Tabela, const std::string& AliasTabelaPrincipal) {
  std::string campo = CampoOrdem;
  for (char& c : campo) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (std::find(kColunas.begin(), kColunas.end(), campo) == kColunas.end()) return false;
  if (!AliasTabelaPrincipal.empty() && !Nome(AliasTabelaPrincipal)) return false;
  Tabela.Close();
  std::string sql = Tabela.SQL.Text();
  std::string maiusculo = sql;
  for (char& c : maiusculo) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Found in the capitals copy but cut from the original: each byte is converted in place, so
  // positions agree. Everything from the first "ORDER BY" on is dropped, so the query may have
  // none before its final one.
  const std::size_t p = maiusculo.find("ORDER BY");
  if (p != std::string::npos) sql.erase(p);
  while (!sql.empty() && (sql.back() == ' ' || sql.back() == '\n' || sql.back() == '\r')) sql.pop_back();
  if (!AliasTabelaPrincipal.empty()) campo = AliasTabelaPrincipal + "." + campo;
  Tabela.SQL.SetText(sql + "\norder by " + campo);
  return true;
}

void MontaDetalheCompra(db::Query& q, const std::string& numeroPedido) {
  q.Close();
  q.SQL.Clear();
  q.SQL.Add("select I.NROPED, I.SEQ, PR.DESCRICAO, I.CODPRODUTO, I.QUANTIDADE, I.PRECO, I.VALOR_TOTAL, I.CAIXA,");
  q.SQL.Add("  I.DESCONTO, I.ACRESCIMO");
  q.SQL.Add("from ITENS I left join PRODUTOS PR on PR.CODIGO = I.CODPRODUTO");
  const std::string n = Apara(numeroPedido);
  // The same test decides the condition and the binding below, so :NROPED is bound only when the
  // SQL holds it.
  q.SQL.Add(Inteiro(n) ? "where I.NROPED = :NROPED" : "where 1 = 0");
  q.SQL.Add("order by I.SEQ");
  if (Inteiro(n)) q.ParamByName("NROPED").AsInteger(std::stoi(n));
}

}  // namespace morvela::payment
