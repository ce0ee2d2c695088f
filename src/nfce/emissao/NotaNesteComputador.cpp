/*
 * Finds a note's XML file in this computer's folders and, failing that, recreates it from the
 * emission journal. ProcuraArquivoNFCe tries up to two month folders; ArquivoNFCeNesteComputador
 * calls it first, and only on a miss reads the attempts of the key and writes the XML of a
 * suitable one. A file already on disk thus wins over the journal, and no query is made for it.
 */
#include "nfce/emissao/NotaNesteComputador.h"

#include <algorithm>
#include <vector>

#include "fiscal/document/XmlElementRules.h"
#include "nfce/emissao/JornalEmissao.h"
#include "platform/db/ConexaoPerdida.h"

namespace morvela::nfce {

namespace {

// Any day would do, since the folder name uses only year and month.
fiscal::TDateTime Mes(int ano, int mes) { return fiscal::xmlregras::CodificarDataHora(ano, mes, 1); }

// The year and month of emission a key bears (its digits 3 to 6, AAMM).
std::optional<fiscal::TDateTime> MesDaChave(const std::string& chave) {
  // A key with "2603" as digits 3 to 6 gives March 2026. Length and digits are checked first so
  // that substr and std::stoi cannot throw.
  if (chave.size() != 44) return std::nullopt;
  const std::string aa = chave.substr(2, 2), mm = chave.substr(4, 2);
  for (char c : aa + mm)
    if (c < '0' || c > '9') return std::nullopt;
  const int mes = std::stoi(mm);
  if (mes < 1 || mes > 12) return std::nullopt;
  return Mes(2000 + std::stoi(aa), mes);
}

// The journal's note for that folder: the nfeProc of an authorised note, the signed note of an offline one.
bool NotaDaPasta(const RegistroEmissao& r, PastaNFCe pasta) {
  // Folders other than Autorizada and Contingencia match nothing, so their files are looked for on
  // disk but never recreated.
  if (r.xml.empty()) return false;
  if (pasta == PastaNFCe::Autorizada)
    return r.etapa == EtapaEmissao::Autorizada && r.xml.find("<protNFe") != std::string::npos;
  return pasta == PastaNFCe::Contingencia && r.etapa == EtapaEmissao::Contingencia;
}

}  // namespace

std::optional<std::filesystem::path> ProcuraArquivoNFCe(const std::filesystem::path& pathNFe, PastaNFCe pasta,
                                                        const std::string& chave, db::Date dataPedido) {
  std::vector<fiscal::TDateTime> meses;
  if (dataPedido.ok()) meses.push_back(Mes(int(dataPedido.year()), int(unsigned(dataPedido.month()))));
  if (const auto daChave = MesDaChave(chave)) meses.push_back(*daChave);
  // The two months differ when a sale of 31 March has its note issued on 1 April: 202603 is tried,
  // then 202604.
  for (const auto mes : meses) {
    const auto p = ArquivoNFCe(pathNFe, pasta, mes, chave);
    std::error_code ec;
    // With the error code overload, a path that cannot be examined counts as absent instead of
    // throwing.
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> ArquivoNFCeNesteComputador(db::Database& db, const std::filesystem::path& pathNFe,
                                                                PastaNFCe pasta, const std::string& chave,
                                                                db::Date dataPedido,
                                                                const std::function<void(const std::string&)>& log) {
  if (auto aqui = ProcuraArquivoNFCe(pathNFe, pasta, chave, dataPedido)) return aqui;
  const auto mes = MesDaChave(chave);
  if (!mes) return std::nullopt;
  // The journal gets an empty terminal because DaChave filters by key alone; that is how another
  // terminal's note is found.
  try {
    // The newest attempt of that key holding the folder's note (a later attempt may hold another stage).
    const std::vector<RegistroEmissao> tentativas = JornalEmissao(db, {}).DaChave(chave);
    const auto r = std::find_if(tentativas.rbegin(), tentativas.rend(),
                                [pasta](const RegistroEmissao& t) { return NotaDaPasta(t, pasta); });
    if (r == tentativas.rend()) return std::nullopt;
    // Filed under the key's month, not the order's, so that the next search finds it from the key
    // even without a date.
    const std::filesystem::path arquivo = GravaArquivoNFCe(pathNFe, pasta, *mes, chave, r->xml);
    if (log)
      log("NFC-e " + chave + ": arquivo XML não encontrado neste computador, gravado do diário de emissão em " +
          arquivo.string());
    return arquivo;
  } catch (const std::exception& e) {
    // Must come first: a lost connection has to reach the caller, not pass for a note that does
    // not exist. Other failures, a failed write included, end as an empty result.
    db::RepassaConexaoPerdida(e);
    if (log)
      log("NFC-e " + chave +
          ": arquivo XML não encontrado neste computador nem gravado do diário de emissão: " + e.what());
    return std::nullopt;
  }
}

}  // namespace morvela::nfce
