// The embedded Firebird engine looks for ICU on its first attachment by asking dlopen for every ICU library name
// it knows of ("libicuuc.so.4", "libicuuc.so.40", "libicuuc.so.4_0", ... some 1 900 names) until one loads; each
// miss walks the whole library search path, which costs about half a second and cannot be pinned by a setting.
// This dlopen, linked into our executables, answers a bare ICU library name that no library folder holds at
// once with NULL (dlerror() then says so), and hands every other call, ICU names that exist included, to the
// system's dlopen unchanged. The folders looked at are LD_LIBRARY_PATH's, the folders of the objects already
// loaded, and the system library folders, read once on the first ICU name asked for.
//
// Only the engine's ICU probing is affected: any name with a '/' and any name not starting with "libicu" goes
// straight through.
#include "platform/db/IcuProbeShim.h"

#include <dirent.h>
#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace {

using DlopenFn = void* (*)(const char*, int);

DlopenFn RealDlopen() {
  static const DlopenFn real = reinterpret_cast<DlopenFn>(dlsym(RTLD_NEXT, "dlopen"));
  return real;
}

bool IcuName(const char* nome) {
  return nome && std::strncmp(nome, "libicu", 6) == 0 && std::strchr(nome, '/') == nullptr &&
         std::strstr(nome, ".so") != nullptr;
}

void AddIcuFilesOf(const std::string& pasta, std::set<std::string>& nomes) {
  if (pasta.empty()) return;
  DIR* d = ::opendir(pasta.c_str());
  if (!d) return;
  while (const dirent* e = ::readdir(d))
    if (std::strncmp(e->d_name, "libicu", 6) == 0) nomes.insert(e->d_name);
  ::closedir(d);
}

int AddFolderOfLoaded(dl_phdr_info* info, size_t, void* dados) {
  auto& pastas = *static_cast<std::set<std::string>*>(dados);
  if (info->dlpi_name && *info->dlpi_name) {
    std::string caminho = info->dlpi_name;
    if (const auto barra = caminho.rfind('/'); barra != std::string::npos) pastas.insert(caminho.substr(0, barra));
  }
  return 0;
}

// The ICU file names the library folders hold, read once.
const std::set<std::string>& IcuFilesPresent() {
  static std::once_flag once;
  static std::set<std::string> nomes;
  std::call_once(once, [] {
    std::set<std::string> pastas = {"/lib",
                                    "/usr/lib",
                                    "/lib64",
                                    "/usr/lib64",
                                    "/usr/local/lib",
                                    "/lib/x86_64-linux-gnu",
                                    "/usr/lib/x86_64-linux-gnu"};
    if (const char* caminhos = std::getenv("LD_LIBRARY_PATH")) {
      std::string resto = caminhos;
      for (std::size_t i = 0; i <= resto.size();) {
        const std::size_t f = std::min(resto.find(':', i), resto.size());
        pastas.insert(resto.substr(i, f - i));
        i = f + 1;
      }
    }
    dl_iterate_phdr(&AddFolderOfLoaded, &pastas);
    for (const auto& p : pastas) AddIcuFilesOf(p, nomes);
  });
  return nomes;
}

std::atomic<long> respondidas{0};

}  // namespace

extern "C" __attribute__((visibility("default"))) void* dlopen(const char* file, int mode) {
  if (IcuName(file) && IcuFilesPresent().count(file) == 0) {
    respondidas.fetch_add(1, std::memory_order_relaxed);
    // An absolute name that cannot exist: the system's dlopen fails at once and sets dlerror() for the caller.
    return RealDlopen()("/nonexistent-icu-library/libicu-not-installed.so", mode);
  }
  return RealDlopen()(file, mode);
}

namespace morvela::db {

long IcuNamesAnsweredAtOnce() { return respondidas.load(std::memory_order_relaxed); }

}  // namespace morvela::db
