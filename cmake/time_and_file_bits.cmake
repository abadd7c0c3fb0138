# time_and_file_bits.cmake - has the C library of a 32-bit host count time, file sizes, offsets
# and inode numbers in 64 bits where it offers that (_TIME_BITS and _FILE_OFFSET_BITS), so that
# dates from 2038 on decide and a file of any size, on any file system, is found. A 64-bit host
# counts so already; the definitions change nothing there. For the platform and its tests alike.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_DEFINITIONS -D_FILE_OFFSET_BITS=64 -D_TIME_BITS=64)
check_cxx_source_compiles([[
#include <sys/types.h>
#include <time.h>
static_assert(sizeof(time_t) == 8 && sizeof(off_t) == 8 && sizeof(ino_t) == 8);
int main() {}
]] SIXTY_FOUR_BIT_TIME_AND_FILES)
unset(CMAKE_REQUIRED_DEFINITIONS)
if(SIXTY_FOUR_BIT_TIME_AND_FILES)
  add_compile_definitions(_FILE_OFFSET_BITS=64 _TIME_BITS=64)
else()
  message(WARNING "The C library counts time or files in 32 bits here: dates from 2038 on "
                  "give 1 and files over 2 GiB are not found.")
endif()
