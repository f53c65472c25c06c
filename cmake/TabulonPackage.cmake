# Installation and export: every library target is installed with its headers
# and joins an export set; tabulon_install_package() then writes the CMake
# package (Tabulon::tabulon, Tabulon::tabulon_model, ...) and tabulon.pc.
#
# Installed layout (GNUInstallDirs):
#   lib/libtabulon_<component>.{a,so}
#   include/tabulon/<component>/*.h        the component's public headers only:
#                                           #include <tabulon/model/workbook.h>
#   include/tabulon/visual/[qt/]*.h        the viewer's controls
#   lib/cmake/Tabulon/, lib/pkgconfig/tabulon.pc
# The headers include each other as "core/core_types.h", so include/tabulon
# is an include directory of the installed targets as well as include/.
include(CMakePackageConfigHelpers)

# The outside libraries the installed library targets may link, and how a
# user's build finds each again: <imported target>|<find_dependency
# arguments, or "pkg-config <module>">|<pkg-config module for tabulon.pc>.
# A library that is not listed here breaks the installed package (the install
# test says so): add its line.
set(TABULON_KNOWN_DEPENDENCIES
  "pugixml::pugixml|pugixml|pugixml"
  "PkgConfig::LIBZIP|pkg-config libzip|libzip"
  "ZLIB::ZLIB|ZLIB|zlib"
  "OpenSSL::Crypto|OpenSSL COMPONENTS Crypto|libcrypto"
  "ICU::uc|ICU COMPONENTS uc|icu-uc"
  "ICU::i18n|ICU COMPONENTS i18n|icu-i18n"
  "Threads::Threads|Threads|")

set(TABULON_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tabulon)
# Before 1.0 every minor release may change the binary interface.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(TABULON_SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
else()
  set(TABULON_SOVERSION ${PROJECT_VERSION_MAJOR})
endif()

