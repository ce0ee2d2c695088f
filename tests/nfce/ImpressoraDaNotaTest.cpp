// The DANFCe on every printer the checkout may meet, printed by the sale, by the next start and by the
// reprint screen's [F11], through the emission and the screen's model as the program runs them (the note
// authorised by the tax-authority double, its journal on the embedded database): the report layout on a
// CUPS queue (the CUPS double asked over IPP) and the ESC/POS layout on the receipt-printer double.
// Whatever the printer does, the note stands; it is marked printed only where the printer took it (or the
// queue took it without saying more, said in the log as sent), otherwise the operator reads what the
// printer did and the next start prints it. Nothing reaches a printer but the customer's own note.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "EmissaoTeste.h"
#include "cups-double/CupsDouble.h"
#include "nfce/danfce/DANFCeDoPDV.h"
#include "nfce/reprint/ApresentadorReimpressao.h"
#include "nfce/reprint/RetransmissaoNFCe.h"
#include "platform/print/PosPrinter.h"
#include "platform/print/report/FilaCups.h"
#include "platform/print/report/SaidaRelatorios.h"
#include "platform/ui/ScriptedDialogs.h"
#include "printer-double/EscPosDecoder.h"
#include "printer-double/PrinterDouble.h"
#include "tests/platform/ui/QtTestApplication.h"

namespace morvela::nfce::test {
// Named apart: the units of this program share translation units.
namespace impressora_da_nota {

using Desfecho = ResultadoEmissao::Desfecho;
namespace cd = morvela::cupsdouble;
namespace pd = morvela::printerdouble;
using cd::CupsDouble;

constexpr const char* kFila = "termica";

std::string SemEspacos(std::string t) {
  t.erase(std::remove_if(t.begin(), t.end(), [](unsigned char c) { return std::isspace(c); }), t.end());
  return t;
}

// A connection that only asked the printer's status (the paper out, nothing sent).
bool SoStatus(const std::string& decodificado) {
  static const std::regex status(R"(\{status:\d+\})");
  return SemEspacos(std::regex_replace(decodificado, status, "")).empty();
}

// The program's report output on the CUPS double: the report painted and handed to the queue, then
// followed there as the program follows it (`AcompanharTrabalho` over IPP). What the queue does with
// the job is the case's: the state the job reaches, or the queue stopping once it has it (a device
// that fails).
class SaidaNaFilaDoDuplo final : public print::report::SaidaRelatorios {
 public:
  explicit SaidaNaFilaDoDuplo(CupsDouble& cups) : cups_(cups) {}
  void Imprimir(const print::report::Relatorio& r, const std::string& impressora, int) override {
    AvisoUltimaImpressao.clear();
    print::report::FilaCupsIpp fila;
    AvisoUltimaImpressao = print::report::AcompanharTrabalho(
                               fila, impressora, r.Titulo(),
                               [&] {
                                 enviados.push_back(r.TextoPlano());
                                 cups_.AdicionaTrabalho(r.Titulo(), trabalho);
                                 if (paraComOTrabalho) cups_.SetModo(cd::Modo::Parada);
                               },
                               400, 20)
                               .Aviso;
  }
  void Visualizar(const print::report::Relatorio&, const std::string&) override {
    ADD_FAILURE() << "the sale's DANFCe previewed, not printed";
  }
  CupsDouble::Job trabalho = CupsDouble::Job::Concluido;
  bool paraComOTrabalho = false;
  std::vector<std::string> enviados;  // the text of every job handed to the queue

