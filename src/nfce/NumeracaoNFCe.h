#pragma once
// NFC-e numbers of the terminal: the emitter's generator SEQ_NFCE_<code> and
// the table CONTROLE_NFCE, where every number handed out is recorded and a
// number whose emission failed is offered again before the generator moves.
//
// Taking a free number is exclusive across terminals sharing one database: the
// row is reserved by an update that only succeeds while it is still free, and
// a row another terminal is reserving at that moment is skipped.
//
// Include as: #include "nfce/NumeracaoNFCe.h"

#include <cstdint>
#include <memory>
#include <string>

#include "nfce/Relator.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace morvela::nfce {

// A number taken for one emission.
struct NumeroNFCe {
  std::int64_t numero = 0;
  bool reservado = false;  // came from a free CONTROLE_NFCE row (else from the generator)
  std::string Texto() const { return std::to_string(numero); }
};

class NumeracaoNFCe {
 public:
  // `computador` is the terminal's computer name (cut to 30 characters).
  NumeracaoNFCe(db::Database& db, std::string computador, Relator& relator);

  // Makes sure the emitter's generator exists (a new one continues the older
  // numbering) and gives back this terminal's reservations left by a run that
  // ended in the middle of an emission. Returns the generator's name.
  std::string Cria_Sequencia_NFCe(const std::string& codigoEmitente);
  const std::string& GeneratorNFCE() const noexcept { return generator_; }

  // Free row first (reserved for this terminal and committed), else the next
  // value of the generator. Throws ErroNFCe ("Erro 02 ...") on a database error.
  NumeroNFCe TomaNumero();
  // The same inside the caller's unit of work: the free row's reservation stands or falls with it (a
  // generator number is taken for good; Devolve gives it back when the work fails).
  NumeroNFCe TomaNumeroNaUnidade();

  bool Existe_Registro(std::int64_t numero);
  // Used: update the row or insert it. Reported and logged on failure (false).
  bool MarcaUsado(std::int64_t numero);
  // Free again, for a failed send (inserted when the number had no row yet).
  bool MarcaLivre(std::int64_t numero);
  // The same two marks inside the caller's unit of work (no commit); a
  // database error reaches the caller, whose work then rolls back.
  void MarcaUsadoNaUnidade(std::int64_t numero);
  void MarcaLivreNaUnidade(std::int64_t numero);
  // An emission that ended before the number was marked: the number goes back
  // to the free rows, so it is neither lost nor left reserved.
  void Devolve(const NumeroNFCe& numero);

  // The terminal's name as the rows record it (its reservations, the last change of a row).
  const std::string& Computador() const noexcept { return computador_; }
  // The terminal is named by its PDV number once it is known (start-up), not by its host.
  void DefineTerminal(std::string terminal);
  // True when the number has a row marked used ('S').
  bool UsadoParaSempre(std::int64_t numero);

 private:
  NumeroNFCe Toma(bool naUnidade);
  bool Atu_Tabela_controle(std::int64_t numero, const char* status);
  void GravaControle(std::int64_t numero, const char* status);

  db::Database& db_;
  std::string computador_;
  Relator& relator_;
  std::string generator_;
  std::unique_ptr<db::Query> usado_;
};

// How a terminal is named in CONTROLE_NFCE and the emission journal: by its PDV number ("PDV 001"), so two
// terminals of one host never take each other's reservations or interrupted emissions.
std::string TerminalDoPDV(int pdv);

// A range the authority voided: its numbers are used for good (marked 'S', inserted when they have no row), so
// neither a free row nor the generator hands one out again. One unit of work; gives the rows marked.
std::int64_t MarcaInutilizados(db::Database& db, const std::string& terminal, std::int64_t inicial, std::int64_t final);

// The manual set of the generator ("Alterar Nº Sequência"): the next number
// handed out is `EDT_NOTA` + 1.
struct ResultadoAlteraSequencia {
  bool ok = false;
  std::string mensagem;  // shown to the operator when not ok
  std::string foco;      // the edit that gets the focus: "EdtSerie_Cupom" or "EDT_NOTA"
};
ResultadoAlteraSequencia SPB_notaClick(db::Database& db, const std::string& EdtSerie_Cupom, const std::string& EDT_NOTA,
                                       const std::string& Codigo_Empresa, Relator& relator);

}  // namespace morvela::nfce