# tabulon_install_library(<target> EXPORT <set> [BASE_DIR <dir> HEADERS <files>...
#                         DESTINATION <include subfolder>])
# Headers keep their path below BASE_DIR under include/<DESTINATION>.
function(tabulon_install_library target)
  cmake_parse_arguments(ARG "" "EXPORT;BASE_DIR;DESTINATION" "HEADERS" ${ARGN})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_compile_features(${target} INTERFACE cxx_std_20)
  else()
    target_compile_features(${target} PUBLIC cxx_std_20)
    set_target_properties(${target} PROPERTIES
      VERSION ${PROJECT_VERSION} SOVERSION ${TABULON_SOVERSION})
    # A shared component must name every library it uses (the component
    # ladder); the sanitizer runtimes leave their symbols open, hence not there.
    if(type STREQUAL "SHARED_LIBRARY" AND NOT TABULON_SANITIZE)
      target_link_options(${target} PRIVATE LINKER:--no-undefined)
    endif()
  endif()
  set(header_install)
  if(ARG_HEADERS)
    if(type STREQUAL "INTERFACE_LIBRARY")
      set(scope INTERFACE)
    else()
      set(scope PUBLIC)
    endif()
    target_sources(${target} ${scope} FILE_SET HEADERS BASE_DIRS ${ARG_BASE_DIR} FILES ${ARG_HEADERS})
    # Also for users whose CMake predates exported header sets.
    target_include_directories(${target} ${scope}
      $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/${ARG_DESTINATION}>)
    set(header_install FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${ARG_DESTINATION})
  endif()
  install(TARGETS ${target} EXPORT ${ARG_EXPORT}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ${header_install}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  set_property(GLOBAL APPEND PROPERTY TABULON_EXPORT_${ARG_EXPORT} ${target})
endfunction()

# The viewer's desktop entry: opens .xlsx and .csv files given to it.
function(tabulon_install_desktop_entry target)
  get_target_property(TABULON_VIEWER_NAME ${target} OUTPUT_NAME)
  if(NOT TABULON_VIEWER_NAME)
    set(TABULON_VIEWER_NAME ${target})
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/tabulon_viewer.desktop.in
    ${PROJECT_BINARY_DIR}/share/${TABULON_VIEWER_NAME}.desktop @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/share/${TABULON_VIEWER_NAME}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endfunction()

# A path of the pkg-config file relative to its own folder when the install
# folders are relative, so that the installed tree can move.
function(tabulon_pc_path out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "\${prefix}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

# Sets <find_out> to the config file's lines that find the outside libraries
# the given targets link, and <pc_out> to their pkg-config modules.
function(tabulon_outside_dependencies targets find_out pc_out)
  set(seen)
  foreach(t ${targets})
    get_target_property(libs ${t} INTERFACE_LINK_LIBRARIES)
    if(libs)
      foreach(lib ${libs})
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
        if(NOT lib IN_LIST targets AND NOT lib IN_LIST seen)
          list(APPEND seen ${lib})
        endif()
      endforeach()
    endif()
  endforeach()
  set(find_lines)
  set(modules)
  foreach(lib ${seen})
    set(known FALSE)
    foreach(entry ${TABULON_KNOWN_DEPENDENCIES})
      string(REPLACE "|" ";" fields "${entry}")
      list(GET fields 0 name)
      list(GET fields 1 how)
      list(GET fields 2 module)
      if(lib STREQUAL name)
        set(known TRUE)
        if(how MATCHES "^pkg-config (.+)$")
          set(pkg ${CMAKE_MATCH_1})
          string(REGEX REPLACE "^PkgConfig::" "" prefix "${name}")
          string(APPEND find_lines
            "find_dependency(PkgConfig)\n"
            "if(NOT TARGET ${name})\n"
            "  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${pkg})\n"
            "  if(NOT ${prefix}_FOUND)\n"
            "    set(Tabulon_FOUND FALSE)\n"
            "    set(Tabulon_NOT_FOUND_MESSAGE \"Tabulon needs ${pkg}, which pkg-config does not find.\")\n"
            "    return()\n"
            "  endif()\n"
            "endif()\n")
        else()
          string(APPEND find_lines "find_dependency(${how})\n")
        endif()
        if(module)
          list(APPEND modules ${module})
        endif()
      endif()
    endforeach()
    if(NOT known)
      message(WARNING "The installed Tabulon package does not know how to find \"${lib}\": "
        "add it to TABULON_KNOWN_DEPENDENCIES in cmake/TabulonPackage.cmake.")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES modules)
  set(${find_out} "${find_lines}" PARENT_SCOPE)
  set(${pc_out} "${modules}" PARENT_SCOPE)
endfunction()

function(tabulon_install_package)
  set(cmake_out ${PROJECT_BINARY_DIR}/cmake)
  install(EXPORT TabulonTargets NAMESPACE Tabulon::
    DESTINATION ${TABULON_INSTALL_CMAKEDIR} FILE TabulonTargets.cmake)
  get_property(visual GLOBAL PROPERTY TABULON_EXPORT_TabulonVisualTargets)
  if(visual)
    install(EXPORT TabulonVisualTargets NAMESPACE Tabulon::
      DESTINATION ${TABULON_INSTALL_CMAKEDIR} FILE TabulonVisualTargets.cmake)
  endif()
  get_property(targets GLOBAL PROPERTY TABULON_EXPORT_TabulonTargets)
  tabulon_outside_dependencies("${targets}" TABULON_CONFIG_DEPENDENCIES pc_requires)
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/TabulonConfig.cmake.in
    ${cmake_out}/TabulonConfig.cmake INSTALL_DESTINATION ${TABULON_INSTALL_CMAKEDIR})
  write_basic_package_version_file(${cmake_out}/TabulonConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
  install(FILES ${cmake_out}/TabulonConfig.cmake ${cmake_out}/TabulonConfigVersion.cmake
    DESTINATION ${TABULON_INSTALL_CMAKEDIR})

  # tabulon.pc: the components in link order (each before the ones it uses,
  # the reverse of the order they were defined in).
  set(libs)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(name ${t} OUTPUT_NAME)
      if(NOT name)
        set(name ${t})
      endif()
      list(PREPEND libs "-l${name}")
    endif()
  endforeach()
  list(JOIN libs " " TABULON_PC_LIBS)
  list(JOIN pc_requires " " TABULON_PC_REQUIRES)
  # A static library's users link its dependencies themselves.
  if(BUILD_SHARED_LIBS)
    set(TABULON_PC_REQUIRES_FIELD "Requires.private")
  else()
    set(TABULON_PC_REQUIRES_FIELD "Requires")
  endif()
  if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
    set(TABULON_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  else()
    file(RELATIVE_PATH up "/root/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/root")
    string(REGEX REPLACE "/$" "" up "${up}")
    set(TABULON_PC_PREFIX "\${pcfiledir}/${up}")
  endif()
  tabulon_pc_path(TABULON_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
  tabulon_pc_path(TABULON_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/tabulon.pc.in ${cmake_out}/tabulon.pc @ONLY)
  install(FILES ${cmake_out}/tabulon.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
