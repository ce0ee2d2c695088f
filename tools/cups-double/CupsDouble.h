#pragma once
// A CUPS scheduler on loopback HTTP for tests: it answers the IPP questions Get-Printer-Attributes
// and Get-Jobs about one printer as the mode says (accepting, rejecting jobs, stopped, a device that
// fails the job), and holds a list of jobs the test adds. Point CUPS_SERVER at Endereco().
//
//   CupsDouble cups("termica");
//   cups.Iniciar();
//   setenv("CUPS_SERVER", cups.Endereco().c_str(), 1);
//   cups.AdicionaTrabalho("DANFCe 12", CupsDouble::Job::Concluido);
//
// Include as: #include "cups-double/CupsDouble.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace morvela::cupsdouble {

enum class Modo { Aceita, Recusa, Parada };

class CupsDouble {
 public:
  enum class Job { NaFila = 3, Imprimindo = 5, Cancelado = 7, Abortado = 8, Concluido = 9 };
  explicit CupsDouble(std::string impressora);
  ~CupsDouble();
  CupsDouble(const CupsDouble&) = delete;
  CupsDouble& operator=(const CupsDouble&) = delete;

  void Iniciar();
  void Parar();
  std::string Endereco() const { return "127.0.0.1:" + std::to_string(porta_); }
  void SetModo(Modo m);
  int AdicionaTrabalho(const std::string& titulo, Job estado);
  // The IPP operations asked, in order (0x000B printer attributes, 0x000A jobs).
  std::vector<int> Operacoes() const;

 private:
  std::string Responde(const std::string& pedido);

  struct Trabalho {
    int id;
    std::string titulo;
    Job estado;
  };
  std::string impressora_;
  std::unique_ptr<httplib::Server> servidor_;
  std::thread thread_;
  int porta_ = 0;
  mutable std::mutex mutex_;
  Modo modo_ = Modo::Aceita;
  std::vector<Trabalho> trabalhos_;
  std::vector<int> operacoes_;
  int proximo_ = 100;
};

}  // namespace morvela::cupsdouble
