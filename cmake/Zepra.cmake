# Small helpers shared by every area's CMakeLists.txt.

# zepra_platform_library(<name> SOURCES ... LIBS ...)
# A platform layer: a shared library, so the host and the module share one
# copy of its classes and state at run time.
function(zepra_platform_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  # Start-up: a layer's calls to its own functions bind within it at link
  # time instead of by name at load. Its whole interface stays exported
  # (other layers, the module and the tests use it); data still binds by
  # name, so one copy of each global is shared.
  target_link_options(${name} PRIVATE LINKER:-Bsymbolic-functions LINKER:-O1)
endfunction()

# zepra_platform_backend(<name> SOURCES ... LIBS ...)
# The part of a layer that calls a heavy library, as a library that nothing
# links: the layer opens it on first use (rtl::OpenBackend) from its own
# folder, lib/ in the build tree (see zepra_opened_library).
function(zepra_platform_backend name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  zepra_opened_library(${name} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS})
endfunction()

# zepra_module_part(<name> SOURCES ... LIBS ... EXPORTS <version script>)
# A part of the module that the module opens on first use from its own
# folder, as a layer opens its backend, and closes again when it unloads
# (so its code is unloadable as the module's is). The version script names
# its C entry point, the only symbol it exports.
function(zepra_module_part name)
  cmake_parse_arguments(ARG "" "EXPORTS" "SOURCES;LIBS" ${ARGN})
  zepra_opened_library(${name} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS})
  zepra_unloadable(${name})
  target_link_options(${name} PRIVATE LINKER:--version-script=${ARG_EXPORTS})
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${ARG_EXPORTS})
endfunction()

# zepra_opened_library(<name> SOURCES ... LIBS ...)
# A library that nothing links, opened with dlopen from lib/ in the build
# tree: hidden symbols but for its C entry point, built with the target
# zepra_backends, which the programs and tests depend on.
function(zepra_opened_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES PREFIX "lib")
  zepra_hidden(${name})
  target_link_options(${name} PRIVATE LINKER:-Bsymbolic-functions LINKER:-O1 LINKER:--as-needed)
  # Every symbol resolved at link time; not in the sanitizer build, where
  # the sanitizers' runtime comes with the program that opens the library.
  if(NOT ZEPRA_FUZZ_BUILD)
    target_link_options(${name} PRIVATE LINKER:--no-undefined)
  endif()
  add_dependencies(zepra_backends ${name})
endfunction()

# zepra_module_area(<name> SOURCES ... LIBS ...)
# One area of the module's own code; linked into the module library and,
# directly, into that area's tests.
function(zepra_module_area name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  zepra_unloadable(${name})
  zepra_hidden(${name})
endfunction()

# zepra_hidden(<target>)
# Code linked into the module library keeps its symbols to itself: the
# library exports only its entry points (ZEPRA_MODULE_EXPORT), so its own
# calls, virtual tables and type information bind within the library at
# load instead of by name through the loader.
function(zepra_hidden name)
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# zepra_unloadable(<target>)
# Code linked into the module library: GCC's "unique" symbols (statics of
# inline functions and templates) would make the loader keep the library
# mapped after dlclose, so the host could never unload it.
function(zepra_unloadable name)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -fno-gnu-unique)
  endif()
endfunction()

# zepra_test(<name> SOURCES ... LIBS ...)
# A GoogleTest program registered with CTest; runs from the build folder.
function(zepra_test name)
  cmake_parse_arguments(ARG "NOREGISTER" "RUNNER" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    ZEPRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ZEPRA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # RUNNER: a program the test runs under (given the test program and its arguments).
  # NOREGISTER: built only, registered by the caller (zepra_pg_test).
  if(ARG_NOREGISTER)
  elseif(ARG_RUNNER)
    add_test(NAME ${name} COMMAND ${ARG_RUNNER} $<TARGET_FILE:${name}> WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
  else()
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
  endif()
  add_dependencies(${name} zepra_backends)
endfunction()

# zepra_benchmark(<name> SOURCES ... LIBS ...)
# A Google Benchmark program; built, never run by the tests.
function(zepra_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
  add_dependencies(${name} zepra_backends)
endfunction()

# A throwaway PostgreSQL cluster in the build folder for the tests that run
# on the server (scripts/pg-cluster: its own user, a Unix socket, no TCP
# port), started before the first of them and stopped after the last.
set(ZEPRA_PG_DIR ${PROJECT_BINARY_DIR}/pg)
set(ZEPRA_PG_ADDRESS "postgresql:///zepra_test?host=${ZEPRA_PG_DIR}/socket&user=postgres")
function(zepra_pg_cluster_fixture)
  get_property(made GLOBAL PROPERTY ZEPRA_PG_CLUSTER_FIXTURE)
  if(made)
    return()
  endif()
  set_property(GLOBAL PROPERTY ZEPRA_PG_CLUSTER_FIXTURE ON)
  add_test(NAME pg_cluster_start COMMAND ${PROJECT_SOURCE_DIR}/scripts/pg-cluster start ${ZEPRA_PG_DIR})
  add_test(NAME pg_cluster_stop COMMAND ${PROJECT_SOURCE_DIR}/scripts/pg-cluster stop ${ZEPRA_PG_DIR})
  set_tests_properties(pg_cluster_start PROPERTIES FIXTURES_SETUP pg_cluster)
  set_tests_properties(pg_cluster_stop PROPERTIES FIXTURES_CLEANUP pg_cluster)
endfunction()

# zepra_pg_test(<name> <test program> [FILTER gtest-filter])
# The cases of a test program once more on the server: the same program
# and expected values, its fixture opening on the cluster (ZEPRA_TEST_ENGINE).
function(zepra_pg_test name program)
  cmake_parse_arguments(ARG "" "FILTER" "" ${ARGN})
  zepra_pg_cluster_fixture()
  set(args)
  if(ARG_FILTER)
    set(args --gtest_filter=${ARG_FILTER})
  endif()
  add_test(NAME ${name} COMMAND ${program} ${args} WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED pg_cluster
    ENVIRONMENT "ZEPRA_TEST_ENGINE=postgresql;ZEPRA_TEST_PG=${ZEPRA_PG_ADDRESS}")
endfunction()

# zepra_embed_sql(<output .cpp> <folder> <names> FUNCTION f TYPE t HEADER h NAMESPACE ns)
# A C++ source with the text of folder/<name>.sql for each name, in order:
# ns::f() returns them as a list of t {name, text}, declared in header h
# (cmake/EmbedSql.cmake writes it).
function(zepra_embed_sql output folder names)
  cmake_parse_arguments(ARG "" "FUNCTION;TYPE;HEADER;NAMESPACE;COMMENT" "" ${ARGN})
  set(files "")
  foreach(name IN LISTS names)
    list(APPEND files ${folder}/${name}.sql)
  endforeach()
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -DDDL_DIR=${folder} "-DSCHEMAS=${names}"
            -DFUNCTION=${ARG_FUNCTION} -DTYPE=${ARG_TYPE} -DHEADER=${ARG_HEADER} -DNAMESPACE=${ARG_NAMESPACE}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedSql.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/EmbedSql.cmake
    COMMENT "${ARG_COMMENT}"
    VERBATIM)
endfunction()
