# Installs the build tree into a fresh prefix, then builds and runs the README's
# example against it twice: through find_package (cmake_consumer/) and through
# pkg-config (make_consumer/). Run by CTest; see CMakeLists.txt for the inputs.
cmake_minimum_required(VERSION 3.25)

function(run what)
  string(TIMESTAMP t "%H:%M:%S")
  message(STATUS "${t} ${what}")
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

function(expect_lines what text)
  foreach(line ${ARGN})
    string(FIND "${text}" "${line}\n" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${what}: no line \"${line}\" in:\n${text}")
    endif()
  endforeach()
endfunction()

# The fenced block of the given language in the README's "Using the library".
function(readme_block lang out)
  file(READ ${SOURCE_DIR}/README.md readme)
  string(FIND "${readme}" "## Using the library" start)
  string(SUBSTRING "${readme}" ${start} -1 section)
  string(FIND "${section}" "\n## " end)
  if(end GREATER 0)
    string(SUBSTRING "${section}" 0 ${end} section)
  endif()
  string(FIND "${section}" "```${lang}\n" open)
  if(open EQUAL -1)
    message(FATAL_ERROR "README: no ${lang} block in \"Using the library\"")
  endif()
  string(LENGTH "```${lang}\n" skip)
  math(EXPR open "${open} + ${skip}")
  string(SUBSTRING "${section}" ${open} -1 block)
  string(FIND "${block}" "```\n" close)
  string(SUBSTRING "${block}" 0 ${close} block)
  set(${out} "${block}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
run("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

set(expected
  ${BINDIR}/tabulon
  ${INCLUDEDIR}/tabulon/model/workbook.h
  ${INCLUDEDIR}/tabulon/core/core_types.h
  ${LIBDIR}/cmake/Tabulon/TabulonConfig.cmake
  ${LIBDIR}/cmake/Tabulon/TabulonConfigVersion.cmake
  ${LIBDIR}/pkgconfig/tabulon.pc
  ${DATADIR}/tabulon/example1.xlsx)
if(HAVE_VIEWER)
  list(APPEND expected ${BINDIR}/tabulon_viewer ${DATADIR}/applications/tabulon_viewer.desktop
    ${INCLUDEDIR}/tabulon/visual/qt/safe_application.h)
endif()
if(HAVE_MAN)
  list(APPEND expected ${MANDIR}/man1/tabulon.1)
endif()
foreach(f ${expected})
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# The installed headers are the public API: internal headers of the library
# (read context, XML parsers, formula internals, ...) are not among them, and
# every installed header compiles on its own from the installed tree.
foreach(internal xlsx/xlsx_read_context.h xlsx/xlsx_xml_pull_parser.h xlsx/xlsx_package.h
    formula/expression_pool.h formula/builtins_support.h formula/calc_engine.h
    core/read_ahead.h numfmt/number_format_scanner.h model/value_entry_parse.h)
  if(EXISTS ${prefix}/${INCLUDEDIR}/tabulon/${internal})
    message(FATAL_ERROR "internal header installed: ${internal}")
  endif()
endforeach()
file(GLOB_RECURSE library_headers RELATIVE ${prefix}/${INCLUDEDIR}/tabulon
  ${prefix}/${INCLUDEDIR}/tabulon/*.h)
list(FILTER library_headers EXCLUDE REGEX "^visual/")
set(standalone ${WORK_DIR}/standalone)
file(MAKE_DIRECTORY ${standalone})
set(units)
foreach(h ${library_headers})
  string(MAKE_C_IDENTIFIER ${h} unit)
  file(WRITE ${standalone}/${unit}.cpp "#include <tabulon/${h}>\n")
  list(APPEND units ${unit}.cpp)
endforeach()
list(JOIN units "\n" unit_list)
file(WRITE ${standalone}/units.txt "${unit_list}\n")
run("installed headers compile alone" sh -c
  "cd '${standalone}' && xargs -P 4 -I UNIT ${CXX} -std=c++20 -fsyntax-only \
     -I'${prefix}/${INCLUDEDIR}' -I'${prefix}/${INCLUDEDIR}/tabulon' UNIT < units.txt")

# The installed programs run from the prefix: the viewer finds its example
# workbook in the data folder.
run("installed tabulon" ${prefix}/${BINDIR}/tabulon cat ${FIXTURE})
expect_lines("installed tabulon" "${run_output}" "alpha,1.50,2024-03-01,TRUE")
if(HAVE_VIEWER)
  run("installed viewer" ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
    ${prefix}/${BINDIR}/tabulon_viewer --screenshot ${WORK_DIR}/viewer.png)
  # As the desktop entry starts it: with the file as argument.
  file(STRINGS ${prefix}/${DATADIR}/applications/tabulon_viewer.desktop exec REGEX "^Exec=")
  if(NOT exec STREQUAL "Exec=tabulon_viewer %f")
    message(FATAL_ERROR "desktop entry: ${exec}")
  endif()
  run("installed viewer with a file" ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
    ${prefix}/${BINDIR}/tabulon_viewer ${FIXTURE} --screenshot ${WORK_DIR}/viewer_file.png)
endif()

# The consumers compile the README's example as written.
readme_block(cpp example)
readme_block(cmake cmake_lines)
readme_block(make make_lines)
file(READ ${CMAKE_CURRENT_LIST_DIR}/cmake_consumer/CMakeLists.txt consumer_cmake)
file(READ ${CMAKE_CURRENT_LIST_DIR}/make_consumer/Makefile consumer_make)
foreach(pair "cmake_lines;consumer_cmake" "make_lines;consumer_make")
  list(GET pair 0 shown)
  list(GET pair 1 used)
  string(FIND "${${used}}" "${${shown}}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "README's lines are not those the test builds:\n${${shown}}")
  endif()
endforeach()

set(app_lines "A1\tName" "A2\talpha" "B2\t1.50" "A3\tbe,ta" "A1 now\t12.50%")
set(flags "${COMPILE_FLAGS}")
set(link_flags "${LINK_FLAGS}")

# find_package
set(src ${WORK_DIR}/cmake_consumer)
file(COPY ${CMAKE_CURRENT_LIST_DIR}/cmake_consumer/ DESTINATION ${src})
file(WRITE ${src}/main.cpp "${example}")
file(GLOB_RECURSE headers RELATIVE ${prefix}/${INCLUDEDIR} ${prefix}/${INCLUDEDIR}/tabulon/*.h)
set(library_includes)
set(visual_includes)
foreach(h ${headers})
  if(h MATCHES "^tabulon/visual/")
    string(APPEND visual_includes "#include <${h}>\n")
  else()
    string(APPEND library_includes "#include <${h}>\n")
  endif()
endforeach()
file(WRITE ${src}/headers.cpp "${library_includes}")
file(WRITE ${src}/visual_headers.cpp "${visual_includes}")
run("consumer configure" ${CMAKE_COMMAND} -S ${src} -B ${src}/build -G ${GENERATOR}
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_PREFIX_PATH=${prefix}
  -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}
  "-DCMAKE_CXX_FLAGS=${flags}" "-DCMAKE_EXE_LINKER_FLAGS=${link_flags}" -DWITH_VISUAL=${HAVE_VIEWER})
run("consumer build" ${CMAKE_COMMAND} --build ${src}/build)
run("consumer app" ${src}/build/app ${FIXTURE})
expect_lines("find_package app" "${run_output}" ${app_lines})
run("consumer model_only" ${src}/build/model_only)
expect_lines("model_only" "${run_output}" "Prices\t12.5%")
if(HAVE_VIEWER)
  run("consumer visual_app" ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
    ${src}/build/visual_app ${FIXTURE})
  expect_lines("visual_app" "${run_output}" "sheets\t3")
endif()

# pkg-config
if(MAKE)
  set(src ${WORK_DIR}/make_consumer)
  file(COPY ${CMAKE_CURRENT_LIST_DIR}/make_consumer/ DESTINATION ${src})
  file(WRITE ${src}/main.cpp "${example}")
  string(STRIP "${LAUNCHER} ${CXX}" cxx)
  # Flags through the environment: the Makefile adds to them.
  run("make consumer" ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${prefix}/${LIBDIR}/pkgconfig
    "CXXFLAGS=${flags}" "LDFLAGS=${link_flags}" ${MAKE} -C ${src} "CXX=${cxx}")
  run("make app" ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${prefix}/${LIBDIR} ${src}/app ${FIXTURE})
  expect_lines("pkg-config app" "${run_output}" ${app_lines})
endif()
