/*
 * Replaces files whole by writing a temporary file beside the target and renaming it over the
 * target. Both public writers end in EscreveComModo and differ only in how the permission bits are
 * chosen. Failures up to and including the rename are raised as FileError, while flushing the
 * folder afterwards raises nothing.
 */
#include "platform/files/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace morvela::files {
namespace {

// Writes the temporary file with `mode`, then renames it over `target`.
void EscreveComModo(const std::filesystem::path& target, std::string_view contents, mode_t mode, Flush flush);

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int err) {
  throw FileError("Erro ao gravar o arquivo " + path.string() + ": " + what + " (" + std::strerror(err) + ")");
}

void FsyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the rename stands; flushing the folder is best effort
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& target, std::string_view contents, unsigned newFileMode,
                         Flush flush) {
  mode_t mode = static_cast<mode_t>(newFileMode);
  struct stat st {};
  bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists) {
    // Drops the file type and keeps the permission bits: 0100640 becomes 0640.
    mode = st.st_mode & 07777;
  } else {
    // The umask can only be read by replacing it, hence the second call that puts it back. It is
    // applied by hand because fchmod ignores it: 0644 under mask 027 gives 0640.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode &= ~mask;
  }
  EscreveComModo(target, contents, mode, flush);
}

void WritePrivateFileAtomically(const std::filesystem::path& target, std::string_view contents, Flush flush) {
  EscreveComModo(target, contents, S_IRUSR | S_IWUSR, flush);
}

namespace {

void EscreveComModo(const std::filesystem::path& target, std::string_view contents, mode_t mode, Flush flush) {
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";

  // rename works only within one filesystem, so the temporary file sits in the target's folder.
  // mkstemp writes the final name into tmpl itself.
  std::string tmpl = (folder / ("." + target.filename().string() + ".tmpXXXXXX")).string();
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) Fail("não foi possível criar o arquivo temporário", target, errno);
  const std::filesystem::path tmp = tmpl;

  // Callers pass errno as an argument, so it is read before close and unlink can change it. Fail
  // throws, so control does not come back.
  auto abandon = [&](const std::string& what, int err) {
    ::close(fd);
    ::unlink(tmp.c_str());
    Fail(what, target, err);
  };

  if (::fchmod(fd, mode) != 0) abandon("não foi possível ajustar as permissões", errno);
  const char* p = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    // write may take less than asked: with 10000 bytes left and 4096 written, the loop goes on
    // with 5904.
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      abandon("falha na escrita", errno);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  // Flushed before the rename, so that the new name does not reach the disk ahead of its contents.
  if (flush == Flush::ToDisk && ::fsync(fd) != 0) abandon("falha ao descarregar no disco", errno);
  // Handled without abandon, which would close the descriptor a second time.
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    Fail("falha ao fechar", target, err);
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    Fail("falha ao substituir", target, err);
  }
  if (flush == Flush::ToDisk) FsyncFolder(folder);
}

}  // namespace

void MoveFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target) {
  if (::rename(source.c_str(), target.c_str()) != 0) Fail("falha ao substituir por " + source.string(), target, errno);
  std::filesystem::path folder = target.parent_path();
  FsyncFolder(folder.empty() ? std::filesystem::path(".") : folder);
}

}  // namespace morvela::files
