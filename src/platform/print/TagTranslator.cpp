/*
 * Translates tagged receipt text into printer bytes in a single pass from left to right. Traduzir
 * cuts the text into plain runs and tags: runs go through the code-page conversion, and tags go to
 * Tag, which appends the command from the model's table to the same output. Font, page-mode and QR
 * state is kept between tags, so the order of tags in the text matters. Where commands are off,
 * known tags are still consumed, so they do not show up on paper.
 */
#include "platform/print/TagTranslator.h"

#include <cctype>

#include <charconv>
#include <vector>

#include "platform/print/CodePage.h"
#include "platform/print/Raster.h"

namespace morvela::print {

// Integer arithmetic rounds down: 48 normal columns give 64 condensed and 24 expanded.
int ColunasCondensadas(int normal) noexcept { return normal * 4 / 3; }
int ColunasExpandidas(int normal) noexcept { return normal / 2; }

// The six values must keep the order in which the mp_regiao branch of Tag reads them back.
std::string RegiaoModoPagina(int x, int y, int largura, int altura, int direcao, int espacoEntreLinhas) {
  return "<mp_regiao>" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(largura) + "," +
         std::to_string(altura) + "," + std::to_string(direcao) + "," + std::to_string(espacoEntreLinhas) +
         "</mp_regiao>";
}

namespace {

int Numero(std::string_view t, int padrao) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  int v = padrao;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole trimmed text must be a number: " 12 " gives 12, while "12a" and an empty text give
  // padrao.
  return ec == std::errc{} && p == t.data() + t.size() ? v : padrao;
}

// Empty or unreadable pieces count as 0, so "10,,30" gives 10, 0, 30, and even an empty text
// yields one element.
std::vector<int> Numeros(std::string_view t) {
  std::vector<int> v;
  while (true) {
    auto virgula = t.find(',');
    v.push_back(Numero(t.substr(0, virgula), 0));
    if (virgula == std::string_view::npos) break;
    t.remove_prefix(virgula + 1);
  }
  return v;
}

class Tradutor {
 public:
  // The options are held by reference and must outlive this object. qr_ is a copy, so tags can
  // change the QR settings for the rest of the text without touching the caller's.
  Tradutor(const OpcoesTraducao& o) : o_(o), c_(ComandosDe(o.modelo)), qr_(o.qrcode) {
    comandos_ = c_.temComandos && !o.ignorarTags;
  }