 private:
  CupsDouble& cups_;
};

enum class Layout { Relatorio, EscPos };
// Who prints the note on the case's printer: the sale, the next start after the sale's print was refused, or
// the reprint screen's [F11] after it was.
enum class Estrada { Venda, ProximoInicio, Reimpressao };

struct Caso {
  const char* nome;
  Layout layout;
  pd::Modo escpos = pd::Modo::Normal;  // the receipt printer's mode
  cd::Modo fila = cd::Modo::Aceita;    // the CUPS queue's state before the job
  CupsDouble::Job trabalho = CupsDouble::Job::Concluido;
  bool paraComOTrabalho = false;
  const char* erro = nullptr;  // in the operator's message; null: printed (or sent)
  bool soEnviado = false;      // taken by the queue without its saying it printed
};

const Caso kCasos[] = {
    {"FilaImprime", Layout::Relatorio},
    {"FilaSemConfirmar", Layout::Relatorio, {}, cd::Modo::Aceita, CupsDouble::Job::NaFila, false, nullptr, true},
    {"FilaRecusa", Layout::Relatorio, {}, cd::Modo::Recusa, {}, false, "recusa trabalhos"},
    {"FilaParada", Layout::Relatorio, {}, cd::Modo::Parada, {}, false, "está parada"},
    {"TrabalhoFalha", Layout::Relatorio, {}, cd::Modo::Aceita, CupsDouble::Job::Abortado, false, "falhou"},
    {"DispositivoParaAFila",
     Layout::Relatorio,
     {},
     cd::Modo::Aceita,
     CupsDouble::Job::Imprimindo,
     true,
     "parou sem imprimir"},
    {"TermicaImprime", Layout::EscPos, pd::Modo::Normal},
    {"TermicaMuda", Layout::EscPos, pd::Modo::Mudo},
    {"TermicaRecusa", Layout::EscPos, pd::Modo::Recusa, {}, {}, false, "recusou a conexão"},
    {"TermicaNaoLe", Layout::EscPos, pd::Modo::Trava, {}, {}, false, "não recebeu o cupom"},
    {"TermicaSemPapel", Layout::EscPos, pd::Modo::SemPapel, {}, {}, false, "sem papel"},
    {"TermicaFechaNoMeio", Layout::EscPos, pd::Modo::FechaNoMeio, {}, {}, false, ""},
};

struct CasoEstrada {
  Caso caso;
  Estrada estrada;
};

class ImpressoraDaNota : public EmissaoContraODuplo, public ::testing::WithParamInterface<CasoEstrada> {
 protected:
  void SetUp() override {
    EmissaoContraODuplo::SetUp();
    cups.Iniciar();
    if (const char* antes = std::getenv("CUPS_SERVER")) cupsAntes = antes;
    ::setenv("CUPS_SERVER", cups.Endereco().c_str(), 1);
    saida = std::make_shared<SaidaNaFilaDoDuplo>(cups);
    print::report::SetSaidaDoPrograma(saida);
    termica.Iniciar();
    pdk->OnGerarLog = [this](const std::string& l, bool&) { logDoComponente.push_back(l); };

    // The sale form's two layouts, the report one on the queue, the ESC/POS one on the receipt printer.
    auto& p = posPrinter.Config();
    p.Modelo = print::ModeloPosPrinter::ppEscPosEpson;
    p.ColunasFonteNormal = 48;
    p.Porta = termica.Endereco();
    p.TimeOut = std::chrono::milliseconds(800);
    p.TimeOutStatus = std::chrono::milliseconds(100);
    p.ConsultarStatus = true;
    danfce::PrepararDANFCes(danfces, &posPrinter, kFila);
    AjustesDANFCeRelatorio relatorio;
    relatorio.MostraPreview = false;
    danfce::AplicarAjustes({}, relatorio, danfces);

    AmbienteEmissao a;
    a.configuracao = [this] { return config; };
    a.controles = [] { return ControlesNFCe{}; };
    a.viaEstabelecimento = [] { return false; };
    a.imprimeDANFCe = [this](fiscal::NotaFiscal& nota, bool viaConsumidor) { ImprimeNoLayout(nota, viaConsumidor); };
    a.imprimeCupom = [this](std::int32_t pedido) { cupons.push_back(pedido); };
    a.pdv = [] { return 1; };
    emissor = std::make_unique<EmissorNFCe>(Db(), *pdk, *numeracao, relator, std::move(a));
  }
  void TearDown() override {
    emissor.reset();
    print::report::SetSaidaDoPrograma(nullptr);
    if (cupsAntes.empty())
      ::unsetenv("CUPS_SERVER");
    else
      ::setenv("CUPS_SERVER", cupsAntes.c_str(), 1);
    termica.Parar();
    cups.Parar();
    EmissaoContraODuplo::TearDown();
  }

