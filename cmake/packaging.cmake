# packaging.cmake - what `cmake --install` puts beside the program, and the Debian package
# that `cpack -G DEB` builds from the same install. Included by the top-level list after the
# program's own install rule; the Linux build only. Needs gzip, as every Debian system has, and
# dpkg-dev for the package's architecture and dependency.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME agecheck)
set(CPACK_PACKAGE_CONTACT "agecheck maintainers <maintainers@agecheck.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "tell from a record file whether 18 years have passed since a birth date")
# Debian shows the description on terminals of 80 columns: lines stay within 79.
set(CPACK_PACKAGE_DESCRIPTION
    "agecheck reads line 32 of a text file as a birth date (mm/dd/yy), compares\n"
    "it with today's date and answers only through its exit status: 0 when 18\n"
    "years have passed, 1 when not, 254 when it can make no decision. For scripts\n"
    "and batch files.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The package is for the machine the compiler builds for, which a cross compiler names in its
# triplet. The program needs that machine's C library alone; cmake/package_depends.cmake.in
# asks dpkg-shlibdeps which version of it as cpack runs.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine OUTPUT_VARIABLE TARGET_TRIPLET
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
find_program(DPKG_ARCHITECTURE dpkg-architecture)
if(DPKG_ARCHITECTURE)
  execute_process(COMMAND ${DPKG_ARCHITECTURE} -t ${TARGET_TRIPLET} -qDEB_HOST_ARCH
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
  # A cross C library and its loader lie below the cross root, the loader of some 64-bit hosts
  # in lib64.
  set(LIBRARY_SEARCH "")
  foreach(folder lib lib64)
    if(CMAKE_CROSSCOMPILING AND IS_DIRECTORY ${CMAKE_FIND_ROOT_PATH}/${folder})
      string(APPEND LIBRARY_SEARCH " -l${CMAKE_FIND_ROOT_PATH}/${folder}")
    endif()
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/package_depends.cmake.in package_depends.cmake
                 @ONLY)
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/package_depends.cmake)
endif()
set(CPACK_STRIP_FILES ON)

# The copyright file in Debian's machine-readable form, holder and terms read from LICENSE,
# so that the licence has one home.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE LICENCE_TERMS)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" LICENCE_HOLDER "${LICENCE_TERMS}")
set(LICENCE_HOLDER ${CMAKE_MATCH_1})
string(REGEX REPLACE "^.*\n\n(Permission )" "\\1" LICENCE_TERMS "${LICENCE_TERMS}")
string(STRIP "${LICENCE_TERMS}" LICENCE_TERMS)
string(REPLACE "\n\n" "\n.\n" LICENCE_TERMS "${LICENCE_TERMS}") # a paragraph break is " ."
string(REPLACE "\n" "\n " LICENCE_TERMS "${LICENCE_TERMS}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/copyright.in copyright @ONLY)

# The manual page carries the project's version; Debian wants it and the changelog
# compressed at the highest level, without a time stamp (gzip -9n).
configure_file(${PROJECT_SOURCE_DIR}/docs/agecheck.1.in agecheck.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/docs/changelog changelog COPYONLY)
find_program(GZIP gzip REQUIRED)
foreach(document agecheck.1 changelog)
  add_custom_command(OUTPUT ${document}.gz
                     COMMAND ${GZIP} -9nkf ${document}
                     DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${document} VERBATIM)
endforeach()
add_custom_target(documents ALL DEPENDS agecheck.1.gz changelog.gz)

install(FILES ${CMAKE_CURRENT_BINARY_DIR}/agecheck.1.gz DESTINATION share/man/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
        DESTINATION share/doc/agecheck)
include(CPack)
