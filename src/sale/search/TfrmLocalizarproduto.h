#pragma once
// The product search form of [F2] ("Sistema PDV - Localizar produto"): the operator searches by
// description words or one of the codes, sees price and stock columns and chooses a product;
// CodigoProduto is its key (0 = nothing chosen). The queries are ConsultaProdutos'; the rows are
// read a page at a time as the grid scrolls.

#include <functional>
#include <memory>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/ui/Form.h"
#include "sale/search/ConsultaProdutos.h"
#include "sale/search/PesquisaProdutos.h"

class QAbstractButton;
class QButtonGroup;
class QLineEdit;
class QPushButton;
class QTableView;

namespace morvela::sale::search {

class ModeloPesquisa;

class TfrmLocalizarproduto : public ui::Form {
 public:
  struct Opcoes {
    bool controlaEstoque = false;  // TBCONFIGURACOES CONTROLA_EST = "S"
    int filtroInicial = 0;         // INDEX_PESQPDV (0..3)
    db::Date hoje{};
    std::function<void(const std::string&)> log;  // the daily log
  };
  TfrmLocalizarproduto(db::Database& banco, Opcoes opcoes, QWidget* owner = nullptr);
  ~TfrmLocalizarproduto() override;

  // What the caller reads after the form closed.
  std::int32_t CodigoProduto = 0;
  std::string CodigoProdutoA;
  std::string NomeProduto;
  Currency PrecoVarejo;
  Currency Perc_ICMS;
  std::string Cfop_Saida;

  QLineEdit* Edt_Pesquisa;
  QButtonGroup* RG_Filtro_Pesquisa;
  QPushButton* BtIncluir;
  QPushButton* Rxbtn_Sair;
  QTableView* DBGrid1;

  FiltroPesquisa Filtro() const;
  void FormShow();
  void Pesquisa();  // Enter in Edt_Pesquisa
  void BtIncluirClick();
  void DBGrid1TitleClick(int coluna);
  const PesquisaProdutos& Resultado() const { return *pesquisa_; }

 protected:
  bool previewKey(QKeyEvent& e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void abre(const ConsultaProdutos& consulta);
  void falhou(FiltroPesquisa filtro, const std::exception& e);

  db::Database& banco_;
  Opcoes opcoes_;
  std::unique_ptr<PesquisaProdutos> pesquisa_;
  std::unique_ptr<ModeloPesquisa> modelo_;
};

}  // namespace morvela::sale::search
