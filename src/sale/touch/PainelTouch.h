#pragma once
// The touch panel of the sale screen (PanelVendaBotoes): a strip with the quantity box, the code
// panel and the group buttons (ScrollBoxGrupos), and below it the product buttons of the group
// chosen (ScrollBoxProdutos). A product's buttons are made once and hidden while another group is
// shown; pressing one hands its product key to `AoEscolherProduto`.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include <QWidget>

#include "platform/db/Database.h"
#include "sale/touch/PainelTouchModelo.h"

class QLineEdit;
class QPushButton;
class QScrollArea;

namespace morvela::sale::touch {

class PainelTouch : public QWidget {
 public:
  // Fills `painel` (the sale form's PanelVendaBotoes) with the panel's controls.
  PainelTouch(db::Database& banco, QWidget* painel);

  ConfigPainelTouch Config;
  std::function<void(std::int32_t codigo)> AoEscolherProduto;
  // A failure reading the groups or products (shown and logged by the caller).
  std::function<void(const std::exception&)> AoFalhar;

  QWidget* PanelGrupos;
  QLineEdit* EditQtdTouch;
  QScrollArea* ScrollBoxGrupos;
  QScrollArea* ScrollBoxProdutos;
  int CodGrupoAnterior = 0;

  void CriaBotoesGrupo();
  void BotaoGrupoClick(QPushButton* botao);
  void CriaBotoesProduto(std::int32_t grupo);
  void EscondeBotoesProduto(std::int32_t grupo);
  void BotaoProdutoClick(QPushButton* botao);

  // The product button named "Botao_" + code, when it was made.
  QPushButton* BotaoProduto(std::int32_t codigo) const;
  QPushButton* BotaoGrupo(std::int32_t grupo) const;
  // How many product buttons were made so far (the cache).
  int BotoesProdutoCriados() const { return static_cast<int>(produtos_.size()); }

 private:
  void estiliza(QPushButton* b, const EstiloBotao& e);

  db::Database& banco_;
  QWidget* grupos_;     // the contents of ScrollBoxGrupos
  QWidget* produtosW_;  // the contents of ScrollBoxProdutos
  std::map<std::int32_t, QPushButton*> botoesGrupo_;
  std::map<std::int32_t, QPushButton*> produtos_;
};

}  // namespace morvela::sale::touch
