# The entry of the tests' freestanding MIPS programs (n32): main's result is the exit status,
# and sys_write(fd, bytes, length) is the one system call they need.
        .set noreorder
        .text

        .globl __start
        .ent __start
__start:
        jal     main
        nop
        move    $a0, $v0
        li      $v0, 6058
        syscall
1:      b       1b
        nop
        .end __start

        .globl sys_write
        .ent sys_write
sys_write:
        li      $v0, 6001
        syscall
        jr      $ra
        nop
        .end sys_write
