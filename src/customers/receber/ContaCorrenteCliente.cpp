#include "customers/receber/ContaCorrenteCliente.h"

#include <algorithm>
#include <random>

#include "customers/identificacao/ClientesDb.h"
#include "customers/identificacao/PesquisaCliente.h"
#include "platform/db/ConexaoPerdida.h"
#include "platform/db/UnitOfWork.h"
#include "platform/types/Digits.h"
#include "platform/types/DocumentNumbers.h"

namespace morvela::customers::receber {

namespace {

ClienteRecebimento DaIdentificacao(const ClienteEscolhido& c) {
  ClienteRecebimento r;
  r.CODIGO = text::AllDigits(c.Codigo) && c.Codigo.size() < 10 ? std::stoi(c.Codigo) : 0;
  r.NOME = c.Nome;
  r.CPF = c.CPF;
  r.CGC = c.CGC;
  r.BLOQUEADO = c.Bloqueio;
  return r;
}

std::vector<ClienteRecebimento> Contendo(db::Database& banco, ColunaCliente coluna, const std::string& texto) {
  std::vector<ClienteRecebimento> r;
  for (const ClienteEscolhido& c : ClientesContendo(banco, coluna, texto)) r.push_back(DaIdentificacao(c));
  return r;
}

}  // namespace

FigurasConta SomaValorTitulos(const std::vector<LancamentoConta>& debitos,
                              const std::vector<LancamentoConta>& creditos) {
  FigurasConta f;
  // One rule for every open balance: a cancelled row counts nowhere.
  auto cancelado = [](const LancamentoConta& l) { return l.FLG_CANCELA == "S"; };
  for (const LancamentoConta& c : creditos)
    if (!cancelado(c)) f.pago += c.VALOR + c.VL_DESCONTO;
  for (const LancamentoConta& d : debitos) {
    if (cancelado(d)) continue;
    f.compras += d.VL_TOTAL;
    f.juros += d.VL_JUROS;
  }
  f.aberto = f.compras + f.juros - f.pago;
  return f;
}

BuscaConta ClassificaBuscaConta(const std::string& texto) {
  if (!TextoNumerico(texto)) return BuscaConta::Nome;
  if (texto.size() == 14) return BuscaConta::CNPJ;
  if (texto.size() == 11) return BuscaConta::CPF;
  if (texto.size() < 11) return BuscaConta::Codigo;
  return BuscaConta::Nenhuma;
}

ContaCorrenteCliente::ContaCorrenteCliente(db::Database& banco, InteracaoConta interacao)
    : banco_(banco), interacao_(std::move(interacao)) {}

db::DateTime ContaCorrenteCliente::agora() const {
  return interacao_.Relogio ? interacao_.Relogio() : db::AgoraLocal();
}

void ContaCorrenteCliente::falha(const std::string& texto, const std::exception& e) const {
  // A lost connection is no failure of the step: it goes on, the step left where it stopped, for the form to close on.
  db::RepassaConexaoPerdida(e);
  if (interacao_.Mensagem) interacao_.Mensagem(texto + e.what());
}

void ContaCorrenteCliente::Abre() {
  estado_ = Estado{};
  carregado_.reset();
  try {
    clientes_ = TodosClientes(banco_);
    atual_ = clientes_.empty() ? -1 : 0;
    debitos_ = LeTodosLancamentos(banco_);
    creditos_ = LeTodosPagamentos(banco_);
  } catch (const std::exception& e) {
    falha("Erro 1463 - Retaguarda FRM_Contas_Receber - Erro Seleção Titulos", e);
  }
  figuras_ = SomaValorTitulos(debitos_, creditos_);
  Vl_Receber = figuras_.aberto;
  codigocliente.clear();
}

bool ContaCorrenteCliente::Pesquisa(const std::string& digitado) {
  codigocliente.clear();
  if (digitado.empty()) return false;
  std::string texto;
  for (char c : digitado) texto.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  const BuscaConta busca = ClassificaBuscaConta(texto);
  if (busca == BuscaConta::Nenhuma) return false;
  estado_.listaClientes = true;
  if (interacao_.Log) interacao_.Log("Contas Receber - Cliente pesquisado: " + docs::MascaraCPF(texto));
  std::vector<ClienteRecebimento> achados;
  std::string vazio;
  bool porNome = busca == BuscaConta::Nome;
  if (!porNome) {
    try {
      switch (busca) {
        case BuscaConta::CNPJ:
          if (!docs::ValidarCNPJ(texto)) {
            if (interacao_.Mensagem) interacao_.Mensagem("CNPJ Inválido");
            return true;
          }
          achados = Contendo(banco_, ColunaCliente::CGC, texto);
          vazio = "Busca por CNPJ não retornou nenhum Cliente";
          break;
        case BuscaConta::CPF:
          if (!docs::ValidarCPF(texto)) {
            if (interacao_.Mensagem) interacao_.Mensagem("CPF Inválido");
            return true;
          }
          achados = Contendo(banco_, ColunaCliente::CPF, texto);
          vazio = "Busca por CPF não retornou nenhum Cliente";
          break;
        default:
          achados = ClientesComCodigoContendo(banco_, text::DigitsOnly(texto));
          vazio = "A Busca não retornou nenhum Cliente";
          break;
      }
    } catch (const std::exception& e) {
      db::RepassaConexaoPerdida(e);
      porNome = true;  // a failing number search falls back to the name
    }
  }
  if (porNome) {
    vazio = "Busca por Nome não retornou nenhum Cliente";
    try {
      achados = Contendo(banco_, ColunaCliente::NOME, texto);
    } catch (const std::exception& e) {
      db::RepassaConexaoPerdida(e);
      achados.clear();
    }
  }
  clientes_ = std::move(achados);
  atual_ = clientes_.empty() ? -1 : 0;
  if (clientes_.empty()) {
    if (interacao_.Mensagem) interacao_.Mensagem(vazio);
    return true;
  }
  // The account on screen is no longer the one the list shows: receiving waits for a click.
  carregado_.reset();
  estado_.parcial = estado_.total = estado_.juros = false;
  codigocliente = std::to_string(clientes_.front().CODIGO);
  navega(0);
  return true;
}

void ContaCorrenteCliente::EscolheCliente(int linha) {
  if (linha < 0 || linha >= static_cast<int>(clientes_.size())) return;
  atual_ = linha;
  estado_.juros = true;
  estado_.listaDebitos = true;
  Vl_Receber = Juros_Receber = Currency();
  codigocliente = std::to_string(clientes_[linha].CODIGO);
  buscanoreceber(clientes_[linha].CODIGO);
}

void ContaCorrenteCliente::buscanoreceber(std::int32_t codigo) {
  try {
    debitos_ = LeDebitosCliente(banco_, codigo);
    creditos_ = LeCreditosCliente(banco_, codigo);
    carregado_ = LeClienteRecebimento(banco_, codigo);
  } catch (const std::exception& e) {
    falha("Erro 724 - Retaguarda FRM_Contas_Receber - Erro buscanoreceber", e);
    carregado_.reset();
  }
  figuras_ = SomaValorTitulos(debitos_, creditos_);
  Vl_Receber = figuras_.aberto;
  estado_.bloqueado = carregado_ && carregado_->BLOQUEADO == "S";
  estado_.parcial = estado_.total = carregado_.has_value();
}

void ContaCorrenteCliente::Juros(Currency valor) {
  // The interest row keeps cents; the amount typed is held to cents as the sale rounds (ties to even).
  const Currency juros = valor.RoundTo(2, Rounding::HalfEven);
  Juros_Receber = juros;
  if (!carregado_ || !estado_.juros) return;
  if (!juros.IsZero()) {
    try {
      // A document number drawn afresh for each entry.
      std::mt19937 gerador(std::random_device{}());
      const std::string documento = std::to_string(std::uniform_int_distribution<int>(1, 100000000)(gerador));
      db::RunInUnitOfWork(banco_,
                          [&] { InsereJuros(banco_, carregado_->CODIGO, juros, db::DatePart(agora()), documento); });
    } catch (const std::exception& e) {
      falha("Erro 1709 - Retaguarda FRM_Contas_Receber - Erro Insert Tabela Titulos", e);
      return;
    }
  }
  // The account the interest went to is loaded again, whatever row the list shows.
  buscanoreceber(carregado_->CODIGO);
  estado_.juros = false;
}

void ContaCorrenteCliente::Cancelar() {
  try {
    debitos_ = LeTodosLancamentos(banco_);
    creditos_ = LeTodosPagamentos(banco_);
  } catch (const std::exception& e) {
    falha("Erro 723 - Retaguarda FRM_Contas_Receber - Erro Seleção Titulos", e);
  }
  figuras_ = SomaValorTitulos(debitos_, creditos_);
  Vl_Receber = figuras_.aberto;
  estado_.juros = false;
  // The figures cover every customer again: no account is loaded to receive.
  carregado_.reset();
  estado_.parcial = estado_.total = false;
  estado_.bloqueado = false;
}

void ContaCorrenteCliente::navega(int linha) {
  const int n = static_cast<int>(clientes_.size());
  if (n == 0) return;
  atual_ = std::clamp(linha, 0, n - 1);
  // Moving off the loaded account's row puts the account down: interest and receipt wait for a
  // click on the row moved to, so what is charged or handed over is always the row's customer.
  if (carregado_ && carregado_->CODIGO != clientes_[atual_].CODIGO) {
    carregado_.reset();
    estado_.juros = estado_.parcial = estado_.total = false;
  }
  estado_.primeiro = estado_.voltar = atual_ > 0;
  estado_.ultimo = estado_.avancar = atual_ < n - 1;
}

void ContaCorrenteCliente::Primeiro() { navega(0); }
void ContaCorrenteCliente::Voltar() { navega(atual_ - 1); }
void ContaCorrenteCliente::Avancar() { navega(atual_ + 1); }
void ContaCorrenteCliente::Ultimo() { navega(static_cast<int>(clientes_.size()) - 1); }

void ContaCorrenteCliente::MudaDebito(int linha) {
  itensDoDebito_.clear();
  if (linha < 0 || linha >= static_cast<int>(debitos_.size())) return;
  try {
    itensDoDebito_ = LeItensDaCompra(banco_, debitos_[static_cast<std::size_t>(linha)].NROPED);
  } catch (const std::exception& e) {
    falha("Erro 1088 - Retaguarda FRM_Contas_Receber - Erro Seleção Titulos", e);
  }
}

std::optional<ContaCorrenteCliente::DetalheCompra> ContaCorrenteCliente::DetalheDoDebito(int linha) {
  if (linha < 0 || linha >= static_cast<int>(debitos_.size())) return std::nullopt;
  const LancamentoConta& d = debitos_[static_cast<std::size_t>(linha)];
  if (d.TP_LANCAMENTO == "J") {
    if (interacao_.Mensagem) interacao_.Mensagem("este é um lançamento de juros, não há produtos associados");
    return std::nullopt;
  }
  try {
    DetalheCompra r;
    r.itens = LeItensDaCompra(banco_, d.NROPED);
    r.pagamentos = LePagamentosDaCompra(banco_, d.NROPED);
    itensDoDebito_ = r.itens;
    return r;
  } catch (const std::exception& e) {
    falha("Erro 642 - Retaguarda FRM_Contas_Receber - Erro Detalhe_Compras", e);
    return std::nullopt;
  }
}

bool ContaCorrenteCliente::RecebeTotal() {
  if (!carregado_ || !estado_.total) return false;
  // A customer in credit (or settled) owes nothing: no payment item of zero or below.
  if (figuras_.aberto <= Currency()) {
    if (interacao_.Mensagem)
      interacao_.Mensagem("Erro PDV 22229 - Contas Receber - O cliente não tem valor em aberto a receber (saldo R$ " +
                          figuras_.aberto.FormatBR(2) + "): nada foi lançado.");
    return false;
  }
  entregue_ = carregado_;
  return true;
}

bool ContaCorrenteCliente::RecebeParcial(Currency valor) {
  if (!carregado_ || !estado_.parcial) return false;
  if (valor.IsNegative()) {
    if (interacao_.Mensagem)
      interacao_.Mensagem("Erro PDV 22230 - Contas Receber - Valor a receber negativo: nada foi lançado.");
    return false;
  }
  estado_.total = false;
  // The sale charges cents (its line total, ties to even) and the payment row keeps cents: the amount goes over
  // in cents, so what the account records is what the drawer took.
  Vl_Receber = valor.RoundTo(2, Rounding::HalfEven);
  entregue_ = valor.IsZero() ? std::nullopt : carregado_;
  return true;
}

void ContaCorrenteCliente::Sair() {
  Vl_Receber = Currency();
  entregue_.reset();
}

}  // namespace morvela::customers::receber
