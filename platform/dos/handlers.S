// handlers.S - the handlers that the platform puts on the interrupt vectors for the run, and
// their installation. They run at any moment with foreign DS and stack, so they touch nothing
// but their own bytes, reached through CS (the program's one segment).
#undef i386 // the compiler predefines it as 1, which would spoil .arch i386
    .code16
// start.S installs the handlers before the processor check, so everything an 8086 may run
// until it is refused is assembled for it: the installation and the three DOS-visible handlers.
    .arch i8086

// ---------------------------------------------------------------------------------------------
// install_handlers, remove_handlers: near calls that keep every register but AX, BX and SI.
// The vectors are read and written straight in the table with interrupts off, so no DOS
// function runs before the handlers are in place: a Ctrl+C that DOS finds in its first call
// reaches ctrl_c_handler, not DOS's own handler, which would end the process.
// Each entry of handler_table: the saved vector (offset, segment), the vector's address in
// the table, the handler's offset.
#define VECTOR_ADDRESS 4
#define HANDLER_OFFSET 6
#define ENTRY_SIZE 8
    .text
    .globl install_handlers, remove_handlers
install_handlers:
    push %ds
    xor %ax, %ax
    mov %ax, %ds
    mov $handler_table, %si
    cli
1:  mov %cs:VECTOR_ADDRESS(%si), %bx
    mov (%bx), %ax
    mov %ax, %cs:(%si)
    mov 2(%bx), %ax
    mov %ax, %cs:2(%si)
    mov %cs:HANDLER_OFFSET(%si), %ax
    mov %ax, (%bx)
    mov %cs, 2(%bx)
    add $ENTRY_SIZE, %si
    cmp $handler_table_end, %si
    jb 1b
    sti
    pop %ds
    ret

// In the reverse order, so that a vector taken twice would still end as it was found.
remove_handlers:
    push %ds
    xor %ax, %ax
    mov %ax, %ds
    mov $handler_table_end, %si
    cli
1:  sub $ENTRY_SIZE, %si
    mov %cs:VECTOR_ADDRESS(%si), %bx
    mov %cs:(%si), %ax
    mov %ax, (%bx)
    mov %cs:2(%si), %ax
    mov %ax, 2(%bx)
    cmp $handler_table, %si
    ja 1b
    sti
    pop %ds
    ret

// ---------------------------------------------------------------------------------------------
// INT 09h. Ctrl+Break (make code 46h with Ctrl alone of Shift, Ctrl and Alt) is taken away
// from the BIOS so that neither it nor DOS ever acts on it; every other key goes on unchanged.
#define BREAK_MAKE_CODE 0x46
#define SHIFT_STATE 0x17        // in the BIOS data area
#define SHIFT_CTRL_ALT 0x0F     // right shift, left shift, Ctrl, Alt
#define CTRL_ONLY 0x04

    .text
    .globl keyboard_hook
keyboard_hook:
    push %ax
    in $0x60, %al
    cmp $BREAK_MAKE_CODE, %al
    jne 1f
    push %ds
    mov $0x40, %ax
    mov %ax, %ds
    mov SHIFT_STATE, %al
    pop %ds
    and $SHIFT_CTRL_ALT, %al
    cmp $CTRL_ONLY, %al
    jne 1f
    in $0x61, %al               // acknowledge the key: pulse bit 7 of the keyboard control
    mov %al, %ah
    or $0x80, %al
    out %al, $0x61
    mov %ah, %al
    out %al, $0x61
    mov $0x20, %al              // end of interrupt
    out %al, $0x20
    movb $1, %cs:break_flag
    pop %ax
    iret
1:  pop %ax
    ljmp *%cs:previous_keyboard_handler

// INT 23h: DOS found Ctrl+C inside one of its functions; the run goes on.
    .globl ctrl_c_handler
ctrl_c_handler:
    clc
    lret $2

// INT 24h: record the low four bits of the error code (in DI) and answer 0, ignore, so that
// DOS asks the user nothing and returns to the function's caller.
    .globl critical_error_handler
critical_error_handler:
    push %ax
    mov %di, %ax
    and $0x0F, %al
    mov %al, %cs:critical_error_code
    movb $1, %cs:critical_error_recorded
    pop %ax
    mov $0, %al
    iret

// INT 00h and INT 04h fire only inside the program's own code, so the stack and segments are
// its own: the run ends through the failure report. The interrupt left IF clear. A refused
// 8086 never gets here: its few instructions before the refusal neither divide nor use INTO.
    .arch i386
    .globl division_fault_handler
division_fault_handler:
    xorl %eax, %eax             // arithmetic_fault(0), its argument in EAX
    jmp 1f
    .globl overflow_fault_handler
overflow_fault_handler:
    movl $1, %eax
1:  sti
    cld
    calll arithmetic_fault      // never returns

// The handlers' table and bytes are in .data, not .bss: they are written before start.S
// zeroes .bss, and a Ctrl+Break caught during the refusal checks must still count for the run.
// Keyboard first, as the one handler that chains.
    .data
    .balign 4
handler_table:
previous_keyboard_handler:
    .long 0
    .word 0x09 * 4, keyboard_hook
    .long 0
    .word 0x23 * 4, ctrl_c_handler
    .long 0
    .word 0x24 * 4, critical_error_handler
    .long 0
    .word 0x00 * 4, division_fault_handler
    .long 0
    .word 0x04 * 4, overflow_fault_handler
handler_table_end:

    .globl break_flag, critical_error_recorded, critical_error_code
break_flag:
    .byte 0
critical_error_recorded:
    .byte 0
critical_error_code:
    .byte 0

    .section .note.GNU-stack, "", @progbits // no executable stack wanted
