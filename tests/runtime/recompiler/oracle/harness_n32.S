# The n32 side of the instruction oracle (64-bit registers, FR=1): run_case as on the o32 side,
# with doubleword loads and stores. The state: 32 general registers and 32 float registers of 64
# bits each, then the FPU control register.
        .set noreorder
        .set noat
        .text

        .globl run_case
        .ent run_case
run_case:
        addiu   $sp, $sp, -208
        sd      $a1, 0($sp)
        sd      $a0, 8($sp)
        sd      $gp, 16($sp)
        sd      $fp, 24($sp)
        sd      $s0, 32($sp)
        sd      $s1, 40($sp)
        sd      $s2, 48($sp)
        sd      $s3, 56($sp)
        sd      $s4, 64($sp)
        sd      $s5, 72($sp)
        sd      $s6, 80($sp)
        sd      $s7, 88($sp)
        sd      $ra, 96($sp)
        sdc1    $f20, 104($sp)
        sdc1    $f21, 112($sp)
        sdc1    $f22, 120($sp)
        sdc1    $f23, 128($sp)
        sdc1    $f24, 136($sp)
        sdc1    $f25, 144($sp)
        sdc1    $f26, 152($sp)
        sdc1    $f27, 160($sp)
        sdc1    $f28, 168($sp)
        sdc1    $f29, 176($sp)
        sdc1    $f30, 184($sp)
        sdc1    $f31, 192($sp)

        move    $at, $a1
        lw      $t0, 512($at)
        ctc1    $t0, $31
        .irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
        ldc1    $f\n, (256 + 8 * \n)($at)
        .endr
        .irp n, 2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,28,30
        ld      $\n, (8 * \n)($at)
        .endr
        ld      $at, 8($sp)
        jalr    $at
        nop

        ld      $at, 0($sp)
        .irp n, 2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,28,30
        sd      $\n, (8 * \n)($at)
        .endr
        .irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
        sdc1    $f\n, (256 + 8 * \n)($at)
        .endr
        cfc1    $t0, $31
        sw      $t0, 512($at)

        ld      $gp, 16($sp)
        ld      $fp, 24($sp)
        ld      $s0, 32($sp)
        ld      $s1, 40($sp)
        ld      $s2, 48($sp)
        ld      $s3, 56($sp)
        ld      $s4, 64($sp)
        ld      $s5, 72($sp)
        ld      $s6, 80($sp)
        ld      $s7, 88($sp)
        ld      $ra, 96($sp)
        ldc1    $f20, 104($sp)
        ldc1    $f21, 112($sp)
        ldc1    $f22, 120($sp)
        ldc1    $f23, 128($sp)
        ldc1    $f24, 136($sp)
        ldc1    $f25, 144($sp)
        ldc1    $f26, 152($sp)
        ldc1    $f27, 160($sp)
        ldc1    $f28, 168($sp)
        ldc1    $f29, 176($sp)
        ldc1    $f30, 184($sp)
        ldc1    $f31, 192($sp)
        jr      $ra
        addiu   $sp, $sp, 208
        .end run_case
