/*
 * Gathers the data for a sale's printouts, hands it to the printer or to a report output, and
 * reports what goes wrong. Most methods follow one path: read through the DadosImpressos
 * functions, fill a plain struct, then print it with Saida or, for the raw receipt, through
 * Impressora. An ordinary failure is shown and logged by Falha and the printout goes on with what
 * it has, while a lost connection is passed up to the caller. The received amount and the change
 * are kept between calls, so they must be set before the ESC/POS receipt is printed and reset when
 * a sale starts.
 */
#include "sale/printouts/ImpressosVenda.h"

#include <ctime>
#include <thread>

#include "customers/identificacao/SaldoAReceber.h"
#include "platform/db/ConexaoPerdida.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/print/PrinterError.h"
#include "platform/types/Clock.h"
#include "sale/printouts/CupomPedido.h"
#include "sale/printouts/DadosImpressos.h"
#include "sale/printouts/RelatoriosVenda.h"
#include "sale/printouts/Senha.h"

namespace morvela::sale::printouts {

// An empty path, a file that does not exist, a missing key and a read error all give an empty
// text, so a message can never stop a printout. The error_code form of exists keeps the check
// itself from throwing.
std::string MensagemIni(const std::filesystem::path& mensagensIni, const std::string& chave) {
  std::error_code ec;
  if (mensagensIni.empty() || !std::filesystem::exists(mensagensIni, ec)) return {};
  try {
    return ini::TIniFile(mensagensIni).ReadString("MENSAGENS", chave, "");
  } catch (const std::exception&) {
    return {};
  }
}

ImpressosVenda::ImpressosVenda(db::Database& banco, config::ConfigFeedback& avisos, ConfigImpressos config)
    : banco_(banco), avisos_(avisos), config_(std::move(config)) {}

// Until a clock is set, Agora takes the local time; with one set, the dates and times on the
// printouts come from it.
void ImpressosVenda::SetRelogio(Relogio relogio) { relogio_ = std::move(relogio); }
// Replaces the real sleeping around the paper cut in ImprimeCupomEscPos.
void ImpressosVenda::SetEspera(Espera espera) { espera_ = std::move(espera); }
// Only the pointer is kept, so the output must live as long as it is in use here. Null goes back
// to the program's own output.
void ImpressosVenda::SetSaida(print::report::SaidaRelatorios* saida) { saida_ = saida; }
void ImpressosVenda::SetImpressora(print::PosPrinter::FabricaPorta fabrica) { fabricaPorta_ = std::move(fabrica); }

// Clears what DefineRecebimento left, so that one sale's received amount and change are not
// printed on the next sale's receipt.
void ImpressosVenda::IniciaVenda() noexcept {
  recebido_ = Currency{};
  troco_ = Currency{};
}

void ImpressosVenda::DefineRecebimento(Currency recebido, Currency troco) noexcept {
  recebido_ = recebido;
  troco_ = troco;
}

// Fills in the change only where none was given. With troco_ at 0 and an order change of 5 it
// becomes 5; with troco_ at 3 it stays 3. It has to come after DefineRecebimento, which overwrites
// both amounts.
void ImpressosVenda::CompletaTroco(Currency trocoDoPedido) noexcept {
  if (troco_.IsZero() && trocoDoPedido > Currency()) troco_ = trocoDoPedido;
}

// Any value but exactly "N", an empty one included, turns the printouts that ask here into
// previews.
bool ImpressosVenda::PreviewDemo() const { return config_.DEMO != "N"; }

db::DateTime ImpressosVenda::Agora() const { return relogio_ ? relogio_() : db::AgoraLocal(); }

// The exception's text is joined directly to both messages, so any separator has to be part of the
// strings passed in.
void ImpressosVenda::Falha(const std::string& mostrada, const std::string& logada, const std::exception& e) {
  avisos_.Mensagem(mostrada + e.what());
  avisos_.Log(logada + e.what());
}

// Builds a fresh printer object on each call, so the receipt, the cut and the drawer each send
// through their own. A model name that is not recognized falls back to ppTexto.
print::PosPrinter ImpressosVenda::Impressora(const std::string& porta) const {
  print::ConfigPosPrinter c;
  c.Modelo = print::ModeloPorNome(config_.Impressora.Modelo_Impressora).value_or(print::ModeloPosPrinter::ppTexto);
  c.Porta = porta;
  c.TimeOut = config_.TimeOutImpressora;
  c.ConsultarStatus = false;  // the raw path writes the bytes as they are
  print::PosPrinter p(c);
  if (fabricaPorta_) p.SetFabricaPorta(fabricaPorta_);
  return p;
}

// Gives nullopt both when the company is not found and when the read fails, and only the second is
// reported. The callers turn it into an empty Empresa and still print. The error goes to
// RepassaConexaoPerdida ahead of the message, so that a lost connection can leave before a box is
// shown.
std::optional<Empresa> ImpressosVenda::EmpresaGuardada(const char* mostrada, const char* logada) {
  try {
    return LerEmpresa(banco_, config_.Codigo_Empresa);
  } catch (const db::DatabaseError& e) {
    db::RepassaConexaoPerdida(e);
    Falha(mostrada, logada, e);
    return std::nullopt;
  }
}

// A failed output ends here: it is shown and logged but not returned, so callers carry on with
// their next copy or their clean-up as if it had printed.
void ImpressosVenda::Saida(const print::report::Relatorio& r, const std::string& impressora, bool visualizar,
                           const std::string& mostrada, const std::string& logada) {
  print::report::SaidaRelatorios& saida = saida_ ? *saida_ : print::report::SaidaDoPrograma();
  try {
    if (visualizar)
      saida.Visualizar(r, impressora);
    else
      saida.Imprimir(r, impressora, 1);
  } catch (const std::exception& e) {
    Falha(mostrada, logada, e);
  }
}

// --- order receipt ------------------------------------------------------------------------------------------------

bool ImpressosVenda::ImprimeCupom(const VendaAtual& venda) {
  // Exactly "1" selects the report layout; any other setting goes to the ESC/POS printer.
  return config_.TipoImpressora == "1" ? ImprimeCupomRelatorio(venda) : ImprimeCupomEscPos(venda);
}

// Starts from an otherwise blank sale. The customer, items and amounts then come from the stored
// order, and the flag makes the layouts drop what belongs only to a live sale, such as the change
// or the ticket number.
bool ImpressosVenda::ReimprimeCupom(int numeroPedido) {
  VendaAtual venda;
  venda.NumeroPedido = numeroPedido;
  venda.reimpressao = true;
  return ImprimeCupom(venda);
}

// Collects the receipt's data in separate steps, each with its own error message, then sends the
// bytes and cuts the paper. A step that fails without losing the connection leaves its part of the
// data empty and the receipt still prints. The result tells whether the receipt's bytes were sent,
// not whether the cut worked.
bool ImpressosVenda::ImprimeCupomEscPos(const VendaAtual& venda) {
  DadosCupomPedido d;
  d.numeroPedido = venda.NumeroPedido;
  d.reimpressao = venda.reimpressao;
  d.agora = Agora();
  d.linhasAposCupom = config_.Impressora.Linhas_Impressora;
  // These come from the last DefineRecebimento and CompletaTroco. On a reprint the layout ignores
  // both.
  d.recebido = recebido_;
  d.troco = troco_;
  // As on the report road: a lost connection in the reads is handed on as it is, for the sale form's notice to
  // reconnect; no box of the step that met it, and nothing printed of a receipt read only in part.
  try {
    d.empresa = LerEmpresa(banco_, config_.Codigo_Empresa).value_or(Empresa{});
  } catch (const db::DatabaseError& e) {
    if (e.IsConnectionLost()) throw;
    Falha("Erro PDV 9200 - Ocorreu um erro ao Selecionar tabela Empresa!",
          "Erro PDV 9200 - Procedure ImprimeCupom - Selecionar tabela Empresa ", e);
  }
  try {
    d.itens = LerItensDoPedido(banco_, venda.NumeroPedido);
  } catch (const db::DatabaseError& e) {
    if (e.IsConnectionLost()) throw;
    Falha("Erro PDV 69 - Ocorreu um erro ao Selecionar Produtos e Itens!",
          "Erro PDV 69 - Ocorreu um erro ao Selecionar Produtos e Itens - procedure ImprimeCupom!", e);
  }
  std::optional<int> codCliente = venda.cod_cliente;
  try {
    if (auto p = LerPedido(banco_, venda.NumeroPedido)) {
      // When the order is missing or unreadable, conta stays unset and the layout adds up the item
      // lines instead.
      d.conta = ContaImpressa(*p, venda.reimpressao ? p->VL_DESCONTO : p->VL_DESCONTO_REAL);
      // The customer stored on the order wins over the one on the sale; the latter serves only
      // when the order has none or could not be read. The report layout does this differently.
      if (p->CODCLIENTE) codCliente = p->CODCLIENTE;
    }
  } catch (const db::DatabaseError& e) {
    if (e.IsConnectionLost()) throw;
    Falha("Erro PDV 9201 - Ocorreu um erro ao Selecionar tabela Pedidos!",
          "Erro PDV 9201 - Procedure ImprimeCupom - Selecionar tabela Pedidos ", e);
  }
  if (codCliente) {
    try {
      if (auto c = LerCliente(banco_, *codCliente)) d.nomeCliente = c->NOME;
    } catch (const db::DatabaseError& e) {
      if (e.IsConnectionLost()) throw;
      Falha("Erro PDV 9202 - Ocorreu um erro ao Selecionar tabela Clientes!",
            "Erro PDV 9202 - Procedure ImprimeCupom - Selecionar tabela Clientes ", e);
    }
  }
  try {
    d.baixas = LerBaixasDoPedido(banco_, venda.NumeroPedido);
  } catch (const db::DatabaseError& e) {
    if (e.IsConnectionLost()) throw;
    Falha("Erro PDV 9203 - Ocorreu um erro ao Selecionar tabela Titulos!",
          "Erro PDV 9203 - Procedure ImprimeCupom - Selecionar tabela Titulos ", e);
  }
  bool impresso = false;
  try {
    Impressora(config_.Impressora.Porta_Impressora).EnviarBytes(BytesCupomPedido(d));
    // Set only after the send returns, so a printer error leaves it false and no cut is sent for a
    // receipt that did not come out.
    impresso = true;
  } catch (const print::PrinterError& e) {
    Falha("Erro PDV 9204 Impressão - Ocorreu um erro ao Imprimir o pedido na impressora " +
              config_.Impressora.Porta_Impressora + "! ",
          "Erro PDV 9204 Impressão - Procedure ImprimeCupom - Imprimir o pedido ", e);
  }
  const auto espera = [&](std::chrono::milliseconds ms) {
    if (espera_)
      espera_(ms);
    else
      std::this_thread::sleep_for(ms);
  };
  // Both pauses run even when printing failed, so a call without a replacement wait takes at least
  // two seconds.
  espera(std::chrono::milliseconds(1000));
  // The cut goes out only for this one model name. CortaPapel reports its own failure, which does
  // not change the result returned here.
  if (impresso && config_.Impressora.Modelo_Impressora == "ppEscPosEpson") CortaPapel();
  espera(std::chrono::milliseconds(1000));
  return impresso;
}

// Opens the port by itself, so it can be called apart from the receipt.
bool ImpressosVenda::CortaPapel() {
  try {
    Impressora(config_.Impressora.Porta_Impressora).EnviarBytes(std::string("\x1D\x56\x01\r\n", 5));
    return true;
  } catch (const print::PrinterError& e) {
    Falha("Erro PDV 9205 Impressão - Ocorreu um erro ao cortar o papel! ",
          "Erro PDV 9205 Impressão - Procedure CortaPapel - Corte do papel ", e);
    return false;
  }
}

// Does the same job as ImprimeCupomEscPos through a report. It has its own output step instead of
// calling Saida because it must return whether the output failed.
bool ImpressosVenda::ImprimeCupomRelatorio(const VendaAtual& venda) {
  DadosPedidoRelatorio d;
  d.numeroPedido = venda.NumeroPedido;
  // A lost connection in the reads is handed on as it is, for the sale form's notice to reconnect (the sale is
  // stored by then); no box of the step that met it.
  try {
    d.empresa = LerEmpresa(banco_, config_.Codigo_Empresa).value_or(Empresa{});
  } catch (const db::DatabaseError& e) {
    if (e.IsConnectionLost()) throw;
    Falha("Erro PDV 9206 - Ocorreu um erro ao Selecionar tabela Empresa!",
          "Erro PDV 9206 - Procedure ImprimeCupom - Selecionar tabela Empresa ", e);
  }
  try {
    // The order is stored before the items are read, so if only the second read fails the report
    // still has the order, with no items.
    d.pedido = LerPedido(banco_, venda.NumeroPedido);
    d.itens = LerItensDoPedido(banco_, venda.NumeroPedido);
  } catch (const db::DatabaseError& e) {
    if (e.IsConnectionLost()) throw;
    Falha("Erro PDV 9208 - Ocorreu um erro ao Selecionar Pedidos e Itens!",
          "Erro PDV 9208 - Procedure ImprimeCupom - Selecionar Pedidos e Itens ", e);
  }
  // A reprint takes the stored order's customer; the sale, the one on the screen.
  std::optional<int> codCliente = venda.cod_cliente;
  // On a reprint whose order was not found there is no customer at all, since the sale object
  // carries none.
  if (venda.reimpressao) codCliente = d.pedido ? d.pedido->CODCLIENTE : std::nullopt;
  if (codCliente) {
    try {
      d.cliente = LerCliente(banco_, *codCliente);
    } catch (const db::DatabaseError& e) {
      if (e.IsConnectionLost()) throw;
      Falha("Erro PDV 9207 - Ocorreu um erro ao Selecionar tabela Clientes!",
            "Erro PDV 9207 - Procedure ImprimeCupom - Selecionar tabela Clientes ", e);
    }
  }
  if (venda.reimpressao) {
    // The walk-in customer is no recipient; a recipient's document is the one stored on the order.
    if (d.cliente && (d.cliente->NOME.empty() || d.cliente->NOME == "VENDA AO CONSUMIDOR")) d.cliente.reset();
    // The order's document goes into CPF whether it is a CPF or a CNPJ, and CGC is emptied so that
    // the customer register's number does not appear next to it.
    if (d.cliente && d.pedido) d.cliente->CPF = d.pedido->CPF_CNPJ, d.cliente->CGC.clear();
  } else {
    // Only a live sale carries a ticket number and the configured message; a reprint leaves both
    // empty.
    if (config_.CB_Emite_Senha) d.senha = "SENHA: " + venda.Seq_Senha;
    d.mensagem = MensagemIni(config_.MensagensIni, "MSG_PEDIDO_PDV");
  }
  print::report::SaidaRelatorios& saida = saida_ ? *saida_ : print::report::SaidaDoPrograma();
  try {
    const auto r = RelatorioPedido(d);
    // Sales and reprints have separate preview settings. Showing a preview also counts as success
    // in the result.
    if ((venda.reimpressao ? config_.Preview_ReImpre : config_.Preview_Pedidos) == "1")
      saida.Visualizar(r, config_.EndImpressora);
    else
      saida.Imprimir(r, config_.EndImpressora, 1);
    return true;
  } catch (const std::exception& e) {
    Falha("Erro PDV 8355 Impressão  - Ocorreu um erro ao Imprimir o pedido!",
          "Erro PDV 8355 Impressão  - Ocorreu um erro ao Imprimir o pedido ", e);
    return false;
  }
}

// --- ticket number -------------------------------------------------------------------------------------------------

void ImpressosVenda::verifica_data_senha() {
  try {
    // Passes only the date part of Agora, so the time of day plays no part in the check.
    VerificaDataSenha(banco_, db::DatePart(Agora()));
  } catch (const db::DatabaseError& e) {
    // Asked before the payment: a lost connection goes on to the sale form's notice, which reconnects.
    if (e.IsConnectionLost()) throw;
    Falha("Erro PDV 17 -Ocorreu um erro ao atualizar a data da senha!",
          "Erro PDV 17 - Procedure verifica_data_senha - Atualização data senha ", e);
  }
}

void ImpressosVenda::gera_senha(std::string& Seq_Senha) {
  try {
    // Assigned only once the number has been obtained; if that fails, Seq_Senha keeps the value it
    // had. The text later goes onto the receipt and the kitchen ticket.
    Seq_Senha = std::to_string(GeraSenha(banco_));
  } catch (const db::DatabaseError& e) {
    if (e.IsConnectionLost()) throw;
    Falha("Erro PDV 18 - Ocorreu um erro ao gerar a Senha!", "Erro PDV 18 - Procedure gera_senha - Seleção Gen_Senha",
          e);
  }
}

// --- cash drawer ----------------------------------------------------------------------------------------------------

void ImpressosVenda::abre_gaveta() {
  if (!config_.chkAbrirGaveta) return;
  // Works on a copy with the spaces trimmed at both ends, so a port made only of spaces counts as
  // not configured and brings up the message below instead of a printer error.
  std::string porta = config_.EndGaveta;
  while (!porta.empty() && porta.back() == ' ') porta.pop_back();
  while (!porta.empty() && porta.front() == ' ') porta.erase(porta.begin());
  if (porta.empty()) {
    avisos_.Mensagem("Configuração da gaveta necessita ser realizada - Menu fiscal/Configurações/vídeo e impressora");
    return;
  }
  std::string bytes;
  // The drawer's model is its own numeric setting, compared with the enum's value; it is separate
  // from the model name Impressora looks up for the port.
  if (config_.cbxModelo == static_cast<int>(print::ModeloPosPrinter::ppEscDiebold)) {
    bytes = std::string("\x1B\x26\x30\x0C\x30\r\n", 7);
  } else {
    // The explicit lengths are needed because these sequences contain a zero byte. Built from the
    // bare literal, the string would stop at two bytes instead of seven. Change the length
    // whenever the bytes change.
    bytes = std::string("\x1B\x70\x00\x0A\x64\r\n", 7) + std::string("\x1B\x70\x00\x3C\x78\r\n", 7) +
            "\x1B\x76\x8C\r\n" + "\x1B\x70\r\n" + "\xFE\r\n";
  }
  try {
    Impressora(porta).EnviarBytes(bytes);
  } catch (const print::PrinterError& e) {
    Falha("Erro PDV 27 -  Falha ao tentar abrir a gaveta, falha: ",
          "Erro PDV 27 - Procedure Abre_Gaveta - Falha ao tentar abrir a gaveta.", e);
  }
}

// --- report printouts of a sale -----------------------------------------------------------------------------------

void ImpressosVenda::imprime_cupom_senha(VendaAtual& venda) {
  DadosSenhaCozinha d;
  d.agora = Agora();
  d.pdv = config_.PDV;
  d.operador = config_.NomeOperador;
  d.senha = venda.Seq_Senha;
  // Copied before the output, since the text on the sale is cleared at the end.
  d.infoCozinha = venda.Info_Cozinha;
  d.numeroPedido = venda.NumeroPedido;
  d.empresa = EmpresaGuardada("Erro PDV 9209 - Ocorreu um erro Selecionar tabela Empresa!",
                              "Erro PDV 9209 - Procedure imprime_cupom_senha - Selecionar tabela Empresa ")
                  .value_or(Empresa{});
  try {
    d.itens = LerItensDoPedido(banco_, venda.NumeroPedido);
  } catch (const db::DatabaseError& e) {
    db::RepassaConexaoPerdida(e);
    Falha("Erro PDV 22 - Ocorreu um erro Selecionar tabela Itens!",
          "Erro PDV 22 - Procedure imprime_cupom_senha - Selecionar tabela Itens ", e);
  }
  Saida(RelatorioSenhaCozinha(d), config_.Endereco_Impressora_Cozinha, PreviewDemo(),
        "Erro PDV 3128 Impressão  - Ocorreu um erro ao Imprimir a Senha do cupom!",
        "Erro PDV 3128 Impressão  - Ocorreu um erro ao Imprimir a Senha do cupom ");
  // Runs even when the ticket failed to print, because Saida does not throw. Only an exception
  // that leaves earlier skips it, and for a lost connection ImprimeFimDaVenda does the clearing
  // itself.
  venda.Info_Cozinha.clear();
}

void ImpressosVenda::Imprime_Extrato_CashBack(const VendaAtual& venda) {
  DadosExtratoCashBack d;
  d.agora = Agora();
  d.cashbackDaCompra = venda.Vl_CashBack_Gerado;
  d.empresa = EmpresaGuardada("Erro PDV 3391 - Ocorreu um erro Selecionar tabela Empresa!",
                              "Erro PDV 3391 - Procedure Imprime_Extrato_CashBack - Selecionar tabela Empresa ")
                  .value_or(Empresa{});
  if (venda.cod_cliente) {
    try {
      // The cashback rows serve only as a condition here: the customer is read when at least one
      // is still valid today. Otherwise the statement goes out without a customer.
      if (!LerCashbackValido(banco_, *venda.cod_cliente, db::DatePart(d.agora)).empty())
        d.cliente = LerCliente(banco_, *venda.cod_cliente);
    } catch (const db::DatabaseError& e) {
      db::RepassaConexaoPerdida(e);
      Falha("Erro PDV 3407 - Ocorreu um erro Selecionar tabela CashBack!",
            "Erro PDV 3407 - Procedure Imprime_Extrato_CashBack - Selecionar tabela Imprime_Extrato_CashBack ", e);
    }
  }
  Saida(RelatorioExtratoCashBack(d), config_.EndImpressora, PreviewDemo(),
        "Erro PDV 9210 Impressão  - Ocorreu um erro ao Imprimir o Extrato CashBack!",
        "Erro PDV 9210 Impressão  - Ocorreu um erro ao Imprimir o Extrato CashBack ");
}

void ImpressosVenda::imprime_recibo_pagamento(const VendaAtual& venda, int recibo, Currency valor) {
  DadosReciboPagamento d;
  d.agora = Agora();
  d.numeroPedido = venda.NumeroPedido;
  d.valor = valor;
  d.empresa = EmpresaGuardada("Erro PDV 21410 - Ocorreu um erro Selecionar tabela Empresa!",
                              "Erro PDV 21410 - Procedure Baixa_financeiro - Selecionar tabela Empresa ")
                  .value_or(Empresa{});
  if (venda.cod_cliente) {
    try {
      db::Query q(banco_);
      q.SQL.Add("select c.nome from titulos t");
      q.SQL.Add("left join clientes c on t.codcliente = c.codigo");
      // Both must match, so a receivable number that belongs to another customer gives no name.
      q.SQL.Add("where t.codcliente = :PNum and t.cod_controle = :codigo");
      q.ParamByName("PNum").AsInteger(*venda.cod_cliente);
      q.ParamByName("codigo").AsInteger(recibo);
      q.Open();
      // The left join can return a row whose customer is missing, so the name is checked for null
      // before it is read.
      if (!q.Eof() && !q.FieldByName("NOME").IsNull()) d.nomeCliente = q.FieldByName("NOME").AsString();
    } catch (const db::DatabaseError& e) {
      db::RepassaConexaoPerdida(e);
      Falha("Erro PDV 21411 - Ocorreu um erro Selecionar tabela Títulos!",
            "Erro PDV 21411 - Procedure Baixa_financeiro - Selecionar tabela Titulos ", e);
    }
  }
  // The two copies share the same data but go out separately, so a failure of the customer's copy
  // does not hold back the company's.
  for (ViaRecibo via : {ViaRecibo::Cliente, ViaRecibo::Empresa})
    Saida(RelatorioReciboPagamento(d, via), config_.EndImpressora, PreviewDemo(),
          "Erro PDV 21412 Impressão - Ocorreu um erro ao Imprimir o Recibo de Pagamento!",
          "Erro PDV 21412 Impressão - Ocorreu um erro ao Imprimir o Recibo de Pagamento ");
}

void ImpressosVenda::imprime_confirma_divida(const VendaAtual& venda) {
  // One row per copy of the debt acknowledgement: whether it is wanted, which layout it takes and
  // its own error texts. The loop below is the same for both, so the error number shows which copy
  // failed.
  struct Via {
    bool ativa;
    ViaDivida via;
    const char *empresaMostrada, *empresaLogada, *pedidoMostrada, *pedidoLogada, *impressaoMostrada, *impressaoLogada;
  };
  const Via vias[] = {
      {config_.IMP_DIV == "S", ViaDivida::Cliente, "Erro PDV 23 - Ocorreu um erro Selecionar tabela Empresa!",
       "Erro PDV 23 - Procedure imprime_confirma_divida - Selecionar tabela Empresa ",
       "Erro PDV 24 - Ocorreu um erro Selecionar tabela Pedidos!",
       "Erro PDV 24 - Procedure imprime_confirma_divida - Selecionar tabela Pedidos ",
       "Erro PDV 9211 Impressão  - Ocorreu um erro ao Imprimir a Confissão de Dívida do cliente!",
       "Erro PDV 9211 Impressão  - Ocorreu um erro ao Imprimir a Confissão de Dívida do cliente "},
      {config_.IMP_DIV_EST == "S", ViaDivida::Estabelecimento,
       "Erro PDV 25 - Ocorreu um erro Selecionar tabela Empresa!",
       "Erro PDV 25 - Procedure imprime_confirma_divida - Selecionar tabela Empresa ",
       "Erro PDV 26 - Ocorreu um erro Selecionar tabela Pedidos!",
       "Erro PDV 26 - Procedure imprime_confirma_divida - Selecionar tabela Pedidos ",
       "Erro PDV 9212 Impressão  - Ocorreu um erro ao Imprimir a Confissão de Dívida do estabelecimento!",
       "Erro PDV 9212 Impressão  - Ocorreu um erro ao Imprimir a Confissão de Dívida do estabelecimento "},
  };
  for (const Via& v : vias) {
    if (!v.ativa) continue;
    // Created anew for each copy, so both are read from the database separately and nothing
    // carries over from the customer's copy to the establishment's.
    DadosConfissaoDivida d;
    d.agora = Agora();
    d.operador = config_.NomeOperador;
    d.numeroPedido = venda.NumeroPedido;
    d.empresa = EmpresaGuardada(v.empresaMostrada, v.empresaLogada).value_or(Empresa{});
    try {
      auto pedido = LerPedido(banco_, venda.NumeroPedido);
      // A cancelled or missing order leaves the amount, note and customer at their defaults; the
      // report is still sent to the output.
      if (pedido && pedido->STATUS != "CANCELADA") {
        d.nronota = pedido->NRONOTA;
        d.valor = ValorAPrazoDoPedido(banco_, venda.NumeroPedido);
        if (pedido->CODCLIENTE) {
          if (auto c = LerCliente(banco_, *pedido->CODCLIENTE)) {
            d.nomeCliente = c->NOME;
            d.cpf = c->CPF;
            d.cgc = c->CGC;
            // A limit of 0 is no limit (the register stores 0 for none): no available credit is worked out.
            if (c->LIMITE && *c->LIMITE > Currency()) d.limite = c->LIMITE;
          }
          // Depends only on the order's customer code, not on the customer row, so the balance is
          // worked out even when that row is not found.
          d.saldo = customers::SaldoEmAberto(banco_, *pedido->CODCLIENTE, config_.TIPO_CR);
        }
      }
    } catch (const db::DatabaseError& e) {
      db::RepassaConexaoPerdida(e);
      Falha(v.pedidoMostrada, v.pedidoLogada, e);
    }
    // The configured message belongs to the customer's copy only.
    if (v.via == ViaDivida::Cliente) d.mensagem = MensagemIni(config_.MensagensIni, "MSG_COMP_DIVIDA");
    Saida(RelatorioConfissaoDivida(d, v.via), config_.EndImpressora, PreviewDemo(), v.impressaoMostrada,
          v.impressaoLogada);
  }
}

void ImpressosVenda::imprime_Tele_Entrega(VendaAtual& venda) {
  // The whole sequence of reading, printing and writing back runs once per copy, so a printer
  // failure on the first does not stop the second.
  for (const char* via : {"Tele Entrega - Via Cliente", "Tele Entrega - Via Empresa"}) {
    DadosTeleEntregaRelatorio d;
    d.via = via;
    d.valorASerRecebido = venda.Valor_a_ser_Recebido;
    d.trocoTelaPagamento = venda.TrocoTelaPagamento;
    d.empresa = EmpresaGuardada("Erro PDV 2990 - Ocorreu um erro ao Selecionar tabela Empresa!",
                                "Erro PDV 2990 - Procedure imprime_Tele_Entrega - Selecionar tabela Empresa ")
                    .value_or(Empresa{});
    try {
      // Two order numbers are in play: the delivery is looked up by NumeroPedido_Tele_Entrega, the
      // date and time by NumeroPedido. A caller has to set both.
      if (auto t = LerTeleEntrega(banco_, venda.NumeroPedido_Tele_Entrega)) d.tele = std::move(*t);
      // Without a departure date no date is passed on; a date without a time is paired with a
      // default Time.
      if (auto p = LerPedido(banco_, venda.NumeroPedido); p && p->DATASAIDA)
        d.dataHoraPedido = db::MakeDateTime(*p->DATASAIDA, p->HORASAIDA.value_or(db::Time{}));
    } catch (const db::DatabaseError& e) {
      db::RepassaConexaoPerdida(e);
      Falha("Erro PDV 3013 - Ocorreu um erro ao Selecionar tabela Tele Entrega!",
            "Erro PDV 3013 - Procedure imprime_Tele_Entrega - Selecionar tabela Tele Entrega ", e);
    }
    Saida(RelatorioTeleEntrega(d), config_.EndImpressora, PreviewDemo(),
          "Erro PDV 3059 Impressão  - Ocorreu um erro ao Imprimir a Tele Entrega!",
          "Erro PDV 3059 Impressão  - Ocorreu um erro ao Imprimir a Tele Entrega ");
    try {
      GravarTotaisTeleEntrega(banco_, venda.NumeroPedido_Tele_Entrega, d.tele.VL_TOTAL, d.tele.NRONOTA);
    } catch (const db::DatabaseError& e) {
      db::RepassaConexaoPerdida(e);
      Falha("Erro PDV 21 - Ocorreu um erro Update tabela Tele Entrega!",
            "Erro PDV 21 - Procedure imprime_Tele_Entrega - Update tabela Tele Entrega ", e);
    }
  }
  // Has to wait until after the loop, because both copies print this amount. If a lost connection
  // leaves the loop early, ImprimeFimDaVenda resets it instead.
  venda.Valor_a_ser_Recebido = Currency{};
}

// Sets both order numbers to the same order, as imprime_Tele_Entrega uses each of them for a
// different read. Unlike the sale's printouts, a lost connection ends here with a message and a
// log entry; other database errors go on to the caller.
void ImpressosVenda::ReimprimeTeleEntrega(int numeroPedido) {
  VendaAtual venda;
  venda.NumeroPedido = numeroPedido;
  venda.NumeroPedido_Tele_Entrega = numeroPedido;
  try {
    imprime_Tele_Entrega(venda);
  } catch (const db::DatabaseError& e) {
    if (!e.IsConnectionLost()) throw;
    const std::string t = "Tele Entrega do pedido " + std::to_string(numeroPedido) +
                          " não impressa - conexão com o banco de dados perdida";
    avisos_.Mensagem(t);
    avisos_.Log(t);
  }
}

}  // namespace morvela::sale::printouts
