#pragma once
// The dialogs the card payment uses for the TEF library's prompts: a message with a countdown,
// an option menu, a field prompt, and the payment kind and amount of a transaction.

#include "payment/model/CampoTEF.h"
#include "platform/ui/Form.h"

#include <QStringList>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QComboBox;
class QTimer;

namespace morvela::payment {

// Modal results beyond Accepted/Rejected.
inline constexpr int kResultadoVoltar = 4;

class TFormExibeMensagem : public ui::Form {
  Q_OBJECT
 public:
  explicit TFormExibeMensagem(QWidget* parent = nullptr);
  QLabel* lMensagem;
  QPushButton* btOK;
  QTimer* tEspera;

  void setMensagem(const QString& texto);
  QString Mensagem() const;
  int TempoEspera = 0;  // milliseconds; 0 or less: no countdown

  // One tick of the countdown with this much time left: the button shows the seconds, or the
  // dialog closes when none is left.
  void Conta(std::chrono::milliseconds restante);
  void ParaContagem();

 protected:
  void showEvent(QShowEvent* e) override;
  // Any way of closing the window presses "OK": the close box too, so the result is always OK.
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool registraNoLog_ = true;  // "Dentro do TEF - " + the text in the daily log

 private:
  std::chrono::steady_clock::time_point prazo_;
  int alturaBase_ = 0;
};

class TFormMenuTEF : public ui::Form {
  Q_OBJECT
 public:
  explicit TFormMenuTEF(QWidget* parent = nullptr);
  QLabel* pTitulo;
  QListWidget* lbOpcoes;
  QPushButton* btOK;
  QPushButton* btCancel;
  QPushButton* btVoltar;

  void setTitulo(const QString& t);
  void setOpcoes(const QStringList& opcoes);
  // Reading logs the index chosen (-1: none).
  int ItemSelecionado();
  void setItemSelecionado(int i);
  bool UsaTeclasDeAtalho = false;
  bool Cancelamento_TEF = false;
  // The options are exactly "Sim" and "Não": S and N choose and confirm them.
  bool SimOuNao() const;

 protected:
  void showEvent(QShowEvent* e) override;
  bool previewKey(QKeyEvent& e) override;
  bool digitou_ = false;  // a digit was the last key typed in the list
};

// Shows `menu` modally with these options: the index chosen, -1 when cancelled, -2 for "Voltar".
int PerguntaNoMenu(TFormMenuTEF& menu, const std::string& titulo, const std::vector<std::string>& opcoes,
                   int selecionado, bool atalhos, bool voltar);

class TFormObtemCampo_API : public ui::Form {
  Q_OBJECT
 public:
  explicit TFormObtemCampo_API(QWidget* parent = nullptr);
  QLabel* lTitulo;
  QLineEdit* edtResposta;
  QPushButton* btOk;
  QPushButton* btCancelar;
  QPushButton* btVoltar;

  void setTitulo(const QString& t);
  void setResposta(const QString& r);
  QString Resposta() const;
  void setMascara(const QString& m);
  void setOcultar(bool sim);
  TTipoCampo TipoCampo = TTipoCampo::tcoString;
  int TamanhoMinimo = 0;
  int TamanhoMaximo = 0;
  bool NaoRemoverMascaraResposta = true;

  void btOkClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void reformata();
  bool centavos() const;
  int tamanhoResposta() const;
  int tamanhoDe(const QString& texto) const;
  // Whether the answer's edit takes `texto`: the field's characters, within its maximum length.
  bool aceitaTexto(const QString& texto) const;

  QString mascara_;
  bool formatando_ = false;
};

class TFormIncluirPagamento_API : public ui::Form {
  Q_OBJECT
 public:
  explicit TFormIncluirPagamento_API(QWidget* parent = nullptr);
  QComboBox* cbFormaPagamento;
  QLineEdit* seValorPagar;
  QPushButton* btConfirmar;
  QPushButton* btCancelar;

  // Code of TiposPagamento chosen ("" when none).
  QString CodigoEscolhido() const;
  // Chooses the kind of that code (a code not in TiposPagamento changes nothing).
  void EscolheCodigo(const QString& codigo);
  void setValor(const QString& texto);
  // The amount: its digits as cents.
  QString Valor() const;
  // Run when the operator cancels (the payment screen puts itself back).
  std::function<void()> AoCancelar;
  // The buttons' actions; [F4] and Esc click the buttons.
  void btConfirmarClick();
  void btCancelarClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void atualizaConfirmar();
  bool formatando_ = false;
};

}  // namespace morvela::payment
