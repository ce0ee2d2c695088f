// libFuzzer entry of the NF-e reader (built with clang only).
#include <cstddef>
#include <cstdint>

#include "NFeXmlReaderFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  morvela::fiscal::test::LerEntradaFuzz(dados, tamanho);
  return 0;
}
