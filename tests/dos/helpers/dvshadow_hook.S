// dvshadow_hook.S - the INT 21h and INT 10h hooks of DVSHADOW: they answer as DESQview does
// for a program in a window, the presence test (2B01h with CX:DX = "DESQ") with a version
// and the video buffer question (10h function FEh) with the shadow buffer, offset 0.
#undef i386 // the compiler predefines it as 1, which would spoil .arch i386
    .code16
    .arch i386
    .text
    .globl dvshadow_dos_hook, dvshadow_video_hook
dvshadow_dos_hook:
    cmp $0x2B01, %ax
    jne 1f
    cmp $0x4445, %cx            // "DE"
    jne 1f
    cmp $0x5351, %dx            // "SQ"
    jne 1f
    mov $0x0002, %ax            // version 2.00: AL is not FFh
    iret
1:  ljmp *%cs:previous_dos_vector

dvshadow_video_hook:
    cmp $0xFE, %ah
    jne 1f
    mov %cs:shadow_segment, %es
    xor %di, %di
    iret
1:  ljmp *%cs:previous_video_vector

    .bss
    .balign 4
    .globl previous_dos_vector, previous_video_vector, shadow_segment
previous_dos_vector:
    .long 0
previous_video_vector:
    .long 0
shadow_segment:
    .word 0

    .section .note.GNU-stack, "", @progbits // no executable stack wanted
