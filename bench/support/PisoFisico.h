#pragma once
// The physical floor of a unit of work that writes `paginas` database pages and one durable file: as many
// synchronous 16 KB page writes (pwrite on a descriptor opened with O_DSYNC, each returning once the page is on
// disk, as the engine writes a page with forced writes) at scattered offsets of a file already allocated, plus a
// file of the given size written, fsync'd, and its folder fsync'd (what the nfeProc file costs). The file lies in
// the folder given, which the benchmark puts beside its database, so both stand on the same filesystem.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvela::bench {

class PisoFisico {
 public:
  static constexpr std::size_t kPagina = 16384;
  // Pages of the file the writes are scattered over (16 MB): larger than any cache line of the device, so two
  // writes rarely fall on neighbouring pages.
  static constexpr std::size_t kPaginasDoArquivo = 1024;

  explicit PisoFisico(const std::filesystem::path& pasta) : pasta_(pasta), pagina_(kPagina, '\x5a') {
    const std::filesystem::path arquivo = pasta_ / "piso-paginas.bin";
    fd_ = ::open(arquivo.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_DSYNC | O_CLOEXEC, 0600);
    if (fd_ < 0) throw std::runtime_error("piso físico: não abriu " + arquivo.string());
    // Every page written once before any timing, so a timed write overwrites a page in place.
    std::vector<char> bloco(kPagina * 64, '\x33');
    for (std::size_t p = 0; p < kPaginasDoArquivo; p += 64)
      if (::pwrite(fd_, bloco.data(), bloco.size(), static_cast<off_t>(p * kPagina)) !=
          static_cast<ssize_t>(bloco.size()))
        throw std::runtime_error("piso físico: falha ao preparar " + arquivo.string());
    ::fsync(fd_);
  }
  ~PisoFisico() {
    if (fd_ >= 0) ::close(fd_);
    std::error_code ec;
    std::filesystem::remove(pasta_ / "piso-paginas.bin", ec);
  }
  PisoFisico(const PisoFisico&) = delete;
  PisoFisico& operator=(const PisoFisico&) = delete;

  // The time, in nanoseconds, of `paginas` synchronous page writes and of a durable file of `bytes` bytes.
  double Ns(std::int64_t paginas, std::size_t bytes) {
    std::uniform_int_distribution<std::size_t> onde(0, kPaginasDoArquivo - 1);
    const std::string conteudo(bytes, '<');
    const std::filesystem::path nota = pasta_ / "piso-nota.xml";
    const auto inicio = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < paginas; ++i)
      if (::pwrite(fd_, pagina_.data(), kPagina, static_cast<off_t>(onde(sorteio_) * kPagina)) !=
          static_cast<ssize_t>(kPagina))
        throw std::runtime_error("piso físico: falha na escrita de uma página");
    const int fd = ::open(nota.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, conteudo.data(), conteudo.size()) != static_cast<ssize_t>(conteudo.size()) ||
        ::fsync(fd) != 0)
      throw std::runtime_error("piso físico: falha ao gravar " + nota.string());
    ::close(fd);
    const int dir = ::open(pasta_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
    const auto fim = std::chrono::steady_clock::now();
    std::error_code ec;
    std::filesystem::remove(nota, ec);
    return static_cast<double>((fim - inicio).count());
  }

 private:
  std::filesystem::path pasta_;
  std::string pagina_;
  int fd_ = -1;
  std::mt19937 sorteio_{20261217};
};

}  // namespace morvela::bench
