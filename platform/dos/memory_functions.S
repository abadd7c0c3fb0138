// memory_functions.S - memcpy, memmove, memset and memcmp, which the compiler calls on its
// own; there is no C library. Compiled code calls them with CALLL and its register arguments
// (EAX, EDX, ECX), and relies on ES = DS, since the string instructions store through ES.
#undef i386 // the compiler predefines it as 1, which would spoil .arch i386
    .code16
    .arch i386
    .text

    // memcpy is memmove: the one test of direction costs less than a second copy loop.
    .globl memcpy
    .globl memmove
memcpy:                         // void* memcpy(void* to, const void* from, size_t count)
memmove:                        // void* memmove(void* to, const void* from, size_t count)
    pushl %esi
    pushl %edi
    movl %eax, %edi
    movl %edx, %esi
    cmpl %esi, %edi
    jbe 1f
    // Overlapping with the target above: copy from the last byte down.
    leal -1(%esi,%ecx), %esi
    leal -1(%edi,%ecx), %edi
    std
    addr32 rep movsb
    cld
    jmp 2f
1:  addr32 rep movsb
2:  popl %edi
    popl %esi
    retl

    .globl memset
memset:                         // void* memset(void* to, int byte, size_t count)
    pushl %edi
    movl %eax, %edi
    xchgl %eax, %edx
    addr32 rep stosb
    xchgl %eax, %edx
    popl %edi
    retl

    .globl memcmp
memcmp:                         // int memcmp(const void* a, const void* b, size_t count)
    pushl %esi
    pushl %edi
    movl %eax, %esi
    movl %edx, %edi
    xorl %eax, %eax
    jecxz 1f
    addr32 repe cmpsb
    je 1f
    movzbl -1(%esi), %eax
    movzbl -1(%edi), %edx
    subl %edx, %eax
1:  popl %edi
    popl %esi
    retl

    .section .note.GNU-stack, "", @progbits // no executable stack wanted