  // The note on the case's layout, as the sale form links it.
  void ImprimeNoLayout(fiscal::NotaFiscal& nota, bool viaConsumidor) {
    const Layout l = GetParam().caso.layout;
    danfce::VincularDANFCe(danfces, l == Layout::EscPos ? DanfeDaEmissao::EscPos : DanfeDaEmissao::Relatorio, *pdk);
    danfces.PdkNFeDANFCeFortes1.ViaConsumidor = viaConsumidor;
    danfces.PdkNFeDANFeESCPOS.ViaConsumidor = viaConsumidor;
    nota.Imprimir();
  }
  // [F11] of the reprint screen on the order, its DANFCe on the case's layout; the operator's messages.
  std::string Reimprime(int pedido) {
    ui::ScriptedDialogs dialogos;
    ui::ScopedDialogs escopo(dialogos);
    reprint::ContextoRetransmissao ctx;
    ctx.EdtNomeOper = "CAIXA";
    reprint::RetransmissaoNFCe retransmissao(Db(), *pdk, Emissor(), relator, ctx);
    reprint::ServicosReimpressao s;
    s.imprimeDANFCe = [this](fiscal::NotaFiscal& nota) { ImprimeNoLayout(nota, true); };
    s.imprimeCupomPedido = [this](std::int32_t numero) { cupons.push_back(numero); };
    reprint::ApresentadorReimpressao tela(Db(), *pdk, retransmissao, relator, {}, s);
    tela.Abre();
    tela.DefineTextoCupom(std::to_string(pedido));
    tela.Executa(reprint::AcaoReimpressao::Reimpressao);
    return dialogos.messages().join(" | ").toStdString();
  }

  // The printers as the case has them.
  void PoeOCaso(const Caso& c) {
    cups.SetModo(c.fila);
    saida->trabalho = c.trabalho;
    saida->paraComOTrabalho = c.paraComOTrabalho;
    termica.SetModo(c.escpos, 64);
  }
  // Both printers refusing: the note is left to be printed.
  void RecusaTudo() {
    cups.SetModo(cd::Modo::Recusa);
    termica.SetModo(pd::Modo::Recusa);
  }
  // What both printers were handed, as text.
  std::vector<std::string> Impresso() {
    std::vector<std::string> r = saida->enviados;
    for (const std::string& t : termica.Trabalhos()) r.push_back(pd::DecodificarEscPos(t));
    return r;
  }

