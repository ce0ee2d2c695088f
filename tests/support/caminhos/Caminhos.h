#pragma once
// The folders and programs of this build that tests and benchmarks open (absolute paths, from the
// source this build generates: tests/support/caminhos/CMakeLists.txt).
//
// Include as: #include "tests/support/caminhos/Caminhos.h" (link morvela_test_paths)

namespace morvela::testsupport {

const char* PastaFontes();   // the source tree
const char* PastaBuild();    // the build folder
const char* PastaSchemas();  // the NF-e schema packages: MORVELA_SCHEMAS_DIR when set, else this build's
const char* ProgramaPDV();   // the program (morvela-pdv)
const char* ProgramaDuploSefaz();
const char* ProgramaGeradorTabelaServicos();
const char* ProgramaInicio();  // the benchmarks' program start helper; "" without the benchmarks

}  // namespace morvela::testsupport
