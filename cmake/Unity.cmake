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
# 32 sources a batch: a clean build took about 15% less step time than with 16 (measured side by side on
# the same machine); 64 gained nothing more, and a larger batch makes each rebuild after an edit longer.
set(MORVELA_UNITY_BATCH 32 CACHE STRING "Sources per unity batch")

# Targets to compile file by file (none today). A single file that cannot share a batch (a namespace-wide
# using-directive, file-local helpers named as another file's, or helpers another branch is still renaming)
# gets SKIP_UNITY_BUILD_INCLUSION in its folder's CMakeLists.txt instead, so the rest of its target stays
# batched; the test units of one program share batches too (morvela_batch_test_units).
set(MORVELA_UNITY_EXCLUDED "")

# The batches are written by morvela_unity_batches (below), not by CMake's own unity build: CMake 3.25
# includes each source by its absolute path, so the same batch compiled in a clone in another folder
# would never hit the compiler cache. CMAKE_UNITY_BUILD only marks the targets (property UNITY_BUILD)
# that get batches; morvela_unity_batches turns it off again once it has written them.
if(MORVELA_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  # Every target's UNITY_BUILD_BATCH_SIZE starts from this; a target may set its own.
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

# Called last, once every target and every source exists: the unity batches of each target with
# UNITY_BUILD on. Its C++ (and C) sources are taken in the target's order, MORVELA_UNITY_BATCH at a
# time, into `unity_<n>_cxx.cxx` (`unity_<n>_c.c`) in <target's build folder>/unity/<target>/, which
# include them by paths relative to that folder, so a clone in another folder writes the same
# batches. A source stays out of the batches, compiled on its own as before, when it has
# SKIP_UNITY_BUILD_INCLUSION, compile settings of its own, or is also compiled by a target of its
# folder without batches (a source's properties hold for the whole folder). A batch file is only
# rewritten when its text changes, so an unchanged batch is not recompiled; batches a target no
# longer has are removed.
function(morvela_unity_batches)
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  # Every library and program of the project (cmake/Layering.cmake).
  _morvela_layer_targets(${CMAKE_SOURCE_DIR} targets)
  set(compiled_types STATIC_LIBRARY SHARED_LIBRARY MODULE_LIBRARY OBJECT_LIBRARY EXECUTABLE)
  # The sources each folder compiles without batches.
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(unity ${t} UNITY_BUILD)
    if(NOT type IN_LIST compiled_types OR unity)
      continue()
    endif()
    get_target_property(sources ${t} SOURCES)
    get_target_property(source_dir ${t} SOURCE_DIR)
    string(MD5 folder_key "${source_dir}")
    foreach(src ${sources})
      if(NOT src MATCHES "^\\$<")
        get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${source_dir})
        set_property(GLOBAL APPEND PROPERTY _MORVELA_FILE_BY_FILE_${folder_key} ${abs})
      endif()
    endforeach()
  endforeach()
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(unity ${t} UNITY_BUILD)
    if(NOT type IN_LIST compiled_types OR NOT unity)
      continue()
    endif()
    get_target_property(sources ${t} SOURCES)
    get_target_property(source_dir ${t} SOURCE_DIR)
    get_target_property(binary_dir ${t} BINARY_DIR)
    string(MD5 folder_key "${source_dir}")
    get_property(file_by_file GLOBAL PROPERTY _MORVELA_FILE_BY_FILE_${folder_key})
    # Sources an earlier target of this folder batched: marked HEADER_FILE_ONLY by it, batched here too.
    get_property(batched GLOBAL PROPERTY _MORVELA_BATCHED_${folder_key})
    set(batch_dir ${binary_dir}/unity/${t})
    set(members_cxx "")
    set(members_c "")
    foreach(src ${sources})
      if(src MATCHES "^\\$<")
        continue()
      endif()
      if(src MATCHES "\\.(cpp|cc|cxx)$")
        set(lang cxx)
      elseif(src MATCHES "\\.c$")
        set(lang c)
      else()
        continue()
      endif()
      get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${source_dir})
      if(abs IN_LIST members_${lang} OR abs IN_LIST file_by_file)
        continue()
      endif()
      set(own FALSE)
      foreach(prop SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS
                   INCLUDE_DIRECTORIES)
        get_source_file_property(v ${abs} TARGET_DIRECTORY ${t} ${prop})
        if(v AND NOT (prop STREQUAL "HEADER_FILE_ONLY" AND abs IN_LIST batched))
          set(own TRUE)
        endif()
      endforeach()
      if(NOT own)
        list(APPEND members_${lang} ${abs})
      endif()
    endforeach()
    set(batches "")
    # A target may ask for batches of its own size (UNITY_BUILD_BATCH_SIZE), e.g. the benchmark program.
    get_target_property(batch_size ${t} UNITY_BUILD_BATCH_SIZE)
    if(NOT batch_size)
      set(batch_size ${MORVELA_UNITY_BATCH})
    endif()
    foreach(lang cxx c)
      if(lang STREQUAL "cxx")
        set(ext cxx)
      else()
        set(ext c)
      endif()
      set(n 0)
      set(count 0)
      set(text "")
      list(LENGTH members_${lang} total)
      set(seen 0)
      foreach(abs ${members_${lang}})
        file(RELATIVE_PATH rel ${batch_dir} ${abs})
        string(APPEND text "#include \"${rel}\"\n")
        math(EXPR count "${count} + 1")
        math(EXPR seen "${seen} + 1")
        if(count EQUAL batch_size OR seen EQUAL total)
          set(batch ${batch_dir}/unity_${n}_${lang}.${ext})
          file(WRITE ${batch}.new "// Unity batch ${n} of ${t} (cmake/Unity.cmake).\n${text}")
          file(COPY_FILE ${batch}.new ${batch} ONLY_IF_DIFFERENT)
          file(REMOVE ${batch}.new)
          list(APPEND batches ${batch})
          math(EXPR n "${n} + 1")
          set(count 0)
          set(text "")
        endif()
      endforeach()
      if(members_${lang})
        set_source_files_properties(${members_${lang}} TARGET_DIRECTORY ${t} PROPERTIES HEADER_FILE_ONLY ON)
        set_property(GLOBAL APPEND PROPERTY _MORVELA_BATCHED_${folder_key} ${members_${lang}})
      endif()
    endforeach()
    file(GLOB old ${batch_dir}/unity_*)
    foreach(f ${old})
      if(NOT f IN_LIST batches)
        file(REMOVE ${f})
      endif()
    endforeach()
    if(batches)
      target_sources(${t} PRIVATE ${batches})
    endif()
    set_target_properties(${t} PROPERTIES UNITY_BUILD OFF)
  endforeach()
endfunction()