  std::string Traduzir(std::string_view texto) {
    out_.reserve(texto.size() + 64);
    Inicio();
    std::size_t i = 0;
    std::size_t inicioTexto = 0;
    while (i < texto.size()) {
      const char ch = texto[i];
      if (ch == '\r') {
        Texto(texto.substr(inicioTexto, i - inicioTexto));
        inicioTexto = ++i;  // "\r\n" is one line break, a lone "\r" none
        continue;
      }
      if (ch != '<') {
        ++i;
        continue;
      }
      const auto fim = texto.find('>', i);
      // Without a closing bracket no further tag can follow, so the rest goes out as text after
      // the loop.
      if (fim == std::string_view::npos) break;
      // Tags match without regard to case ("</N>" closes "<n>").
      std::string tag(texto.substr(i, fim - i + 1));
      for (char& c : tag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::size_t depois = fim + 1;
      Texto(texto.substr(inicioTexto, i - inicioTexto));
      // The text before the bracket is already out, so the next run starts at the bracket itself.
      // If Tag refuses it, the scan resumes one character later and still finds a real tag inside
      // the rejected stretch.
      inicioTexto = i;
      if (!Tag(tag, texto, depois)) {
        ++i;  // not a tag of ours: it stays text
        continue;
      }
      i = inicioTexto = depois;
    }
    Texto(texto.substr(inicioTexto));
    return std::move(out_);
  }

 private:
  void Texto(std::string_view t) {
    // Only text is converted; command bytes are appended directly, because a conversion would
    // alter them.
    if (!t.empty()) out_ += ParaPaginaDeCodigo(t, o_.pagina);
  }
  void Cmd(const std::string& bytes) {
    if (comandos_) out_ += bytes;
  }
  bool Suportada(std::string_view tag) const { return o_.tagsNaoSuportadas.find(tag) == o_.tagsNaoSuportadas.end(); }

  // Runs at the start and again after the zera tag, so that code page and line spacing are set
  // anew after the reset bytes.
  void Inicio() {
    if (!comandos_) return;
    if (c_.selecionaPagina) out_ += c_.selecionaPagina(o_.pagina);
    if (o_.espacoEntreLinhas > 0 && c_.espacoEntreLinhas) out_ += c_.espacoEntreLinhas(o_.espacoEntreLinhas);
  }

  int Colunas() const {
    // Condensed wins when both fonts are switched on.
    if (condensado_) return ColunasCondensadas(o_.colunasFonteNormal);
    if (expandido_) return ColunasExpandidas(o_.colunasFonteNormal);
    return o_.colunasFonteNormal;
  }

  // The content up to the closing tag; false when there is none (the opening tag then stays text).
  static bool Conteudo(std::string_view texto, std::size_t& depois, std::string_view fecho,
                       std::string_view& conteudo) {
    // depois moves past the closing tag only on success, so after a failure the caller's position
    // is unchanged.
    auto f = texto.find(fecho, depois);
    if (f == std::string_view::npos) return false;
    conteudo = texto.substr(depois, f - depois);
    depois = f + fecho.size();
    return true;
  }

  bool Tag(std::string_view tag, std::string_view texto, std::size_t& depois) {
    // A tag listed as unsupported is still consumed, but its command is left out. Returning true
    // means consumed; false makes Traduzir keep it as text.
    const bool suportada = Suportada(tag);
    auto simples = [&](const std::string& bytes) {
      if (suportada) Cmd(bytes);
      return true;
    };
    if (tag == "</zera>") {
      condensado_ = expandido_ = false;
      if (suportada && comandos_) {
        out_ += c_.zera;
        Inicio();
      }
      return true;
    }
    if (tag == "</ce>") return simples(c_.alinhaCentro);
    if (tag == "</ae>") return simples(c_.alinhaEsquerda);
    if (tag == "</ad>") return simples(c_.alinhaDireita);
    if (tag == "<n>") return simples(c_.negritoLiga);
    if (tag == "</n>") return simples(c_.negritoDesliga);
    if (tag == "<e>") {
      expandido_ = true;
      return simples(c_.expandidoLiga);
    }
    if (tag == "</e>") {
      expandido_ = false;
      return simples(c_.expandidoDesliga);
    }
    if (tag == "<c>") {
      condensado_ = true;
      return simples(c_.condensadoLiga);
    }
    if (tag == "</c>") {
      condensado_ = false;
      return simples(c_.condensadoDesliga);
    }
    if (tag == "<s>") return simples(c_.sublinhadoLiga);
    if (tag == "</s>") return simples(c_.sublinhadoDesliga);
    if (tag == "<i>") return simples(c_.italicoLiga);
    if (tag == "</i>") return simples(c_.italicoDesliga);
    if (tag == "</fn>") {
      condensado_ = expandido_ = false;
      if (suportada)
        Cmd(c_.condensadoDesliga + c_.expandidoDesliga + c_.negritoDesliga + c_.sublinhadoDesliga + c_.italicoDesliga);
      return true;
    }
    if (tag == "</linha_simples>" || tag == "</linha_dupla>") {
      // The rule is made of ordinary characters, so it prints without commands too. Its length
      // follows the current font: 48 characters normally, 64 when condensed.
      if (suportada) out_.append(static_cast<std::size_t>(Colunas()), tag == "</linha_dupla>" ? '=' : '-');
      return true;
    }
    if (tag == "</lf>") {
      out_ += '\n';
      return true;
    }
    if (tag == "</pular_linhas>") {
      out_.append(static_cast<std::size_t>(o_.linhasEntreCupons > 0 ? o_.linhasEntreCupons : 0), '\n');
      return true;
    }
    if (tag == "</corte>") {
      // The feed lines do not depend on the cut: they are added even when cutting is off or the
      // model has no commands.
      out_.append(static_cast<std::size_t>(o_.linhasEntreCupons > 0 ? o_.linhasEntreCupons : 0), '\n');
      if (o_.cortaPapel && suportada) Cmd(c_.corteTotal);
      return true;
    }
    if (tag == "</corte_total>") return simples(c_.corteTotal);
    if (tag == "</corte_parcial>") return simples(c_.corteParcial);
    if (tag == "</logo>") return simples(c_.logo);
    if (tag == "</abre_gaveta>") return simples(c_.gaveta);
    if (tag == "</beep>") return simples(c_.beep);
    if (tag == "<mp>") {
      // Remembers whether page mode was really entered, so that regions and the closing tag send
      // page commands only in that case.
      paginaAtiva_ = suportada && comandos_ && !c_.modoPaginaLiga.empty();
      if (paginaAtiva_) out_ += c_.modoPaginaLiga;
      return true;
    }
    if (tag == "</mp>") {
      if (paginaAtiva_)
        out_ += c_.modoPaginaImprime;
      else
        out_ += '\n';
      paginaAtiva_ = false;
      return true;
    }
    std::string_view conteudo;
    if (tag == "<mp_regiao>") {
      if (!Conteudo(texto, depois, "</mp_regiao>", conteudo)) return false;
      if (paginaAtiva_ && c_.regiaoModoPagina) {
        auto v = Numeros(conteudo);
        // Missing values become 0, which makes v[0] to v[5] valid to read however few were given.
        v.resize(6, 0);
        out_ += c_.regiaoModoPagina(v[0], v[1], v[2], v[3], v[4]);
        if (v[5] > 0 && c_.espacoEntreLinhas) out_ += c_.espacoEntreLinhas(v[5]);
      }
      return true;
    }
    if (tag == "<qrcode_tipo>") {
      if (!Conteudo(texto, depois, "</qrcode_tipo>", conteudo)) return false;
      // The current value is the fallback, so an unreadable number leaves the setting as it was.
      qr_.Tipo = Numero(conteudo, qr_.Tipo);
      return true;
    }
    if (tag == "<qrcode_error>") {
      if (!Conteudo(texto, depois, "</qrcode_error>", conteudo)) return false;
      qr_.ErrorLevel = Numero(conteudo, qr_.ErrorLevel);
      return true;
    }
    if (tag == "<qrcode_largura>") {
      if (!Conteudo(texto, depois, "</qrcode_largura>", conteudo)) return false;
      qr_.LarguraModulo = Numero(conteudo, qr_.LarguraModulo);
      return true;
    }
    if (tag == "<qrcode>") {
      if (!Conteudo(texto, depois, "</qrcode>", conteudo)) return false;
      // Where no QR command can be sent, the content is printed as readable text instead.
      if (comandos_ && suportada && c_.qrcode)
        out_ += c_.qrcode(qr_, conteudo);
      else
        Texto(conteudo);
      return true;
    }
    if (tag == "<bmp>") {
      if (!Conteudo(texto, depois, "</bmp>", conteudo)) return false;
      // An unreadable image gives an empty string, so nothing is added and the receipt goes on.
      if (comandos_ && suportada) out_ += RasterDeArquivo(std::string(conteudo), PontosPorLinha(o_.colunasFonteNormal));
      return true;
    }
    return false;
  }

  const OpcoesTraducao& o_;
  const ComandosModelo& c_;
  ConfigQRCode qr_;
  bool comandos_ = false;
  bool condensado_ = false;
  bool expandido_ = false;
  bool paginaAtiva_ = false;
  std::string out_;
};

}  // namespace

std::string TraduzirTags(std::string_view texto, const OpcoesTraducao& opcoes) {
  // Each call gets a new Tradutor, so fonts and QR settings changed by one text do not carry over
  // to the next.
  return Tradutor(opcoes).Traduzir(texto);
}

}  // namespace morvela::print
