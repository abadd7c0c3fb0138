// start.S - process entry of AGECHECK.COM: the handlers, the refusal checks, then a clean 386
// state for the compiled code. DOS loads a .COM with CS = DS = ES = SS = its PSP and IP = 100h.
// Everything up to the processor check must run on an 8086, so that part is assembled for it.
#undef i386 // the compiler predefines it as 1, which would spoil .arch i386

#define REQUIRED_MEMORY 5334 // paragraphs from the PSP on, as the memory check demands

    .code16
    .arch i8086
    .section .startup, "ax"
    .globl _start
_start:
    cld
    call install_handlers       // before any DOS call, so that none can meet DOS's own
    mov $0x3000, %ax            // DOS version; DOS 1 leaves AL at 0
    int $0x21
    cmp $2, %al
    jae dos_2_or_later
    mov $no_dos_2_text, %dx
    mov $0x09, %ah
    int $0x21
    call remove_handlers
    int $0x20                   // DOS 1 knows no exit code

dos_2_or_later:
    mov %al, dos_major_version
    // Asking for 65535 paragraphs fails and tells the most the block can have; the block
    // then keeps exactly that for the whole run.
    mov $0x4A00, %ax
    mov $0xFFFF, %bx
    int $0x21
    mov $too_big_text, %dx
    cmp $REQUIRED_MEMORY, %bx
    jb refuse
    mov $0x4A00, %ax
    int $0x21

    // An 8086 or 80186 pushes SP after decrementing it; a 286 or later pushes it unchanged.
    mov $no_386_text, %dx
    push %sp
    pop %ax
    cmp %sp, %ax
    jne refuse
    // A 286 in real mode keeps flag bits 12 to 15 clear; a 386 lets bit 14 be set.
    pushf
    pop %cx
    mov %cx, %ax
    or $0x4000, %ax
    push %ax
    popf
    pushf
    pop %ax
    push %cx
    popf
    test $0x4000, %ax
    jnz processor_is_386

refuse:
    mov $0x09, %ah
    int $0x21
    call remove_handlers
    mov $0x4CFE, %ax
    int $0x21

    .arch i386
processor_is_386:
    // DOS leaves the high words of ESP and EBP, and FS and GS, from the previous program.
    mov %cs, %ax
    mov %ax, %ds
    mov %ax, %es
    mov %ax, %fs
    mov %ax, %gs
    cli
    mov %ax, %ss
    movl $stack_top, %esp
    sti
    xorl %ebp, %ebp
    // DOS does not clear the memory above the image, and .bss must start as zeros.
    movl $__bss_start, %edi
    movl $__bss_end, %ecx
    subl %edi, %ecx
    xorl %eax, %eax
    rep stosb
    movl $__init_array_start, %esi
run_constructors:
    cmpl $__init_array_end, %esi
    jae constructors_done
    pushl %esi
    calll *(%esi)
    popl %esi
    addl $4, %esi
    jmp run_constructors
constructors_done:
    calll _Z13agecheck_mainv     // agecheck_main(), C++ linkage; never returns

    .section .data
    .globl dos_major_version
dos_major_version:
    .byte 0

    .section .rodata
no_dos_2_text:
    .ascii "No DOS 2.0+$"
too_big_text:
    .ascii "Program too big$"
no_386_text:
    .ascii "No 80386+$"

    .section .note.GNU-stack, "", @progbits // no executable stack wanted
