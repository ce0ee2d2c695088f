# morvela_add_subdirectories(): adds every direct sub-folder that has a CMakeLists.txt.
function(morvela_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# morvela_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [PROGRAM program]):
# one unit of test cases. Its sources become the OBJECT library `name` (so
# target_compile_options(name ...) and the like still apply to them), linked into
# one GoogleTest program per top-level test folder (tests/sale/... -> tests_sale
# in build/tests/); PROGRAM puts the unit in a program of its own instead, for
# sources that need their own link options. In a unity build the units of one
# program are then compiled together (morvela_batch_test_units). CTest runs each unit as one test
# `name` carrying every label in LABELS: one process per unit, so the embedded
# database engine starts once per unit instead of once per case, and each case
# still gets its own fresh database from the fixtures.
function(morvela_add_test)
  cmake_parse_arguments(T "" "NAME;PROGRAM" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_NAME)
    message(FATAL_ERROR "morvela_add_test: NAME is required")
  endif()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  # The sanitizer build leaves out the units that drive Qt screens (label gui): the normal passes drive those
  # screens, and what the sanitizers look for lies in the libraries the other units call. It also leaves out the
  # units that kill a child process and check what the next start finds (names ending in _crash): they test what is
  # on disk after a kill, and their children run the code the other units of their folders run. (The interrupted
  # emission's unit is built, as other units start its child, and left out of the pass only.) Such a unit stays a
  # target outside every program and test (its folder's further settings still apply to it), so it is not built.
  if(MORVELA_SANITIZE AND ("gui" IN_LIST T_LABELS OR T_NAME MATCHES "_crash$"))
    set(all_sources "")
    foreach(src ${T_SOURCES})
      get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND all_sources ${abs})
    endforeach()
    add_library(${T_NAME} OBJECT EXCLUDE_FROM_ALL ${all_sources})
    target_link_libraries(${T_NAME} PUBLIC ${T_LIBS} GTest::gtest GTest::gmock morvela_test_paths
                                            morvela_test_printers)
    return()
  endif()
  if(T_PROGRAM)
    set(program ${T_PROGRAM})
  else()
    string(REGEX REPLACE "^tests/" "" group "${folder}")
    string(REGEX REPLACE "/.*$" "" group "${group}")
    set(program tests_${group})
  endif()
  if(NOT TARGET ${program})
    morvela_add_test_program(${program})
    set_property(GLOBAL APPEND PROPERTY MORVELA_TEST_PROGRAMS ${program})
  endif()

  # A source shared by several units of one program (sample builders, fixtures)
  # is compiled once, with the first unit that names it.
  get_property(compiled GLOBAL PROPERTY MORVELA_TEST_SOURCES_${program})
  set(own_sources "")
  set(claimed "")
  foreach(src ${T_SOURCES})
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
    list(APPEND claimed ${rel})
    if(NOT abs IN_LIST compiled)
      list(APPEND own_sources ${abs})
      set_property(GLOBAL APPEND PROPERTY MORVELA_TEST_SOURCES_${program} ${abs})
    endif()
  endforeach()

  add_library(${T_NAME} OBJECT ${own_sources})
  # Folders and programs a test opens: tests/support/caminhos/Caminhos.h.
  # Money and dates print as money and dates in a failed assertion: tests/support/impressao.
  target_link_libraries(${T_NAME} PUBLIC ${T_LIBS} GTest::gtest GTest::gmock morvela_test_paths morvela_test_printers)
  target_compile_options(${T_NAME} PRIVATE ${MORVELA_TEST_CXX_FLAGS})
  target_link_libraries(${program} PRIVATE ${T_NAME})
  set_property(GLOBAL APPEND PROPERTY MORVELA_TEST_UNITS_OF_${program} ${T_NAME})

  # The program's table of units: "name|folder|source,source".
  string(REPLACE ";" "," claimed_text "${claimed}")
  set_property(TARGET ${program} APPEND PROPERTY MORVELA_TEST_UNITS "${T_NAME}|${folder}|${claimed_text}")

  # A long unit named in MORVELA_TEST_PARTS ("name=N") runs as N tests `name.1` ... `name.N`, each with
  # every N-th of its cases, so they can run side by side.
  set(parts 1)
  foreach(entry ${MORVELA_TEST_PARTS})
    if(entry MATCHES "^${T_NAME}=([0-9]+)$")
      set(parts ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(tests "")
  if(parts GREATER 1)
    foreach(k RANGE 1 ${parts})
      add_test(NAME ${T_NAME}.${k} COMMAND ${program} --morvela_unit=${T_NAME} --morvela_part=${k}/${parts}
               WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
      list(APPEND tests ${T_NAME}.${k})
    endforeach()
  else()
    add_test(NAME ${T_NAME} COMMAND ${program} --morvela_unit=${T_NAME}
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set(tests ${T_NAME})
  endif()
  if(T_LABELS)
    set_tests_properties(${tests} PROPERTIES LABELS "${T_LABELS}")
  endif()
  if(T_NAME IN_LIST MORVELA_LONG_TESTS)
    set_tests_properties(${tests} PROPERTIES COST 100)
  endif()
endfunction()

# The executable that runs the units of one program: the runner's main (tests/runner/TestMain.cpp, compiled
# once for every program, about 3 s each time) and the program's table of units, a source of one string
# written at generation time when every unit is known.
function(morvela_add_test_program program)
  if(NOT TARGET morvela_test_runner)
    add_library(morvela_test_runner OBJECT ${PROJECT_SOURCE_DIR}/tests/runner/TestMain.cpp)
    target_link_libraries(morvela_test_runner PUBLIC GTest::gtest GTest::gmock PRIVATE morvela_files)
    target_compile_options(morvela_test_runner PRIVATE ${MORVELA_TEST_CXX_FLAGS})
  endif()
  set(table ${CMAKE_BINARY_DIR}/tests/runner/${program}/TestUnits.cpp)
  file(GENERATE OUTPUT ${table}
       CONTENT "// The test units of ${program}: \"name|folder|source,source\" per line (morvela_add_test).\n\
extern const char* const kMorvelaTestUnits;\nconst char* const kMorvelaTestUnits = R\"morvela(\n\
$<JOIN:$<TARGET_PROPERTY:${program},MORVELA_TEST_UNITS>,\n>\n)morvela\";\n")
  add_executable(${program} ${table})
  # The program's own dlopen for the embedded engine's ICU probing, as in the program: without it each test
  # process (and each child a crash test starts) spends about half a second of system time on its first attach.
  target_link_libraries(${program} PRIVATE morvela_test_runner GTest::gtest GTest::gmock morvela_db_icu_shim)
  target_compile_options(${program} PRIVATE ${MORVELA_TEST_CXX_FLAGS})
  set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endfunction()

# Called once every unit exists: in a unity build, the sources of the units of
# one program that compile with the same options move into one OBJECT library
# `<program>_cases` (`_cases2`, ... for further option sets), so they share
# unity batches and parse GoogleTest, Qt and the libraries' headers once per
# batch instead of once per unit. That library takes the units' include
# folders, definitions, links and dependencies; each unit keeps its name, its
# links and its CTest test, and runs only its own cases as before. A source
# with SKIP_UNITY_BUILD_INCLUSION compiles on its own inside the batch target.
# A unit stays as it is when it is the only one of its option set, when one of
# its sources has compile settings of its own, or when a definition of its
# clashes with one of the same name already in the batch.
function(morvela_batch_test_units)
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  set(stub ${CMAKE_BINARY_DIR}/tests/runner/unit-in-batch.h)
  file(CONFIGURE OUTPUT ${stub} CONTENT "// This unit's sources compile in its program's shared batches.\n")
  get_property(programs GLOBAL PROPERTY MORVELA_TEST_PROGRAMS)
  foreach(program ${programs})
    get_property(units GLOBAL PROPERTY MORVELA_TEST_UNITS_OF_${program})
    # Option sets, and the units that may join each.
    foreach(key ${keys})
      unset(members_${key})
    endforeach()
    set(keys "")
    foreach(u ${units})
      get_target_property(sources ${u} SOURCES)
      get_target_property(unity ${u} UNITY_BUILD)
      if(NOT sources OR NOT unity)
        continue()
      endif()
      set(own_settings FALSE)
      foreach(src ${sources})
        foreach(prop COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES OBJECT_DEPENDS GENERATED)
          get_source_file_property(v ${src} TARGET_DIRECTORY ${u} ${prop})
          if(v)
            set(own_settings TRUE)
          endif()
        endforeach()
      endforeach()
      if(own_settings)
        continue()
      endif()
      get_target_property(options ${u} COMPILE_OPTIONS)
      string(MD5 key "${options}")
      list(FIND keys ${key} index)
      if(index EQUAL -1)
        list(APPEND keys ${key})
      endif()
      list(APPEND members_${key} ${u})
    endforeach()
    set(n 0)
    foreach(key ${keys})
      list(LENGTH members_${key} count)
      if(count LESS 2)
        continue()
      endif()
      math(EXPR n "${n} + 1")
      if(n EQUAL 1)
        set(batch ${program}_cases)
      else()
        set(batch ${program}_cases${n})
      endif()
      set(names "")
      set(definitions "")
      foreach(u ${members_${key}})
        get_target_property(defs ${u} COMPILE_DEFINITIONS)
        if(NOT defs)
          set(defs "")
        endif()
        set(clash FALSE)
        foreach(d ${defs})
          string(REGEX REPLACE "=.*$" "" name "${d}")
          list(FIND names ${name} at)
          if(NOT at EQUAL -1)
            list(GET definitions ${at} other)
            if(NOT other STREQUAL d)
              set(clash TRUE)
            endif()
          endif()
        endforeach()
        if(clash)
          continue()
        endif()
        foreach(d ${defs})
          string(REGEX REPLACE "=.*$" "" name "${d}")
          if(NOT name IN_LIST names)
            list(APPEND names ${name})
            list(APPEND definitions ${d})
          endif()
        endforeach()
        if(NOT TARGET ${batch})
          add_library(${batch} OBJECT)
          get_target_property(options ${u} COMPILE_OPTIONS)
          if(options)
            set_property(TARGET ${batch} PROPERTY COMPILE_OPTIONS ${options})
          endif()
          target_link_libraries(${program} PRIVATE ${batch})
        endif()
        get_target_property(sources ${u} SOURCES)
        target_sources(${batch} PRIVATE ${sources})
        # A file kept out of unity batches in its folder stays out of them here.
        foreach(src ${sources})
          get_source_file_property(skip ${src} TARGET_DIRECTORY ${u} SKIP_UNITY_BUILD_INCLUSION)
          if(skip)
            set_source_files_properties(${src} TARGET_DIRECTORY ${batch} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
          endif()
        endforeach()
        get_target_property(deps ${u} MANUALLY_ADDED_DEPENDENCIES)
        if(deps)
          add_dependencies(${batch} ${deps})
        endif()
        foreach(prop INCLUDE_DIRECTORIES LINK_LIBRARIES)
          get_target_property(v ${u} ${prop})
          if(v)
            get_target_property(have ${batch} ${prop})
            if(NOT have)
              set(have "")
            endif()
            foreach(item ${v})
              if(NOT item IN_LIST have)
                list(APPEND have ${item})
              endif()
            endforeach()
            set_property(TARGET ${batch} PROPERTY ${prop} ${have})
          endif()
        endforeach()
        set_property(TARGET ${u} PROPERTY SOURCES ${stub})
        set_property(TARGET ${u} PROPERTY LINKER_LANGUAGE CXX)
      endforeach()
      if(TARGET ${batch})
        set_property(TARGET ${batch} PROPERTY COMPILE_DEFINITIONS ${definitions})
      endif()
    endforeach()
  endforeach()
endfunction()
