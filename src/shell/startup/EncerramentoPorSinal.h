#pragma once
// SIGTERM and SIGINT end the program as a closing would, from the main thread: the signal only
// writes a byte to a pipe, and the pipe's notifier asks for the termination (every open form is
// closed as cancelled, the open sale stays saved for restoring, the database is disconnected on
// the way out). A second signal while the program is closing ends it at once.
//
//   QApplication app(argc, argv);
//   morvela::shell::EncerramentoPorSinal sinais;   // before the start-up order runs
//   return morvela::shell::ExecutaPrograma(opcoes);

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace morvela::shell {

class EncerramentoPorSinal : public QObject {
  Q_OBJECT

 public:
  EncerramentoPorSinal();
  ~EncerramentoPorSinal() override;
  EncerramentoPorSinal(const EncerramentoPorSinal&) = delete;
  EncerramentoPorSinal& operator=(const EncerramentoPorSinal&) = delete;

 private:
  void recebido();

  std::unique_ptr<QSocketNotifier> notificador_;
};

}  // namespace morvela::shell
