#pragma once
// Builds the settings panel's controls, each bound to one setting: the control shows the setting when
// the panel renders and writes what the operator changes back into it.
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace morvela::config {
struct ComboState;
}

namespace morvela::config::painel {

class TfrmPainelConfiguracoes;

class ConstrutorAbas {
 public:
  explicit ConstrutorAbas(TfrmPainelConfiguracoes& painel) : p_(painel) {}

  // A new tab (scrolling when its controls do not fit) with two columns of labelled rows.
  QWidget* Aba(const QString& titulo);
  // The column the next rows go into (0 or 1), or a group inside the current column.
  void Coluna(int c);
  QWidget* Grupo(const char* nome, const QString& titulo);
  void FimGrupo();
  QWidget* Atual();

  QLineEdit* Texto(const char* nome, const QString& rotulo, std::string& campo, bool segredo = false);
  QLineEdit* Inteiro(const char* nome, const QString& rotulo, int& campo);
  QCheckBox* Marca(const char* nome, const QString& rotulo, bool& campo, std::function<void(bool)> clique = {});
  QComboBox* Lista(const char* nome, const QString& rotulo, const QStringList& itens, int& campo,
                   std::function<void(int)> escolha = {});
  QComboBox* Lista(const char* nome, const QString& rotulo, ComboState& campo);
  void Opcoes(const char* nome, const QString& rotulo, const QStringList& itens, int& campo);
  QPushButton* Botao(const char* nome, const QString& legenda, std::function<void()> clique);
  // An edit with a button beside it that fills it.
  QLineEdit* TextoComBotao(const char* nome, const QString& rotulo, std::string& campo, const char* nomeBotao,
                           std::function<void()> clique);
  void Linha(QWidget* w, const QString& rotulo = {});

 private:
  QFormLayout* form();
  TfrmPainelConfiguracoes& p_;
  QWidget* aba_ = nullptr;
  QGridLayout* grade_ = nullptr;
  QFormLayout* colunas_[2] = {nullptr, nullptr};
  QFormLayout* grupo_ = nullptr;
  QWidget* grupoWidget_ = nullptr;
  int coluna_ = 0;
};

}  // namespace morvela::config::painel
