// inject_hook.S - the INT 21h hook of INJECT. On the chosen read (function 3Fh) of the
// program it started, it calls whatever handler is on INT 24h as DOS does for a disk read
// error and then lets DOS read; or fails the read itself with carry set and the chosen code,
// which the next function 59h then reports as the extended error; or raises the division or
// overflow fault (INT 00h, INT 04h) as if the program's own code had; or calls whatever handler
// is on INT 23h as DOS does when it finds Ctrl+C, and then lets DOS read.
#undef i386 // the compiler predefines it as 1, which would spoil .arch i386
    .code16
    .arch i386
    .text
    .globl dos_hook
dos_hook:
    cmpb $0, %cs:extended_error_pending
    je 1f
    cmp $0x59, %ah
    je report_extended_error
1:  cmp $0x3F, %ah
    jne 2f
    decw %cs:reads_before_error
    jnz 2f
    cmpb $1, %cs:injected_kind
    je fail_read
    cmpb $2, %cs:injected_kind
    je divide_fault
    cmpb $3, %cs:injected_kind
    je overflow_fault
    cmpb $4, %cs:injected_kind
    je ctrl_c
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
2:  ljmp *%cs:previous_dos_handler

// The handler answers with carry set (DOS would end the program) or clear (the call goes on);
// it may return with RETF or IRET, so the stack is taken back as it was.
ctrl_c:
    pusha
    push %ds
    push %es
    xor %ax, %ax
    mov %ax, %es
    mov %es:0x23*4, %ax
    mov %ax, %cs:critical_handler
    mov %es:0x23*4+2, %ax
    mov %ax, %cs:critical_handler+2
    mov %sp, %cs:stack_before_handler
    clc
    pushf
    lcall *%cs:critical_handler
    mov %cs:stack_before_handler, %sp
    setc %cs:handler_answer
    pop %es
    pop %ds
    popa
    ljmp *%cs:previous_dos_handler

fail_read:
    movb $1, %cs:extended_error_pending
    mov %cs:error_code, %ax
    push %bp
    mov %sp, %bp
    orw $1, 6(%bp)              // carry in the caller's flags
    pop %bp
    iret

divide_fault:
    int $0x00
overflow_fault:
    int $0x04

report_extended_error:
    movb $0, %cs:extended_error_pending
    mov %cs:error_code, %ax
    mov $0x0B01, %bx            // class: media, action: retry
    mov $0x02, %ch              // locus: block device
    iret

    .bss
    .balign 4
    .globl previous_dos_handler, error_code, reads_before_error, handler_answer, injected_kind
previous_dos_handler:
    .long 0
critical_handler:               // the INT 24h or INT 23h handler called
    .long 0
stack_before_handler:
    .word 0
error_code:
    .word 0
reads_before_error:
    .word 0
handler_answer:
    .byte 0
injected_kind:                  // 0 critical, 1 failure, 2 divide, 3 overflow, 4 break
    .byte 0
extended_error_pending:
    .byte 0

    .section .note.GNU-stack, "", @progbits // no executable stack wanted
