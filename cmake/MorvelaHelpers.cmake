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
# sources that need their own link options. CTest runs each unit as one test
# `name` carrying every label in LABELS: one process per unit, so the embedded
# database engine starts once per unit instead of once per case, and each case
# still gets its own fresh database from the fixtures.
function(morvela_add_test)
  cmake_parse_arguments(T "" "NAME;PROGRAM" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_NAME)
    message(FATAL_ERROR "morvela_add_test: NAME is required")
  endif()
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(T_PROGRAM)
    set(program ${T_PROGRAM})
  else()
    string(REGEX REPLACE "^tests/" "" group "${folder}")
    string(REGEX REPLACE "/.*$" "" group "${group}")
    set(program tests_${group})
  endif()
  if(NOT TARGET ${program})
    morvela_add_test_program(${program})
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
  target_link_libraries(${T_NAME} PUBLIC ${T_LIBS} GTest::gtest GTest::gmock)
  target_compile_definitions(${T_NAME} PRIVATE
    MORVELA_SCHEMAS_DIR="${MORVELA_SCHEMAS_DIR}"
    MORVELA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    MORVELA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  target_compile_options(${T_NAME} PRIVATE ${MORVELA_TEST_CXX_FLAGS})
  target_link_libraries(${program} PRIVATE ${T_NAME})

  # The program's table of units: "name|folder|source,source".
  string(REPLACE ";" "," claimed_text "${claimed}")
  set_property(TARGET ${program} APPEND PROPERTY MORVELA_TEST_UNITS "${T_NAME}|${folder}|${claimed_text}")

  add_test(NAME ${T_NAME} COMMAND ${program} --morvela_unit=${T_NAME}
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# The executable that runs the units of one program (tests/runner/TestMain.cpp
# with the program's table of units, written at generation time when every
# unit is known).
function(morvela_add_test_program program)
  set(table_dir ${CMAKE_BINARY_DIR}/tests/runner/${program})
  file(GENERATE OUTPUT ${table_dir}/morvela_test_units.inc
       CONTENT "R\"morvela(\n$<JOIN:$<TARGET_PROPERTY:${program},MORVELA_TEST_UNITS>,\n>\n)morvela\"\n")
  add_executable(${program} ${PROJECT_SOURCE_DIR}/tests/runner/TestMain.cpp)
  target_include_directories(${program} PRIVATE ${table_dir})
  target_link_libraries(${program} PRIVATE GTest::gtest GTest::gmock)
  target_compile_options(${program} PRIVATE ${MORVELA_TEST_CXX_FLAGS})
  set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endfunction()
