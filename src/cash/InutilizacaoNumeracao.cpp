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
    if (!v) return ResultadoInutilizacao::Cancelada;
    valores[i] = *v;
  }

  bool deste = false;
  std::pair<int, int> faixa;
  try {
    const int ano = Inteiro(valores[0]), modelo = Inteiro(valores[1]), serie = Inteiro(valores[2]);
    const int inicial = Inteiro(valores[3]), final = Inteiro(valores[4]);
    const QString serieTerminal = QString::fromStdString(c.serieTerminal).trimmed();
    bool ok = false;
    const int numeroSerieTerminal = serieTerminal.toInt(&ok);
    if (!ok || numeroSerieTerminal != serie) {
      const QString pergunta = QString::fromUtf8(
                                   "A série informada (%1) é diferente da série NFC-e deste terminal (%2). "
                                   "Confirma a inutilização na série %1?")
                                   .arg(serie)
                                   .arg(serieTerminal.isEmpty() ? QString::fromUtf8("não configurada") : serieTerminal);
      if (!ui::Confirma(pergunta, ui::RespostaPadrao::Nao)) return ResultadoInutilizacao::Cancelada;
    }
    nfe.WebServices()->Inutiliza(cnpj, valores[5].toStdString(), ano, modelo, serie, inicial, final);
    deste = modelo == 65 && ok && numeroSerieTerminal == serie;
    faixa = {inicial, final};
  } catch (const std::exception& e) {
    // The box says what failed; an unreadable reply's body goes to the log only.
    ui::dialogs().message(QString::fromStdString(fiscal::PrimeiraLinhaDoErro(e.what())), {}, ui::MessageKind::Error);
    shell::GeraLog(std::string("Inutilização de numeração - ") + e.what());
    return ResultadoInutilizacao::Recusada;
  }
  // Voided for good: this series' numbering never hands one of them out again.
  if (deste) {
    try {
      nfce::MarcaInutilizados(banco, nfce::TerminalDoPDV(c.pdv), faixa.first, faixa.second);
    } catch (const std::exception& e) {
      Mostra(QString::fromUtf8("Erro PDV 20822 - Inutilização de numeração - Números %1 a %2 inutilizados na SEFAZ, "
                               "mas não marcados como usados no PDV: ")
                 .arg(faixa.first)
                 .arg(faixa.second) +
             QString::fromUtf8(e.what()));
      return ResultadoInutilizacao::Efetuada;
    }
  }
  ui::dialogs().message(QString::fromUtf8(kInutilizacaoEfetuada));
  shell::GeraLog(QString::fromUtf8("Inutilização de numeração efetuada").toStdString());
  return ResultadoInutilizacao::Efetuada;
}

}  // namespace morvela::cash
