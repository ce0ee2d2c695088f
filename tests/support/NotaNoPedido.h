#pragma once
// What an NFC-e emission leaves on a completed order (its status, number, key and protocol, the document the
// sale carried, the time it was stored), written by the emitter's own writer (nfce::DesfechoNoPedido), for tests
// whose subject is not the emission: the key is composed as the note's (fiscal::GerarChaveAcesso), the clock is
// held at `quando` while the row is written (the emitter stamps HORASAIDA with it), and nothing is built or sent.
//
//   testsupport::NotaNoPedido n;
//   n.numero = 881;
//   n.quando = db::MakeDateTime(std::chrono::year{2026} / 3 / 10, std::chrono::hours{12});
//   testsupport::GravaNotaNoPedido(banco, pedido, n);  // "ENVIADA"
//
// Links: morvela_nfce_emissao.
//
// Include as: #include "tests/support/NotaNoPedido.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

#include "fiscal/document/AccessKey.h"
#include "nfce/emissao/DesfechoNoPedido.h"
#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/types/Clock.h"

namespace morvela::testsupport {

struct NotaNoPedido {
  std::string status = "ENVIADA";  // "ENVIADA" authorised, "OFFLINE" issued in contingency
  std::int64_t numero = 0;         // the note's number; 0: the order's
  std::string documento;           // the CPF or CNPJ the sale carried to its note; empty: none
  std::string cnpjEmitente = "11222333000181";
  int codigoUF = 43;
  db::DateTime quando = db::MakeDateTime(std::chrono::year{2026} / 3 / 10, std::chrono::hours{12});
};

namespace detalhe {

// A local date and time as the instant the program's clock gives (the machine's zone).
inline std::chrono::system_clock::time_point InstanteLocal(db::DateTime quando) {
  const auto dia = std::chrono::floor<std::chrono::days>(quando);
  const std::chrono::year_month_day ymd{dia};
  const std::chrono::hh_mm_ss hora{quando - dia};
  std::tm tm{};
  tm.tm_year = static_cast<int>(ymd.year()) - 1900;
  tm.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
  tm.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
  tm.tm_hour = static_cast<int>(hora.hours().count());
  tm.tm_min = static_cast<int>(hora.minutes().count());
  tm.tm_sec = static_cast<int>(hora.seconds().count());
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

}  // namespace detalhe

// Order `pedido` takes the outcome of its note; committed.
inline void GravaNotaNoPedido(db::Database& banco, int pedido, const NotaNoPedido& n) {
  nfce::RegistroEmissao reg;
  reg.pedido = pedido;
  reg.numero = n.numero > 0 ? n.numero : pedido;
  reg.serie = "1";
  reg.tpEmis = n.status == "OFFLINE" ? 9 : 1;
  const auto dia = std::chrono::floor<std::chrono::days>(n.quando);
  const double emissao =
      static_cast<double>(
          (dia.time_since_epoch() - std::chrono::local_days{std::chrono::year{1899} / 12 / 30}.time_since_epoch())
              .count()) +
      std::chrono::duration<double, std::ratio<86400>>(n.quando - dia).count();
  reg.chave = fiscal::GerarChaveAcesso(n.codigoUF, emissao, n.cnpjEmitente, 1, static_cast<int>(reg.numero), reg.tpEmis,
                                       10000000 + static_cast<int>(reg.numero % 1000000), 65);
  if (n.status != "OFFLINE") reg.protocolo = "14326" + std::to_string(1000000000 + reg.numero);
  reg.dados.numeroPedido = pedido;
  reg.dados.cliente.documento = n.documento;
  const auto instante = detalhe::InstanteLocal(n.quando);
  clock::ScopedSource relogio([instante] { return instante; });
  nfce::DesfechoNoPedido desfecho(banco);
  desfecho.Grava(reg, nullptr, n.status.c_str(), n.status == "OFFLINE" ? "" : "Autorizado o uso da NF-e", "", 1);
  banco.CommitRetaining();
}

}  // namespace morvela::testsupport
