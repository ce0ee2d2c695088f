/*
 * Packs the listed files into one zip through libzip, and works out the month and percentage texts
 * shown around it. CompactaArquivos measures the files and registers one Fonte for each; their
 * content is read only inside zip_close, which drives LeFonte to open, read and close them. The
 * callbacks leave counters, stop flag and failure text in one Compartilhado, where
 * CompactaArquivos finds them once zip_close returns. That object and the handler must outlive the
 * zip_t, which is closed or discarded before the function ends.
 */
#include "nfce/arquivo/CompactaXml.h"

#include <sys/stat.h>
#include <zip.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>

namespace morvela::nfce::arquivo {

namespace {

// What every entry's source shares: the counters and the handler.
struct Compartilhado {
  ProgressoZip progresso;
  // Borrowed from the caller of CompactaArquivos; it may point to an empty function, so both the
  // pointer and the function are tested before a call.
  const std::function<bool(const ProgressoZip&)>* aoProgredir = nullptr;
  // Separates a stop asked by the handler from a real error, since zip_close fails in both cases.
  bool parado = false;
  // Names the file that failed; preferred over libzip's own text, which does not carry the path.
  std::string falha;
};

// One listed file read by libzip through our own source, so its bytes are counted as they go.
struct Fonte {
  std::filesystem::path caminho;
  // Measured before packing starts; serves both as the size told to libzip and as the whole of the
  // per-file percentage.
  std::uint64_t tamanho = 0;
  std::time_t modificado = 0;
  std::FILE* arquivo = nullptr;
  Compartilhado* comum = nullptr;
  zip_error_t erro{};
};

// libzip's callback: one command per call, with -1 for failure and the reason kept in erro until
// ZIP_SOURCE_ERROR asks for it. No exception is thrown from here, as it would have to cross C
// code.
zip_int64_t LeFonte(void* estado, void* dados, zip_uint64_t n, zip_source_cmd_t comando) {
  auto* f = static_cast<Fonte*>(estado);
  switch (comando) {
    case ZIP_SOURCE_OPEN:
      f->arquivo = std::fopen(f->caminho.c_str(), "rb");
      if (!f->arquivo) {
        f->comum->falha = "não foi possível abrir " + f->caminho.string();
        zip_error_set(&f->erro, ZIP_ER_OPEN, errno);
        return -1;
      }
      // Only the per-file counters restart; feitoTotal runs on across the files.
      f->comum->progresso.feitoArquivo = 0;
      f->comum->progresso.tamanhoArquivo = f->tamanho;
      return 0;
    case ZIP_SOURCE_READ: {
      const std::size_t lidos = std::fread(dados, 1, static_cast<std::size_t>(n), f->arquivo);
      // A short read still hands over the bytes it got. Zero bytes without a stream error is the
      // end of the file, which libzip expects as a 0 result.
      if (lidos == 0 && std::ferror(f->arquivo)) {
        f->comum->falha = "não foi possível ler " + f->caminho.string();
        zip_error_set(&f->erro, ZIP_ER_READ, errno);
        return -1;
      }
      ProgressoZip& p = f->comum->progresso;
      p.feitoArquivo += lidos;
      p.feitoTotal += lidos;
      // Also runs on the final read of 0 bytes, so an empty file reports once too, as 0 of 0.
      if (f->comum->aoProgredir && *f->comum->aoProgredir && !(*f->comum->aoProgredir)(p)) {
        f->comum->parado = true;
        zip_error_set(&f->erro, ZIP_ER_CANCELLED, 0);
        return -1;
      }
      return static_cast<zip_int64_t>(lidos);
    }
    case ZIP_SOURCE_CLOSE:
      if (f->arquivo) std::fclose(f->arquivo);
      f->arquivo = nullptr;
      return 0;
    case ZIP_SOURCE_STAT: {
      auto* st = static_cast<zip_stat_t*>(dados);
      zip_stat_init(st);
      st->size = f->tamanho;
      st->mtime = f->modificado;
      st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&f->erro, dados, n);
    // Last command a source gets: f is gone afterwards. The file may still be open here if the
    // reading was broken off.
    case ZIP_SOURCE_FREE:
      if (f->arquivo) std::fclose(f->arquivo);
      zip_error_fini(&f->erro);
      delete f;
      return 0;
    // Seeking is not offered, so libzip reads each source from start to end. The -1 closes the
    // argument list.
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: zip_error_set(&f->erro, ZIP_ER_OPNOTSUPP, 0); return -1;
  }
}

// Copies the text, because the original belongs to the archive and goes away with zip_discard.
std::string ErroZip(zip_t* z) { return zip_strerror(z); }

// What a packing stopped by a crash left beside the archive: our temporary name and libzip's own
// temporary files made from it ("<name>.parcial.XXXXXX").
void RemoveParciais(const std::filesystem::path& temporario) {
  std::error_code ec;
  std::filesystem::remove(temporario, ec);
  // For "202412.zip.parcial" the prefix is "202412.zip.parcial.", so other months' files do not
  // match; the plain temporary name was removed above.
  const std::string prefixo = temporario.filename().string() + ".";
  const std::filesystem::path pasta = temporario.has_parent_path() ? temporario.parent_path() : ".";
  for (auto it = std::filesystem::directory_iterator(pasta, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    if (it->path().filename().string().rfind(prefixo, 0) == 0) std::filesystem::remove(it->path(), ec);
  }
}

}  // namespace

std::string MesDoArquivo(db::Date hoje) {
  int ano = static_cast<int>(hoje.year());
  // January gives 0 here and becomes December of the year before: 2025-01-15 ends as "202412",
  // while 2025-03-10 gives "202502".
  int mes = static_cast<int>(static_cast<unsigned>(hoje.month())) - 1;
  if (mes == 0) {
    mes = 12;
    --ano;
  }
  char texto[16];
  std::snprintf(texto, sizeof texto, "%04d%02d", ano, mes);
  return texto;
}

double Percentual(std::uint64_t parte, std::uint64_t todo) {
  if (todo == 0) return 100.0;
  return static_cast<double>(parte) * 100.0 / static_cast<double>(todo);
}

std::string TextoPercentual(double p) {
  // Rounds once, in whole hundredths, so a carry reaches the integer part: 99.996 becomes 10000
  // and prints "100 %".
  const long long centesimos = std::llround(p * 100.0);
  std::string t = std::to_string(centesimos / 100);
  const int resto = static_cast<int>(centesimos % 100);
  if (resto != 0) {
    char d[4];
    std::snprintf(d, sizeof d, "%02d", resto);
    std::string decimais = d;
    // Drops one trailing zero: 12.5 gives 1250, then "50", then "12,5 %". 12.05 gives "05" and
    // stays "12,05 %".
    if (decimais.back() == '0') decimais.pop_back();
    t += "," + decimais;
  }
  return t + " %";
}

bool CompactaArquivos(const std::vector<std::filesystem::path>& arquivos, const std::filesystem::path& destino,
                      const std::function<bool(const ProgressoZip&)>& progresso) {
  if (arquivos.empty()) throw FalhaCompactacao("nenhum arquivo para compactar");
  Compartilhado comum;
  comum.aoProgredir = &progresso;
  std::vector<std::pair<std::filesystem::path, std::uint64_t>> tamanhos;
  // Every size is taken before anything is created: an unreadable size ends the call with the
  // destination untouched, and the overall percentage needs its total before the first byte.
  for (const auto& a : arquivos) {
    std::error_code ec;
    const auto t = std::filesystem::file_size(a, ec);
    if (ec) throw FalhaCompactacao("não foi possível ler " + a.string() + ": " + ec.message());
    tamanhos.emplace_back(a, t);
    comum.progresso.total += t;
  }
  const std::filesystem::path temporario = destino.string() + ".parcial";
  std::error_code ec;
  RemoveParciais(temporario);
  int codigo = 0;
  zip_t* z = zip_open(temporario.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
  if (!z) {
    // Without a zip_t there is no archive to ask, so the code is turned into text through a
    // temporary zip_error_t.
    zip_error_t e;
    zip_error_init_with_code(&e, codigo);
    const std::string texto = zip_error_strerror(&e);
    zip_error_fini(&e);
    throw FalhaCompactacao("não foi possível criar " + destino.string() + ": " + texto);
  }
  // Ends the packing without an archive. A reason makes it throw; an empty one, used for a
  // requested stop, lets it return to the caller.
  const auto descarta = [&](const std::string& motivo) {
    zip_discard(z);
    std::filesystem::remove(temporario, ec);
    if (!motivo.empty()) throw FalhaCompactacao(motivo);
  };
  for (const auto& [caminho, tamanho] : tamanhos) {
    auto* f = new Fonte;
    f->caminho = caminho;
    f->tamanho = tamanho;
    f->comum = &comum;
    zip_error_init(&f->erro);
    struct stat st {};
    f->modificado = ::stat(caminho.c_str(), &st) == 0 ? st.st_mtime : std::time(nullptr);
    zip_source_t* fonte = zip_source_function(z, LeFonte, f);
    if (!fonte) {
      // No source took f over, so it is deleted by hand. Further down zip_source_free does it
      // through ZIP_SOURCE_FREE, and after a successful zip_file_add the archive owns the source.
      delete f;
      descarta("falha ao preparar " + caminho.string() + ": " + ErroZip(z));
    }
    const std::string nome = caminho.filename().string();
    // Entries carry the bare file name, so a later file with the same name from another folder
    // replaces the earlier entry.
    const zip_int64_t indice = zip_file_add(z, nome.c_str(), fonte, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (indice < 0) {
      zip_source_free(fonte);
      descarta("falha ao incluir " + caminho.string() + ": " + ErroZip(z));
    }
    zip_set_file_compression(z, static_cast<zip_uint64_t>(indice), ZIP_CM_DEFLATE, 0);
  }
  // The reading, compressing and progress calls happen here. On failure z stays allocated and
  // still has to be discarded; on success it is already freed.
  if (zip_close(z) != 0) {
    const std::string texto = comum.falha.empty() ? ErroZip(z) : comum.falha;
    descarta(comum.parado ? std::string() : "falha ao gravar " + destino.string() + ": " + texto);
    // Reached only after a requested stop, since any other failure has thrown.
    return false;
  }
  // The archive holds every note of the month with its buyers' documents: its owner's only, as the notes are,
  // before it takes its name.
  std::filesystem::permissions(temporario, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace, ec);
  // Skipped when the permissions could not be set, so the archive does not take its final name
  // with wider access. Both names share a folder, which makes this a plain replacement of the
  // target.
  if (!ec) std::filesystem::rename(temporario, destino, ec);
  if (ec) {
    std::filesystem::remove(temporario, ec);
    throw FalhaCompactacao("falha ao gravar " + destino.string() + ": " + ec.message());
  }
  return true;
}

}  // namespace morvela::nfce::arquivo
