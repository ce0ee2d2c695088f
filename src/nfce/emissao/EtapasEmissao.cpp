/*
 * Keeps the stages of an emission attempt as two constant tables and answers by walking them: one
 * pairs each stage with its stored name, the other lists the permitted moves. The journal writes a
 * stage through NomeEtapa, reads it back through EtapaPorNome and asks MovimentoPermitido before
 * an update. No state is held, so the functions may be called in any order.
 */
#include "nfce/emissao/EtapasEmissao.h"

#include <array>
#include <utility>

namespace morvela::nfce {
namespace {

using E = EtapaEmissao;

// These texts are the values of the ETAPA column and recur in the SQL of kTentativaPendente:
// renaming one makes rows already stored unreadable to LeRegistros.
constexpr std::array<std::pair<E, const char*>, 13> kNomes{{
    {E::Numerada, "NUMERADA"},
    {E::Assinada, "ASSINADA"},
    {E::Autorizada, "AUTORIZADA"},
    {E::AutorizadaSemProc, "AUTORIZADA_SEM_PROC"},
    {E::Rejeitada, "REJEITADA"},
    {E::Duplicada, "DUPLICADA"},
    {E::Falhou, "FALHOU"},
    {E::Substituida, "SUBSTITUIDA"},
    {E::NaoRecebida, "NAO_RECEBIDA"},
    {E::ContingenciaAssinada, "CONTINGENCIA_ASSINADA"},
    {E::Contingencia, "CONTINGENCIA"},
    {E::Descartada, "DESCARTADA"},
    {E::Denegada, "DENEGADA"},
}};

// A pair does not permit its reverse. The size must match the list, since spare elements would be
// zero pairs, which permit Numerada to Numerada.
constexpr std::array<std::pair<E, E>, 23> kMovimentos{{
    {E::Numerada, E::Assinada},
    {E::Numerada, E::ContingenciaAssinada},
    {E::Numerada, E::Rejeitada},
    {E::Numerada, E::Falhou},
    {E::Assinada, E::Autorizada},
    {E::Assinada, E::AutorizadaSemProc},
    {E::Assinada, E::Rejeitada},
    {E::Assinada, E::Duplicada},
    {E::Assinada, E::Falhou},
    {E::Assinada, E::Denegada},
    {E::Substituida, E::Denegada},
    {E::Assinada, E::Substituida},
    {E::AutorizadaSemProc, E::Autorizada},
    {E::Substituida, E::Autorizada},
    {E::Substituida, E::NaoRecebida},
    {E::ContingenciaAssinada, E::Contingencia},
    {E::ContingenciaAssinada, E::Falhou},
    {E::Contingencia, E::Descartada},
    // The offline note transmitted later and authorised (its protocol element still to fetch).
    {E::Contingencia, E::Autorizada},
    {E::Contingencia, E::AutorizadaSemProc},
    // ... or denied: its number stays used.
    {E::Contingencia, E::Denegada},
    // A resend of a kept note that was not received starts from its signed text again.
    {E::Substituida, E::Assinada},
    {E::Assinada, E::Assinada},
}};

}  // namespace

const char* NomeEtapa(EtapaEmissao e) {
  for (const auto& [etapa, nome] : kNomes)
    if (etapa == e) return nome;
  return "?";
}

std::optional<EtapaEmissao> EtapaPorNome(const std::string& nome) {
  for (const auto& [etapa, n] : kNomes)
    if (nome == n) return etapa;
  return std::nullopt;
}

bool MovimentoPermitido(EtapaEmissao de, EtapaEmissao para) {
  for (const auto& [a, b] : kMovimentos)
    if (a == de && b == para) return true;
  return false;
}

// Contingencia is final here although kMovimentos still lets it leave. A stage added to the enum
// counts as unfinished until it is listed.
bool EtapaFinal(EtapaEmissao e) {
  switch (e) {
    case E::Autorizada:
    case E::Rejeitada:
    case E::Duplicada:
    case E::Falhou:
    case E::NaoRecebida:
    case E::Contingencia:
    case E::Descartada:
    case E::Denegada: return true;
    default: return false;
  }
}

}  // namespace morvela::nfce
