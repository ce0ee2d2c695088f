#pragma once
// The sale under payment and its card payments, kept in memory by the payment screen and the
// TEF set-up form, and saved to Venda.ini so the running operation survives a restart.
//
// Include as: #include "payment/record/VendaClass.h"

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types/Currency.h"

namespace morvela::payment {

// A local date and time; the zero value is 30/12/1899 00:00 (the "no date" of the record).
using DataHora = std::chrono::local_time<std::chrono::milliseconds>;
DataHora DataHoraZero();
DataHora Agora();
// "dd/mm/yyyy hh:nn:ss" (".zzz" added when there are milliseconds); the format Venda.ini keeps.
std::string FormataDataHora(DataHora valor);
// Reads what FormataDataHora writes (also "dd/mm/yyyy" alone); false when the text is not a date.
bool LeDataHora(std::string_view texto, DataHora& valor);

// State of the TEF operation, stored by its ordinal.
enum class TStatusVenda : int {
  stsLivre = 0,
  stsIniciada = 1,
  stsEmPagamento = 2,
  stsCancelada = 3,
  stsAguardandoTEF = 4,
  stsOperacaoTEF = 5,
  stsFinalizada = 6,
};

struct TipoPagamentoTEF {
  std::string_view codigo;
  std::string_view descricao;
};
// The card payment types a TEF payment can take, in the order they are offered.
inline constexpr std::array<TipoPagamentoTEF, 5> TiposPagamento = {{
    {"03", "Cartão de Crédito"},
    {"04", "Cartão de Débito"},
    {"05", "PIX / Cart.Digital"},
    {"06", "Vale Refeição"},
    {"99", "Outros"},
}};

// The description of a code of TiposPagamento; empty for any other code.
std::string DescricaoTipoPagamento(std::string_view codigo);
// "Pagto" + n with at least three digits: Pagto001, Pagto123, Pagto1000.
std::string NomeSecaoPagamento(int n);

// One card payment.
class TPagamento {
 public:
  TPagamento() { Clear(); }
  void Clear();

  std::string TipoPagamento;
  Currency ValorPago;
  DataHora Hora;
  std::string NSU;
  std::string Rede;
  std::string RedeCNPJ;
  Currency Acrescimo;
  Currency Desconto;
  Currency Saque;
  bool Confirmada = false;
  bool Cancelada = false;

  bool operator==(const TPagamento&) const = default;
};

// The payments of one sale, in the order they were made; owns them.
class TListaPagamentos {
 public:
  std::size_t Count() const noexcept { return itens_.size(); }
  TPagamento& Objects(std::size_t i) { return *itens_.at(i); }
  const TPagamento& Objects(std::size_t i) const { return *itens_.at(i); }
  TPagamento& operator[](std::size_t i) { return Objects(i); }
  const TPagamento& operator[](std::size_t i) const { return Objects(i); }

  // A cleared payment stamped now, appended.
  TPagamento& New();
  std::size_t Add(std::unique_ptr<TPagamento> pagamento);
  void Insert(std::size_t posicao, std::unique_ptr<TPagamento> pagamento);
  void Clear() noexcept { itens_.clear(); }
  void Delete(std::size_t i) {
    if (i < itens_.size()) itens_.erase(itens_.begin() + static_cast<long>(i));
  }

  // The first payment with this network, NSU (exact) and amount; null when none.
  TPagamento* AcharPagamento(std::string_view rede, std::string_view nsu, Currency valor);
  bool ConfirmarPagamento(std::string_view rede, std::string_view nsu, Currency valor);
  bool CancelarPagamento(std::string_view rede, std::string_view nsu, Currency valor);
  // Payments not cancelled, summed and rounded to 2 decimals (half to even).
  Currency TotalPago() const;

 private:
  std::vector<std::unique_ptr<TPagamento>> itens_;
};

// The sale under payment, with its file.
class TVenda {
 public:
  explicit TVenda(std::filesystem::path arqVenda) : ArqVenda(std::move(arqVenda)) {}

  const std::filesystem::path ArqVenda;

  int NumOperacao = 0;
  DataHora DHInicio = DataHoraZero();
  TStatusVenda Status = TStatusVenda::stsLivre;
  Currency ValorInicial;
  Currency TotalDesconto;
  Currency TotalAcrescimo;

  Currency TotalVenda() const { return ValorInicial - TotalDesconto + TotalAcrescimo; }
  TListaPagamentos& Pagamentos() noexcept { return pagamentos_; }
  const TListaPagamentos& Pagamentos() const noexcept { return pagamentos_; }
  Currency TotalPago() const { return pagamentos_.TotalPago(); }
  // Negative while something is still to pay.
  Currency Troco() const { return TotalPago() - TotalVenda(); }

  void Clear();
  // Replaces the file's whole content, atomically. Throws files::FileError / ini::IniError.
  void Gravar() const;
  // Clears the record and loads it from the file; what is missing takes its default.
  void Ler();

 private:
  TListaPagamentos pagamentos_;
};

}  // namespace morvela::payment
