#include "platform/print/report/Renderizador.h"

#include "platform/ui/KeyboardBack.h"
#include "platform/ui/Termination.h"

#include <qrencode.h>

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <unordered_map>

#include "platform/files/AtomicFile.h"
#include "platform/print/TextoCupom.h"

namespace morvela::print::report {

namespace {

constexpr double kMmPorPolegada = 25.4;
constexpr int kResolucaoPdf = 300;
// A continuous roll longer than this is broken into pages: PDF readers refuse pages above 200 inches.
constexpr double kRoloMaximoMm = 5000.0;

double AlturaA4Mm() { return 297.0; }

QFont Fonte(const Estilo& e, double tamanho = 0) {
  QFont f(e.monoespacada ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
  f.setStyleHint(e.monoespacada ? QFont::Monospace : QFont::SansSerif);
  f.setPointSizeF(tamanho > 0 ? tamanho : e.tamanho);
  f.setBold(e.negrito);
  f.setItalic(e.italico);
  return f;
}

// The "|" separators of t become blanks so that the line has n characters (print::Espalhar).
QString Espalhar(const QString& t, int n) {
  return QString::fromStdString(print::Espalhar(t.toStdString(), n)).trimmed();
}

// The widest spreading of t that still renders narrower than `largura` in the font (t itself when none does), of
// at most 1000 characters more than t. The width never shrinks as the count grows (blanks at the ends are trimmed,
// so it grows by steps). The count is foretold from the blanks each count shows, each as wide as a blank, and taken
// when the text measures so (it fits and one more does not): three measures a field. When it does not (a font that
// kerns its blanks), the count is searched from the estimate by steps that double and halved down to the last
// count that fits.
QString EspalharNaLargura(const QString& t, double largura, const QFontMetricsF& fm) {
  const int base = static_cast<int>(t.size()), maximo = base + 1000;
  const auto cabe = [&](int n) { return fm.horizontalAdvance(Espalhar(t, n)) < largura; };
  const double branco = std::max(0.1, fm.horizontalAdvance(QLatin1Char(' ')));
  const QString textoBase = Espalhar(t, base);
  const double larguraBase = fm.horizontalAdvance(textoBase);
  const double livre = largura - larguraBase;
  if (livre <= 0) return textoBase;
  // Of the blanks a count adds, those of a leading or trailing "|" are trimmed: only the inner ones widen the text.
  const QString aparado = t.trimmed();
  const auto separadores = static_cast<int>(aparado.count(QLatin1Char('|')));
  const int internos = separadores - (aparado.startsWith(QLatin1Char('|')) ? 1 : 0) -
                       (aparado.endsWith(QLatin1Char('|')) && separadores > 1 ? 1 : 0);
  const double porCaractere = internos > 0 ? static_cast<double>(internos) / separadores : 1.0;
  const int estimado = std::min(maximo, base + static_cast<int>(livre / branco / porCaractere));

  const auto brancos = [&](int n) { return static_cast<int>(Espalhar(t, n).count(QLatin1Char(' '))); };
  const int brancosBase = static_cast<int>(textoBase.count(QLatin1Char(' ')));
  const auto cabePrevisto = [&](int n) { return larguraBase + (brancos(n) - brancosBase) * branco < largura; };
  int previsto = estimado;
  if (cabePrevisto(previsto))
    while (previsto < maximo && cabePrevisto(previsto + 1)) ++previsto;
  else
    while (previsto > base && !cabePrevisto(previsto)) --previsto;
  if (cabe(previsto) && (previsto == maximo || !cabe(previsto + 1))) return Espalhar(t, previsto);

  // cabe(lo) holds and hi is past the last count that fits (or maximo + 1).
  int lo = base, hi = maximo + 1;
  if (estimado > base) {
    if (cabe(estimado))
      lo = estimado;
    else
      hi = estimado;
  }
  for (int passo = 1; hi == maximo + 1 && lo < maximo; passo *= 2) {
    const int n = std::min(maximo, lo + passo);
    if (cabe(n))
      lo = n;
    else
      hi = n;
  }
  while (hi - lo > 1) {
    const int n = lo + (hi - lo) / 2;
    if (cabe(n))
      lo = n;
    else
      hi = n;
  }
  return Espalhar(t, lo);
}

Qt::Alignment Alinhar(Alinhamento a) {
  switch (a) {
    case Alinhamento::Centro: return Qt::AlignHCenter;
    case Alinhamento::Direita: return Qt::AlignRight;
    case Alinhamento::Esquerda: break;
  }
  return Qt::AlignLeft;
}

// Lays the report out in device units of the device it measures with and, given a painter, paints it. Each field's
// fitted text and height are measured once: a layout measured first (the roll's length) and then painted at the same
// resolution is shaped once, not twice.
class Pintor {
 public:
  Pintor(const Relatorio& r, const QPaintDevice& medida) : r_(r), device_(medida) {
    pxPorMm_ = medida.logicalDpiX() / kMmPorPolegada;
    pxPorMmY_ = medida.logicalDpiY() / kMmPorPolegada;
    esquerda_ = r.MargemEsquerdaMm() * pxPorMm_;
    largura_ = std::max(1.0, (r.LarguraPapelMm() - r.MargemEsquerdaMm() - r.MargemDireitaMm()) * pxPorMm_);
    topo_ = r.MargemSuperiorMm() * pxPorMmY_;
  }

  // The layout's height in device units, nothing painted: one endless page, unless the paper has pages of its own
  // length.
  double Medir() { return Executar(nullptr, nullptr); }

  // Paints onto the painter (whose device has the measuring device's resolution), breaking pages at the length of
  // those of `paginas` when the paper has none of its own.
  void PintarEm(QPainter& painter, QPagedPaintDevice* paginas) { Executar(&painter, paginas); }

 private:
  double Executar(QPainter* painter, QPagedPaintDevice* paginas) {
    painter_ = painter;
    paginas_ = paginas;
    double pagina = 0;
    if (r_.PapelDoRelatorio() == Papel::A4)
      pagina = AlturaA4Mm();
    else if (r_.AlturaPaginaMm() > 0)
      pagina = r_.AlturaPaginaMm();
    else if (paginas)
      pagina = paginas->pageLayout().fullRect(QPageLayout::Millimeter).height();
    limite_ = pagina > 0 ? (pagina - r_.MargemInferiorMm()) * pxPorMmY_ : 1e12;
    y_ = topo_;
    for (const auto& banda : r_.Bandas())
      for (const auto& e : banda.Elementos()) Elemento(e);
    return y_ + r_.MargemInferiorMm() * pxPorMmY_;
  }

  void Reservar(double altura) {
    if (y_ + altura <= limite_ || y_ <= topo_) return;
    NovaPagina();
  }
  void NovaPagina() {
    if (painter_ && paginas_) paginas_->newPage();
    y_ = topo_;
  }

  void Elemento(const report::Elemento& e) {
    switch (e.tipo) {
      case Elemento::Tipo::Campos: Campos(e.campos); break;
      case Elemento::Tipo::Traco: {
        const double h = 1.5 * pxPorMmY_;
        Reservar(h);
        if (painter_) {
          QPen pen(Qt::black);
          pen.setWidthF(0.25 * pxPorMm_);
          painter_->setPen(pen);
          painter_->drawLine(QPointF(esquerda_, y_ + h / 2), QPointF(esquerda_ + largura_, y_ + h / 2));
        }
        y_ += h;
        break;
      }
      case Elemento::Tipo::Imagem: {
        QImage img;
        const bool carregou = e.dadosDaImagem ? img.loadFromData(reinterpret_cast<const uchar*>(e.dados.data()),
                                                                 static_cast<int>(e.dados.size()))
                                              : img.load(QString::fromStdString(e.dados));
        if (!carregou || img.isNull()) break;
        const double w = std::min(e.tamanhoMm * pxPorMm_, largura_);
        const double h = w * img.height() / std::max(1, img.width());
        Imagem(img, w, h, e.alinhamento, true);
        break;
      }
      case Elemento::Tipo::QRCode: {
        QImage img = ImagemQRCode(e.dados, 1);
        if (img.isNull()) break;
        const double w = std::min(e.tamanhoMm * pxPorMm_, largura_);
        Imagem(img, w, w, e.alinhamento, false);
        break;
      }
      case Elemento::Tipo::Espaco: {
        const double h = e.tamanhoMm * pxPorMmY_;
        Reservar(h);
        y_ += h;
        break;
      }
      case Elemento::Tipo::QuebraPagina:
        if (r_.PapelDoRelatorio() == Papel::A4) NovaPagina();
        break;
      case Elemento::Tipo::QRCodeAoLado: QRAoLado(e); break;
    }
  }

  void QRAoLado(const report::Elemento& e) {
    const double lado = std::min(e.tamanhoMm * pxPorMm_, largura_ / 2);
    const double margem = 1.0 * pxPorMm_;
    const double xTexto = esquerda_ + lado + margem;
    const double wTexto = largura_ - lado - margem;
    std::vector<double> alturas;
    double total = 0;
    for (const auto& c : e.campos) {
      const double h = AlturaCampo(c, wTexto);
      alturas.push_back(h);
      total += h;
    }
    const double altura = std::max(lado, total);
    Reservar(altura);
    if (painter_) {
      QImage img = ImagemQRCode(e.dados, 1);
      if (!img.isNull()) {
        painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter_->drawImage(QRectF(esquerda_, y_ + (altura - lado) / 2, lado, lado), img);
      }
      double y = y_ + (altura - total) / 2;
      for (std::size_t i = 0; i < e.campos.size(); ++i) {
        PintarCampo(e.campos[i], xTexto, y, wTexto, alturas[i]);
        y += alturas[i];
      }
    }
    y_ += altura + 0.5 * pxPorMmY_;
  }

  // The font of a style at a size, and its metrics on the measuring device: made once per report.
  struct FonteMedida {
    QFont fonte;
    QFontMetricsF metricas;
  };
  const FonteMedida& FonteDe(const Estilo& e, double tamanho) const {
    const auto chave = std::make_tuple(e.monoespacada, tamanho, e.negrito, e.italico);
    auto it = fontes_.find(chave);
    if (it == fontes_.end()) {
      QFont f = Fonte(e, tamanho);
      it = fontes_.emplace(chave, FonteMedida{f, QFontMetricsF(f, &device_)}).first;
    }
    return it->second;
  }
  const QFontMetricsF& Metricas(const Estilo& e, double tamanho) const { return FonteDe(e, tamanho).metricas; }

  // The text of a field as painted (spread to the width when asked) and its font size (lowered to fit).
  std::pair<QString, double> Ajustar(const Campo& c, double w) const {
    // Measured once per field: the height pass and the painting use the same result.
    auto& guardado = ajustados_[&c];
    if (guardado.second > 0) return guardado;
    guardado = Calcular(c, w);
    return guardado;
  }

  std::pair<QString, double> Calcular(const Campo& c, double w) const {
    QString texto = QString::fromStdString(c.texto);
    double tamanho = c.estilo.tamanho;
    if (c.estilo.reduzirAte > 0) {
      const double minimo = std::max(1.0, c.estilo.reduzirAte);
      while (tamanho > minimo && Metricas(c.estilo, tamanho).horizontalAdvance(texto) > w) tamanho -= 1.0;
    }
    if (c.estilo.espacejar) texto = EspalharNaLargura(texto, w, Metricas(c.estilo, tamanho));
    return {texto, tamanho};
  }

  double AlturaCampo(const Campo& c, double w) const {
    auto [guardada, nova] = alturas_.try_emplace(&c, w, 0.0);
    if (!nova && guardada->second.first == w) return guardada->second.second;
    const auto [texto, tamanho] = Ajustar(c, w);
    const QFontMetricsF& fm = Metricas(c.estilo, tamanho);
    QRectF caixa = fm.boundingRect(QRectF(0, 0, w, 1e6), Qt::TextWordWrap | Alinhar(c.estilo.alinhamento),
                                   texto.isEmpty() ? QStringLiteral(" ") : texto);
    guardada->second = {w, std::max(caixa.height(), fm.height())};
    return guardada->second.second;
  }

  void PintarCampo(const Campo& c, double x, double y, double w, double h) {
    const auto [texto, tamanho] = Ajustar(c, w);
    painter_->setFont(FonteDe(c.estilo, tamanho).fonte);
    painter_->setPen(c.estilo.vermelho ? QColor(Qt::red) : QColor(Qt::black));
    painter_->drawText(QRectF(x, y, w, h), Qt::TextWordWrap | Qt::AlignTop | Alinhar(c.estilo.alinhamento), texto);
  }

  void Imagem(const QImage& img, double w, double h, Alinhamento a, bool suave) {
    Reservar(h);
    double x = esquerda_;
    if (a == Alinhamento::Centro) x += (largura_ - w) / 2;
    if (a == Alinhamento::Direita) x += largura_ - w;
    if (painter_) {
      painter_->setRenderHint(QPainter::SmoothPixmapTransform, suave);
      painter_->drawImage(QRectF(x, y_, w, h), img);
    }
    y_ += h + 0.5 * pxPorMmY_;
  }

  void Campos(const std::vector<Campo>& campos) {
    double total = 0;
    for (const auto& c : campos) total += c.largura > 0 ? c.largura : 0;
    if (total <= 0) total = 1;
    double altura = 0;
    std::vector<double> larguras;
    for (const auto& c : campos) {
      const double w = largura_ * (c.largura > 0 ? c.largura : 0) / total;
      larguras.push_back(w);
      altura = std::max(altura, AlturaCampo(c, w));
    }
    Reservar(altura);
    if (painter_) {
      double x = esquerda_;
      for (std::size_t i = 0; i < campos.size(); ++i) {
        PintarCampo(campos[i], x, y_, larguras[i], altura);
        x += larguras[i];
      }
    }
    y_ += altura;
  }

  const Relatorio& r_;
  const QPaintDevice& device_;
  QPainter* painter_ = nullptr;
  QPagedPaintDevice* paginas_ = nullptr;
  double pxPorMm_ = 1, pxPorMmY_ = 1, esquerda_ = 0, largura_ = 0, topo_ = 0, y_ = 0, limite_ = 0;
  mutable std::map<std::tuple<bool, double, bool, bool>, FonteMedida> fontes_;
  mutable std::unordered_map<const Campo*, std::pair<QString, double>> ajustados_;
  // Each field's height by the width it was measured at.
  mutable std::unordered_map<const Campo*, std::pair<double, double>> alturas_;
};

QImage DispositivoDeMedida(int dpi = kResolucaoPdf) {
  QImage img(1, 1, QImage::Format_Mono);
  const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
  img.setDotsPerMeterX(dpm);
  img.setDotsPerMeterY(dpm);
  return img;
}

double MedeAlturaMm(const Relatorio& r, int dpi) {
  QImage medida = DispositivoDeMedida(dpi);
  Pintor p(r, medida);
  return p.Medir() / (medida.logicalDpiY() / kMmPorPolegada);
}

// The roll's length is its content measured at the resolution it is painted at (the text's height varies
// with it; `conteudoMm` gives it), rounded up to whole points as the page keeps it: never shorter than what is
// painted on it.
template <typename Medida>
QPageSize TamanhoPagina(const Relatorio& r, Medida conteudoMm) {
  if (r.PapelDoRelatorio() == Papel::A4) return QPageSize(QPageSize::A4);
  const double alturaMm =
      r.AlturaPaginaMm() > 0 ? r.AlturaPaginaMm() : std::min(kRoloMaximoMm, std::max(20.0, conteudoMm()));
  constexpr double kPontosPorMm = 72.0 / kMmPorPolegada;
  const double alturaPt = r.AlturaPaginaMm() > 0 ? alturaMm * kPontosPorMm : std::ceil(alturaMm * kPontosPorMm);
  return QPageSize(QSizeF(r.LarguraPapelMm() * kPontosPorMm, alturaPt), QPageSize::Point,
                   QStringLiteral("Bobina %1 mm").arg(r.LarguraPapelMm()), QPageSize::ExactMatch);
}

void EscreverPdf(const Relatorio& r, QIODevice& saida) {
  QPdfWriter pdf(&saida);
  pdf.setResolution(kResolucaoPdf);
  pdf.setTitle(QString::fromStdString(r.Titulo()));
  pdf.setCreator(QStringLiteral("Morvela PDV"));
  // Measured on the writer itself, so the layout that gives the roll its length is the one painted.
  Pintor pintor(r, pdf);
  pdf.setPageSize(TamanhoPagina(r, [&] { return pintor.Medir() / (pdf.logicalDpiY() / kMmPorPolegada); }));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  QPainter painter;
  if (!painter.begin(&pdf)) throw std::runtime_error("Não foi possível iniciar o PDF do relatório");
  pintor.PintarEm(painter, &pdf);
  painter.end();
}

}  // namespace

void PreparaPagina(QPagedPaintDevice& d, const Relatorio& r) {
  d.setPageSize(TamanhoPagina(r, [&] { return MedeAlturaMm(r, d.logicalDpiY()); }));
  d.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

double LarguraTextoMm(const std::string& texto, const Estilo& estilo) {
  QImage medida = DispositivoDeMedida();
  QFontMetricsF fm(Fonte(estilo), &medida);
  return fm.horizontalAdvance(QString::fromStdString(texto)) / (medida.logicalDpiX() / kMmPorPolegada);
}

double AlturaConteudoMm(const Relatorio& relatorio) { return MedeAlturaMm(relatorio, kResolucaoPdf); }

void Pintar(const Relatorio& relatorio, QPainter& painter, QPagedPaintDevice& device) {
  Pintor p(relatorio, *painter.device());
  p.PintarEm(painter, &device);
}

std::string PdfBytes(const Relatorio& relatorio) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EscreverPdf(relatorio, buffer);
  buffer.close();
  return bytes.toStdString();
}

void GravarPdf(const Relatorio& relatorio, const std::filesystem::path& arquivo) {
  try {
    files::WritePrivateFileAtomically(arquivo, PdfBytes(relatorio));
  } catch (const files::FileError& e) {
    throw std::runtime_error(std::string("Não foi possível gravar o PDF: ") + e.what());
  }
}

std::string ResolverImpressora(const std::string& nome) {
  const QString procurado = QString::fromStdString(nome).trimmed();
  if (!procurado.isEmpty())
    for (const QString& n : QPrinterInfo::availablePrinterNames())
      if (n.compare(procurado, Qt::CaseInsensitive) == 0) return n.toStdString();
  return QPrinterInfo::defaultPrinterName().toStdString();
}

std::vector<std::string> NomesImpressoras() {
  std::vector<std::string> r;
  for (const QString& n : QPrinterInfo::availablePrinterNames()) r.push_back(n.toStdString());
  return r;
}

ResultadoImpressao ImprimirRelatorio(const Relatorio& relatorio, const std::string& nome, int copias) {
  const std::string destino = ResolverImpressora(nome);
  if (destino.empty()) throw std::runtime_error("Nenhuma impressora instalada");
  QPrinter printer(QPrinter::HighResolution);
  printer.setPrinterName(QString::fromStdString(destino));
  if (!printer.isValid()) throw std::runtime_error("Impressora " + destino + " indisponível");
  printer.setDocName(QString::fromStdString(relatorio.Titulo()));
  printer.setCopyCount(copias < 1 ? 1 : copias);
  PreparaPagina(printer, relatorio);
  // Qt's end of the page says only that the job was handed over: the queue is asked what it did.
  FilaCupsIpp fila;
  return AcompanharTrabalho(fila, destino, relatorio.Titulo(), [&] {
    QPainter painter;
    if (!painter.begin(&printer)) throw std::runtime_error("Não foi possível imprimir em " + destino);
    Pintar(relatorio, painter, printer);
    if (!painter.end()) throw std::runtime_error("Falha ao imprimir em " + destino);
  });
}

void VisualizarRelatorio(const Relatorio& relatorio, const std::string& nome) {
  // A program that is ending shows no further window: no one is left to close the preview, and the copies still
  // to come would hold the end back one by one.
  if (ui::terminationRequested()) return;
  QPrinter printer(QPrinter::HighResolution);
  const std::string destino = ResolverImpressora(nome);
  if (!destino.empty())
    printer.setPrinterName(QString::fromStdString(destino));
  else
    printer.setOutputFormat(QPrinter::PdfFormat);
  PreparaPagina(printer, relatorio);
  QPrintPreviewDialog dialogo(&printer);
  dialogo.setWindowTitle(QString::fromStdString(relatorio.Legenda()));
  QObject::connect(&dialogo, &QPrintPreviewDialog::paintRequested, &dialogo, [&relatorio](QPrinter* p) {
    QPainter painter(p);
    Pintar(relatorio, painter, *p);
  });
  const ui::KeyboardBack back;
  dialogo.exec();
}

QImage ImagemQRCode(const std::string& dados, int pixelsPorModulo) {
  std::unique_ptr<QRcode, decltype(&QRcode_free)> qr(
      QRcode_encodeData(static_cast<int>(dados.size()), reinterpret_cast<const unsigned char*>(dados.data()), 0,
                        QR_ECLEVEL_M),
      &QRcode_free);
  if (!qr) return {};
  const int margem = 4;
  const int lado = (qr->width + 2 * margem) * std::max(1, pixelsPorModulo);
  const int px = std::max(1, pixelsPorModulo);
  QImage img(lado, lado, QImage::Format_RGB32);
  img.fill(Qt::white);
  for (int y = 0; y < qr->width; ++y)
    for (int x = 0; x < qr->width; ++x)
      if (qr->data[y * qr->width + x] & 1)
        for (int dy = 0; dy < px; ++dy)
          for (int dx = 0; dx < px; ++dx) img.setPixel((x + margem) * px + dx, (y + margem) * px + dy, qRgb(0, 0, 0));
  return img;
}

}  // namespace morvela::print::report
