/*
 * Owns the list of loaded notes and applies whole-list operations to it. The load methods all end
 * in LoadFromString, which cuts a text into single documents and adds one note for each.
 * Generating, signing, validating and saving then walk the notes in list order, and printing is
 * passed to the report attached to the owner. List indexes are checked and raise EPdkNFeException
 * when out of range.
 */
#include "fiscal/services/TNotasFiscais.h"
#include "fiscal/services/FormatosDFeReport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <istream>
#include <iterator>
#include <sstream>

#include "fiscal/services/TPdkDFeDANFeReport.h"
#include "fiscal/services/TPdkNFe.h"
#include "fiscal/services/XmlDeclaracao.h"
#include "platform/types/TextEncoding.h"

namespace morvela::fiscal {

namespace {

// The first XML declaration of the text ("<?" ... "?>"), wherever it stands, removed.
std::string SemPrimeiraDeclaracao(std::string texto) {
  const auto a = texto.find("<?");
  // Text with no opening mark, or with one that is never closed, comes back unchanged.
  if (a == std::string::npos) return texto;
  const auto b = texto.find("?>", a);
  if (b == std::string::npos) return texto;
  texto.erase(a, b + 2 - a);
  return texto;
}

}  // namespace

TNotasFiscais::TNotasFiscais(TPdkNFe& owner) : fOwner(owner) {}
TNotasFiscais::~TNotasFiscais() = default;

NotaFiscal& TNotasFiscais::Add() {
  // Each note is allocated on its own, so a reference returned here stays valid when the vector
  // grows, until that note is deleted.
  fItems.push_back(std::make_unique<NotaFiscal>(*this));
  return *fItems.back();
}

NotaFiscal& TNotasFiscais::Insert(int Index) {
  // Index may equal Count(), which appends. With two notes 0 to 2 is accepted here, but only 0 to
  // 1 in Items and Delete.
  if (Index < 0 || Index > Count()) throw EPdkNFeException("Índice fora dos limites: " + std::to_string(Index));
  auto it = fItems.insert(fItems.begin() + Index, std::make_unique<NotaFiscal>(*this));
  return **it;
}

NotaFiscal& TNotasFiscais::Items(int Index) {
  if (Index < 0 || Index >= Count()) throw EPdkNFeException("Índice fora dos limites: " + std::to_string(Index));
  return *fItems[static_cast<std::size_t>(Index)];
}

void TNotasFiscais::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EPdkNFeException("Índice fora dos limites: " + std::to_string(Index));
  // Destroys the note, so references to it become invalid, and moves later notes down by one
  // index.
  fItems.erase(fItems.begin() + Index);
}

int TNotasFiscais::IndexOf(const NotaFiscal& nota) const {
  for (std::size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i].get() == &nota) return static_cast<int>(i);
  return -1;
}

void TNotasFiscais::GerarNFe() {
  // If a note throws, the loop ends there and the notes before it keep their new XML. Assinar and
  // Validar behave alike.
  for (auto& n : fItems) n->GerarXML();
}

void TNotasFiscais::Assinar() {
  for (auto& n : fItems) n->Assinar();
}

void TNotasFiscais::Validar() {
  for (auto& n : fItems) n->Validar();
}

bool TNotasFiscais::VerificarAssinatura(std::string& Erros) {
  Erros.clear();
  // An empty list counts as a failure, so a caller cannot take "nothing loaded" for "all
  // signatures valid".
  if (fItems.empty()) {
    Erros = "Nenhuma " + fOwner.GetNomeModeloDFe() + " carregada";
    return false;
  }
  bool todas = true;
  for (auto& n : fItems) {
    // Goes on after a failure so that Erros gathers one line for each failing note.
    if (!n->VerificarAssinatura()) {
      todas = false;
      Erros += n->ErroValidacao() + "\r\n";
    }
  }
  return todas;
}

