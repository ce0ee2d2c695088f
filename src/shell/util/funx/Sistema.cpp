/*
 * Asks the system for the computer name, the network state, a file's size and the local form of a
 * Windows file time. The network question goes through a replaceable probe shared under
 * g_probeMutex, by default one that reads the kernel's route tables. A refused name comes back
 * empty and a failing probe counts as not connected, while a file that cannot be measured throws
 * FunxError.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "platform/types/Clock.h"
#include "shell/util/funx/Funx.h"

namespace morvela::funx {
namespace {

// A default route (IPv4 or IPv6) that is up and does not go through loopback.
class RouteTableProbe final : public InternetProbe {
 public:
  // Only the local tables are read and no traffic is sent, so true means a route exists, not that
  // a remote host answers.
  bool Connected() override { return HasIpv4Default() || HasIpv6Default(); }

 private:
  static bool HasIpv4Default() {
    std::ifstream in("/proc/net/route");
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
      std::istringstream f(line);
      std::string iface, dest, gateway, flags;
      if (!(f >> iface >> dest >> gateway >> flags)) continue;
      // The flags are hexadecimal and bit 0x1 marks a route that is up. stoul throws on malformed
      // text, which ConectadoInternet turns into false.
      if (iface != "lo" && dest == "00000000" && (std::stoul(flags, nullptr, 16) & 0x1) != 0) return true;
    }
    return false;
  }
  static bool HasIpv6Default() {
    std::ifstream in("/proc/net/ipv6_route");
    std::string line;
    // This table has no header line, so the first line read is already a route.
    while (std::getline(in, line)) {
      std::istringstream f(line);
      std::string dest, prefix, src, srcPrefix, next, metric, ref, use, flags, iface;
      if (!(f >> dest >> prefix >> src >> srcPrefix >> next >> metric >> ref >> use >> flags >> iface)) continue;
      if (iface != "lo" && prefix == "00" && dest == std::string(32, '0') &&
          (std::stoul(flags, nullptr, 16) & 0x1) != 0)
        return true;
    }
    return false;
  }
};

std::mutex g_probeMutex;
std::shared_ptr<InternetProbe> g_probe;

}  // namespace

std::string NomeComputador() {
  char buf[256] = {};
  // Leaving out the last byte of the zeroed buffer keeps the name terminated even when the system
  // truncates it.
  if (::gethostname(buf, sizeof buf - 1) != 0) return {};
  return std::string(buf);
}

std::shared_ptr<InternetProbe> SystemInternetProbe() { return std::make_shared<RouteTableProbe>(); }

void SetInternetProbe(std::shared_ptr<InternetProbe> probe) {
  std::lock_guard lock(g_probeMutex);
  // A null pointer stored here makes the next ConectadoInternet call create the default probe.
  g_probe = std::move(probe);
}

bool ConectadoInternet() {
  std::shared_ptr<InternetProbe> probe;
  {
    std::lock_guard lock(g_probeMutex);
    if (!g_probe) g_probe = SystemInternetProbe();
    // The copy lets the probe run outside the lock, so a slow one does not hold up
    // SetInternetProbe, and keeps it alive if it is replaced meanwhile.
    probe = g_probe;
  }
  try {
    return probe->Connected();
  } catch (...) {
    return false;
  }
}

double TamanhoArquivo(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw FunxError("Não foi possível abrir o arquivo " + file.string() + ": " + std::strerror(errno));
  struct stat st {};
  const int r = ::fstat(fd, &st);
  // Saved at once because close may overwrite errno.
  const int err = errno;
  ::close(fd);
  if (r != 0) throw FunxError("Não foi possível ler o tamanho do arquivo " + file.string() + ": " + std::strerror(err));
  return static_cast<double>(st.st_size);
}

std::chrono::local_time<std::chrono::milliseconds> FileTimeParaDateTime(std::uint64_t fileTime) {
  using namespace std::chrono;
  // 100-ns ticks from 1601-01-01 to 1970-01-01.
  constexpr std::int64_t kEpochDiff = 116444736000000000LL;
  // Signed, so that dates before 1970 come out negative. A file time one second past the epoch
  // leaves 10000000 ticks, which the next line turns into 1000 ms.
  const std::int64_t ticks = static_cast<std::int64_t>(fileTime) - kEpochDiff;
  const sys_time<milliseconds> utc{milliseconds(ticks / 10000)};
  // The offset is requested for the converted instant, not for the current time.
  return local_time<milliseconds>{utc.time_since_epoch() + seconds(clock::ToLocal(utc).offsetSeconds)};
}

}  // namespace morvela::funx
