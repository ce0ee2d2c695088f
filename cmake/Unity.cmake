# Unity builds: the sources of one target are compiled a batch at a time, each
# batch as one translation unit, so the heavy headers (Qt, libxml2, OpenSSL,
# GoogleTest, the standard library) are parsed once per batch instead of once
# per file. This roughly halves the CPU of a clean build.
#
# Naming rule for file-local helpers (anonymous namespace, static): files of one
# target share a translation unit, so two files must not define the same
# file-local name. Reuse the shared routine where the logic is the same, or give
# the helper a name that says what it holds. A clash fails the build with a
# "redefinition of" or "is ambiguous" error naming both files.
option(MORVELA_UNITY "Compile each target's sources in batches (unity build)" ON)
set(MORVELA_UNITY_BATCH 16 CACHE STRING "Sources per unity batch")

# Targets to compile file by file (none at present). A single file that cannot share a batch (a namespace-wide
# using-directive, or helpers another branch is still renaming) gets SKIP_UNITY_BUILD_INCLUSION in its folder's
# CMakeLists.txt instead, so the rest of its target stays batched.
set(MORVELA_UNITY_EXCLUDED)

if(MORVELA_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${MORVELA_UNITY_BATCH})
endif()

# Called once every target exists.
function(morvela_unity_exclusions)
  foreach(t ${MORVELA_UNITY_EXCLUDED})
    if(TARGET ${t})
      set_target_properties(${t} PROPERTIES UNITY_BUILD OFF)
    endif()
  endforeach()
endfunction()
