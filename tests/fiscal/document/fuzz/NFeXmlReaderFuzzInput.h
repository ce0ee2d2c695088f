#pragma once
// One input of the reader's fuzzing: the bytes are read as a document into a
// note that already holds something; a failure must be an EPdkException with
// a message and must leave the note as it was. Anything else aborts, so both
// libFuzzer and the plain replay driver see it.

#include <cstddef>
#include <cstdint>

namespace morvela::fiscal::test {

// Returns 1 when the document was read, 0 when it was refused cleanly.
int LerEntradaFuzz(const std::uint8_t* dados, std::size_t tamanho);

}  // namespace morvela::fiscal::test
