# core_sources.cmake - the one list of the portable core's sources (age_check/, services/),
# as absolute paths, for every build that compiles the core: Linux, DOS, Windows and fuzz; and
# the one list of the name rules beneath the POSIX and Windows platforms.
# A new source file of the core is added here, and nowhere else.
set(AGECHECK_CORE_SOURCES
    age_check/age_rule.cpp
    age_check/birth_line.cpp
    age_check/day_number.cpp
    age_check/run_sequence.cpp
    services/bytes.cpp
    services/extended_real.cpp
    services/files.cpp
    services/numbers.cpp
    services/pool.cpp
    services/process_frame.cpp
    services/substrings.cpp
    services/text.cpp)
# The rules of names that the POSIX and Windows platforms share, leaves of platform/: DOS's
# wildcards, names as characters, and the choice of the entry a typed name means.
set(NAME_RULE_SOURCES
    platform/dos_wildcards.cpp
    platform/entry_choice.cpp
    platform/name_match.cpp)
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH AGECHECK_ROOT)
list(TRANSFORM AGECHECK_CORE_SOURCES PREPEND ${AGECHECK_ROOT}/)
list(TRANSFORM NAME_RULE_SOURCES PREPEND ${AGECHECK_ROOT}/)
