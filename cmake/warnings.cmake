# warnings.cmake - the warnings every build of agecheck compiles with, as WARNING_OPTIONS.
# Warnings stop the build only when AGECHECK_WERROR is on, as the presets and CI have it: a
# newer compiler's new warning must not break the build of someone who only wants the tool.
option(AGECHECK_WERROR "Treat compiler warnings as errors" OFF)
set(WARNING_OPTIONS -Wall -Wextra)
if(AGECHECK_WERROR)
  list(APPEND WARNING_OPTIONS -Werror)
endif()
