// dos_platform.h - what the files of the DOS platform share: the facts that the start-up and
// start_process find out about the machine, and the bytes that the handlers of handlers.S
// write. INT 21h, BIOS and hardware only; freestanding; runs in real mode.
#pragma once

#include <cstdint>

// Written by start.S before any compiled code runs.
extern "C" uint8_t dos_major_version;

// Written by the handlers at interrupt time, read (and cleared) by the platform.
extern "C" volatile uint8_t break_flag;
extern "C" volatile uint8_t critical_error_recorded;
extern "C" volatile uint8_t critical_error_code;

namespace dos {

// What an environment option says: only the first character of its value counts.
enum class Choice : uint8_t { not_given, yes, no };

// The environment options and hardware facts that steer how the display and the keyboard are
// driven; none of them changes anything the run shows or answers.
struct MachineFacts {
    Choice snow_check;      // "CGASNOWCHK"
    bool plain_cga;         // no EGA, VGA or MCGA answered, and "VGA" did not say yes
    bool enhanced_keyboard; // "101KEY", else the BIOS's own flag
};

extern MachineFacts machine_facts;

// Reads the environment options and asks the BIOS about the display and the keyboard.
void find_machine_facts();

// Gives back the video mode and cursor shape that console_open found; nothing when the
// console was never opened.
void console_close();

} // namespace dos
