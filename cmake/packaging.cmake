# What `cmake --install` puts in place: the library (a versioned shared object
# on Linux; on Windows the DLL with its import library beside it), the public
# header, the tools, a pkg-config file and a CMake package giving
# pdfbytes::pdfbytes. A tool joins the install (and the install test) with
# one line in its own CMakeLists.txt:
#   set_property(GLOBAL APPEND PROPERTY PDFBYTES_INSTALLED_TOOLS <target>)

set_target_properties(pdfbytes PROPERTIES
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR}
  ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
target_include_directories(pdfbytes INTERFACE
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

get_property(pdfbytes_tools GLOBAL PROPERTY PDFBYTES_INSTALLED_TOOLS)
if(PDFBYTES_STRIP)
  foreach(target IN ITEMS pdfbytes ${pdfbytes_tools})
    target_link_options(${target} PRIVATE -s)
  endforeach()
endif()

if(WIN32)
  set(pdfbytes_link_dir ${CMAKE_INSTALL_BINDIR})
else()
  set(pdfbytes_link_dir ${CMAKE_INSTALL_LIBDIR})
endif()
install(TARGETS pdfbytes EXPORT pdfbytesTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${pdfbytes_link_dir})
install(FILES ${PROJECT_SOURCE_DIR}/include/pdfbytes.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(pdfbytes_tools)
  install(TARGETS ${pdfbytes_tools} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The .pc file finds the prefix from its own place, so the tree can be
# installed under any prefix (cmake --install --prefix) or moved.
set(pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH pc_to_prefix /prefix/${pc_dir} /prefix)
string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/pdfbytes.pc.in ${PROJECT_BINARY_DIR}/pdfbytes.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/pdfbytes.pc DESTINATION ${pc_dir})

include(CMakePackageConfigHelpers)
set(cmake_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/pdfbytes)
install(EXPORT pdfbytesTargets NAMESPACE pdfbytes:: DESTINATION ${cmake_package_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/pdfbytesConfig.cmake.in
  ${PROJECT_BINARY_DIR}/pdfbytesConfig.cmake INSTALL_DESTINATION ${cmake_package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/pdfbytesConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/pdfbytesConfig.cmake
              ${PROJECT_BINARY_DIR}/pdfbytesConfigVersion.cmake
        DESTINATION ${cmake_package_dir})

# Installs this build tree into a scratch prefix and builds a small C program
# against it, through pkg-config and through find_package. A sanitizer build
# cannot be linked by a plain program, so it has no such test.
if(PDFBYTES_TESTS AND NOT PDFBYTES_SANITIZE)
  if(WIN32)
    set(install_test_target windows)
  else()
    set(install_test_target linux)
  endif()
  set(installed_tool_files)
  foreach(tool IN LISTS pdfbytes_tools)
    list(APPEND installed_tool_files $<TARGET_FILE_NAME:${tool}>)
  endforeach()
  add_test(NAME install
    COMMAND ${PROJECT_SOURCE_DIR}/tests/install/install_test.sh ${install_test_target}
            ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${installed_tool_files})
  set_tests_properties(install PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
endif()
