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

# Targets to compile file by file (none today). A single file that cannot share a batch (a namespace-wide
# using-directive, file-local helpers named as another file's, or helpers another branch is still renaming)
# gets SKIP_UNITY_BUILD_INCLUSION in its folder's CMakeLists.txt instead, so the rest of its target stays
# batched; the test units of one program share batches too (morvela_batch_test_units).
set(MORVELA_UNITY_EXCLUDED "")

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

# In a unity build, the meta-object code of a target's Qt classes joins the target's own batches instead of
# AUTOMOC's separate mocs_compilation file, which parsed the forms' Qt Widgets headers once more per target
# (36 targets, 175 s of a 1964 s clean build). For each target in `dir` and below with AUTOMOC on and no
# source of its own that holds a Qt class or includes moc output, moc runs on each header beside one of its
# sources that declares a Qt class, with the target's include folders and definitions, and the output is
# added to the target's sources; AUTOMOC is then turned off for that target.
function(morvela_moc_in_batches dir)
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    morvela_moc_in_batches(${sub})
  endforeach()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(automoc ${t} AUTOMOC)
    get_target_property(unity ${t} UNITY_BUILD)
    get_target_property(sources ${t} SOURCES)
    if(NOT automoc OR NOT unity OR NOT sources)
      continue()
    endif()
    get_target_property(source_dir ${t} SOURCE_DIR)
    set(headers "")
    set(own_moc FALSE)
    foreach(src ${sources})
      if(src MATCHES "^\\$<" OR NOT src MATCHES "\\.(cpp|h)$")
        continue()
      endif()
      get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${source_dir})
      if(NOT EXISTS ${abs})
        continue()
      endif()
      file(STRINGS ${abs} marks REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|#include *[<\"](moc_|.*\\.moc)")
      if(abs MATCHES "\\.cpp$")
        if(marks)
          set(own_moc TRUE)
        endif()
        string(REGEX REPLACE "\\.cpp$" ".h" header ${abs})
        if(EXISTS ${header})
          file(STRINGS ${header} marks REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
        else()
          set(marks "")
        endif()
      else()
        set(header ${abs})
      endif()
      if(marks AND NOT header IN_LIST headers)
        list(APPEND headers ${header})
      endif()
    endforeach()
    if(own_moc OR NOT headers)
      continue()
    endif()
    set(out_dir ${CMAKE_BINARY_DIR}/moc/${t})
    set(outputs "")
    foreach(header ${headers})
      get_filename_component(name ${header} NAME_WE)
      set(out ${out_dir}/moc_${name}.cpp)
      add_custom_command(
        OUTPUT ${out}
        COMMAND Qt6::moc "$<$<BOOL:$<TARGET_PROPERTY:${t},COMPILE_DEFINITIONS>>:-D$<JOIN:$<TARGET_PROPERTY:${t},COMPILE_DEFINITIONS>,;-D>>"
                "$<$<BOOL:$<TARGET_PROPERTY:${t},INCLUDE_DIRECTORIES>>:-I$<JOIN:$<TARGET_PROPERTY:${t},INCLUDE_DIRECTORIES>,;-I>>"
                ${header} -o ${out}
        DEPENDS ${header} Qt6::moc
        COMMENT "Meta-object code of ${name}.h (${t})"
        COMMAND_EXPAND_LISTS VERBATIM)
      list(APPEND outputs ${out})
    endforeach()
    # The rules for the outputs live in this folder; the target of another folder waits for them.
    add_custom_target(${t}_moc DEPENDS ${outputs})
    add_dependencies(${t} ${t}_moc)
    target_sources(${t} PRIVATE ${outputs})
    set_target_properties(${t} PROPERTIES AUTOMOC OFF)
  endforeach()
endfunction()
