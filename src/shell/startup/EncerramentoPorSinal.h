#pragma once
// SIGTERM and SIGINT end the program as a closing would, from the main thread. The signals are
// blocked in every thread (BloqueiaSinaisDeTermino, before any thread starts) and read from a
// signalfd by a notifier on the main thread, which asks for the termination: every open form is
// closed as cancelled, the open sale stays saved for restoring, the database is disconnected on
// the way out. No other handler runs meanwhile (the database client's own would shut the engine
// down under the disconnection). A second signal while the program is closing ends it at once.
//
//   int main(int argc, char** argv) {
//     morvela::shell::BloqueiaSinaisDeTermino();    // first: before any thread
//     QApplication app(argc, argv);
//     morvela::shell::EncerramentoPorSinal sinais;
//     return morvela::shell::ExecutaPrograma(opcoes);
//   }

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace morvela::shell {

// SIGTERM and SIGINT blocked in the calling thread, so in every thread it starts afterwards.
void BloqueiaSinaisDeTermino();

class EncerramentoPorSinal : public QObject {
  Q_OBJECT

 public:
  EncerramentoPorSinal();
  ~EncerramentoPorSinal() override;
  EncerramentoPorSinal(const EncerramentoPorSinal&) = delete;
  EncerramentoPorSinal& operator=(const EncerramentoPorSinal&) = delete;

 private:
  void recebido();

  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notificador_;
};

}  // namespace morvela::shell
