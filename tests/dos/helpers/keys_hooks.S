// keys_hooks.S - the INT 09h and INT 21h hooks of KEYS. The keyboard hook notes every scan
// code that reaches it (it sits beneath the program's own hook, so it sees what that hook
// passes on) and chains to the BIOS. The DOS hook creates the marker file, which tells the
// host to press the keys, at the chosen moment: mode 0, at the DESQview presence test that the
// program makes after installing its handlers and before its run starts, where it then holds
// the program until the Break key has been released or the wait has run out; mode 1, at the
// program's first read (function 3Fh), while it reads the keyboard through CON.
#undef i386 // the compiler predefines it as 1, which would spoil .arch i386
    .code16
    .arch i386

#define BREAK_RELEASE_CODE 0xC6
#define TIMER_TICKS 0x6C        // in the BIOS data area
#define MOST_TICKS_HELD 182     // ten seconds
#define MAX_CODES 128

    .text
    .globl keys_keyboard_hook, keys_dos_hook
keys_keyboard_hook:
    push %ax
    push %bx
    in $0x60, %al
    mov %cs:codes_seen, %bx
    cmp $MAX_CODES, %bx
    jae 1f
    mov %al, %cs:codes(%bx)
    incw %cs:codes_seen
1:  cmp $BREAK_RELEASE_CODE, %al
    jne 2f
    movb $1, %cs:break_released
2:  pop %bx
    pop %ax
    ljmp *%cs:previous_keyboard_vector

keys_dos_hook:
    cmpb $0, %cs:marked
    jne chain
    cmpb $0, %cs:mark_mode
    jne 1f
    cmp $0x2B01, %ax
    jne chain
    call mark
    call hold
    jmp chain
1:  cmp $0x3F, %ah
    jne chain
    call mark
chain:
    ljmp *%cs:previous_dos_vector

// Creates the marker file (its name at marker_name); this hook passes the calls on to DOS.
mark:
    movb $1, %cs:marked
    push %ax
    push %bx
    push %cx
    push %dx
    push %ds
    push %cs
    pop %ds
    mov $0x3C00, %ax
    xor %cx, %cx
    mov $marker_name, %dx
    int $0x21
    jc 1f
    mov %ax, %bx
    mov $0x3E00, %ax
    int $0x21
1:  pop %ds
    pop %dx
    pop %cx
    pop %bx
    pop %ax
    ret

// Waits with interrupts on, so that the keys come in, until the Break key is released.
hold:
    push %ax
    push %es
    push %si
    mov $0x40, %ax
    mov %ax, %es
    mov %es:TIMER_TICKS, %si
    sti
1:  cmpb $0, %cs:break_released
    jne 2f
    hlt
    mov %es:TIMER_TICKS, %ax
    sub %si, %ax
    cmp $MOST_TICKS_HELD, %ax
    jb 1b
2:  pop %si
    pop %es
    pop %ax
    ret

    .bss
    .balign 4
    .globl previous_keyboard_vector, previous_dos_vector, codes, codes_seen, mark_mode
    .globl marker_name
previous_keyboard_vector:
    .long 0
previous_dos_vector:
    .long 0
codes_seen:
    .word 0
codes:
    .space MAX_CODES
marker_name:
    .space 80
mark_mode:
    .byte 0
marked:
    .byte 0
break_released:
    .byte 0

    .section .note.GNU-stack, "", @progbits // no executable stack wanted
