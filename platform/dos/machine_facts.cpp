// machine_facts.cpp - the environment options "CGASNOWCHK", "VGA" and "101KEY", and the
// questions to the BIOS that they can replace. "87" selects nothing in this build: its
// arithmetic is integer code, and no coprocessor is ever used. INT 21h, BIOS and hardware only.
#include "platform/dos/dos_platform.h"
#include "platform/dos/machine.h"

namespace dos {

MachineFacts machine_facts;

namespace {

constexpr uint16_t ENVIRONMENT_SEGMENT_FIELD = 0x2C; // in the PSP
constexpr uint16_t ENVIRONMENT_LIMIT = 0x8000;       // DOS never makes a larger block
constexpr uint16_t KEYBOARD_FLAGS_3 = 0x96;          // in the BIOS data area
constexpr uint8_t ENHANCED_KEYBOARD_PRESENT = 0x10;

uint8_t upper_case(uint8_t byte) {
    return byte >= 'a' && byte <= 'z' ? byte - 32 : byte;
}

Choice choice_of(uint8_t first_value_byte) {
    switch (upper_case(first_value_byte)) {
    case 'T':
    case 'Y':
        return Choice::yes;
    case 'F':
    case 'N':
        return Choice::no;
    default:
        return Choice::not_given;
    }
}

// The option of the first entry that starts with `name` and then "=" or a blank.
Choice environment_option(const char* name) {
    const uint16_t environment = machine::peek16(machine::own_segment(), ENVIRONMENT_SEGMENT_FIELD);
    if (environment == 0) {
        return Choice::not_given;
    }
    uint16_t entry = 0;
    while (entry < ENVIRONMENT_LIMIT && machine::peek8(environment, entry) != 0) {
        uint16_t at = entry;
        const char* wanted = name;
        while (*wanted != '\0' && machine::peek8(environment, at) == uint8_t(*wanted)) {
            ++at;
            ++wanted;
        }
        const uint8_t separator = machine::peek8(environment, at);
        if (*wanted == '\0' && (separator == '=' || separator == ' ')) {
            return choice_of(machine::peek8(environment, uint16_t(at + 1)));
        }
        while (entry < ENVIRONMENT_LIMIT && machine::peek8(environment, entry) != 0) {
            ++entry;
        }
        ++entry;
    }
    return Choice::not_given;
}

// The VGA and MCGA BIOS answer the display combination call (1Ah); an EGA BIOS changes BL on
// the EGA information call (12h/10h). A plain CGA or MDA BIOS knows neither.
bool display_answers_as_ega_or_better() {
    machine::Registers vga = {};
    vga.ax = 0x1A00;
    video_interrupt(vga);
    if (machine::low(vga.ax) == 0x1A) {
        return true;
    }
    machine::Registers ega = {};
    ega.ax = 0x1200;
    ega.bx = 0x0010;
    video_interrupt(ega);
    return machine::low(ega.bx) != 0x10;
}

bool keyboard_is_enhanced(Choice option) {
    if (option != Choice::not_given) {
        return option == Choice::yes;
    }
    return machine::peek8(machine::BIOS_DATA_SEGMENT, KEYBOARD_FLAGS_3) & ENHANCED_KEYBOARD_PRESENT;
}

} // namespace

void find_machine_facts() {
    machine_facts.snow_check = environment_option("CGASNOWCHK");
    machine_facts.plain_cga =
        environment_option("VGA") != Choice::yes && !display_answers_as_ega_or_better();
    machine_facts.enhanced_keyboard = keyboard_is_enhanced(environment_option("101KEY"));
}

} // namespace dos