bool TNotasFiscais::LoadFromFile(const std::string& CaminhoArquivo, bool AGerarNFe) {
  std::ifstream in(CaminhoArquivo, std::ios::binary);
  if (!in) throw EPdkNFeException("Arquivo não encontrado ou não pode ser lido: " + CaminhoArquivo);
  std::string texto((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw EPdkNFeException("Falha ao ler o arquivo: " + CaminhoArquivo);
  // The byte order mark has to go first, or the test for a leading "<?xml" below would miss a
  // declaration standing right after it.
  texto = std::string(SemBOM(texto));
  // Text without a declaration is given the UTF-8 one, so LoadFromString treats it as UTF-8.
  if (formatos::Aparar(texto).rfind("<?xml", 0) != 0) texto = std::string(kDeclaracaoUTF8) + texto;
  const int antes = Count();
  const bool resultado = LoadFromString(texto, AGerarNFe);
  // Starts at the old count, so only notes from this file get its name; several documents in one
  // file share it.
  for (int i = antes; i < Count(); ++i) Items(i).SetNomeArq(CaminhoArquivo);
  return resultado;
}

bool TNotasFiscais::LoadFromStream(std::istream& AStream, bool AGerarNFe) {
  // A stream already read to its end can carry a fail state that would make seekg fail. Reading
  // always starts at the beginning, wherever the caller left the position.
  AStream.clear();
  AStream.seekg(0);
  std::ostringstream s;
  s << AStream.rdbuf();
  return LoadFromString(s.str(), AGerarNFe);
}

bool TNotasFiscais::LoadFromString(const std::string& AXMLString, bool AGerarNFe) {
  std::string texto(SemBOM(AXMLString));
  if (DeclaraUTF8(texto)) {
    // Declared UTF-8: taken as such (raw bytes that are not UTF-8 stay as they are), declaration dropped.
    texto = SemDeclaracao(texto);
  }
  texto = SemPrimeiraDeclaracao(std::move(texto));

  // Documents one after another, each a bare NFe or a processed nfeProc/procNFe, taken in the order they
  // stand (a bare note before a processed one is not skipped).
  while (true) {
    const auto fimNFe = texto.find("</NFe>");
    if (fimNFe == std::string::npos) break;
    const auto iniNfeProc = texto.find("<nfeProc");
    const auto iniProcNFe = texto.find("<procNFe");
    // npos is the largest value, so min picks whichever wrapper was found, or npos if neither was.
    const auto iniProc = std::min(iniNfeProc, iniProcNFe);
    std::size_t ini = 0, fim = 0;
    // A wrapper that opens after the first "</NFe>" belongs to a later document. In
    // "<NFe>…</NFe><nfeProc>…" the bare note is taken first and the wrapper in the next round.
    if (iniProc != std::string::npos && iniProc < fimNFe) {
      const std::string fecho = iniProc == iniNfeProc ? "</nfeProc>" : "</procNFe>";
      const auto f = texto.find(fecho, iniProc);
      if (f == std::string::npos) break;  // an unfinished processed document is not a document
      ini = iniProc;
      fim = f + fecho.size();
    } else {
      const auto i = texto.find("<NFe");
      // Without an opening tag before the closing one, the document is taken from the start of the
      // remaining text.
      ini = i == std::string::npos || i > fimNFe ? 0 : i;
      fim = fimNFe + 6;
    }
    const std::string documento = texto.substr(ini, fim - ini);
    // Drops what was consumed. The text gets shorter each round, which is what ends the loop.
    texto = formatos::Aparar(std::string_view(texto).substr(fim));
    NotaFiscal& nota = Add();
    nota.LerXML(documento);
    if (AGerarNFe) nota.GerarXML();
  }
  // Speaks for the whole list, so notes loaded earlier count too.
  return Count() > 0;
}

bool TNotasFiscais::GravarXML(const std::string& APathNomeArquivo) {
  const std::filesystem::path p(APathNomeArquivo);
  // Stays true for an empty list. The first note that fails to save stops the loop and later ones
  // are not tried.
  bool resultado = true;
  for (auto& n : fItems) {
    resultado = n->GravarXML(p.filename().string(), p.parent_path().string());
    if (!resultado) break;
  }
  return resultado;
}

namespace {
// Shared by the print methods below: without a report attached they would use a null pointer, so
// this raises a clear error first.
TPdkDFeDANFeReport& ExigirDANFE(TPdkNFe& nfe) {
  if (!nfe.DANFE()) throw EPdkNFeException("Componente DANFE não associado.");
  return *nfe.DANFE();
}
}  // namespace

void TNotasFiscais::Imprimir() { ExigirDANFE(fOwner).ImprimirDANFE(nullptr); }
void TNotasFiscais::ImprimirCancelado() { ExigirDANFE(fOwner).ImprimirDANFECancelado(nullptr); }
void TNotasFiscais::ImprimirResumido() { ExigirDANFE(fOwner).ImprimirDANFEResumido(nullptr); }
void TNotasFiscais::ImprimirPDF() { ExigirDANFE(fOwner).ImprimirDANFEPDF(nullptr); }
void TNotasFiscais::ImprimirPDF(std::ostream& AStream) { ExigirDANFE(fOwner).ImprimirDANFEPDF(AStream, nullptr); }
void TNotasFiscais::ImprimirResumidoPDF() { ExigirDANFE(fOwner).ImprimirDANFEResumidoPDF(nullptr); }
void TNotasFiscais::ImprimirResumidoPDF(std::ostream& AStream) {
  ExigirDANFE(fOwner).ImprimirDANFEResumidoPDF(AStream, nullptr);
}

}  // namespace morvela::fiscal
