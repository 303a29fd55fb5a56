# The o32 side of the instruction oracle: run_case, which loads a whole register state, calls
# one case and stores the state the case leaves. The state: 32 general registers, 32 float registers (32-bit words, FR=0) and
# the FPU control register; $at, $k0, $k1, $sp and $ra are not loaded from it.
        .set noreorder
        .set noat
        .set oddspreg
        .text

        .globl run_case
        .ent run_case
# run_case(void (*case)(void), struct State* state)
run_case:
        addiu   $sp, $sp, -112
        sw      $a1, 0($sp)
        sw      $a0, 4($sp)
        sw      $gp, 8($sp)
        sw      $fp, 12($sp)
        sw      $s0, 16($sp)
        sw      $s1, 20($sp)
        sw      $s2, 24($sp)
        sw      $s3, 28($sp)
        sw      $s4, 32($sp)
        sw      $s5, 36($sp)
        sw      $s6, 40($sp)
        sw      $s7, 44($sp)
        sw      $ra, 48($sp)
        swc1    $f20, 52($sp)
        swc1    $f21, 56($sp)
        swc1    $f22, 60($sp)
        swc1    $f23, 64($sp)
        swc1    $f24, 68($sp)
        swc1    $f25, 72($sp)
        swc1    $f26, 76($sp)
        swc1    $f27, 80($sp)
        swc1    $f28, 84($sp)
        swc1    $f29, 88($sp)
        swc1    $f30, 92($sp)
        swc1    $f31, 96($sp)

        move    $at, $a1
        lw      $t0, 256($at)
        ctc1    $t0, $31
        .irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
        lwc1    $f\n, (128 + 4 * \n)($at)
        .endr
        .irp n, 2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,28,30
        lw      $\n, (4 * \n)($at)
        .endr
        lw      $at, 4($sp)
        jalr    $at
        nop

        lw      $at, 0($sp)
        .irp n, 2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,28,30
        sw      $\n, (4 * \n)($at)
        .endr
        .irp n, 0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
        swc1    $f\n, (128 + 4 * \n)($at)
        .endr
        cfc1    $t0, $31
        sw      $t0, 256($at)

        lw      $gp, 8($sp)
        lw      $fp, 12($sp)
        lw      $s0, 16($sp)
        lw      $s1, 20($sp)
        lw      $s2, 24($sp)
        lw      $s3, 28($sp)
        lw      $s4, 32($sp)
        lw      $s5, 36($sp)
        lw      $s6, 40($sp)
        lw      $s7, 44($sp)
        lw      $ra, 48($sp)
        lwc1    $f20, 52($sp)
        lwc1    $f21, 56($sp)
        lwc1    $f22, 60($sp)
        lwc1    $f23, 64($sp)
        lwc1    $f24, 68($sp)
        lwc1    $f25, 72($sp)
        lwc1    $f26, 76($sp)
        lwc1    $f27, 80($sp)
        lwc1    $f28, 84($sp)
        lwc1    $f29, 88($sp)
        lwc1    $f30, 92($sp)
        lwc1    $f31, 96($sp)
        jr      $ra
        addiu   $sp, $sp, 112
        .end run_case
