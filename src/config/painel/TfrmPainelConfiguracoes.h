#pragma once
// The settings panel PnPDK over the sale form: a frameless 900 x 600 window placed over its area of the
// sale form, which stays live around it. Its eleven tabs render the sale form's settings
// (PainelConfiguracoes) and write back what the operator changes; "&Gravar Configuração", "&Sair" and the
// hidden "&Ler Configuração" run the model's save, exit and read. Buttons that open other parts of the
// program call the hooks it is given (ServicosPainel::Ganchos).
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/painel/GanchosPainel.h"
#include "config/painel/PainelConfiguracoes.h"
#include "config/painel/TesteBalanca.h"
#include "platform/ui/Form.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace morvela::config::painel {

// What the panel works over.
struct ContextoPainel {
  db::Database& banco;
  db::Query& IBCONFIGURACOES;
  SaleFormSettings& s;
  fiscal::TConfiguracoesNFe& nfe;
  ConfigIniView& tela;
  PdvIniView& telaPdv;
  ConfigFeedback& fb;
  ArquivosPainel arquivos;
};

// What the panel needs of the sale form and of the rest of the program. Empty members do nothing.
struct ServicosPainel {
  QString Administrador;                           // "S" for an administrator operator
  std::function<void(bool)> MarcaCadastroEmpresa;  // TfrmPDV::Cadastro_Empresa
  std::function<void()> AplicaModulos;             // the sale screen's module buttons from the row
  std::function<void(int, int)> VoltaResolucao;
  std::function<void()> AoFechar;    // after "&Sair"'s readings
  std::function<void()> FocaCodigo;  // the sale screen's product code edit
  // "&Alterar Nº Sequência" with the NFC-e number typed; true when the generator was set.
  std::function<bool(const std::string& EDT_NOTA)> AlteraSequencia;
  // The signing layer's certificate choice: the chosen serial number, nullopt when cancelled.
  std::function<std::optional<std::string>()> SelecionaCertificado;
  QRect Area{13, 0, 900, 600};  // the panel's place over the sale form
  GanchosPainel Ganchos;        // the screens of other parts of the program its buttons open
};

class TfrmPainelConfiguracoes : public ui::Form, public VistaPainel {
  Q_OBJECT

 public:
  TfrmPainelConfiguracoes(ContextoPainel contexto, ServicosPainel servicos, QWidget* parent = nullptr);
  ~TfrmPainelConfiguracoes() override;

  // What the fiscal menu prepared.
  void Abre(bool cpfPinpadMarcado, bool cpfPinpadHabilitado, std::optional<std::int64_t> numeroNota);

  PainelConfiguracoes& Modelo() { return *modelo_; }
  TesteBalanca& Balanca() { return *balanca_; }
  // The controls shown again from the settings.
  void Renderiza();

  QFrame* PnPDK;
  QTabWidget* PageControl;
  QPushButton* btnSalvarConfig;  // "&Gravar Configuração"
  QPushButton* BtFinaliza;       // "&Sair"
  QPushButton* BitBtn2;          // "&Ler Configuração", hidden
  QPushButton* btn_Cadastro_Empresa;
  QPushButton* btn_Autorizados_XML;
  QPushButton* Btn_especie;
  QPushButton* btnlerpeso;
  QPushButton* btnconectar;     // "A", hidden
  QPushButton* btndesconectar;  // "D", hidden
  QPushButton* btnlimpar;
  QPushButton* btnsair;
  QLabel* sttpeso;
  QLabel* sttresposta;
  QLabel* Memo1;
  QTableWidget* GridEspecies;
  QWidget* Panel12;  // scale group
  QWidget* Panel13;  // resolution group
  QWidget* Panel14;  // scale-label group

  // Moving the panel with the mouse.
  bool isDragging = false;
  int MouseX = 0, MouseY = 0;

  void btnSalvarConfigClick();
  void BtFinalizaClick();
  void BitBtn2Click();
  void btn_Cadastro_EmpresaClick();
  void btn_Autorizados_XMLClick();
  void Btn_especieClick();
  void btnlerpesoClick();
  void btnconectarClick();
  void btndesconectarClick();
  void btnsairClick();
  void CarregaEspecies();

  // VistaPainel
  void SelecionaAbaGeral() override;
  void FocaPDV() override;
  void AplicaModulos() override;
  void VoltaResolucao(int largura, int altura) override;
  void Fecha() override;
  void FocaCodigo() override;
  void FocaValorLimite(const char* edit) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class ConstrutorAbas;
  void montaAbas();
  void executaEnter(QLineEdit* edit);
  void chamaGancho(const std::function<void(QWidget*)>& gancho, const QString& legenda);
  void falha(const QString& texto, const std::exception& e);
  void abaMostrada(int indice);

  ContextoPainel ctx_;
  ServicosPainel servicos_;
  std::unique_ptr<PainelConfiguracoes> modelo_;
  std::unique_ptr<TesteBalanca> balanca_;
  std::vector<std::function<void()>> renderizadores_;
  bool cpfPinpadHabilitado_ = true;
  bool fechado_ = false;
};

// The key filter of the table for an edit outside the panel (the sale screen's Edit3): keys the table does
// not accept are dropped, Enter runs `enter`.
void FiltraTeclas(QLineEdit* edit, std::function<void()> enter);
// Holds `edit` (by its object name) to its filter's text however the text comes in (pasted, dropped, an input
// method's commit); an edit without a filter is left as it is.
void SegueOFiltro(QLineEdit* edit);

// The eleven tabs' captions, in the panel's order.
const std::vector<QString>& TitulosAbas();

// A dialog filter written as description|pattern pairs as Qt's "description (pattern);;..." filter.
QString FiltroDeArquivos(const QString& pares);

}  // namespace morvela::config::painel
