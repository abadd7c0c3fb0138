// interrupt_calls.S - the software-interrupt stubs through which compiled code calls DOS and
// the BIOS with a machine::Registers record. Real mode; DS = SS = the program's segment.
#undef i386 // the compiler predefines it as 1, which would spoil .arch i386
    .code16
    .arch i386

// void <name>(machine::Registers& registers): called with CALLL and the record's address in
// EAX; the record holds AX BX CX DX SI DI ES FLAGS. Some DOS functions (59h) overwrite DS, ES,
// SI, DI and BP, so every register that compiled code relies on is kept here.
    .macro interrupt_stub name, vector
    .text
    .globl \name
\name:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    push %es
    movl %eax, %ebp
    push %bp
    movw 12(%bp), %es
    movw 0(%bp), %ax
    movw 2(%bp), %bx
    movw 4(%bp), %cx
    movw 6(%bp), %dx
    movw 8(%bp), %si
    movw 10(%bp), %di
    int $\vector
    pop %bp
    pushf
    popw 14(%bp)
    movw %es, 12(%bp)
    movw %di, 10(%bp)
    movw %si, 8(%bp)
    movw %dx, 6(%bp)
    movw %cx, 4(%bp)
    movw %bx, 2(%bp)
    movw %ax, 0(%bp)
    mov %ss, %ax
    mov %ax, %ds
    pop %es
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    retl
    .endm

    interrupt_stub video_interrupt, 0x10
    interrupt_stub keyboard_interrupt, 0x16
    interrupt_stub dos_interrupt, 0x21


    .section .note.GNU-stack, "", @progbits // no executable stack wanted
