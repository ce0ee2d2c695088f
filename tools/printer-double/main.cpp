// printer-double [--porta N] [--modo normal|recusa|trava|fecha:N|sem_papel|mudo] [--pagina 0..6]
// A receipt printer on 127.0.0.1 (port 9100 unless told): prints each job it
// receives decoded into text and command tokens.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "platform/print/PrinterModels.h"
#include "printer-double/EscPosDecoder.h"
#include "printer-double/PrinterDouble.h"

using namespace morvela;

int main(int argc, char** argv) {
  const char* uso =
      "uso: printer-double [--porta N] [--modo normal|recusa|trava|fecha:N|sem_papel|mudo] [--pagina 0..6]\n"
      "  uma impressora de cupons em 127.0.0.1 (porta 9100 se não dita) que mostra cada trabalho decodificado.\n";
  // Help is looked for in a pass of its own, so it wins wherever it stands and before the options
  // are checked for pairs.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::cout << uso;
      return 0;
    }
  }
  // argc counts the program name, so options with their values make it odd: "--porta 9101" gives
  // 3. An even count means an option lacks its value.
  if (argc % 2 == 0) {
    std::cerr << uso;
    return 2;
  }
  int porta = 9100;
  std::string modo = "normal";
  auto pagina = print::PaginaDeCodigo::pc850;
  // When an option is repeated the last one wins; a page index that PaginaPorIndice does not know
  // keeps the current page.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i], v = argv[i + 1];
    if (a == "--porta")
      porta = std::atoi(v.c_str());
    else if (a == "--modo")
      modo = v;
    else if (a == "--pagina")
      pagina = print::PaginaPorIndice(std::atoi(v.c_str())).value_or(pagina);
  }
  printerdouble::PrinterDouble impressora(porta);
  try {
    impressora.Iniciar();
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  // Set after Iniciar, so that "recusa" waits for the running thread to close the port before the
  // address is printed. "fecha:300" passes 300, the text after the six-character prefix; a name
  // not listed leaves the normal mode.
  if (modo == "recusa")
    impressora.SetModo(printerdouble::Modo::Recusa);
  else if (modo == "trava")
    impressora.SetModo(printerdouble::Modo::Trava);
  else if (modo == "sem_papel")
    impressora.SetModo(printerdouble::Modo::SemPapel);
  else if (modo == "mudo")
    impressora.SetModo(printerdouble::Modo::Mudo);
  else if (modo.rfind("fecha:", 0) == 0)
    impressora.SetModo(printerdouble::Modo::FechaNoMeio, std::strtoul(modo.c_str() + 6, nullptr, 10));
  std::cout << "Impressora de teste em " << impressora.Endereco() << std::endl;
  std::size_t vistos = 0;
  while (true) {
    // Waits for one job more than those already shown; the one-second limit only starts the wait
    // again. Several may have arrived meanwhile, so the inner loop prints them all. vistos stays a
    // valid index because the jobs are not cleared here.
    if (impressora.EsperarTrabalhos(vistos + 1, std::chrono::seconds(1))) {
      auto jobs = impressora.Trabalhos();
      for (; vistos < jobs.size(); ++vistos)
        std::cout << "--- trabalho " << vistos + 1 << " (" << jobs[vistos].size() << " bytes)\n"
                  << printerdouble::DecodificarEscPos(jobs[vistos], pagina) << std::endl;
    }
  }
}
