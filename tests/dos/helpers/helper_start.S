// helper_start.S - entry of the test helper programs (.COM, 386, DOS 3 or later assumed):
// a clean 386 state, the memory block cut to the one 64 KiB segment so that a helper can
// start another program, then helper_main's answer as the exit code. Also exec_program.
#undef i386 // the compiler predefines it as 1, which would spoil .arch i386
    .code16
    .arch i386
    .section .startup, "ax"
    .globl _start
_start:
    cld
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
    movl $__bss_start, %edi
    movl $__bss_end, %ecx
    subl %edi, %ecx
    xorl %eax, %eax
    rep stosb
    mov $0x4A00, %ax
    mov $0x1000, %bx
    int $0x21
    calll helper_main
    mov $0x4C, %ah
    int $0x21

// uint16_t exec_program(const char* name, ExecParameters* parameters): function 4Bh, which
// under some DOS versions returns with every register but CS:IP changed. Gives AX, with bit
// 15 set when DOS refused. The arguments come in EAX and EDX, as compiled code passes them.
    .text
    .globl exec_program
exec_program:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl %edx, %ebx
    movl %eax, %edx
    movl %esp, %cs:saved_stack
    mov $0x4B00, %ax
    int $0x21
    mov %cs, %bx
    mov %bx, %ds
    mov %bx, %es
    cli
    mov %bx, %ss
    movl %cs:saved_stack, %esp
    sti
    cld
    jnc 1f
    or $0x8000, %ax
1:  movzwl %ax, %eax
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    retl

    .bss
    .balign 4
saved_stack:
    .long 0

    .section .note.GNU-stack, "", @progbits // no executable stack wanted