  CupsDouble cups{kFila};
  std::string cupsAntes;
  std::shared_ptr<SaidaNaFilaDoDuplo> saida;
  pd::PrinterDouble termica;
  print::PosPrinter posPrinter;
  danfce::DANFCesDoPDV danfces;
  std::vector<std::string> logDoComponente;
  std::vector<int> cupons;
};

TEST_P(ImpressoraDaNota, MarcadaImpressaSoOndeAImpressoraATomou) {
  const auto& [c, estrada] = GetParam();
  const int pedido = GravaVendaPaga(Db(), 2);
  if (estrada == Estrada::Venda)
    PoeOCaso(c);
  else
    RecusaTudo();
  const ResultadoEmissao r = Emissor().EnviarNFCe(Venda(pedido));
  ASSERT_EQ(r.desfecho, Desfecho::Autorizada) << r.mensagem;
  std::string mensagem = r.mensagem;
  if (estrada != Estrada::Venda) {
    // The sale's print refused: said, left unmarked; the next start or the reprint prints it on the case's
    // printer.
    EXPECT_NE(r.mensagem.find("Erro PDV 20307"), std::string::npos) << r.mensagem;
    ASSERT_TRUE(Emissor().Jornal().PorChave(r.chave));
    EXPECT_FALSE(Emissor().Jornal().PorChave(r.chave)->impressa);
    EXPECT_TRUE(Impresso().empty());
    relator.mensagens.clear();
    logDoComponente.clear();
    PoeOCaso(c);
    mensagem.clear();
    if (estrada == Estrada::ProximoInicio) {
      Emissor().RecuperaEmissoes();
      for (const std::string& m : relator.mensagens) mensagem += m + " | ";
    } else {
      mensagem = Reimprime(pedido);
    }
  }

  // A printer never undoes the note: the sale keeps it, authorised, and no order receipt stands in for it.
  EXPECT_EQ(LePedido(Db(), pedido).STATUS, "ENVIADA");
  EXPECT_TRUE(cupons.empty());
  const auto reg = Emissor().Jornal().PorChave(r.chave);
  ASSERT_TRUE(reg);
  EXPECT_EQ(reg->impressa, c.erro == nullptr) << mensagem;
  const auto enviadoNoLog = std::any_of(logDoComponente.begin(), logDoComponente.end(), [](const std::string& l) {
    return l.find("DANFCe enviado à impressora " + std::string(kFila)) != std::string::npos;
  });
  EXPECT_EQ(enviadoNoLog, c.soEnviado);
  if (c.erro) {
    if (estrada != Estrada::Reimpressao)
      EXPECT_NE(mensagem.find("Erro PDV 20307 - DANFCe da NFC-e " + std::to_string(r.numeroNota) + " não impresso"),
                std::string::npos)
          << mensagem;
    EXPECT_FALSE(mensagem.empty());
    EXPECT_NE(mensagem.find(c.erro), std::string::npos) << mensagem;
    // Still to print: the start after prints it once the printer takes it.
    PoeOCaso(Caso{"", c.layout});
    relator.mensagens.clear();
    Emissor().RecuperaEmissoes();
    EXPECT_TRUE(relator.mensagens.empty()) << relator.mensagens.front();
    EXPECT_TRUE(Emissor().Jornal().PorChave(r.chave)->impressa);
  } else {
    EXPECT_EQ(mensagem.find("Erro PDV 20307"), std::string::npos) << mensagem;
    if (estrada == Estrada::Reimpressao) EXPECT_EQ(mensagem, "");
    if (c.layout == Layout::EscPos) {
      ASSERT_TRUE(termica.EsperarTrabalhos(1));
    }
  }
  // Whatever reached a printer is this customer's note (a job the receipt printer cut short holds only its
  // start), and a note marked printed is printed no more.
  for (const std::string& t : saida->enviados) EXPECT_NE(SemEspacos(t).find(r.chave), std::string::npos) << t;
  const std::vector<std::string> termicas = termica.Trabalhos();
  for (std::size_t i = 0; i < termicas.size(); ++i)
    if ((c.escpos != pd::Modo::FechaNoMeio || i + 1 == termicas.size()) &&
        !SoStatus(pd::DecodificarEscPos(termicas[i]))) {
      EXPECT_NE(SemEspacos(pd::DecodificarEscPos(termicas[i])).find(r.chave), std::string::npos)
          << pd::DecodificarEscPos(termicas[i]);
    }
  EXPECT_FALSE(Impresso().empty());
  const std::size_t antes = Impresso().size();
  Emissor().RecuperaEmissoes();
  EXPECT_EQ(Impresso().size(), antes);
}

std::vector<CasoEstrada> Casos() {
  std::vector<CasoEstrada> r;
  for (const Caso& c : kCasos)
    for (Estrada e : {Estrada::Venda, Estrada::ProximoInicio, Estrada::Reimpressao}) r.push_back({c, e});
  return r;
}

std::string NomeDoCaso(const ::testing::TestParamInfo<CasoEstrada>& i) {
  static const char* const kEstradas[] = {"_NaVenda", "_NoProximoInicio", "_NaReimpressao"};
  return std::string(i.param.caso.nome) + kEstradas[static_cast<int>(i.param.estrada)];
}

INSTANTIATE_TEST_SUITE_P(Tabela, ImpressoraDaNota, ::testing::ValuesIn(Casos()), NomeDoCaso);

}  // namespace impressora_da_nota
}  // namespace morvela::nfce::test
