// timed.cpp - TIMED file program [tail]: starts the program ten times and writes to `file`
// the BIOS timer ticks (18.2 a second) that the ten runs took, as decimal text. Exit code:
// that of the last run; 255 when one could not be started or the file not written.
#include "tests/dos/helpers/helper.h"

namespace {

constexpr int RUNS = 10;
constexpr uint16_t TIMER_TICKS = 0x6C; // in the BIOS data area, counted by the timer interrupt

uint32_t ticks() {
    asm volatile("cli");
    const uint32_t low = machine::peek16(machine::BIOS_DATA_SEGMENT, TIMER_TICKS);
    const uint32_t high = machine::peek16(machine::BIOS_DATA_SEGMENT, TIMER_TICKS + 2);
    asm volatile("sti");
    return (high << 16) | low;
}

uint16_t decimal(uint32_t value, char* text) {
    char reversed[10];
    uint16_t count = 0;
    do {
        reversed[count++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (uint16_t i = 0; i < count; ++i) {
        text[i] = reversed[count - 1 - i];
    }
    return count;
}

} // namespace

int helper_main() {
    helper::Words words;
    helper::split_tail(words);
    if (words.count < 2) {
        helper::complain("usage: TIMED file program [tail]\r\n");
        return 255;
    }
    const char* tail = words.count > 2 ? words.rest[2] : "";
    int exit_code = 0;
    const uint32_t start = ticks();
    for (int run = 0; run < RUNS && exit_code >= 0; ++run) {
        exit_code = helper::run_program(words.word[1], tail);
    }
    const uint32_t elapsed = ticks() - start; // a run past midnight is not one of the tests
    char text[10];
    if (exit_code < 0 || !helper::write_file(words.word[0], text, decimal(elapsed, text))) {
        return 255;
    }
    return exit_code;
}
