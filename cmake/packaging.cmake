# packaging.cmake - what `cmake --install` puts beside the program, and the Debian package
# that `cpack -G DEB` builds from the same install. Included by the top-level list after the
# program's own install rule; the Linux build only.

install(FILES ${PROJECT_SOURCE_DIR}/docs/agecheck.1 DESTINATION share/man/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME agecheck)
set(CPACK_PACKAGE_CONTACT "agecheck maintainers <maintainers@agecheck.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "tell from a record file whether 18 years have passed since a birth date")
set(CPACK_PACKAGE_DESCRIPTION
    "agecheck reads line 32 of a text file as a birth date (mm/dd/yy), compares it with\n"
    "today's date and answers only through its exit status: 0 when 18 years have passed,\n"
    "1 when not, 254 when it can make no decision. For scripts and batch files.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The program needs the C library alone; dpkg-shlibdeps states which version of it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
