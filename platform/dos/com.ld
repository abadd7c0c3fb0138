/* com.ld - lays out a .COM program: one 64 KiB segment holding the PSP, the image from 100h,
   .bss and the stack. The start-up zeroes .bss and sets SP to stack_top, so all of it must
   end within the segment; the assertion below keeps a growing image from overrunning it. */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(_start)

/* The deepest run measured in DOSBox used 762 bytes of stack; the rest is for BIOSes and
   hardware interrupts that need more, as they run on the program's stack. */
STACK_SIZE = DEFINED(STACK_SIZE) ? STACK_SIZE : 0x800;

SECTIONS
{
    . = 0x100;
    .text : { KEEP(*(.startup)) *(.text .text.*) }
    .rodata : { *(.rodata .rodata.*) }
    .data : {
        *(.data .data.*)
        . = ALIGN(4);
        __init_array_start = .;
        KEEP(*(SORT(.init_array.*))) KEEP(*(.init_array))
        __init_array_end = .;
    }
    .bss (NOLOAD) : {
        . = ALIGN(4);
        __bss_start = .;
        *(.bss .bss.*) *(COMMON)
        . = ALIGN(4);
        __bss_end = .;
    }
    . = ALIGN(4);
    . += STACK_SIZE;
    stack_top = .;

    /DISCARD/ : { *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) }
}

ASSERT(stack_top <= 0x10000, "program, .bss and stack do not fit in one 64 KiB segment")
