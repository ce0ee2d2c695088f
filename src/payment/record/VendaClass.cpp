/*
 * Holds the running sale and its card payments in memory and carries them to and from an INI file.
 * TVenda::Gravar turns dates and amounts into text with FormataDataHora and TextoValor, and
 * TVenda::Ler reads them back through LeData and LeValor, which fall back to a default when the
 * text cannot be read. Both name the payment sections with NomeSecaoPagamento, so the two methods
 * must change together. TListaPagamentos keeps the payments in order and finds one by network, NSU
 * and amount in order to flag it.
 */
#include "payment/record/VendaClass.h"

#include <cstdio>
#include <ctime>

#include "platform/ini/IniFile.h"
#include "platform/types/Clock.h"

namespace morvela::payment {

namespace {

using namespace std::chrono;

// Gravar and Ler share these section names; a change here makes the sections of files already
// written unreadable.
constexpr std::string_view kVenda = "Venda";
constexpr std::string_view kValores = "Valores";

// Money as the record writes it: decimal comma, no grouping, no trailing zeros ("10,005", "3").
std::string TextoValor(Currency v) {
  // Zeros go first and the comma after them. The comma stops the loop, so the zeros of a whole
  // number survive: 100 with its decimals loses them, then the comma, and stays "100".
  std::string t = v.FormatBRNoGrouping(Currency::kDecimals);
  while (!t.empty() && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == ',') t.pop_back();
  return t;
}

// Either decimal separator is read (a file written on a machine set up otherwise); anything
// that is not a number gives the default.
Currency LeValor(const ini::TIniFile& ini, std::string_view secao, std::string_view chave) {
  // A comma anywhere selects the Brazilian reading, so "1.234,56" takes the dot as grouping;
  // without a comma, "10.5" is read with the dot as the decimal mark.
  const std::string t = ini.ReadString(secao, chave, "");
  Currency v;
  const bool ok = t.find(',') != std::string::npos ? Currency::TryParseBR(t, v) : Currency::TryParsePlain(t, v);
  return ok ? v : Currency();
}

DataHora LeData(const ini::TIniFile& ini, std::string_view secao, std::string_view chave, DataHora padrao) {
  DataHora v;
  return LeDataHora(ini.ReadString(secao, chave, ""), v) ? v : padrao;
}

// Reads exactly `digitos` digits and moves pos past them. A short text or a non-digit gives -1,
// which no valid number can be, and pos then stays on the offending character.
int Numero(std::string_view t, std::size_t& pos, std::size_t digitos) {
  int n = 0;
  for (std::size_t i = 0; i < digitos; ++i, ++pos) {
    if (pos >= t.size() || t[pos] < '0' || t[pos] > '9') return -1;
    n = n * 10 + (t[pos] - '0');
  }
  return n;
}

// Consumes the separator only when it matches; on a mismatch or at the end of the text pos does
// not move.
bool Espera(std::string_view t, std::size_t& pos, char c) {
  if (pos >= t.size() || t[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

DataHora DataHoraZero() { return DataHora(local_days(year{1899} / December / 30).time_since_epoch()); }

DataHora Agora() {
  const clock::LocalTime l = clock::LocalNow();
  const auto dia = local_days(year{l.year} / l.month / l.day);
  return DataHora(dia.time_since_epoch() + hours{l.hour} + minutes{l.minute} + seconds{l.second} +
                  milliseconds{l.millisecond()});
}

std::string FormataDataHora(DataHora valor) {
  // floor rounds down also for dates before 1970, where the count is negative. For 30/12/1899
  // 06:00 it gives that same day and leaves 6 hours; a truncating cast would give the next day and
  // a negative time.
  const auto dia = floor<days>(valor);
  const year_month_day ymd{dia};
  const hh_mm_ss<milliseconds> h{valor - dia};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(ymd.day()),
                static_cast<unsigned>(ymd.month()), static_cast<int>(ymd.year()), static_cast<int>(h.hours().count()),
                static_cast<int>(h.minutes().count()), static_cast<int>(h.seconds().count()));
  std::string t = buf;
  if (h.subseconds().count() != 0) {
    std::snprintf(buf, sizeof buf, ".%03d", static_cast<int>(h.subseconds().count()));
    t += buf;
  }
  return t;
}

// Parses from left to right with one shared position, and writes valor only once the whole text
// has passed. LeData depends on the result to choose its default.
bool LeDataHora(std::string_view texto, DataHora& valor) {
  std::size_t p = 0;
  const int d = Numero(texto, p, 2);
  if (d < 0 || !Espera(texto, p, '/')) return false;
  const int m = Numero(texto, p, 2);
  if (m < 0 || !Espera(texto, p, '/')) return false;
  const int a = Numero(texto, p, 4);
  if (a < 0) return false;
  const year_month_day ymd{year{a}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
  // Refuses dates that have the right shape but do not exist, such as 31/02/2024.
  if (!ymd.ok()) return false;
  int hh = 0, mi = 0, ss = 0, ms = 0;
  // The time may be missing as a whole, but once started it must run to the seconds: "05/03/2024
  // 14:07" is refused, "05/03/2024 14:07:09" is read. The milliseconds are optional and take
  // exactly three digits.
  if (p < texto.size()) {
    if (!Espera(texto, p, ' ')) return false;
    hh = Numero(texto, p, 2);
    if (hh < 0 || hh > 23 || !Espera(texto, p, ':')) return false;
    mi = Numero(texto, p, 2);
    if (mi < 0 || mi > 59 || !Espera(texto, p, ':')) return false;
    ss = Numero(texto, p, 2);
    if (ss < 0 || ss > 59) return false;
    if (p < texto.size()) {
      if (!Espera(texto, p, '.')) return false;
      ms = Numero(texto, p, 3);
      if (ms < 0) return false;
    }
    // Trailing characters make the whole text invalid.
    if (p != texto.size()) return false;
  }
  valor = DataHora(local_days(ymd).time_since_epoch() + hours{hh} + minutes{mi} + seconds{ss} + milliseconds{ms});
  return true;
}

std::string DescricaoTipoPagamento(std::string_view codigo) {
  for (const auto& t : TiposPagamento)
    if (t.codigo == codigo) return std::string(t.descricao);
  return {};
}

std::string NomeSecaoPagamento(int n) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "Pagto%03d", n);
  return buf;
}

void TPagamento::Clear() {
  // A new payment starts as the first type of TiposPagamento; a stored one whose type is missing
  // is read as "99" in TVenda::Ler instead.
  TipoPagamento = "03";
  ValorPago = Currency();
  Hora = DataHoraZero();
  NSU.clear();
  Rede.clear();
  RedeCNPJ.clear();
  Acrescimo = Desconto = Saque = Currency();
  Confirmada = Cancelada = false;
}

// The list holds pointers, so the returned reference stays good while the vector grows, until that
// payment is deleted or the list is cleared.
TPagamento& TListaPagamentos::New() {
  auto p = std::make_unique<TPagamento>();
  p->Hora = Agora();
  itens_.push_back(std::move(p));
  return *itens_.back();
}

std::size_t TListaPagamentos::Add(std::unique_ptr<TPagamento> pagamento) {
  itens_.push_back(std::move(pagamento));
  return itens_.size() - 1;
}

// A position past the end appends instead of failing.
void TListaPagamentos::Insert(std::size_t posicao, std::unique_ptr<TPagamento> pagamento) {
  if (posicao > itens_.size()) posicao = itens_.size();
  itens_.insert(itens_.begin() + static_cast<long>(posicao), std::move(pagamento));
}

// The two flags take no part in the match, and the amount must be equal to the last decimal. The
// pointer belongs to the list and must not be deleted by the caller.
TPagamento* TListaPagamentos::AcharPagamento(std::string_view rede, std::string_view nsu, Currency valor) {
  for (auto& p : itens_)
    if (p->Rede == rede && p->NSU == nsu && p->ValorPago == valor) return p.get();
  return nullptr;
}

// Sets the flag in memory only; the file changes at the next TVenda::Gravar. False means that no
// payment matched.
bool TListaPagamentos::ConfirmarPagamento(std::string_view rede, std::string_view nsu, Currency valor) {
  TPagamento* p = AcharPagamento(rede, nsu, valor);
  if (p) p->Confirmada = true;
  return p != nullptr;
}

bool TListaPagamentos::CancelarPagamento(std::string_view rede, std::string_view nsu, Currency valor) {
  TPagamento* p = AcharPagamento(rede, nsu, valor);
  if (p) p->Cancelada = true;
  return p != nullptr;
}

Currency TListaPagamentos::TotalPago() const {
  Currency total;
  for (const auto& p : itens_)
    if (!p->Cancelada) total += p->ValorPago;
  // Rounds once, on the sum. Two payments of 1,005 give 2,01; rounded one by one they would give
  // 1,00 each and 2,00 in all.
  return total.RoundTo(2, Rounding::HalfEven);
}

void TVenda::Clear() {
  NumOperacao = 0;
  Status = TStatusVenda::stsLivre;
  DHInicio = DataHoraZero();
  ValorInicial = TotalAcrescimo = TotalDesconto = Currency();
  pagamentos_.Clear();
}

void TVenda::Gravar() const {
  ini::TIniFile ini(ArqVenda, ini::IniOptions{.autoSave = false});
  // Drops the old sections first. Otherwise a sale that had three payments and now has one would
  // leave Pagto002 and Pagto003 behind, and Ler would load them again.
  for (const std::string& secao : ini.ReadSections()) ini.EraseSection(secao);

  ini.WriteInteger(kVenda, "NumOperacao", NumOperacao);
  ini.WriteString(kVenda, "DHInicio", FormataDataHora(DHInicio));
  ini.WriteInteger(kVenda, "Status", static_cast<int>(Status));
  ini.WriteString(kValores, "ValorInicial", TextoValor(ValorInicial));
  ini.WriteString(kValores, "TotalAcrescimo", TextoValor(TotalAcrescimo));
  ini.WriteString(kValores, "TotalDesconto", TextoValor(TotalDesconto));
  for (std::size_t i = 0; i < pagamentos_.Count(); ++i) {
    const TPagamento& p = pagamentos_[i];
    // Sections count from 1 without gaps, which the reading loop of Ler relies on.
    const std::string s = NomeSecaoPagamento(static_cast<int>(i + 1));
    ini.WriteString(s, "TipoPagamento", p.TipoPagamento);
    ini.WriteString(s, "Valor", TextoValor(p.ValorPago));
    ini.WriteString(s, "Hora", FormataDataHora(p.Hora));
    ini.WriteString(s, "NSU", p.NSU);
    ini.WriteString(s, "Rede", p.Rede);
    ini.WriteString(s, "RedeCNPJ", p.RedeCNPJ);
    ini.WriteString(s, "Acrescimo", TextoValor(p.Acrescimo));
    ini.WriteString(s, "Desconto", TextoValor(p.Desconto));
    ini.WriteString(s, "Saque", TextoValor(p.Saque));
    ini.WriteBool(s, "Confirmada", p.Confirmada);
    ini.WriteBool(s, "Cancelada", p.Cancelada);
  }
  // autoSave is off, so this call is what sends the collected changes to the file.
  ini.UpdateFile();
}

void TVenda::Ler() {
  // Must come first, because the payments read below are appended to the list.
  Clear();
  const ini::TIniFile ini(ArqVenda, ini::IniOptions{.autoSave = false});
  NumOperacao = ini.ReadInteger(kVenda, "NumOperacao", 0);
  DHInicio = LeData(ini, kVenda, "DHInicio", Agora());
  const int status = ini.ReadInteger(kVenda, "Status", 0);
  // An ordinal outside the enum, such as 7 or -1, is read as stsLivre, so the cast cannot produce
  // a state without a name.
  Status = (status >= 0 && status <= static_cast<int>(TStatusVenda::stsFinalizada)) ? static_cast<TStatusVenda>(status)
                                                                                    : TStatusVenda::stsLivre;
  ValorInicial = LeValor(ini, kValores, "ValorInicial");
  TotalAcrescimo = LeValor(ini, kValores, "TotalAcrescimo");
  TotalDesconto = LeValor(ini, kValores, "TotalDesconto");
  // The first missing number ends the list: with Pagto001 and Pagto003 in the file, only the first
  // is loaded.
  for (int n = 1;; ++n) {
    const std::string s = NomeSecaoPagamento(n);
    if (!ini.SectionExists(s)) break;
    auto p = std::make_unique<TPagamento>();
    p->TipoPagamento = ini.ReadString(s, "TipoPagamento", "99");
    p->ValorPago = LeValor(ini, s, "Valor");
    p->Hora = LeData(ini, s, "Hora", DataHoraZero());
    p->NSU = ini.ReadString(s, "NSU", "");
    p->Rede = ini.ReadString(s, "Rede", "");
    p->RedeCNPJ = ini.ReadString(s, "RedeCNPJ", "");
    p->Acrescimo = LeValor(ini, s, "Acrescimo");
    p->Desconto = LeValor(ini, s, "Desconto");
    p->Saque = LeValor(ini, s, "Saque");
    p->Confirmada = ini.ReadBool(s, "Confirmada", false);
    p->Cancelada = ini.ReadBool(s, "Cancelada", false);
    pagamentos_.Add(std::move(p));
  }
}

}  // namespace morvela::payment
