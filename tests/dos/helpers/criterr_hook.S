// criterr_hook.S - the INT 21h hook of CRITERR: on the chosen read (function 3Fh) of the
// program it started, it calls whatever handler is on INT 24h as DOS does for a disk read
// error, keeps the handler's answer, and then lets DOS do the read.
#undef i386 // the compiler predefines it as 1, which would spoil .arch i386
    .code16
    .arch i386
    .text
    .globl dos_hook
dos_hook:
    cmp $0x3F, %ah
    jne 1f
    decw %cs:reads_before_error
    jnz 1f
    pusha
    push %ds
    push %es
    xor %ax, %ax
    mov %ax, %es
    mov %es:0x24*4, %ax
    mov %ax, %cs:critical_handler
    mov %es:0x24*4+2, %ax
    mov %ax, %cs:critical_handler+2
    mov %cs:error_code, %di
    mov $0x3E02, %ax            // read error in the data area of C:, fail, retry and ignore allowed
    pushf
    lcall *%cs:critical_handler
    mov %al, %cs:handler_answer
    pop %es
    pop %ds
    popa
1:  ljmp *%cs:previous_dos_handler

    .bss
    .balign 4
    .globl previous_dos_handler, error_code, reads_before_error, handler_answer
previous_dos_handler:
    .long 0
critical_handler:
    .long 0
error_code:
    .word 0
reads_before_error:
    .word 0
handler_answer:
    .byte 0

    .section .note.GNU-stack, "", @progbits // no executable stack wanted
