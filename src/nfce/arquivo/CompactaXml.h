#pragma once
// The accountant's archive: NFC-e XML files packed into one zip (deflate), each entry under its
// file name without folders, with progress per file and over the whole archive. The archive is
// written under a temporary name beside its target and renamed only when complete, so the target
// is never half-written; a stop asked by the progress handler or a failure leaves nothing, and the
// temporary files of a packing a crash stopped are removed by the next one.
//
// Include as: #include "nfce/arquivo/CompactaXml.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/DateTypes.h"

namespace morvela::nfce::arquivo {

// "YYYYMM" of the month before `hoje` (December of the year before in January).
std::string MesDoArquivo(db::Date hoje);

struct ProgressoZip {
  std::uint64_t feitoArquivo = 0, tamanhoArquivo = 0;  // of the entry being packed
  std::uint64_t feitoTotal = 0, total = 0;             // of every listed file
};

// parte / todo x 100; an empty whole counts as done (100), never a division by zero.
double Percentual(std::uint64_t parte, std::uint64_t todo);
// "#.## %": at most two decimals, the comma as decimal separator, a blank and the sign ("12,5 %").
std::string TextoPercentual(double percentual);

// Raised when a file cannot be read or the archive cannot be written; nothing is left behind.
class FalhaCompactacao : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Packs `arquivos` in order into `destino` (replacing it). `progresso` is called as bytes are read;
// returning false stops: the archive is discarded and the function returns false.
bool CompactaArquivos(const std::vector<std::filesystem::path>& arquivos, const std::filesystem::path& destino,
                      const std::function<bool(const ProgressoZip&)>& progresso = {});

}  // namespace morvela::nfce::arquivo
