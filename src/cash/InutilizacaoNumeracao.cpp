/*
 * Voids a range of invoice numbers at the tax authority and then marks them as used in this
 * terminal's numbering. ExecutaInutilizacao reads the company's CNPJ, asks for six values in turn,
 * compares the series with the terminal's and sends the request. The marking waits for the
 * authority's answer and goes through one lambda, shared by the success path and by the refusal
 * that reports the range as voided before.
 */
#include "cash/InutilizacaoNumeracao.h"

#include <charconv>
#include <stdexcept>

#include "fiscal/services/webservices/TDFeWebService.h"
#include "fiscal/services/webservices/TWebServices.h"
#include "nfce/NumeracaoNFCe.h"
#include "platform/db/tabelas/Empresas.h"
#include "platform/ui/Dialogs.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::cash {

namespace {

// Accepts the text only if all of it, once trimmed, is a number: " 25 " gives 25, while "", "12a"
// and "1.000" throw. The caller's catch shows that message and returns Recusada, with no request
// sent.
int Inteiro(const QString& texto) {
  const std::string t = texto.trimmed().toStdString();
  int n = 0;
  const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  if (t.empty() || ec != std::errc() || p != t.data() + t.size())
    throw std::invalid_argument("'" + texto.toStdString() + "' não é um número inteiro válido");
  return n;
}

void Mostra(const QString& texto, ui::MessageKind tipo = ui::MessageKind::Error) {
  ui::dialogs().message(texto, {}, tipo);
  shell::GeraLog(("Inutilização de numeração - " + texto).toStdString());
}

}  // namespace

ResultadoInutilizacao ExecutaInutilizacao(db::Database& banco, fiscal::TPdkNFe& nfe, const ContextoInutilizacao& c) {
  std::string cnpj;
  // The company is read before the prompts, so a missing registration stops the operator before
  // anything is typed.
  try {
    const auto empresa = db::tabelas::LeEmpresa(banco, c.codigoEmpresa);
    if (!empresa) {
      Mostra(QString::fromUtf8("Erro PDV 20820 - Inutilização de numeração - Empresa %1 não cadastrada")
                 .arg(c.codigoEmpresa));
      return ResultadoInutilizacao::Recusada;
    }
    cnpj = empresa->CGC;
  } catch (const std::exception& e) {
    Mostra("Erro PDV 20821 - Inutilização de numeração - Falha ao ler a empresa: " + QString::fromUtf8(e.what()));
    return ResultadoInutilizacao::Recusada;
  }

  const QString titulo = QString::fromUtf8(kTituloInutilizacao);
  const std::pair<const char*, QString> prompts[] = {{"Ano", QString::number(c.anoAtual)},
                                                     {"Modelo", "65"},
                                                     {"Serie", "1"},
                                                     {"Número Inicial", {}},
                                                     {"Número Final", {}},
                                                     {"Justificativa", {}}};
  QString valores[6];
  for (int i = 0; i < 6; ++i) {
    const auto v = ui::dialogs().input(titulo, QString::fromUtf8(prompts[i].first), prompts[i].second);
    // Cancelling any one prompt ends the routine while nothing has been sent yet.
    if (!v) return ResultadoInutilizacao::Cancelada;
    valores[i] = *v;
  }

  // Declared outside the try because the catch and the lambda read them. If a conversion throws
  // they are still false and 0 to 0, which the catch's range test rejects.
  bool deste = false;
  std::pair<int, int> faixa;
  // Voided for good: this series' numbering never hands one of them out again.
  const auto marca = [&] {
    // A range of another model or series has nothing to mark here, which counts as success.
    if (!deste) return true;
    try {
      nfce::MarcaInutilizados(banco, nfce::TerminalDoPDV(c.pdv), faixa.first, faixa.second);
      return true;
    } catch (const std::exception& e) {
      Mostra(QString::fromUtf8("Erro PDV 20822 - Inutilização de numeração - Números %1 a %2 inutilizados na SEFAZ, "
                               "mas não marcados como usados no PDV: ")
                 .arg(faixa.first)
                 .arg(faixa.second) +
             QString::fromUtf8(e.what()));
      return false;
    }
  };
  try {
    const int ano = Inteiro(valores[0]), modelo = Inteiro(valores[1]), serie = Inteiro(valores[2]);
    const int inicial = Inteiro(valores[3]), final = Inteiro(valores[4]);
    const QString serieTerminal = QString::fromStdString(c.serieTerminal).trimmed();
    bool ok = false;
    // Compared as numbers, so a configured "001" matches a typed 1. A blank or non-numeric setting
    // clears `ok` and leads to the question too.
    const int numeroSerieTerminal = serieTerminal.toInt(&ok);
    if (!ok || numeroSerieTerminal != serie) {
      const QString pergunta = QString::fromUtf8(
                                   "A série informada (%1) é diferente da série NFC-e deste terminal (%2). "
                                   "Confirma a inutilização na série %1?")
                                   .arg(serie)
                                   .arg(serieTerminal.isEmpty() ? QString::fromUtf8("não configurada") : serieTerminal);
      if (!ui::Confirma(pergunta, ui::RespostaPadrao::Nao)) return ResultadoInutilizacao::Cancelada;
    }
    // A range confirmed for a different series is voided at the authority but leaves this
    // terminal's numbering untouched.
    deste = modelo == 65 && ok && numeroSerieTerminal == serie;
    // Set before the request, so the catch knows the range when the call throws.
    faixa = {inicial, final};
    // Without the reset, a 563 kept from an earlier attempt could pass for the answer when this
    // request fails with no reply.
    nfe.WebServices()->Inutilizacao().cStat = 0;  // a status read below is this request's answer
    nfe.WebServices()->Inutiliza(cnpj, valores[5].toStdString(), ano, modelo, serie, inicial, final);
  } catch (const std::exception& e) {
    // The box says what failed; an unreadable reply's body goes to the log only.
    QString texto = QString::fromStdString(fiscal::PrimeiraLinhaDoErro(e.what()));
    shell::GeraLog(std::string("Inutilização de numeração - ") + e.what());
    // The authority holds this very range voided already (563): an earlier request did it and its reply was lost.
    // The numbers are used for good, as after the voiding's own answer. Any other refusal leaves them as they were.
    const bool jaInutilizada =
        faixa.second >= faixa.first && faixa.first > 0 && nfe.WebServices()->Inutilizacao().cStat == 563;
    if (jaInutilizada && deste)
      texto += QString::fromUtf8(
                   "\nOs números %1 a %2 já estão inutilizados na SEFAZ e ficam marcados como usados "
                   "neste PDV.")
                   .arg(faixa.first)
                   .arg(faixa.second);
    // Shown directly and not through Mostra, since the full error text is already in the log.
    ui::dialogs().message(texto, {}, ui::MessageKind::Error);
    // The lambda tests `deste` itself; its result is not needed because the outcome is Recusada
    // either way.
    if (jaInutilizada) marca();
    return ResultadoInutilizacao::Recusada;
  }
  // The voiding stands at the authority even when the local marking fails, so the result remains
  // Efetuada; only the success message is left out, as the lambda has already shown its error.
  if (!marca()) return ResultadoInutilizacao::Efetuada;
  ui::dialogs().message(QString::fromUtf8(kInutilizacaoEfetuada));
  shell::GeraLog(QString::fromUtf8("Inutilização de numeração efetuada").toStdString());
  return ResultadoInutilizacao::Efetuada;
}

}  // namespace morvela::cash
