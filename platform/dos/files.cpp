// files.cpp - the file functions of DOS behind the seam: directory search through the
// program's own disk transfer area, open, device information, seek, read, close and console
// input, each failure turned into a DosStatus right after the call. INT 21h only; freestanding;
// runs in real mode. A name reaches DOS only in a form DOS keeps whole.
#include "platform/dos/dos_platform.h"
#include "platform/dos/machine.h"
#include "platform/letter_case.h"
#include "platform/platform.h"

namespace {

// DOS keeps the state of a search in the disk transfer area and puts the entry found there;
// the default one in the PSP would overwrite the command tail.
constexpr uint16_t SEARCH_AREA_SIZE = 43;
constexpr uint16_t FOUND_NAME = 30;
constexpr uint16_t FOUND_NAME_SIZE = 13;

uint8_t search_area[SEARCH_AREA_SIZE];

// DOS cuts every part of a path to a name of eight characters and an extension of three before
// it looks the part up, so that PERSONNEL2.TXT would open PERSONNE.TXT, and MINOR.TXTXYZ
// MINOR.TXT: another person's record. A name with a part that DOS would cut is no such file,
// and DOS never sees it. Parts lie between "\", "/" and ":" (after a drive letter or a
// device's name); a part's extension is all that follows its first dot, so "." and ".." fit;
// "*" and "?" count as characters, for DOS cuts a pattern like a name.
constexpr uint16_t NAME_PART_LENGTH = 8;
constexpr uint16_t EXTENSION_LENGTH = 3;

bool ends_part(uint8_t byte) {
    return byte == 0 || byte == '\\' || byte == '/' || byte == ':';
}

bool every_part_kept_whole(const uint8_t* name) {
    uint16_t name_part = 0;
    uint16_t extension = 0;
    bool dotted = false;
    for (;; ++name) {
        if (ends_part(*name)) {
            if (name_part > NAME_PART_LENGTH || extension > EXTENSION_LENGTH) {
                return false;
            }
            if (*name == 0) {
                return true;
            }
            name_part = extension = 0;
            dotted = false;
        } else if (!dotted && *name == '.') {
            dotted = true;
        } else {
            ++(dotted ? extension : name_part);
        }
    }
}

// DOS is handed every name in the capitals of the system's own upper case (a to z and seven
// accented letters of code page 437), the form in which the system has always named its files.
uint8_t name_in_capitals[platform::NAME_AREA_SIZE];

// The name as DOS is to be handed it, or nullptr when DOS would cut it.
const uint8_t* name_for_dos(const uint8_t* name) {
    if (!every_part_kept_whole(name)) {
        return nullptr;
    }
    uint16_t i = 0;
    for (; name[i] != 0; ++i) {
        name_in_capitals[i] = letter_case::upper_case_of(name[i]);
    }
    name_in_capitals[i] = 0;
    return name_in_capitals;
}

// What DOS answers a search or an open of a name that is not there.
platform::DosStatus file_not_found() {
    constexpr uint8_t FILE_NOT_FOUND = 2;
    return {dos_major_version < 3 ? platform::Outcome::dos2_error : platform::Outcome::dos_error,
            FILE_NOT_FOUND};
}

// One DOS function: a critical error recorded during it decides, whatever DOS answered;
// otherwise a failure is what function 59h says (DOS 3 on) or what the function returned.
platform::DosStatus call_dos(machine::Registers& registers) {
    critical_error_recorded = 0;
    dos_interrupt(registers);
    if (critical_error_recorded) {
        return {platform::Outcome::critical_error, critical_error_code};
    }
    if (!machine::carry(registers)) {
        return platform::SUCCESS;
    }
    if (dos_major_version < 3) {
        return {platform::Outcome::dos2_error, machine::low(registers.ax)};
    }
    machine::Registers extended = {};
    extended.ax = 0x5900;
    dos_interrupt(extended);
    return {platform::Outcome::dos_error, machine::low(extended.ax)};
}

using machine::registers_for;

void use_search_area() {
    machine::Registers registers = registers_for(0x1A00, 0, 0, machine::offset_of(search_area));
    dos_interrupt(registers);
}

platform::DosStatus search(machine::Registers registers, platform::FoundEntry& entry) {
    use_search_area();
    const platform::DosStatus status = call_dos(registers);
    if (platform::succeeded(status)) {
        uint16_t i = 0;
        for (; i < FOUND_NAME_SIZE && search_area[FOUND_NAME + i] != 0; ++i) {
            entry.name[i] = search_area[FOUND_NAME + i];
        }
        entry.name[i] = 0;
    }
    return status;
}

} // namespace

namespace platform {

DosStatus find_first(const uint8_t* pattern, uint16_t attribute, FoundEntry& entry) {
    const uint8_t* const name = name_for_dos(pattern);
    if (name == nullptr) {
        return file_not_found();
    }
    return search(registers_for(0x4E00, 0, attribute, machine::offset_of(name)), entry);
}

DosStatus find_next(FoundEntry& entry) {
    return search(registers_for(0x4F00), entry);
}

DosStatus open_for_input(const uint8_t* name, Handle& handle) {
    const uint8_t* const dos_name = name_for_dos(name);
    if (dos_name == nullptr) {
        return file_not_found();
    }
    machine::Registers registers = registers_for(0x3D00, 0, 0, machine::offset_of(dos_name));
    const DosStatus status = call_dos(registers);
    if (succeeded(status)) {
        handle = registers.ax;
    }
    return status;
}

DosStatus device_information(Handle handle, uint16_t& information) {
    machine::Registers registers = registers_for(0x4400, handle);
    const DosStatus status = call_dos(registers);
    if (succeeded(status)) {
        information = registers.dx;
    }
    return status;
}

DosStatus set_device_information(Handle handle, uint16_t information) {
    machine::Registers registers = registers_for(0x4401, handle, 0, information);
    return call_dos(registers);
}

DosStatus seek(Handle handle, uint32_t offset, uint32_t& position) {
    machine::Registers registers =
        registers_for(0x4200, handle, uint16_t(offset >> 16), uint16_t(offset));
    const DosStatus status = call_dos(registers);
    if (succeeded(status)) {
        position = (uint32_t(registers.dx) << 16) | registers.ax;
    }
    return status;
}

DosStatus read(Handle handle, uint8_t* buffer, uint16_t count, const uint8_t*& bytes,
               uint16_t& got) {
    machine::Registers registers = registers_for(0x3F00, handle, count, machine::offset_of(buffer));
    const DosStatus status = call_dos(registers);
    bytes = buffer;
    if (succeeded(status)) {
        got = registers.ax;
    }
    return status;
}

void close(Handle handle) {
    machine::Registers registers = registers_for(0x3E00, handle);
    dos_interrupt(registers);
}

uint8_t console_input() {
    machine::Registers registers = registers_for(0x0700);
    dos_interrupt(registers);
    return machine::low(registers.ax);
}

} // namespace platform
