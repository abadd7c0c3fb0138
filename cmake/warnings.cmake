# warnings.cmake - the warnings every build of agecheck compiles with, as WARNING_OPTIONS.
# Warnings stop the build only when AGECHECK_WERROR is on, as the presets and CI have it: a
# newer compiler's new warning must not break the build of someone who only wants the tool.
option(AGECHECK_WERROR "Treat compiler warnings as errors" OFF)
# A format string that is not a literal stops every build, as Debian's hardening has it.
set(WARNING_OPTIONS -Wall -Wextra -Wformat -Werror=format-security)
if(AGECHECK_WERROR)
  list(APPEND WARNING_OPTIONS -Werror)
endif()
