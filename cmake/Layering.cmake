# Layering: every library, program and test unit may include only its own
# headers and those of the targets it links (directly, or through what they
# link publicly). A build step checks every source and header of the project's
# targets against the dependencies declared in CMake, so a layer that reaches
# past its dependencies fails to build (scripts/check-layers.py says where),
# whichever target is built.
function(_morvela_layer_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  set(all "")
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE|SHARED_LIBRARY|INTERFACE_LIBRARY)$"
       AND NOT t MATCHES "^morvela_pch_")
      list(APPEND all ${t})
    endif()
  endforeach()
  foreach(sub ${subdirs})
    _morvela_layer_targets(${sub} more)
    list(APPEND all ${more})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

function(morvela_check_layers)
  _morvela_layer_targets(${PROJECT_SOURCE_DIR} targets)
  set(lines "")
  set(inputs "")
  foreach(t ${targets})
    get_target_property(dir ${t} SOURCE_DIR)
    get_target_property(type ${t} TYPE)
    set(sources "")
    set(links "")
    set(iface "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(sources ${t} SOURCES)
      get_target_property(links ${t} LINK_LIBRARIES)
    endif()
    get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
    set(abs_sources "")
    foreach(s ${sources})
      if(NOT s MATCHES "\\$<")
        get_filename_component(a ${s} ABSOLUTE BASE_DIR ${dir})
        # Files the build writes are left out: a target makes them, and every target waits for this check.
        if(a MATCHES "^${PROJECT_SOURCE_DIR}/" AND NOT a MATCHES "^${CMAKE_BINARY_DIR}/" AND EXISTS ${a})
          list(APPEND abs_sources ${a})
        endif()
      endif()
    endforeach()
    list(APPEND inputs ${abs_sources})
    foreach(v links iface)
      if(NOT ${v})
        set(${v} "")
      endif()
      list(FILTER ${v} EXCLUDE REGEX "\\$<")
      string(REPLACE ";" "," ${v} "${${v}}")
    endforeach()
    string(REPLACE ";" "," src_text "${abs_sources}")
    list(APPEND lines "${t}\t${type}\t${dir}\t${links}\t${iface}\t${src_text}")
  endforeach()
  list(JOIN lines "\n" text)
  set(table ${CMAKE_BINARY_DIR}/layering/targets.tsv)
  file(CONFIGURE OUTPUT ${table} CONTENT "${text}\n")
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  set(stamp ${CMAKE_BINARY_DIR}/layering/checked.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check-layers.py ${PROJECT_SOURCE_DIR} ${table}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${table} ${PROJECT_SOURCE_DIR}/scripts/check-layers.py ${inputs}
    COMMENT "Checking that every layer includes only what it links"
    VERBATIM)
  add_custom_target(morvela_layering ALL DEPENDS ${stamp})
  # Every target waits for the check, so building any one of them (`--target tests_stock`, `make run`) checks
  # the layers too; the stamp keeps it from running again while no source, table or the script changed.
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      add_dependencies(${t} morvela_layering)
    endif()
  endforeach()
endfunction()
