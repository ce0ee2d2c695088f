#pragma once
// The delivery form without its window: who receives the open sale, where, the region's or the
// courier's or the typed fee, the payment kind, the cash handed over and the change, and the one
// delivery of the order. "Gravar" records the delivery on the model (its number drawn at once);
// the TELE_ENTREGA row itself is written by the sale's completion, in the sale's unit of work, so
// a sale abandoned leaves no delivery behind and an order never carries two. A lost connection met by any step is no
// failure of it: no message, the step ends where it stopped and the db::DatabaseError goes on to the caller (the form
// closes on it with nothing handed to the sale).
//
//   ModeloTeleEntrega m(banco, venda, interacao);
//   m.Abre();                         // lookups; a delivery already recorded for the order comes back
//   m.Novo();  m.Campos().Nome = ...; m.SelecionaRegiao(0); m.DefineDinheiro("50,00");
//   m.Gravar();                       // m.Registrada() for the sale screen
//
// Include as: #include "customers/entrega/ModeloTeleEntrega.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "customers/entrega/TeleEntregaDb.h"
#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/types/Currency.h"

namespace morvela::customers::entrega {

// The form's states and the moves its buttons make, as one table.
enum class EstadoTeleEntrega { Ocioso, Novo, Gravado, Editando };
enum class AcaoTeleEntrega { Novo, Gravar, Editar, Cancelar };
// The state after the move; nullopt when the move is not allowed in that state.
std::optional<EstadoTeleEntrega> Transicao(EstadoTeleEntrega de, AcaoTeleEntrega acao);

// The amounts: the fee, products plus fee, and the change of the cash handed over (none when no
// cash was typed); the change is negative when the cash does not cover the total.
struct TotaisTeleEntrega {
  Currency produtos, taxa, geral, troco;
};
TotaisTeleEntrega CalculaTotais(Currency produtos, Currency taxa, std::optional<Currency> dinheiro);

// The typed fields, written by the form as the operator types.
struct CamposTeleEntrega {
  std::string Nome, Documento, Telefone, Celular, Endereco, Numero, Compl, Bairro, Cidade, PontoRef, Observacao;
};

// A delivery recorded for the open order: the row the completion writes and what the sale takes.
struct EntregaRegistrada {
  LinhaTeleEntrega linha;
  std::string documento, cep;        // CPF_CNPJ_cliente, CEP
  std::optional<Currency> dinheiro;  // "Valor em Dinheiro"
  std::optional<std::int32_t> regiao;
};

// What the sale screen hands the form.
struct VendaParaEntrega {
  std::int32_t numeroPedido = 0;
  int quantidadeItens = 0;
  Currency totalProdutos;                       // Edt_valor_total
  std::int32_t codCliente = 0;                  // the sale's customer (0: none)
  std::int32_t codOperador = 0;                 // EdtCod_Oper
  std::optional<EntregaRegistrada> registrada;  // recorded earlier for this order
};

struct InteracaoTeleEntrega {
  std::function<void(const std::string&)> Mensagem;  // a message box
  std::function<void(const std::string&)> Log;       // the daily log
  // The customer search ("Cliente F3"): the chosen CLIENTES.CODIGO, nullopt when none.
  std::function<std::optional<std::int32_t>()> EscolheCliente;
  std::function<db::DateTime()> Agora;  // default: the program clock
};

// Which controls are enabled.
struct HabilitadosTeleEntrega {
  bool novo = false, editar = false, gravar = false, cancelar = false, cliente = false, cadastrar = false,
       campos = false;
};

class ModeloTeleEntrega {
 public:
  ModeloTeleEntrega(db::Database& banco, VendaParaEntrega venda, InteracaoTeleEntrega interacao);

  // Showing: the lookups, each on its own (a failure is shown and logged, the next still runs; a lost connection
  // ends it); a delivery recorded earlier for the order is shown as recorded.
  void Abre();

  EstadoTeleEntrega Estado() const noexcept { return estado_; }
  HabilitadosTeleEntrega Habilitados() const noexcept;
  std::int32_t NumeroPedido() const noexcept { return venda_.numeroPedido; }
  std::int32_t IdTele() const noexcept { return idTele_; }

