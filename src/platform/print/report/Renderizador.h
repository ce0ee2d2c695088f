#pragma once
// Paints a Relatorio with Qt: to PDF (QPdfWriter), to a CUPS printer chosen
// by name (the default printer when no printer has that name), or to the
// preview window. An 80 mm roll is one page as long as its content; A4 is
// broken into pages.
//
// Include as: #include "platform/print/report/Renderizador.h"

#include <filesystem>
#include <string>
#include <vector>

#include "platform/print/report/FilaCups.h"
#include "platform/print/report/Relatorio.h"

class QImage;
class QPagedPaintDevice;
class QPainter;

namespace morvela::print::report {

// The report's height in mm on its paper's width (the roll's page length).
double AlturaConteudoMm(const Relatorio& relatorio);
// The width in mm a one-line text takes in the style's font (to fit item lines to the paper).
double LarguraTextoMm(const std::string& texto, const Estilo& estilo);

// Gives the device the report's paper: A4, or the roll's width and length, without margins.
void PreparaPagina(QPagedPaintDevice& device, const Relatorio& relatorio);
// Paints onto an open painter of a paged device whose page is the report's
// paper; starts new pages on A4. The painter's device decides the resolution.
void Pintar(const Relatorio& relatorio, QPainter& painter, QPagedPaintDevice& device);

// Writes the report as a PDF file (atomically), its owner's only: the DANFCe it writes names the buyer and the
// buyer's document. Throws std::runtime_error with the reason.
void GravarPdf(const Relatorio& relatorio, const std::filesystem::path& arquivo);
// The PDF bytes.
std::string PdfBytes(const Relatorio& relatorio);

// The printer the name chooses: the name itself when such a printer exists, else
// the system's default printer (empty when the machine has none).
std::string ResolverImpressora(const std::string& nome);
// The names of the printers installed.
std::vector<std::string> NomesImpressoras();
// Prints `copias` copies on the printer of `nome` (see ResolverImpressora) and follows the job in the
// CUPS queue (AcompanharTrabalho): confirmed printed, or only sent.
// Throws std::runtime_error when there is no printer at all, the queue refuses the job or is stopped,
// or the job fails.
ResultadoImpressao ImprimirRelatorio(const Relatorio& relatorio, const std::string& nome, int copias = 1);
// Shows the preview window modally (a print button in it prints on `nome`).
void VisualizarRelatorio(const Relatorio& relatorio, const std::string& nome);

// A QR code image (black modules, white quiet zone of 4 modules) by libqrencode, level M.
QImage ImagemQRCode(const std::string& dados, int pixelsPorModulo);

}  // namespace morvela::print::report
