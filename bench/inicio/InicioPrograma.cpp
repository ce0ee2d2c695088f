// The program started as the operator starts it, for the start-up benchmark: the program's own wiring, offscreen,
// login CAIXA / 1234 typed into the login window. When the sale screen is up it writes one line to stdout,
// "<status label>|<product edit>", and closes the register, so the program ends as it does on [F9].
//
//   inicio-programa programa   the whole program (MORVELA_HOME names the home)
//   inicio-programa piso       the floor: QApplication, one bare attachment of the home's PDV.FDB with the
//                              embedded engine and one bare TLS POST to the status service (URL, CA, PFX and
//                              password in argv[2..5])
#include <curl/curl.h>
#include <firebird/Interface.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/ProgramaPDV.h"
#include "backoffice/TFRM_Carga_tabelas.h"
#include "platform/files/BaseFolder.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sale/VendaNaTela.h"
#include "shell/startup/Programa.h"

using namespace morvela;

namespace {

// Where the start-up's time goes, on stderr: milliseconds since main() at each step the script sees.
const auto kInicio = std::chrono::steady_clock::now();
void Etapa(const char* nome) {
  std::fprintf(stderr, "%7.1f ms  %s\n",
               std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kInicio).count(), nome);
}

// The sale screen, as the program sees it (VendaNaTela): its status label and product edit, found by name, on
// stdout, then [F9] in its code edit. False for another window.
bool TelaDeVenda(QDialog& f) {
  if (!dynamic_cast<sale::VendaNaTela*>(&f)) return false;
  Etapa("sale screen");
  const auto* status = f.findChild<QLabel*>("LbStatus");
  const auto* produto = f.findChild<QLineEdit*>("edt_produto");
  std::printf("%s|%s\n", status ? status->text().toStdString().c_str() : "",
              produto ? produto->text().toStdString().c_str() : "");
  std::fflush(stdout);
  QTest::keyClick(f.findChild<QLineEdit*>("EdtCodigo"), Qt::Key_F9);
  return true;
}

int Programa(int argc, char** argv) {
  QApplication app(argc, argv);
  Etapa("QApplication");
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  script.onModal([](QDialog& f) {
    Etapa("login window");
    QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Usuario"), "CAIXA");
    QTest::keyClick(f.findChild<QLineEdit*>("Edt_Usuario"), Qt::Key_Return);
    QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Senha"), "1234");
    QTest::keyClick(f.findChild<QLineEdit*>("Edt_Senha"), Qt::Key_Return);
  });
  script.onModal([](QDialog& f) {
    // With the back-office link on (as in the demo home) the master-data load window comes at every start,
    // before the sale screen: it runs the load by itself once shown and closes, and that one load is part of the
    // timed start.
    if (dynamic_cast<backoffice::TFRM_Carga_tabelas*>(&f)) {
      Etapa("master-data load window");
      if (!QTest::qWaitFor([&f] { return !f.isVisible(); }, 600000)) {
        std::fprintf(stderr, "the master-data load window did not close\n");
        std::exit(3);
      }
      Etapa("master-data load done");
      return;
    }
    TelaDeVenda(f);
  });
  script.onModal([](QDialog& f) { TelaDeVenda(f); });
  script.answerConfirm(true);   // close the register
  script.answerConfirm(false);  // not now: the day's offline notes
  shell::OpcoesPrograma opcoes;
  opcoes.pastaBase = files::BaseFolder();
  app::ProgramaLigado programa;
  app::LigaPrograma(opcoes, programa);
  return shell::ExecutaPrograma(opcoes);
}

size_t Descarta(char*, size_t t, size_t n, void*) { return t * n; }

int Piso(int argc, char** argv) {
  if (argc < 6) return 2;
  QApplication app(argc, argv);
  const std::string banco = (files::BaseFolder() / "PDV.FDB").string();
  Firebird::IMaster* master = Firebird::fb_get_master_interface();
  Firebird::IStatus* status = master->getStatus();
  Firebird::ThrowStatusWrapper st(status);
  Firebird::IProvider* provider = master->getDispatcher();
  Firebird::IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
  dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
  Firebird::IAttachment* att =
      provider->attachDatabase(&st, banco.c_str(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
  curl_global_init(CURL_GLOBAL_DEFAULT);
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, argv[2]);
  curl_easy_setopt(curl, CURLOPT_CAINFO, argv[3]);
  curl_easy_setopt(curl, CURLOPT_SSLCERT, argv[4]);
  curl_easy_setopt(curl, CURLOPT_SSLCERTTYPE, "P12");
  curl_easy_setopt(curl, CURLOPT_KEYPASSWD, argv[5]);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "<soap12:Envelope/>");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Descarta);
  const bool ok = curl_easy_perform(curl) == CURLE_OK;
  curl_easy_cleanup(curl);
  std::printf("piso|%s\n", ok ? "ok" : "falhou");
  std::fflush(stdout);
  att->detach(&st);
  att->release();
  dpb->dispose();
  provider->release();
  status->dispose();
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string modo = argc > 1 ? argv[1] : "";
  if (modo == "programa") return Programa(argc, argv);
  if (modo == "piso") return Piso(argc, argv);
  std::fprintf(stderr, "uso: inicio-programa programa|piso ...\n");
  return 2;
}
