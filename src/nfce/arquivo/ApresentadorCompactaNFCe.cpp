/*
 * Runs one packing from button press to closing message without touching a widget. The previous
 * month's folder is offered, the chosen files join those already listed, a destination is asked
 * for and CompactaArquivos writes the zip there. Both choosers come in through AmbienteCompacta;
 * progress is left in the text and bar fields, and aoProgredir tells the screen to read them. Each
 * return puts status_ back to the opening prompt.
 */
#include "nfce/arquivo/ApresentadorCompactaNFCe.h"

#include <QString>
#include <algorithm>

#include "nfce/arquivo/CompactaXml.h"
#include "platform/files/WindowsPath.h"
#include "platform/ui/Dialogs.h"
#include "shell/util/log/DailyLog.h"

namespace morvela::nfce::arquivo {

namespace {

// The header gives status_ this same text as its initial value, so a change here has to be made
// there too.
constexpr const char* kInicial = "Pressione Compactar para iniciar e Selecione os arquivos";

void Mostra(const std::string& t, ui::MessageKind k = ui::MessageKind::Information) {
  ui::dialogs().message(QString::fromStdString(t), QString::fromUtf8("Zelmor - PDV"), k);
}

}  // namespace

ApresentadorCompactaNFCe::ApresentadorCompactaNFCe(AmbienteCompacta a) : ambiente_(std::move(a)) {}

void ApresentadorCompactaNFCe::Compactar() {
  status_ = "Extração e Compactação dos XMLs em andamento .... Aguarde!";
  const db::Date hoje = ambiente_.hoje ? ambiente_.hoje() : db::DatePart(db::AgoraLocal());
  const std::string mes = MesDoArquivo(hoje);
  const std::filesystem::path pasta =
      files::ResolveCaseInsensitive(ambiente_.pathNFe / "NFCe" / mes, ambiente_.pathNFe);
  if (ambiente_.escolheArquivos) {
    if (const auto escolhidos = ambiente_.escolheArquivos(pasta))
      for (const auto& a : *escolhidos)
        if (std::find(lista_.begin(), lista_.end(), a) == lista_.end()) lista_.push_back(a);
  }
  // Tests the accumulated list, not the last dialog's answer: files kept from an earlier run are
  // enough to go on.
  if (lista_.empty()) {
    status_ = kInicial;
    Mostra("Nenhum arquivo XML selecionado - nenhum arquivo foi compactado.", ui::MessageKind::Warning);
    return;
  }
  const auto destino = ambiente_.escolhePasta ? ambiente_.escolhePasta() : std::nullopt;
  if (!destino) {
    status_ = kInicial;
    Mostra("Nenhuma pasta de destino escolhida - nenhum arquivo foi compactado.", ui::MessageKind::Warning);
    return;
  }
  const std::filesystem::path zip = *destino / (mes + ".zip");
  try {
    CompactaArquivos(lista_, zip, [this](const ProgressoZip& p) {
      const double arquivo = Percentual(p.feitoArquivo, p.tamanhoArquivo);
      const double geral = Percentual(p.feitoTotal, p.total);
      textoArquivo_ = "Percental de Compactação do arquivo: " + TextoPercentual(arquivo);
      textoGeral_ = "Percentual de Compactação Geral: " + TextoPercentual(geral);
      barraArquivo_ = static_cast<int>(arquivo);
      barraGeral_ = static_cast<int>(geral);
      // Fields first, then the screen, then the event loop: the repaint shows the figures just
      // computed. With 50 of 400 bytes read, the text says "12,5 %" and the bar, cut to a whole
      // number, stands at 12.
      if (ambiente_.aoProgredir) ambiente_.aoProgredir();
      if (ambiente_.processaEventos) ambiente_.processaEventos();
      // Never asks for a stop, so the packing ends here in success or in an exception and its
      // result needs no check.
      return true;
    });
  } catch (const std::exception& e) {
    status_ = kInicial;
    const std::string t =
        std::string("Erro PDV 21120 - Gera XML Contabilidade - Falha ao compactar os XMLs: ") + e.what();
    shell::GeraLog(t);
    Mostra(t, ui::MessageKind::Error);
    return;
  }
  // Set only after success; a failed run leaves the path of the last good archive.
  ultimo_ = zip;
  status_ = kInicial;
  Mostra("Compactação concluída! Arquivo está em: " + zip.string());
}

}  // namespace morvela::nfce::arquivo
