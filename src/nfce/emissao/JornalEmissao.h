#pragma once
// The emission journal (table EMISSAO_NFCE): one row per NFC-e attempt of a
// sale with its stage, number, key, the signed note as sent (the nfeProc once
// authorised) and the sale-screen fields it was built from, so the next start
// can finish what a crash interrupted. Writes run in the caller's unit of
// work; a stage moves only as EtapasEmissao allows and only from the stage
// the caller read (another run that moved it first makes the write fail).
//
// Include as: #include "nfce/emissao/JornalEmissao.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "nfce/DadosEmissao.h"
#include "nfce/emissao/EtapasEmissao.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace morvela::nfce {

struct RegistroEmissao {
  std::int32_t id = 0;
  std::int32_t pedido = 0;
  std::int64_t numero = 0;
  std::string serie;
  int tpEmis = 1;  // 1 normal, 9 offline contingency
  EtapaEmissao etapa = EtapaEmissao::Numerada;
  std::string chave, protocolo;
  std::string xml;      // the signed note; the nfeProc once authorised
  std::string arquivo;  // where the note's file was written (empty: not yet)
  bool impressa = false;
  std::int32_t idOrigem = 0;  // the online attempt an offline note stands in for
  DadosVenda dados;
};

// The terminal of an attempt not in a final stage or whose DANFCe is still to print, null for one that is done:
// the key of IDX_EMISSAO_NFCE_PENDENTE (db/schema), which a query reads only when it filters by this very
// expression.
extern const char* const kTentativaPendente;

class JornalEmissao {
 public:
  JornalEmissao(db::Database& db, std::string terminal);

  // A new attempt (its id is filled in).
  void Insere(RegistroEmissao& r);
  // Stores r's columns and moves it from `de` to r.etapa. Throws ErroNFCe
  // when the move is not allowed or the row is no longer in `de`.
  void Grava(const RegistroEmissao& r, EtapaEmissao de);
  void MarcaImpressa(std::int32_t id);
  // Where the note's file was written (an authorised note is not done until its file exists); empty: not written.
  void MarcaArquivo(std::int32_t id, const std::string& arquivo);
  // This terminal's authorised notes whose file was never written (a write that failed).
  std::vector<RegistroEmissao> AutorizadasSemArquivo();

  std::optional<RegistroEmissao> Le(std::int32_t id);
  std::optional<RegistroEmissao> PorChave(const std::string& chave);
  // Every attempt that holds that key, oldest first.
  std::vector<RegistroEmissao> DaChave(const std::string& chave);
  // This terminal's attempts still to be finished (not in a final stage), its
  // issued notes whose print did not end and its authorised notes whose file
  // was not written, oldest first.
  std::vector<RegistroEmissao> Pendentes();
  // Every attempt of an order, oldest first.
  std::vector<RegistroEmissao> DoPedido(std::int32_t pedido);
  // The paid orders of terminal `pdv` that never reached the emission (a stop between the completion's
  // commit and the first attempt): completed (FATURADO 'S'), no fiscal status, no note, no attempt.
  // The customer's document and the operator come from the order.
  std::vector<DadosVenda> PagasSemEmissao(int pdv);

  const std::string& Terminal() const noexcept { return terminal_; }
  // The terminal whose attempts this journal writes and resumes (its PDV number, TerminalDoPDV).
  void DefineTerminal(std::string terminal);

 private:
  std::vector<RegistroEmissao> Seleciona(const std::string& condicao,
                                         const std::function<void(db::Query&)>& parametros);
  std::vector<RegistroEmissao> LeRegistros(db::Query& q);
  db::Database& db_;
  std::string terminal_;
  // The writes of every emission, prepared once.
  db::Query insere_, grava_, marcaImpressa_, doPedido_;
};

// The sale-screen fields as text lines ("campo=valor") and back.
std::string SerializaDadosVenda(const DadosVenda& d);
DadosVenda LeDadosVenda(const std::string& texto);

}  // namespace morvela::nfce
