// dvshadow.cpp - DVSHADOW file program [tail]: starts the program as if in a DESQview window,
// with a shadow buffer of its own in place of the video memory, and writes that buffer (the
// active page's rows and columns) to `file` afterwards. The buffer starts full of a pattern,
// so that only what the program wrote there shows blank. Exit code: the program's; 255 when
// it could not be started or the file not written.
#include "tests/dos/helpers/helper.h"

extern "C" {
void dvshadow_dos_hook();
void dvshadow_video_hook();
extern uint32_t previous_dos_vector;
extern uint32_t previous_video_vector;
extern uint16_t shadow_segment;
}

namespace {

constexpr uint16_t SHADOW_SIZE = 80 * 50 * 2;
constexpr uint8_t PATTERN_ATTRIBUTE = 0x2F;

alignas(16) uint8_t shadow[SHADOW_SIZE];

uint16_t page_bytes() {
    const uint8_t rows_less_one = machine::peek8(machine::BIOS_DATA_SEGMENT, 0x84);
    const uint8_t columns = machine::low(machine::peek16(machine::BIOS_DATA_SEGMENT, 0x4A));
    return uint16_t(((rows_less_one == 0 ? 24 : rows_less_one) + 1) * columns * 2);
}

} // namespace

int helper_main() {
    helper::Words words;
    helper::split_tail(words);
    if (words.count < 2) {
        helper::complain("usage: DVSHADOW file program [tail]\r\n");
        return 255;
    }
    for (uint16_t i = 0; i < SHADOW_SIZE; i += 2) {
        shadow[i] = uint8_t('a' + (i / 2) % 26);
        shadow[i + 1] = PATTERN_ATTRIBUTE;
    }
    shadow_segment = uint16_t(machine::own_segment() + machine::offset_of(shadow) / 16);
    previous_dos_vector = helper::vector(0x21);
    previous_video_vector = helper::vector(0x10);
    helper::set_vector(0x21, helper::own_address(dvshadow_dos_hook));
    helper::set_vector(0x10, helper::own_address(dvshadow_video_hook));
    const int exit_code = helper::run_program(words.word[1], words.count > 2 ? words.rest[2] : "");
    helper::set_vector(0x10, previous_video_vector);
    helper::set_vector(0x21, previous_dos_vector);
    const uint16_t size = page_bytes();
    if (exit_code < 0 || size > SHADOW_SIZE || !helper::write_file(words.word[0], shadow, size)) {
        return 255;
    }
    return exit_code;
}
