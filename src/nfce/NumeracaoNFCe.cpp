#include "nfce/NumeracaoNFCe.h"

#include "config/IniValues.h"
#include "config/NfceSequence.h"
#include "config/NfceSequenceName.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Generators.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"

namespace morvela::nfce {
namespace {

constexpr std::intptr_t kIscDeadlock = 335544336;
constexpr std::intptr_t kIscLockConflict = 335544345;
constexpr std::intptr_t kIscUpdateConflict = 335544451;

// Another transaction holds the row right now (it is reserving or marking it).
bool LinhaOcupada(const db::DatabaseError& e) {
  return e.HasCode(kIscLockConflict) || e.HasCode(kIscUpdateConflict) || e.HasCode(kIscDeadlock);
}

std::string Corta30(std::string s) {
  if (s.size() > 30) s.resize(30);
  return s;
}

// At most this many free rows are tried in one take before the generator is used.
constexpr int kTentativasLivres = 20;
// At most this many used numbers are stepped over by the generator in one take.
constexpr int kPassosGerador = 100000;

}  // namespace

NumeracaoNFCe::NumeracaoNFCe(db::Database& db, std::string computador, Relator& relator)
    : db_(db), computador_(Corta30(std::move(computador))), relator_(relator) {}

std::string NumeracaoNFCe::Cria_Sequencia_NFCe(const std::string& codigoEmitente) {
  // An empty code names the first emitter; the name rule itself trims and checks the code.
  const std::string codigo =
      codigoEmitente.find_first_not_of(' ') == std::string::npos ? std::string("1") : codigoEmitente;
  try {
    generator_ = config::CriaSequenciaNFCe(db_, codigo);
  } catch (...) {
    // The name is known even when the creation failed; the error reaches the form's creation.
    // (a code that cannot name a generator leaves none: taking a number then fails clearly).
    auto normal = config::NormalizarCodigoEmitente(codigo);
    generator_ = normal ? "SEQ_NFCE_" + *normal : std::string();
    throw;
  }
  // No emission of this terminal is under way while it starts: what it still
  // holds reserved was left by a run that ended in the middle of one.
  db::RunInUnitOfWork(db_, [&] {
    db::Query q(db_);
    q.SQL.Add("UPDATE CONTROLE_NFCE SET RESERVA = NULL WHERE STATUS = 'N' AND RESERVA = :PRESERVA");
    q.ParamByName("PRESERVA").AsString(computador_);
    q.ExecSQL();
  });
  return generator_;
}

NumeroNFCe NumeracaoNFCe::TomaNumero() { return Toma(false); }

NumeroNFCe NumeracaoNFCe::TomaNumeroNaUnidade() { return Toma(true); }

NumeroNFCe NumeracaoNFCe::Toma(bool naUnidade) {
  try {
    if (generator_.empty()) throw ErroNFCe("Gerador da numeração NFC-e não criado", "");
    db::Query livres(db_);
    livres.SQL.Add("SELECT FIRST " + std::to_string(kTentativasLivres) + " CODIGO FROM CONTROLE_NFCE");
    livres.SQL.Add("WHERE STATUS = 'N' AND RESERVA IS NULL");
    livres.SQL.Add("ORDER BY CHAR_LENGTH(CODIGO), CODIGO");
    livres.Open();
    db::Query reserva(db_);
    reserva.SQL.Add("UPDATE CONTROLE_NFCE SET RESERVA = :PRESERVA");
    reserva.SQL.Add("WHERE CODIGO = :PCOD AND RESERVA IS NULL AND STATUS = 'N'");
    for (; !livres.Eof(); livres.Next()) {
      const std::string codigo = livres.FieldByName("CODIGO").AsString();
      const std::int64_t numero = config::ParseInteiro(codigo).value_or(0);
      if (numero <= 0) continue;
      reserva.ParamByName("PRESERVA").AsString(computador_);
      reserva.ParamByName("PCOD").AsString(codigo);
      try {
        if (naUnidade) {
          // Held by the caller's work: other terminals skip the row until it commits or rolls back.
          reserva.ExecSQL();
          if (reserva.RowsAffected() != 1) continue;
          return NumeroNFCe{numero, true};
        }
        db::UnitOfWork work(db_);
        reserva.ExecSQL();
        if (reserva.RowsAffected() != 1) continue;  // another terminal took it first
        work.Commit();
        return NumeroNFCe{numero, true};
      } catch (const db::DatabaseError& e) {
        if (LinhaOcupada(e)) continue;  // another terminal is reserving it now
        throw;
      }
    }
    // A number already used for good (voided at the authority, or issued before the generator was set back)
    // is never handed out again: the generator moves past it.
    std::int64_t numero = db::GenId(db_, generator_, 1);
    for (int i = 0; i < kPassosGerador && UsadoParaSempre(numero); ++i) numero = db::GenId(db_, generator_, 1);
    return NumeroNFCe{numero, false};
  } catch (const ErroNFCe&) {
    throw;
  } catch (const std::exception& e) {
    throw ErroNFCe(std::string("Erro 02 - Ocorreu um erro ao atualizar o SemCupomNFCE!") + e.what(),
                   std::string("Erro 02 - Procedure EnviarNFCe ") + e.what());
  }
}

bool NumeracaoNFCe::UsadoParaSempre(std::int64_t numero) {
  if (!usado_) {
    usado_ = std::make_unique<db::Query>(db_);
    usado_->SQL.Add("SELECT 1 FROM CONTROLE_NFCE WHERE CODIGO = :PCOD AND STATUS = 'S'");
  }
  usado_->ParamByName("PCOD").AsString(std::to_string(numero));
  usado_->Open();
  const bool usado = !usado_->IsEmpty();
  usado_->Close();
  return usado;
}

void NumeracaoNFCe::DefineTerminal(std::string terminal) { computador_ = Corta30(std::move(terminal)); }

bool NumeracaoNFCe::Existe_Registro(std::int64_t numero) {
  db::Query q(db_);
  q.SQL.Add("SELECT CODIGO FROM CONTROLE_NFCE WHERE CODIGO =:PCOD");
  q.ParamByName("PCOD").AsString(std::to_string(numero));
  q.Open();
  return !q.IsEmpty();
}

namespace {

// One number's row of CONTROLE_NFCE set to a status: updated (its reservation cleared, the terminal that changed it
// named) or inserted when the number has no row. The one rule of every mark, a single number's and a voided
// range's; the statements are prepared once for a range.
class MarcaControle {
 public:
  explicit MarcaControle(db::Database& db) : existe_(db), altera_(db), insere_(db) {
    existe_.SQL.Add("SELECT STATUS FROM CONTROLE_NFCE WHERE CODIGO = :PCOD");
    altera_.SQL.Add("UPDATE CONTROLE_NFCE SET TERMINAL = :PTERM, STATUS = :PSTA, RESERVA = NULL WHERE CODIGO = :PCOD");
    insere_.SQL.Add("INSERT INTO CONTROLE_NFCE (TERMINAL, STATUS, CODIGO) VALUES (:PTERM, :PSTA, :PCOD)");
  }
  // `jaMarcadoFica`: a row that already has the status is left as it is (false returned: nothing written).
  bool Marca(std::int64_t numero, const char* status, const std::string& terminal, bool jaMarcadoFica) {
    const std::string codigo = std::to_string(numero);
    existe_.ParamByName("PCOD").AsString(codigo);
    existe_.Open();
    const bool tem = !existe_.IsEmpty();
    const bool jaMarcado = tem && existe_.FieldByName("STATUS").AsString() == status;
    existe_.Close();
    if (jaMarcado && jaMarcadoFica) return false;
    db::Query& q = tem ? altera_ : insere_;
    q.ParamByName("PTERM").AsString(Corta30(terminal));
    q.ParamByName("PSTA").AsString(status);
    q.ParamByName("PCOD").AsString(codigo);
    q.ExecSQL();
    return true;
  }

