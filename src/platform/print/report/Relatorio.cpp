/*
 * Builds a report as an ordered list of elements in named bands; nothing is measured, opened or
 * drawn here. Each Banda method appends to the band and returns it, so calls can be chained and
 * their order is the order on paper. Relatorio holds the bands with the paper and margins, and can
 * give the content as plain text.
 */
#include "platform/print/report/Relatorio.h"

namespace morvela::print::report {

// "A\r\nB" gives the rows "A" and "B". An empty text still makes one empty row, and a line break
// at the end adds one.
Banda& Banda::Texto(std::string texto, Estilo estilo) {
  std::size_t inicio = 0;
  while (true) {
    auto fim = texto.find('\n', inicio);
    std::string linha = texto.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    Campos({Campo{std::move(linha), 1.0, estilo}});
    if (fim == std::string::npos) break;
    inicio = fim + 1;
  }
  return *this;
}

Banda& Banda::Campos(std::vector<Campo> campos) {
  Elemento e;
  e.tipo = Elemento::Tipo::Campos;
  e.campos = std::move(campos);
  elementos_.push_back(std::move(e));
  return *this;
}

// The alignment in estilo is replaced on both sides; the rest of the style applies to both. On the
// default roll, 80 mm less two margins of 3, the label gets 44.4 mm and the value 29.6.
Banda& Banda::Valor(std::string rotulo, std::string valor, Estilo estilo) {
  Estilo direita = estilo;
  direita.alinhamento = Alinhamento::Direita;
  Estilo esquerda = estilo;
  esquerda.alinhamento = Alinhamento::Esquerda;
  return Campos({Campo{std::move(rotulo), 0.6, esquerda}, Campo{std::move(valor), 0.4, direita}});
}

Banda& Banda::Traco() {
  Elemento e;
  e.tipo = Elemento::Tipo::Traco;
  elementos_.push_back(std::move(e));
  return *this;
}

Banda& Banda::Imagem(std::string arquivo, double larguraMm, Alinhamento alinhamento) {
  Elemento e;
  e.tipo = Elemento::Tipo::Imagem;
  e.dados = std::move(arquivo);
  e.tamanhoMm = larguraMm;
  e.alinhamento = alinhamento;
  elementos_.push_back(std::move(e));
  return *this;
}

Banda& Banda::QRCode(std::string dados, double ladoMm, Alinhamento alinhamento) {
  Elemento e;
  e.tipo = Elemento::Tipo::QRCode;
  e.dados = std::move(dados);
  e.tamanhoMm = ladoMm;
  e.alinhamento = alinhamento;
  elementos_.push_back(std::move(e));
  return *this;
}

Banda& Banda::ImagemDeDados(std::string bytes, double larguraMm, Alinhamento alinhamento) {
  Imagem(std::move(bytes), larguraMm, alinhamento);
  // Relies on Imagem having appended exactly one element, so the last one is the picture just
  // added.
  elementos_.back().dadosDaImagem = true;
  return *this;
}

Banda& Banda::QRCodeAoLado(std::string dados, double ladoMm, std::vector<Campo> linhas) {
  Elemento e;
  e.tipo = Elemento::Tipo::QRCodeAoLado;
  e.dados = std::move(dados);
  e.tamanhoMm = ladoMm;
  // Here each field is a row of its own beside the code, not a column as in Campos.
  e.campos = std::move(linhas);
  elementos_.push_back(std::move(e));
  return *this;
}

Banda& Banda::Espaco(double alturaMm) {
  Elemento e;
  e.tipo = Elemento::Tipo::Espaco;
  e.tamanhoMm = alturaMm;
  elementos_.push_back(std::move(e));
  return *this;
}

Banda& Banda::QuebraPagina() {
  Elemento e;
  e.tipo = Elemento::Tipo::QuebraPagina;
  elementos_.push_back(std::move(e));
  return *this;
}

Relatorio::Relatorio(std::string titulo, Papel papel) : titulo_(std::move(titulo)), papel_(papel) {
  // Other papers keep the 3 mm default. This happens only here: a later SetPapel leaves the
  // margins as they are.
  if (papel_ == Papel::A4) SetMargemMm(10.0);
}

// A4 ignores a width that was set; on a roll, zero or a negative width means 80.
double Relatorio::LarguraPapelMm() const noexcept {
  if (papel_ == Papel::A4) return 210.0;
  return larguraPapelMm_ > 0 ? larguraPapelMm_ : 80.0;
}

// The reference points into a vector, so the next NovaBanda may invalidate it: fill one band
// before starting another.
Banda& Relatorio::NovaBanda(std::string nome) { return bandas_.emplace_back(std::move(nome)); }

std::string Relatorio::TextoPlano() const {
  std::string out;
  for (const auto& banda : bandas_)
    for (const auto& e : banda.Elementos()) {
      if (e.tipo == Elemento::Tipo::Campos) {
        std::string linha;
        for (const auto& c : e.campos) {
          // Empty fields add no blank: "Total", "" and "10,00" give "Total 10,00". A row with only
          // empty fields still leaves an empty line.
          if (c.texto.empty()) continue;
          if (!linha.empty()) linha += ' ';
          linha += c.texto;
        }
        out += linha + '\n';
      } else if (e.tipo == Elemento::Tipo::QRCode) {
        out += "[QR " + e.dados + "]\n";
      } else if (e.tipo == Elemento::Tipo::QRCodeAoLado) {
        out += "[QR " + e.dados + "]\n";
        for (const auto& c : e.campos)
          if (!c.texto.empty()) out += c.texto + '\n';
      }
    }
  return out;
}

}  // namespace morvela::print::report
