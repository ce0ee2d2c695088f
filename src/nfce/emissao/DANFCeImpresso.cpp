#include "nfce/emissao/DANFCeImpresso.h"

#include <exception>
#include <optional>

#include "nfce/emissao/ConexaoPerdida.h"
#include "platform/db/UnitOfWork.h"

namespace morvela::nfce {

void ImprimeEMarcaDANFCe(db::Database& db, JornalEmissao& jornal, RegistroEmissao& reg, Relator& relator,
                         const std::function<void()>& imprime) {
  imprime();
  if (reg.impressa) return;
  try {
    db::RunInUnitOfWork(db, [&] { jornal.MarcaImpressa(reg.id); });
    reg.impressa = true;
  } catch (const std::exception& e) {
    relator.Log(std::string("Erro PDV 20310 - Emissão NFC-e - falha ao marcar o DANFCe impresso: ") + e.what());
    RepassaConexaoPerdida(e);
  }
}

void ImprimeEMarcaDANFCe(db::Database& db, const std::string& chave, Relator& relator,
                         const std::function<void()>& imprime) {
  // Read before the print: a journal that cannot be read does not keep the note from the printer.
  std::optional<RegistroEmissao> reg;
  JornalEmissao jornal(db, {});
  try {
    if (!chave.empty()) reg = jornal.PorChave(chave);
  } catch (const std::exception& e) {
    relator.Log(std::string("Erro PDV 20310 - Emissão NFC-e - falha ao marcar o DANFCe impresso: ") + e.what());
  }
  if (!reg) return imprime();
  bool impresso = false;
  try {
    ImprimeEMarcaDANFCe(db, jornal, *reg, relator, [&] {
      imprime();
      impresso = true;
    });
  } catch (const std::exception& e) {
    // A reprint is printed: its mark, lost with the connection, is in the log and no failure of the print.
    if (!impresso || !EConexaoPerdida(e)) throw;
  }
}

}  // namespace morvela::nfce
