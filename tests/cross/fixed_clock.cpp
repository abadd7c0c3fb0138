// fixed_clock.cpp - the faked clock of a foreign build's tests, preloaded into agecheck under
// qemu-user: time() answers the moment that FAKETIME names, in the form the tests give
// libfaketime ("@YYYY-MM-DD HH:MM:SS", local time), and the clock stands there for the run.
// libfaketime itself exists for the host alone, and its Debian 12 version does not answer the
// 64-bit time() of a 32-bit host (__time64), so both widths are answered here.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// The moment FAKETIME names; a run without a moment it can read is a broken test, never one
// on the real clock.
std::int64_t faked_moment() {
    const char* text = std::getenv("FAKETIME");
    std::tm local{};
    if (text == nullptr ||
        std::sscanf(text, "@%d-%d-%d %d:%d:%d", &local.tm_year, &local.tm_mon, &local.tm_mday,
                    &local.tm_hour, &local.tm_min, &local.tm_sec) != 6) {
        std::fputs("fixed_clock: FAKETIME is not \"@YYYY-MM-DD HH:MM:SS\"\n", stderr);
        std::abort();
    }
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    local.tm_isdst = -1;
    static_assert(sizeof(std::time_t) == 8, "built with 64-bit time, as the tool is");
    return std::mktime(&local);
}

} // namespace

// The C library's time() of 64 bits: the only one on a 64-bit host, __time64 on a 32-bit one.
extern "C" std::int64_t time_of_64_bits(std::int64_t* now) __asm__("__time64");
extern "C" std::int64_t time_of_64_bits(std::int64_t* now) {
    const std::int64_t moment = faked_moment();
    if (now != nullptr)
        *now = moment;
    return moment;
}

// time() as a C library counts it in a long: 64 bits on a 64-bit host, and on a 32-bit one the
// old call, which fails with EOVERFLOW from 2038-01-19 03:14:08 UTC on.
extern "C" long time_of_a_long(long* now) __asm__("time");
extern "C" long time_of_a_long(long* now) {
    const std::int64_t moment = faked_moment();
    if (static_cast<long>(moment) != moment) {
        errno = EOVERFLOW;
        return -1;
    }
    if (now != nullptr)
        *now = static_cast<long>(moment);
    return static_cast<long>(moment);
}
