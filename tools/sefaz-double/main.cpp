// sefaz-double: runs the tax-authority double on its own.
//   sefaz-double --cert servidor.pem --key servidor-key.pem --ca ca.pem --schemas <folder> [--port N]
//                [--ambiente 1|2] [--csc ID:CSC] [--requisicoes-por-conexao N]
//                [--falha nome[:ms]] [--respostas-105 N] [--sincrono-como-103] [--digval-diferente]
//                [--desvio-relogio segundos] [--bloqueio-656] [--estado <arquivo>]
// --desvio-relogio puts the authority's clock that many seconds ahead (negative: behind): 703/704 rules.
// --bloqueio-656 blocks a sender that repeats one rejection: 656 for that note and the emitter's later ones.
// --estado keeps the notes, protocols, events and numbers in that file, so a restarted double remembers them.
// Failure names: atraso:<ms>, recusar-conexao, recusar-tls, http500, http403, corpo-vazio, sem-resultado,
// malformada, lixo, cortada. Prints the service URLs once it listens and serves until interrupted. Exits with 3 when
// the port is taken by another program, 1 on any other failure, 2 on a wrong command line.
#include <csignal>
#include <iostream>
#include <map>
#include <thread>

#include "sefaz-double/NfeServices.h"
#include "sefaz-double/OtherServices.h"
#include "sefaz-double/SefazDouble.h"

namespace {
volatile std::sig_atomic_t parar = 0;
void AoSinal(int) { parar = 1; }

const char* const kUso =
    "uso: sefaz-double --cert <pem> --key <pem> --ca <pem> --schemas <pasta> [--port N] [--ambiente 1|2]\n"
    "       [--csc ID:CSC] [--requisicoes-por-conexao N] [--falha nome[:ms]] [--respostas-105 N]\n"
    "       [--sincrono-como-103] [--digval-diferente] [--desvio-relogio segundos] [--bloqueio-656]\n"
    "       [--estado <arquivo>]\n";

int Uso() {
  std::cerr << kUso;
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  using namespace morvela::sefaz;
  std::map<std::string, std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string nome = argv[i];
    if (nome == "--help" || nome == "-h") {
      std::cout << kUso;
      return 0;
    }
    if (nome == "--sincrono-como-103" || nome == "--digval-diferente" || nome == "--bloqueio-656") {
      args[nome] = "1";
    } else if (i + 1 < argc) {
      args[nome] = argv[++i];
    } else {
      return Uso();
    }
  }
  for (const char* obrigatorio : {"--cert", "--key", "--ca", "--schemas"})
    if (!args.count(obrigatorio)) return Uso();
  try {
    ConfiguracaoDuplo c{args["--cert"], args["--key"], args["--ca"]};
    if (args.count("--port")) c.porta = std::stoi(args["--port"]);
    if (args.count("--requisicoes-por-conexao")) c.requisicoesPorConexao = std::stoi(args["--requisicoes-por-conexao"]);
    SefazDuplo duplo(c);
    ServicosNFe servicos(args["--schemas"], args["--ca"]);
    if (args.count("--ambiente")) servicos.DefinirAmbiente(args["--ambiente"]);
    if (args.count("--csc")) {
      const std::string v = args["--csc"];
      const auto p = v.find(':');
      if (p == std::string::npos) return Uso();
      servicos.DefinirCsc(v.substr(0, p), v.substr(p + 1));
    }
    ChavesServico chaves;
    if (args.count("--respostas-105")) chaves.respostas105 = std::stoi(args["--respostas-105"]);
    chaves.sincronoComo103 = args.count("--sincrono-como-103") > 0;
    chaves.digValDiferente = args.count("--digval-diferente") > 0;
    chaves.bloqueioRejeicaoRepetida = args.count("--bloqueio-656") > 0;
    if (args.count("--desvio-relogio")) chaves.desvioRelogioSegundos = std::stol(args["--desvio-relogio"]);
    servicos.DefinirChaves(chaves);
    if (args.count("--estado")) servicos.DefinirArquivoEstado(args["--estado"]);
    servicos.RegistrarEm(duplo);
    ServicosDiversos diversos;
    diversos.RegistrarEm(duplo);
    duplo.Iniciar();
    if (args.count("--falha")) {
      const std::string v = args["--falha"];
      const auto p = v.find(':');
      const auto falha = FalhaPorNome(v.substr(0, p));
      if (!falha) return Uso();
      duplo.DefinirFalha(*falha, std::chrono::milliseconds(p == std::string::npos ? 0 : std::stoi(v.substr(p + 1))));
    }
    for (const char* caminho :
         {ServicosNFe::kStatusServico, ServicosNFe::kAutorizacao, ServicosNFe::kRetAutorizacao,
          ServicosNFe::kConsultaProtocolo, ServicosNFe::kInutilizacao, ServicosNFe::kRecepcaoEvento})
      std::cout << duplo.Url(caminho) << "\n";
    std::cout << std::flush;
    std::signal(SIGINT, AoSinal);
    std::signal(SIGTERM, AoSinal);
    while (!parar) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    duplo.Parar();
  } catch (const PortaIndisponivel& e) {
    std::cerr << e.what() << "\n";
    return 3;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
