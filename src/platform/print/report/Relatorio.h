#pragma once
// A printed report as data: bands of rows, each row a line of text fields,
// a rule, an image, a QR code or a blank space. The renderer (Renderizador.h)
// lays it out on an 80 mm roll or on A4 and paints it to a PDF, a printer or
// the preview. Plain C++: the reports of the program are built and tested
// without a window.
//
//   Relatorio r("Extrato CashBack Cliente", Papel::Bobina80mm);
//   auto& b = r.NovaBanda("cabecalho");
//   b.Texto("MERCADO BOM PRECO", {.negrito = true, .alinhamento = Alinhamento::Centro});
//   b.Campos({{"Qtd.", 0.2}, {"Produto", 0.8}});
//   b.Traco();
//   b.QRCode("https://...", 30);
//
// Include as: #include "platform/print/report/Relatorio.h"

#include <string>
#include <vector>

namespace morvela::print::report {

enum class Papel { Bobina80mm, A4 };
enum class Alinhamento { Esquerda, Centro, Direita };

struct Estilo {
  bool negrito = false;
  double tamanho = 8.0;  // points
  Alinhamento alinhamento = Alinhamento::Esquerda;
  bool italico = false;
  bool monoespacada = false;  // fixed-width font (item lines)
  bool vermelho = false;
  // Above 0: the font is lowered one point at a time, down to this size, until the text fits on one line.
  double reduzirAte = 0;
  // The text's "|" separators become blanks so the line fills the field's width (in the field's font).
  bool espacejar = false;
};

// One text field of a row: `largura` is its share of the row (the shares of a row are scaled to the width).
struct Campo {
  std::string texto;
  double largura = 1.0;
  Estilo estilo{};
};

struct Elemento {
  // QRCodeAoLado: the QR code of `dados` at the left (side `tamanhoMm`), the rows of `campos` beside it.
  enum class Tipo { Campos, Traco, Imagem, QRCode, Espaco, QuebraPagina, QRCodeAoLado };
  Tipo tipo = Tipo::Campos;
  std::vector<Campo> campos;   // Campos
  std::string dados;           // Imagem: file path (or the picture itself); QRCode: the text to encode
  bool dadosDaImagem = false;  // Imagem: `dados` holds the picture's bytes
  double tamanhoMm = 0;        // Imagem/QRCode: side (width) in mm; Espaco: height in mm
  Alinhamento alinhamento = Alinhamento::Centro;  // Imagem/QRCode
};

class Banda {
 public:
  explicit Banda(std::string nome) : nome_(std::move(nome)) {}
  const std::string& Nome() const noexcept { return nome_; }
  const std::vector<Elemento>& Elementos() const noexcept { return elementos_; }

  // A field taking the whole row; a text with line breaks makes several rows.
  Banda& Texto(std::string texto, Estilo estilo = {});
  Banda& Campos(std::vector<Campo> campos);
  // Label and value on one row: the label left, the value right.
  Banda& Valor(std::string rotulo, std::string valor, Estilo estilo = {});
  Banda& Traco();
  Banda& Imagem(std::string arquivo, double larguraMm, Alinhamento alinhamento = Alinhamento::Centro);
  Banda& QRCode(std::string dados, double ladoMm, Alinhamento alinhamento = Alinhamento::Centro);
  // The picture given by its bytes (PNG, JPEG, BMP ...).
  Banda& ImagemDeDados(std::string bytes, double larguraMm, Alinhamento alinhamento = Alinhamento::Centro);
  // A QR code at the left and, beside it, one row per field (the row as high as the taller of the two).
  Banda& QRCodeAoLado(std::string dados, double ladoMm, std::vector<Campo> linhas);
  Banda& Espaco(double alturaMm);
  Banda& QuebraPagina();

 private:
  std::string nome_;
  std::vector<Elemento> elementos_;
};

class Relatorio {
 public:
  explicit Relatorio(std::string titulo = {}, Papel papel = Papel::Bobina80mm);

  const std::string& Titulo() const noexcept { return titulo_; }
  // The preview window's caption: the title unless the layout names one for people (the title of a document
  // printout is its file's name, which the print job carries).
  const std::string& Legenda() const noexcept { return legenda_.empty() ? titulo_ : legenda_; }
  void SetLegenda(std::string legenda) { legenda_ = std::move(legenda); }
  Papel PapelDoRelatorio() const noexcept { return papel_; }
  void SetPapel(Papel papel) noexcept { papel_ = papel; }
  double MargemMm() const noexcept { return margemMm_; }
  // One margin for the four sides.
  void SetMargemMm(double mm) noexcept { margemMm_ = esquerdaMm_ = direitaMm_ = superiorMm_ = inferiorMm_ = mm; }
  void SetMargens(double esquerda, double direita, double superior, double inferior) noexcept {
    esquerdaMm_ = esquerda;
    direitaMm_ = direita;
    superiorMm_ = superior;
    inferiorMm_ = inferior;
  }
  double MargemEsquerdaMm() const noexcept { return esquerdaMm_; }
  double MargemDireitaMm() const noexcept { return direitaMm_; }
  double MargemSuperiorMm() const noexcept { return superiorMm_; }
  double MargemInferiorMm() const noexcept { return inferiorMm_; }
  // A roll of another width than 80 mm (0: the paper's own width).
  void SetLarguraPapelMm(double mm) noexcept { larguraPapelMm_ = mm; }
  double LarguraPapelMm() const noexcept;
  // Roll pages of a fixed length (0: one page as long as the content, broken only past the longest page a
  // PDF reader shows).
  void SetAlturaPaginaMm(double mm) noexcept { alturaPaginaMm_ = mm; }
  double AlturaPaginaMm() const noexcept { return alturaPaginaMm_; }

  Banda& NovaBanda(std::string nome);
  const std::vector<Banda>& Bandas() const noexcept { return bandas_; }
  // Every text of the report in order, one row a line (tests, the log, a text preview).
  std::string TextoPlano() const;

 private:
  std::string titulo_;
  std::string legenda_;
  Papel papel_;
  double margemMm_ = 3.0;
  double esquerdaMm_ = 3.0, direitaMm_ = 3.0, superiorMm_ = 3.0, inferiorMm_ = 3.0;
  double larguraPapelMm_ = 0;
  double alturaPaginaMm_ = 0;
  std::vector<Banda> bandas_;
};

}  // namespace morvela::print::report
