/*
 * Carries a sale on account from customer to receivable title. Mostra loads a preset customer or
 * Identificado receives one; both then read the open balance and run the credit check, which
 * decides f8_. Calcula works out number, due date and value and sets f11_, and Finaliza needs that
 * result to return the title and customer to the caller, without storing them itself. Messages,
 * log and supervisor login go through optional callbacks. A lost connection is rethrown, while
 * other database errors become a message and a log entry.
 */
#include "customers/prazo/ModeloVendaPrazo.h"

#include <charconv>
#include <chrono>

#include "customers/identificacao/ClientesDb.h"
#include "customers/identificacao/DocumentoDaVenda.h"
#include "customers/identificacao/SaldoAReceber.h"
#include "platform/db/DatabaseError.h"
#include "platform/types/Digits.h"
#include "shell/util/funx/Funx.h"

namespace morvela::customers::prazo {

namespace {

using std::chrono::day;
using std::chrono::days;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;

// A comma-decimal amount as shown ("1.234,56"): thousands separators dropped first.
Currency Valor(const std::string& texto) {
  Currency v;
  // "1.234,56" is parsed as "1234,56"; text that cannot be read counts as zero, not as an error.
  if (!Currency::TryParseBR(funx::RetiraPonto(texto), v)) return Currency();
  return v;
}

std::optional<int> Inteiro(const std::string& texto) {
  int n = 0;
  const char* fim = texto.data() + texto.size();
  const auto r = std::from_chars(texto.data(), fim, n);
  // The whole text has to be a number that fits an int: "30" gives 30, while "", "30 ", "+5" and
  // "30d" give nothing. "-5" does parse, so callers that need a day count test for negatives
  // themselves.
  if (texto.empty() || r.ec != std::errc() || r.ptr != fim) return std::nullopt;
  return n;
}

std::string Documento(const std::string& texto) {
  const DocumentoAvaliado a = AvaliaDocumento(texto);
  // Text that was not judged a CPF or CNPJ, such as a name, yields an empty document.
  return a.avaliacao == AvaliacaoDocumento::CPF || a.avaliacao == AvaliacaoDocumento::CNPJ ? a.documento
                                                                                           : std::string();
}

}  // namespace

ModeloVendaPrazo::ModeloVendaPrazo(db::Database& banco, ConfiguracaoVendaPrazo config, EntradaVendaPrazo entrada,
                                   AvisosVendaPrazo avisos)
    : banco_(banco), config_(std::move(config)), entrada_(std::move(entrada)), avisos_(std::move(avisos)) {
  cpf_ = entrada_.cpfCliente;
}

void ModeloVendaPrazo::mensagem(const std::string& t) const {
  if (avisos_.Mensagem) avisos_.Mensagem(t);
}

void ModeloVendaPrazo::log(const std::string& t) const {
  if (avisos_.Log) avisos_.Log(t);
}

// Drops what belongs to the customer, the calculated parcel and both flags included, so a
// calculation made for one customer cannot be finished for the next.
void ModeloVendaPrazo::limpaCliente() {
  cliente_ = ClienteEscolhido{};
  valorAberto_ = Currency();
  parcela_.reset();
  f8_ = f11_ = false;
}

AoMostrar ModeloVendaPrazo::Mostra() {
  controle_parcelado_ = false;
  valorAberto_ = Currency();
  if (entrada_.codigoCliente.empty()) return AoMostrar::Identificar;
  parcela_.reset();
  f8_ = f11_ = false;
  const std::string digitos = text::DigitsOnly(entrada_.codigoCliente);
  // Nine digits fit an int (999999999 is below 2147483647). A longer code is not looked up and
  // ends in the not-found message, as does one without digits.
  const std::optional<int> codigo = digitos.size() < 10 ? Inteiro(digitos) : std::nullopt;
  try {
    std::optional<ClienteEscolhido> c = codigo ? ClientePorCodigo(banco_, *codigo) : std::nullopt;
    if (!c) {
      mensagem("Erro PDV 22101 - Venda Prazo - Cliente " + entrada_.codigoCliente + " não encontrado");
      log("Erro PDV 22101 - Venda Prazo - Cliente " + entrada_.codigoCliente + " não encontrado");
      return AoMostrar::Pronto;
    }
    cliente_ = std::move(*c);
    // The preset customer's settlement day is not read: its due date is today plus "Prazo:" days (after F3
    // the identified customer's day applies).
    cliente_.Dia_Acerto = 0;
  } catch (const db::DatabaseError& e) {
    if (e.IsConnectionLost()) throw;
    const std::string t = "Erro PDV 22102 - Venda Prazo - Falha ao ler o cliente: " + std::string(e.what());
    mensagem(t);
    log(t);
    return AoMostrar::Pronto;
  }
  // The CNPJ wins when the customer has both documents.
  cpf_ = !cliente_.CGC.empty() ? cliente_.CGC : cliente_.CPF;
  carregaSaldo(true);
  verificaCredito();
  return AoMostrar::Pronto;
}

void ModeloVendaPrazo::IniciaIdentificacao() {
  limpaCliente();
  cpf_.clear();
}

void ModeloVendaPrazo::Identificado(const std::string& documento, const ClienteEscolhido& cliente) {
  // A customer without a code changes nothing: the previous one, with its balance and flags,
  // stays.
  if (cliente.Codigo.empty()) return;
  cliente_ = cliente;
  cpf_ = Documento(documento);
  carregaSaldo(false);
  verificaCredito();
}

void ModeloVendaPrazo::carregaSaldo(bool preset) {
  valorAberto_ = Currency();
  const std::optional<int> codigo = Inteiro(cliente_.Codigo);
  if (!codigo) return;
  try {
    valorAberto_ = SaldoEmAberto(banco_, *codigo, config_.TIPO_CR);
  } catch (const db::DatabaseError& e) {
    if (e.IsConnectionLost()) throw;
    // The number in the message tells the paths apart: 22103 for the preset customer, otherwise
    // 593 when TIPO_CR is "C" and 611 for the rest.
    const std::string numero = preset ? "22103" : config_.TIPO_CR == "C" ? "593" : "611";
    const std::string t = "Falha " + numero + " na procedure btfinaliza - Formulário Venda Prazo - Falha: " + e.what();
    mensagem(t);
    log(t);
  }
}

void ModeloVendaPrazo::verificaCredito() {
  // Starts closed, so a path that returns early without granting credit leaves it closed.
  f8_ = false;
  if (cliente_.Bloqueio == "S") {
    mensagem(kMensagemBloqueado);
    return;
  }
  if (!config_.BLOQUEIO_CLIENTE) {
    f8_ = true;
    return;
  }
  // With the limit on, only TIPO_TEF 2 sells on account, up to the limit or past it with an administrator.
  if (config_.TIPO_TEF != 2) return;
  // The comparison is strict: with a limit of 1000,00 and 700,00 open, a sale of 299,99 passes,
  // but one of 300,00 already needs the administrator.
  if (cliente_.Limite > valorAberto_ + entrada_.vlPrazo) {
    f8_ = true;
    return;
  }
  mensagem(kMensagemLimite);
  const LoginLiberacao login = avisos_.LoginSupervisor ? avisos_.LoginSupervisor() : LoginLiberacao{};
  // Both flags are required. A login that succeeds without administrator rights gets its own
  // message, and one that does not succeed ends here with the sale still closed.
  if (login.LOGSUCESSO && login.ADMINISTRADOR) {
    f8_ = true;
    log("22104 - Venda Prazo - Limite de crédito liberado pelo administrador - Pedido: " +
        std::to_string(entrada_.numeroPedido) + " / cliente nº: " + cliente_.Codigo);
  } else if (login.LOGSUCESSO) {
    mensagem(kMensagemAdministrador);
  }
}

void ModeloVendaPrazo::IntervaloEnter(db::Date hoje) {
  const std::optional<int> dias = Inteiro(Edt_Intervalo);
  // Unreadable or negative text keeps the earlier due date without a message; Calcula is where it
  // is reported. Zero is accepted and means today.
  if (!dias || *dias < 0) return;
  vencimento_ = db::Date(sys_days(hoje) + days(*dias));
}

db::Date ModeloVendaPrazo::VencimentoAcerto(db::Date hoje, int diaAcerto, int diasCarencia) {
  std::chrono::year_month mes = hoje.year() / hoje.month();
  // From diaAcerto minus the grace days onward, the sale falls into next month. With day 15 and 5
  // days of grace, a sale on 9 March is due on 15 March and one on 10 March on 15 April. Adding a
  // month to December moves on to January of the next year.
  if (static_cast<int>(static_cast<unsigned>(hoje.day())) >= diaAcerto - diasCarencia) mes += std::chrono::months(1);
  const std::chrono::year_month_day_last ultimo = mes / std::chrono::last;
  // A settlement day the month lacks becomes its last day: 31 gives 30 in April and 28 or 29 in
  // February.
  const unsigned dia = std::min(static_cast<unsigned>(diaAcerto), static_cast<unsigned>(ultimo.day()));
  return mes / day(dia);
}

bool ModeloVendaPrazo::Calcula(db::Date hoje) {
  if (cliente_.Codigo.empty()) {
    mensagem("Para esta função é obrigatório identificar cliente");
    f11_ = false;
    return false;
  }
  // The previous result is dropped before the checks, so after a refusal below Finaliza has
  // nothing to return, even if f11_ is still set from before.
  parcela_.reset();
  if (cliente_.Nome.empty()) {
    mensagem("Favor informar o cliente para efetuar o cálculo do parcelamento!");
    return false;
  }
  if (Valor(valorParcela_) > Valor(entrada_.Edt_Valor_Pagar)) {
    mensagem("Valor da parcela esta maior que o saldo a pagar. Favor conferir!");
    return false;
  }
  // A count that is not a whole number is taken as one instalment.
  const int qtd = Inteiro(qtdParcelas_).value_or(1);
  int numero = 0;
  try {
    numero = ProximoNumeroTitulo(banco_);
  } catch (const db::DatabaseError& e) {
    if (e.IsConnectionLost()) throw;
    const std::string t = "Erro PDV 22105 - Venda Prazo - Falha ao gerar o número do título: " + std::string(e.what());
    mensagem(t);
    log(t);
    return false;
  }
  db::Date vencimento{};
  // A settlement day from 1 to 31 takes precedence over the typed interval. Mostra zeroes it for
  // the preset customer, who therefore gets today plus the interval.
  if (cliente_.Dia_Acerto >= 1 && cliente_.Dia_Acerto <= 31) {
    vencimento = VencimentoAcerto(hoje, cliente_.Dia_Acerto, config_.DIAS_CARENCIA);
  } else {
    const std::optional<int> dias = Inteiro(Edt_Intervalo);
    if (!dias || *dias < 0) {
      mensagem("Erro PDV 22106 - Venda Prazo - Prazo inválido: \"" + Edt_Intervalo + "\" (informe o número de dias)");
      return false;
    }
    vencimento = db::Date(sys_days(hoje) + days(*dias));
  }
  vencimento_ = vencimento;
  const Currency prazo = Valor(entrada_.Edt_Valor_Pagar);
  // 100,00 in 3 instalments gives 33,33 for each one.
  const Currency valor = funx::Arredonda(2, prazo.DivideBy(qtd));
  valorParcela_ = valor.FormatBR();
  parcela_ = ParcelaGerada{numero, qtd, vencimento, valor};
  // A finished calculation opens f11_ and closes f8_; running the credit check again is what can
  // reopen f8_.
  f11_ = true;
  f8_ = false;
  return true;
}

VendaPrazoDevolvida ModeloVendaPrazo::Finaliza(db::Date hoje) {
  VendaPrazoDevolvida d;
  // Without a valid calculation the caller gets a default result, with neither title nor customer
  // filled in here.
  if (!f11_ || !parcela_) return d;
  const std::optional<int> codigo = Inteiro(cliente_.Codigo);
  // The title needs a numeric customer code; without one the customer is still returned and
  // controle_parcelado_ keeps its value.
  if (codigo) {
    TituloVenda t;
    t.COD_CONTROLE = parcela_->COD_CONTROLE;
    t.NROPED = entrada_.numeroPedido;
    t.CODCLIENTE = *codigo;
    t.PARCELA = parcela_->PARCELA;
    t.VENCIMENTO = parcela_->VENCIMENTO;
    t.DT_LANCAMENTO = hoje;
    t.VL_TOTAL = parcela_->VL_TOTAL;
    t.PLANO_CONTAS = entrada_.planoContas;
    d.titulo = t;
    controle_parcelado_ = true;
  }
  d.controle_parcelado = controle_parcelado_;
  d.cliente = ClienteVendaEscolhido(cliente_, cpf_);
  // Each calculation is handed over once: a second call returns the default result until Calcula
  // succeeds again.
  parcela_.reset();
  f11_ = false;
  return d;
}

void ModeloVendaPrazo::Sair() { limpaCliente(); }

}  // namespace morvela::customers::prazo