 private:
  db::Query existe_, altera_, insere_;
};

}  // namespace

void NumeracaoNFCe::GravaControle(std::int64_t numero, const char* status) {
  MarcaControle(db_).Marca(numero, status, computador_, false);
}

bool NumeracaoNFCe::Atu_Tabela_controle(std::int64_t numero, const char* status) {
  try {
    db::RunInUnitOfWork(db_, [&] { GravaControle(numero, status); });
    return true;
  } catch (const std::exception& e) {
    relator_.Mensagem(std::string("Ocorreu um erro ao atualizar a tabela de controle!") + e.what());
    relator_.Log(std::string("Ocorreu um erro ao atualizar a tabela de controle ") + e.what());
    return false;
  }
}

void NumeracaoNFCe::MarcaUsadoNaUnidade(std::int64_t numero) { GravaControle(numero, "S"); }

void NumeracaoNFCe::MarcaLivreNaUnidade(std::int64_t numero) { GravaControle(numero, "N"); }

bool NumeracaoNFCe::MarcaUsado(std::int64_t numero) { return Atu_Tabela_controle(numero, "S"); }

bool NumeracaoNFCe::MarcaLivre(std::int64_t numero) { return Atu_Tabela_controle(numero, "N"); }

void NumeracaoNFCe::Devolve(const NumeroNFCe& numero) {
  if (numero.numero <= 0) return;
  // A number already marked used by this emission stays used.
  db::Query q(db_);
  q.SQL.Add("SELECT STATUS FROM CONTROLE_NFCE WHERE CODIGO =:PCOD");
  q.ParamByName("PCOD").AsString(std::to_string(numero.numero));
  q.Open();
  if (!q.IsEmpty() && q.FieldByName("STATUS").AsString() == "S") return;
  Atu_Tabela_controle(numero.numero, "N");
}

std::string TerminalDoPDV(int pdv) {
  std::string n = std::to_string(pdv < 0 ? 0 : pdv);
  if (n.size() < 3) n.insert(0, 3 - n.size(), '0');
  return "PDV " + n;
}

std::int64_t MarcaInutilizados(db::Database& db, const std::string& terminal, std::int64_t inicial,
                               std::int64_t final) {
  if (inicial <= 0 || final < inicial) return 0;
  std::int64_t marcados = 0;
  db::RunInUnitOfWork(db, [&] {
    MarcaControle marca(db);
    for (std::int64_t n = inicial; n <= final; ++n)
      if (marca.Marca(n, "S", terminal, true)) ++marcados;
  });
  return marcados;
}

namespace {

// The integer the text holds, 0 when none (StrToIntDef(text, 0)).
std::int64_t InteiroOuZero(const std::string& texto) { return config::ParseInteiro(texto).value_or(0); }

}  // namespace

ResultadoAlteraSequencia SPB_notaClick(db::Database& db, const std::string& EdtSerie_Cupom, const std::string& EDT_NOTA,
                                       const std::string& Codigo_Empresa, Relator& relator) {
  ResultadoAlteraSequencia r;
  if (InteiroOuZero(EdtSerie_Cupom) == 0) {
    r.mensagem = "Informe o número da série da NFCE";
    r.foco = "EdtSerie_Cupom";
    return r;
  }
  const std::int64_t ultima = InteiroOuZero(EDT_NOTA);
  if (ultima <= 0) {
    r.mensagem = "Informe o número do último NFCE";
    r.foco = "EDT_NOTA";
    return r;
  }
  try {
    const std::string nome = config::NomeSequenciaNFCe(Codigo_Empresa.empty() ? "1" : Codigo_Empresa);
    if (!db::GeneratorExists(db, nome)) db::CreateGenerator(db, nome);
    db::SetGenerator(db, nome, ultima);
    r.ok = true;
  } catch (const std::exception& e) {
    r.mensagem = std::string("Ocorreu um erro ao fazer Set Generator Seq_NFCe !") + e.what();
    relator.Log(std::string("Procedure SPB_nota cod. 10319") + e.what());
  }
  return r;
}

}  // namespace morvela::nfce