  // "Novo": false when the sale has no items (refused with a message).
  bool Novo();
  // "Cliente F3": the search, then the chosen customer's data; the history and addresses are
  // reloaded for the code shown either way.
  void EscolheCliente();
  // Double click in "Endereços Adicionais".
  void UsaEndereco(std::size_t linha);
  // The lookups' choices (nullopt: none).
  void SelecionaRegiao(std::optional<std::size_t> linha);
  void SelecionaMotoboy(std::optional<std::size_t> linha);
  void SelecionaEspecie(std::optional<std::size_t> linha);
  void SelecionaCidade(std::optional<std::size_t> linha);
  // The fee typed (Enter or leaving the field); false when the text is not an amount.
  // Where a fee typed is taken: Enter in the field, leaving it, or on the way to "Gravar". A text
  // that is no amount is refused (false), with its message on Enter and on leaving.
  enum class OrigemTaxa { Enter, Saida, Gravacao };
  bool DefineTaxa(const std::string& texto, OrigemTaxa origem = OrigemTaxa::Gravacao);
  // "Valor em Dinheiro" left; empty or "0": no cash.
  bool DefineDinheiro(const std::string& texto);
  // "Cadastrar Cliente": updates or registers the customer; it becomes the delivery's customer.
  bool CadastrarCliente();
  // "Gravar": false when refused (no payment kind, no CPF/CNPJ).
  bool Gravar();
  // "Gravar" with what is still typed in the fee and the cash amount: either refused (its message shown) leaves the
  // delivery unsaved, so it is never stored with an amount other than the one on screen.
  bool GravarComDigitados(const std::string& taxa, const std::string& dinheiro);
  void Editar();
  void Cancelar();
  // "Sair - Esc": with an empty name everything the sale screen reads is cleared.
  void Sair();

  CamposTeleEntrega& Campos() noexcept { return campos_; }
  const CamposTeleEntrega& Campos() const noexcept { return campos_; }
  std::int32_t codigo_cliente() const noexcept { return codigoCliente_; }
  const std::string& CPF_CNPJ_cliente() const noexcept { return documento_; }
  const std::string& CEP() const noexcept { return cep_; }
  Currency Total_tele() const noexcept { return totais_.taxa; }
  Currency total_produtos() const noexcept { return totais_.produtos; }
  Currency total_geral() const noexcept { return totais_.geral; }
  const TotaisTeleEntrega& Totais() const noexcept { return totais_; }
  std::optional<Currency> ValorDinheiro() const noexcept { return dinheiro_; }
  // Texts as the form shows them.
  std::string TextoTaxa() const;
  std::string TextoDinheiro() const;
  std::string TextoTroco() const;

  const std::vector<Regiao>& Regioes() const noexcept { return regioes_; }
  const std::vector<Motoboy>& Motoboys() const noexcept { return motoboys_; }
  const std::vector<Especie>& Especies() const noexcept { return especies_; }
  const std::vector<Cidade>& Cidades() const noexcept { return cidades_; }
  const std::vector<CompraHistorico>& Historico() const noexcept { return historico_; }
  const std::vector<EnderecoAdicional>& Enderecos() const noexcept { return enderecos_; }
  std::optional<std::size_t> RegiaoAtual() const noexcept { return regiao_; }
  std::optional<std::size_t> MotoboyAtual() const noexcept { return motoboy_; }
  std::optional<std::size_t> EspecieAtual() const noexcept { return especie_; }
  std::optional<std::size_t> CidadeAtual() const noexcept { return cidade_; }

  // The delivery recorded by "Gravar" (or handed in), for the sale and its completion.
  const std::optional<EntregaRegistrada>& Registrada() const noexcept { return registrada_; }

  // The focus the form gives after a refusal or a step.
  enum class Foco { Nenhum, Nome, Documento, Especie };
  Foco FocoPedido() const noexcept { return foco_; }

 private:
  void move(AcaoTeleEntrega acao);
  void limpa();
  void recalcula();
  void log(const std::string& t) const;
  void mostra(const std::string& t) const;
  void falha(const std::string& mostrada, const std::string& logada, const std::exception& e) const;
  void aplicaCliente(const ClienteEntrega& c, bool comDocumento);
  void localizaCidade(std::int32_t codMunicipio, const std::string& nome);
  void localizaRegiao(std::optional<std::int32_t> id);
  void carregaHistoricoEEnderecos(const char* erroItens, const char* logItens, const char* erroEnd, const char* logEnd);
  void mostraRegistrada(const EntregaRegistrada& r);
  db::DateTime agora() const;

  db::Database& banco_;
  VendaParaEntrega venda_;
  InteracaoTeleEntrega interacao_;
  EstadoTeleEntrega estado_ = EstadoTeleEntrega::Ocioso;
  CamposTeleEntrega campos_;
  std::int32_t codigoCliente_ = 0;
  std::string documento_, cep_;
  Currency taxa_;
  std::optional<Currency> dinheiro_;
  TotaisTeleEntrega totais_;
  std::int32_t idTele_ = 0;
  bool cadastroFeito_ = false;
  Foco foco_ = Foco::Nenhum;
  std::vector<Regiao> regioes_;
  std::vector<Motoboy> motoboys_;
  std::vector<Especie> especies_;
  std::vector<Cidade> cidades_;
  std::vector<CompraHistorico> historico_;
  std::vector<EnderecoAdicional> enderecos_;
  std::optional<std::size_t> regiao_, motoboy_, especie_, cidade_;
  std::optional<EntregaRegistrada> registrada_;
};

}  // namespace morvela::customers::entrega
