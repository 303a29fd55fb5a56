# The 32-bit instruction classes, each case a function of its own: it reads its inputs from
# the registers the driver filled ($a0 points at a 64-byte memory window, $sp at a stack) and
# leaves its results in registers, float registers and the window. A case never reads hi or lo
# before writing them, and avoids what the recompiler defines unlike the hardware (trapping
# add and sub, zero divisors, INT_MIN / -1, round.w ties, NaN comparisons, single-precision
# arithmetic on odd registers while FR is clear).
        .set noreorder
        .set noat
        .set oddspreg
        .include "case_macros.inc"
        .text

CASE case_alu_registers
        addu    $v0, $t0, $t1
        subu    $v1, $t2, $t3
        and     $a1, $t4, $t5
        or      $a2, $t6, $t7
        xor     $a3, $t8, $t9
        nor     $s0, $s1, $s2
        slt     $s3, $t0, $t1
        sltu    $s4, $t2, $t3
        subu    $s5, $zero, $s6
        or      $s7, $t4, $zero
        nor     $t9, $t5, $zero
        jr      $ra
        addu    $fp, $t6, $zero
END_CASE case_alu_registers

CASE case_alu_immediates
        addiu   $v0, $t0, -1234
        slti    $v1, $t1, 100
        sltiu   $a1, $t2, -5
        andi    $a2, $t3, 0xF0F0
        ori     $a3, $t4, 0x8001
        xori    $t5, $t6, 0xFFFF
        lui     $t7, 0x8123
        slti    $s0, $s1, -1
        jr      $ra
        addiu   $s2, $zero, 0x7FFF
END_CASE case_alu_immediates

CASE case_shifts
        sll     $v0, $t0, 0
        sll     $v1, $t0, 31
        srl     $a1, $t1, 1
        srl     $a2, $t1, 31
        sra     $a3, $t2, 4
        sra     $t3, $t2, 31
        sll     $t4, $t5, 16
        sllv    $t6, $t7, $t8
        srlv    $s0, $s1, $s2
        srav    $s3, $s4, $s5
        jr      $ra
        srav    $s6, $t9, $t9
END_CASE case_shifts

CASE case_multiply
        mult    $t0, $t1
        mfhi    $v0
        mflo    $v1
        multu   $t2, $t3
        mfhi    $a1
        mflo    $a2
        mthi    $t4
        mtlo    $t5
        mfhi    $a3
        jr      $ra
        mflo    $t6
END_CASE case_multiply

CASE case_divide
        sra     $t0, $t0, 1
        andi    $t1, $t1, 0x7FFF
        ori     $t1, $t1, 1
        div     $zero, $t0, $t1
        mfhi    $v0
        mflo    $v1
        subu    $t1, $zero, $t1
        div     $zero, $t0, $t1
        mfhi    $a1
        mflo    $a2
        ori     $t3, $t3, 1
        divu    $zero, $t2, $t3
        mfhi    $a3
        jr      $ra
        mflo    $t4
END_CASE case_divide

CASE case_loads
        lb      $v0, 1($a0)
        lbu     $v1, 2($a0)
        lh      $a1, 2($a0)
        lhu     $a2, 6($a0)
        lw      $a3, 8($a0)
        lb      $t0, 7($a0)
        lh      $t1, 12($a0)
        lw      $t2, 60($a0)
        jr      $ra
        lbu     $t3, 63($a0)
END_CASE case_loads

CASE case_stores
        sb      $t0, 3($a0)
        sb      $t1, 4($a0)
        sh      $t2, 10($a0)
        sh      $t3, 12($a0)
        sw      $t4, 16($a0)
        jr      $ra
        sw      $zero, 20($a0)
END_CASE case_stores

# Bytes and halfwords at a register's own address (no offset), at every place within a word,
# and through a base just computed by a word operation.
CASE case_part_words_at_registers
        addiu   $t0, $a0, 1
        addiu   $t1, $a0, 6
        lb      $v0, 0($a0)
        lbu     $v1, 0($t0)
        lh      $a1, 0($t1)
        addiu   $t2, $a0, 11
        lbu     $a2, 0($t2)
        andi    $t3, $t4, 0x30
        addu    $t3, $a0, $t3
        addiu   $t3, $t3, 2
        lhu     $a3, 0($t3)
        sb      $t5, 0($t0)
        sb      $t6, 0($t2)
        sh      $t7, 0($t1)
        addiu   $t2, $t2, 11
        sh      $t8, 0($t2)
        sb      $t9, 0($a0)
        # The pointers as offsets into the window, which lies elsewhere on each side.
        subu    $t0, $t0, $a0
        subu    $t1, $t1, $a0
        subu    $t2, $t2, $a0
        jr      $ra
        subu    $t3, $t3, $a0
END_CASE case_part_words_at_registers

# Loads of the left and right parts of a word at every offset, into registers whose other
# bytes come from the driver, and the usual pair that loads an unaligned word.
CASE case_unaligned_loads
        lwl     $v0, 16($a0)
        lwl     $v1, 21($a0)
        lwl     $a1, 26($a0)
        lwl     $a2, 31($a0)
        lwr     $a3, 32($a0)
        lwr     $t0, 37($a0)
        lwr     $t1, 42($a0)
        lwr     $t2, 47($a0)
        lwl     $t3, 49($a0)
        jr      $ra
        lwr     $t3, 52($a0)
END_CASE case_unaligned_loads

CASE case_unaligned_stores
        swl     $t0, 16($a0)
        swl     $t1, 21($a0)
        swl     $t2, 26($a0)
        swl     $t3, 31($a0)
        swr     $t4, 32($a0)
        swr     $t5, 37($a0)
        swr     $t6, 42($a0)
        swr     $t7, 47($a0)
        swl     $t8, 49($a0)
        jr      $ra
        swr     $t8, 52($a0)
END_CASE case_unaligned_stores

# Branches of every condition, with delay slots that run on both paths.
CASE case_branches
        move    $v0, $zero
        bltz    $t0, 1f
        addiu   $v0, $v0, 1
        addiu   $v0, $v0, 2
1:      bgez    $t1, 2f
        addiu   $v0, $v0, 4
        addiu   $v0, $v0, 8
2:      blez    $t2, 3f
        addiu   $v0, $v0, 16
        addiu   $v0, $v0, 32
3:      bgtz    $t3, 4f
        addiu   $v0, $v0, 64
        addiu   $v0, $v0, 128
4:      andi    $t4, $t4, 1
        andi    $t5, $t5, 1
        beq     $t4, $t5, 5f
        addiu   $v0, $v0, 256
        addiu   $v0, $v0, 512
5:      bne     $t4, $zero, 6f
        addiu   $v0, $v0, 1024
        addiu   $v0, $v0, 2048
6:      jr      $ra
        nop
END_CASE case_branches

# Likely branches: the delay slot runs only when the branch is taken.
CASE case_likely_branches
        move    $v0, $zero
        bltzl   $t0, 1f
        addiu   $v0, $v0, 1
        addiu   $v0, $v0, 2
1:      bgezl   $t1, 2f
        addiu   $v0, $v0, 4
        addiu   $v0, $v0, 8
2:      blezl   $t2, 3f
        addiu   $v0, $v0, 16
        addiu   $v0, $v0, 32
3:      bgtzl   $t3, 4f
        addiu   $v0, $v0, 64
        addiu   $v0, $v0, 128
4:      andi    $t4, $t4, 1
        andi    $t5, $t5, 1
        beql    $t4, $t5, 5f
        addiu   $v0, $v0, 256
        addiu   $v0, $v0, 512
5:      bnel    $t4, $zero, 6f
        addiu   $v0, $v0, 1024
        addiu   $v0, $v0, 2048
6:      jr      $ra
        nop
END_CASE case_likely_branches

# A loop whose branch back is taken many times, and a jump within the function.
CASE case_loop
        andi    $t0, $t0, 31
        move    $v0, $zero
1:      addu    $v0, $v0, $t0
        bne     $t0, $zero, 1b
        addiu   $t0, $t0, -1
        j       2f
        addiu   $v0, $v0, 1
        addiu   $v0, $v0, 100
2:      jr      $ra
        nop
END_CASE case_loop

# Values that fit in 16 bits (andi, lbu, srl by 16), whose word sums, differences and shifts
# cannot overflow; and a register that holds such a value on one path only, used where the
# paths join.
CASE case_small_values
        andi    $t0, $t0, 0xFFFF
        lbu     $t1, 5($a0)
        subu    $v0, $zero, $t0
        addiu   $v1, $t0, -32768
        addu    $a1, $t0, $t1
        subu    $a2, $t1, $t0
        sll     $a3, $t0, 15
        srl     $t2, $t2, 16
        addiu   $t2, $t2, 0x7FFF
        andi    $t3, $t3, 1
        lui     $t4, 0x7FFF
        ori     $t4, $t4, 0xFFFF
        bne     $t3, $zero, 1f
        nop
        andi    $t4, $t4, 0xFF
1:      addiu   $t5, $t4, 1
        subu    $t6, $zero, $t4
        sll     $t7, $t4, 15
        addu    $t8, $t4, $t0
        jr      $ra
        sltu    $t9, $t0, $t1
END_CASE case_small_values

# The zero register as the first operand while the second is a register.
CASE case_zero_first_operand
        slt     $v0, $zero, $t0
        sltu    $v1, $zero, $t1
        sllv    $a1, $zero, $t2
        srav    $a2, $zero, $t3
        nor     $a3, $zero, $t4
        and     $t5, $zero, $t6
        or      $t7, $zero, $t8
        subu    $s0, $zero, $s1
        jr      $ra
        xor     $t9, $zero, $s2
END_CASE case_zero_first_operand

CASE helper_add
        addu    $v0, $a1, $a2
        jr      $ra
        addiu   $v1, $v1, 1
END_CASE helper_add

# Calls to another function: jal, jalr through a register, and a linked branch, each with a
# delay slot that runs before the call.
CASE case_calls
        addiu   $sp, $sp, -8
        sw      $ra, 4($sp)
        move    $v1, $zero
        move    $a1, $t0
        jal     helper_add
        move    $a2, $t1
        move    $s0, $v0
        lui     $t9, %hi(helper_add)
        addiu   $t9, $t9, %lo(helper_add)
        move    $a1, $s0
        jalr    $t9
        move    $a2, $t2
        move    $s1, $v0
        move    $a1, $s1
        bgezal  $t3, helper_add
        move    $a2, $t4
        move    $s2, $v0
        lw      $ra, 4($sp)
        jr      $ra
        addiu   $sp, $sp, 8
END_CASE case_calls

# A switch through a table of addresses inside the function. The register that held the
# target is cleared by every case: live code computes the entry's address there instead of
# loading it.
CASE case_switch
        andi    $t1, $t0, 3
        sll     $t1, $t1, 2
        lui     $t2, %hi(switch_table)
        addu    $t2, $t2, $t1
        lw      $t2, %lo(switch_table)($t2)
        jr      $t2
        nop
.Lswitch_0:
        move    $t2, $zero
        jr      $ra
        addiu   $v0, $zero, 10
.Lswitch_1:
        move    $t2, $zero
        jr      $ra
        addiu   $v0, $zero, 20
.Lswitch_2:
        addiu   $v0, $zero, 30
        jr      $ra
        move    $t2, $zero
.Lswitch_3:
        move    $t2, $zero
        jr      $ra
        addiu   $v0, $zero, 40
END_CASE case_switch
switch_table:
        .word   .Lswitch_0, .Lswitch_1, .Lswitch_2, .Lswitch_3, 0

CASE case_single_arithmetic
        add.s   $f0, $f2, $f4
        sub.s   $f6, $f8, $f10
        mul.s   $f12, $f14, $f16
        div.s   $f18, $f20, $f22
        neg.s   $f24, $f26
        abs.s   $f28, $f30
        abs.s   $f26, $f2
        sqrt.s  $f30, $f26
        mov.s   $f2, $f4
        # Live code's mov.s copies the whole register slot, the odd half too: clear it.
        jr      $ra
        mtc1    $zero, $f3
END_CASE case_single_arithmetic

CASE case_double_arithmetic
        add.d   $f0, $f2, $f4
        sub.d   $f6, $f8, $f10
        mul.d   $f12, $f14, $f16
        div.d   $f18, $f20, $f22
        neg.d   $f24, $f26
        abs.d   $f28, $f30
        abs.d   $f2, $f0
        sqrt.d  $f4, $f2
        jr      $ra
        mov.d   $f8, $f6
END_CASE case_double_arithmetic

# Conversions in the rounding mode the driver set (cvt), or in their own (trunc, ceil, floor).
CASE case_single_conversions
        cvt.w.s $f0, $f2
        trunc.w.s $f4, $f6
        ceil.w.s $f8, $f10
        floor.w.s $f12, $f14
        cvt.d.s $f16, $f18
        mtc1    $t0, $f20
        cvt.s.w $f22, $f20
        jr      $ra
        cvt.d.w $f24, $f20
END_CASE case_single_conversions

CASE case_double_conversions
        cvt.w.d $f0, $f2
        trunc.w.d $f4, $f6
        ceil.w.d $f8, $f10
        floor.w.d $f12, $f14
        cvt.s.d $f16, $f18
        jr      $ra
        cvt.s.d $f20, $f20
END_CASE case_double_conversions

# The rounding mode set with ctc1 and read back with cfc1 (only its mode bits compared).
CASE case_rounding_modes
        andi    $t0, $t0, 3
        ctc1    $t0, $31
        cvt.w.s $f0, $f2
        add.s   $f4, $f6, $f8
        cfc1    $v0, $31
        andi    $v0, $v0, 3
        ctc1    $zero, $31
        jr      $ra
        cvt.w.s $f10, $f12
END_CASE case_rounding_modes

# Comparisons turned into register values through bc1t and bc1f (likely forms too).
CASE case_single_compares
        move    $v0, $zero
        c.eq.s  $f0, $f0
        bc1t    1f
        addiu   $v0, $v0, 1
        addiu   $v0, $v0, 2
1:      c.lt.s  $f2, $f4
        bc1f    2f
        addiu   $v0, $v0, 4
        addiu   $v0, $v0, 8
2:      c.le.s  $f6, $f8
        bc1tl   3f
        addiu   $v0, $v0, 16
        addiu   $v0, $v0, 32
3:      c.eq.s  $f10, $f12
        bc1fl   4f
        addiu   $v0, $v0, 64
        addiu   $v0, $v0, 128
4:      c.olt.s $f14, $f16
        bc1t    5f
        addiu   $v0, $v0, 256
        addiu   $v0, $v0, 512
5:      c.f.s   $f0, $f0
        bc1t    6f
        addiu   $v0, $v0, 1024
        addiu   $v0, $v0, 2048
6:      jr      $ra
        nop
END_CASE case_single_compares

CASE case_double_compares
        move    $v0, $zero
        c.eq.d  $f0, $f0
        bc1t    1f
        addiu   $v0, $v0, 1
        addiu   $v0, $v0, 2
1:      c.lt.d  $f2, $f4
        bc1f    2f
        addiu   $v0, $v0, 4
        addiu   $v0, $v0, 8
2:      c.le.d  $f6, $f8
        bc1tl   3f
        addiu   $v0, $v0, 16
        addiu   $v0, $v0, 32
3:      c.ole.d $f10, $f10
        bc1t    4f
        addiu   $v0, $v0, 64
        addiu   $v0, $v0, 128
4:      jr      $ra
        nop
END_CASE case_double_compares

# Moves between general and float registers, odd float registers included (the upper halves of
# doubles while FR is clear), and float loads and stores.
CASE case_float_moves
        mfc1    $v0, $f1
        mfc1    $v1, $f2
        mtc1    $t0, $f7
        mtc1    $t1, $f8
        lwc1    $f9, 8($a0)
        lwc1    $f10, 12($a0)
        swc1    $f11, 16($a0)
        swc1    $f12, 20($a0)
        ldc1    $f14, 24($a0)
        jr      $ra
        sdc1    $f16, 32($a0)
END_CASE case_float_moves

# Floats kept in host registers through loops: singles loaded, stored and moved as words, a
# comparison that steers the loop's body, and a kept single read as a double after the loop.
CASE case_single_loop
        andi    $t0, $t0, 7
        mtc1    $zero, $f0
        move    $t1, $a0
1:      lwc1    $f4, 0($t1)
        mul.s   $f6, $f4, $f2
        add.s   $f0, $f0, $f6
        add.s   $f8, $f8, $f10
        c.lt.s  $f8, $f12
        bc1f    2f
        nop
        add.s   $f12, $f12, $f14
2:      swc1    $f8, 32($t1)
        addiu   $t1, $t1, 4
        bne     $t0, $zero, 1b
        addiu   $t0, $t0, -1
        swc1    $f12, 0($a0)
        mfc1    $v0, $f12
        move    $t1, $zero
        cvt.d.s $f16, $f12
        jr      $ra
        cvt.d.s $f12, $f12
END_CASE case_single_loop

# Doubles kept through a loop whose odd registers' words, the doubles' upper halves while FR
# is clear, are read and written in it.
CASE case_double_loop
        andi    $t0, $t0, 7
        move    $v1, $zero
1:      add.d   $f0, $f0, $f2
        mul.d   $f4, $f4, $f6
        mfc1    $v0, $f1
        mtc1    $t1, $f5
        addu    $v1, $v1, $v0
        bne     $t0, $zero, 1b
        addiu   $t0, $t0, -1
        jr      $ra
        sub.d   $f8, $f0, $f4
END_CASE case_double_loop

CASE helper_scale
        mul.s   $f0, $f12, $f14
        jr      $ra
        add.s   $f2, $f2, $f12
END_CASE helper_scale

# Float registers live across calls in a loop: arguments written before the call, a result
# read after it, and a register the callee changes.
CASE case_float_calls
        addiu   $sp, $sp, -8
        sw      $ra, 4($sp)
        andi    $t0, $t0, 3
1:      add.s   $f12, $f12, $f4
        jal     helper_scale
        neg.s   $f14, $f6
        add.s   $f4, $f4, $f0
        add.s   $f2, $f2, $f4
        bne     $t0, $zero, 1b
        addiu   $t0, $t0, -1
        lw      $ra, 4($sp)
        jr      $ra
        addiu   $sp, $sp, 8
END_CASE case_float_calls

# Comparisons whose result a branch right after tests against zero, in both orders and with
# likely forms; each result is used again afterwards, one comparison overwrites an operand of
# its own, one branch is also reached from elsewhere with another value in its register, and
# one comparison is followed by other work before its branch.
CASE case_compare_branches
        move    $v0, $zero
        slt     $t5, $t0, $t1
        bne     $t5, $zero, 1f
        addiu   $v0, $v0, 1
        addiu   $v0, $v0, 2
1:      sltu    $t6, $t1, $t2
        beq     $zero, $t6, 2f
        addiu   $v0, $v0, 4
        addiu   $v0, $v0, 8
2:      slti    $t7, $t2, -5
        beql    $t7, $zero, 3f
        addiu   $v0, $v0, 16
        addiu   $v0, $v0, 32
3:      sltiu   $t3, $t3, 100
        bnel    $zero, $t3, 4f
        addiu   $v0, $v0, 64
        addiu   $v0, $v0, 128
4:      andi    $t8, $t4, 1
        bne     $t8, $zero, 5f
        andi    $t9, $t4, 2
        sltu    $t9, $t0, $t4
5:      beq     $t9, $zero, 6f
        addiu   $v0, $v0, 256
        addiu   $v0, $v0, 512
6:      slt     $a1, $t1, $t0
        xor     $a2, $t2, $t3
        bne     $a1, $zero, 7f
        addiu   $v0, $v0, 1024
        addiu   $v0, $v0, 2048
7:      sll     $t5, $t5, 1
        addu    $t5, $t5, $t6
        sll     $t5, $t5, 1
        addu    $t5, $t5, $t7
        sll     $t5, $t5, 1
        addu    $t5, $t5, $t3
        sll     $t5, $t5, 1
        jr      $ra
        addu    $v1, $t5, $t9
END_CASE case_compare_branches

# A loop that counts with a comparison before its branch back, the comparison's result kept
# for after the loop.
CASE case_compare_loop
        andi    $t0, $t0, 15
        move    $v0, $zero
1:      addiu   $v0, $v0, 3
        sltu    $t1, $v0, $t0
        bne     $t1, $zero, 1b
        addiu   $v1, $v1, 1
        jr      $ra
        addu    $a1, $t1, $v0
END_CASE case_compare_loop

# Delay slots beside the branches they follow: a loop whose slot stores and one whose slot
# counts a register the branch does not compare, a slot that writes the register its branch
# compares, and a slot that another branch enters.
CASE case_delay_slots
        andi    $t0, $t0, 7
        move    $v0, $zero
        move    $t2, $zero
1:      addiu   $t0, $t0, -1
        bgez    $t0, 1b
        sw      $t0, 0($a0)
        andi    $t1, $t1, 7
        addiu   $t1, $t1, 1
2:      addu    $v0, $v0, $t1
        sltiu   $t3, $v0, 40
        bne     $t3, $zero, 2b
        addiu   $t2, $t2, 1
        andi    $t4, $t4, 3
        beq     $t4, $zero, 3f
        addiu   $t4, $t4, -2
        bltz    $t4, 4f
3:      addiu   $v1, $t4, 5
        addiu   $v1, $v1, 100
4:      jr      $ra
        addu    $a1, $v1, $t4
END_CASE case_delay_slots

# Low-bit masks, t = k & -(x & 1): k of fixed bit patterns (a CRC's polynomial, the sign bit
# alone, all ones) and from the inputs, k as the and's first operand, t the register x is, k
# the register x is, and the order a CRC's bit loop has (x shifted and other work between).
# More masks than the generator keeps registers, so that t, x and k are met in either place;
# the last one's and is the return's delay slot, which keeps it three operations.
CASE case_low_bit_masks
        lui     $t0, 0xEDB8
        ori     $t0, $t0, 0x8320
        andi    $v0, $t1, 1
        negu    $v0, $v0
        and     $v0, $v0, $t0
        lui     $t2, 0x8000
        andi    $v1, $t3, 1
        negu    $v1, $v1
        and     $v1, $v1, $t2
        addiu   $t4, $zero, -1
        andi    $a1, $t5, 1
        negu    $a1, $a1
        and     $a1, $t4, $a1
        andi    $t6, $t6, 1
        negu    $t6, $t6
        and     $t6, $t6, $t7
        andi    $a2, $t8, 1
        negu    $a2, $a2
        and     $a2, $a2, $t8
        andi    $a3, $s0, 1
        negu    $a3, $a3
        srl     $s0, $s0, 1
        addiu   $s1, $s1, 7
        and     $a3, $a3, $s2
        xor     $s0, $s0, $a3
        andi    $s3, $s4, 1
        negu    $s3, $s3
        and     $s3, $s3, $s5
        andi    $s6, $s7, 1
        subu    $s6, $zero, $s6
        and     $s6, $s6, $t9
        andi    $fp, $gp, 1
        negu    $fp, $fp
        jr      $ra
        and     $fp, $fp, $s4
END_CASE case_low_bit_masks

# A CRC's bit loop as the compiler emits it, its registers kept by the generator.
CASE case_low_bit_mask_loop
        lui     $a2, 0xEDB8
        ori     $a2, $a2, 0x8320
        addiu   $a1, $zero, 8
        or      $v1, $t0, $zero
1:      andi    $v0, $v1, 1
        negu    $v0, $v0
        srl     $v1, $v1, 1
        and     $v0, $v0, $a2
        addiu   $a1, $a1, -1
        bne     $a1, $zero, 1b
        xor     $v1, $v1, $v0
        jr      $ra
        nop
END_CASE case_low_bit_mask_loop

# Masks whose steps something else sees: a branch entering at the negation (t holds another
# value on that path), t read between, k written between, and the andi in a delay slot (the
# taken path has the andi alone).
CASE case_low_bit_masks_unfused
        andi    $t9, $t9, 1
        beq     $t9, $zero, 1f
        or      $v0, $t2, $zero
        andi    $v0, $t3, 1
1:      negu    $v0, $v0
        and     $v0, $v0, $t4
        andi    $v1, $t5, 1
        addu    $a1, $v1, $t6
        negu    $v1, $v1
        and     $v1, $v1, $t7
        andi    $a2, $t8, 1
        negu    $a2, $a2
        addiu   $s0, $s0, 1
        and     $a2, $a2, $s0
        bne     $s1, $zero, 2f
        andi    $a3, $s2, 1
        negu    $a3, $a3
        and     $a3, $a3, $s3
        addiu   $s4, $s4, 1
2:      jr      $ra
        nop
END_CASE case_low_bit_masks_unfused

# Comparisons only their branch reads, which live code makes at the branch: each kind of
# comparison with other work between it and its branch, a delay slot that goes ahead of the
# branch, one that writes the comparison's register, a comparison of a register with itself
# written, a likely branch, and each register written again before anything reads it. The
# last two have an operand written before their branch: between them, and in a delay slot
# that goes ahead of the branch.
CASE case_branch_only_comparisons
        move    $v0, $zero
        slt     $t5, $t0, $t1
        addiu   $v0, $v0, 1
        bne     $t5, $zero, 1f
        addiu   $v1, $t2, 3
        addiu   $v0, $v0, 2
1:      sltu    $t5, $t1, $t2
        beq     $zero, $t5, 2f
        sll     $v0, $v0, 1
        addiu   $v0, $v0, 4
2:      slti    $t6, $t2, -5
        xor     $a1, $t3, $t4
        beql    $t6, $zero, 3f
        addiu   $v0, $v0, 8
        addiu   $v0, $v0, 16
3:      sltiu   $t6, $t3, 100
        bnel    $zero, $t6, 4f
        addiu   $v0, $v0, 32
        addiu   $v0, $v0, 64
4:      xor     $t7, $t0, $t4
        bne     $t7, $zero, 5f
        addiu   $t7, $zero, 7
        addiu   $v0, $v0, 128
5:      andi    $t8, $t4, 0x10
        beq     $t8, $zero, 6f
        move    $t8, $v0
        addiu   $v0, $v0, 256
6:      subu    $t9, $t1, $t1
        bne     $t9, $zero, 7f
        addiu   $v0, $v0, 512
        addiu   $v0, $v0, 1024
7:      and     $t9, $t2, $t3
        sll     $a2, $t2, 2
        beq     $t9, $zero, 8f
        addiu   $a3, $a3, 1
        addiu   $v0, $v0, 2048
8:      slt     $t4, $t4, $t3
        beq     $t4, $zero, 9f
        nop
        addiu   $v0, $v0, 4096
9:      sltu    $t5, $t1, $t2
        nor     $t1, $t1, $zero
        beq     $t5, $zero, 10f
        nop
        addiu   $v0, $v0, 8192
10:     slt     $t6, $t0, $t3
        bne     $t6, $zero, 11f
        nor     $t0, $t0, $zero
        addiu   $v0, $v0, 16384
11:     move    $t4, $zero
        move    $t5, $zero
        move    $t6, $zero
        move    $t9, $zero
        jr      $ra
        nop
END_CASE case_branch_only_comparisons

# A comparison's result that a branch tests and that only one of the branch's paths reads
# again: the taken one, and for a likely branch the one not taken (which skips the slot).
CASE case_comparison_read_on_one_path
        move    $v0, $zero
        sltu    $t5, $t0, $t1
        addiu   $v0, $v0, 1
        bne     $t5, $zero, 1f
        nop
        move    $t5, $zero
        addiu   $v0, $v0, 2
1:      addu    $v1, $v0, $t5
        slt     $t6, $t2, $t3
        bnel    $t6, $zero, 2f
        move    $t6, $zero
        addu    $v1, $v1, $t6
        addiu   $v1, $v1, 100
2:      move    $t6, $zero
        jr      $ra
        nop
END_CASE case_comparison_read_on_one_path

# A register written where one path reads it and the other writes it again first.
CASE case_register_dead_on_one_path
        xor     $t5, $t0, $t1
        andi    $t6, $t2, 1
        beq     $t6, $zero, 1f
        nop
        addiu   $t5, $zero, 9
1:      addu    $v0, $t5, $t3
        subu    $t7, $t3, $t4
        andi    $t6, $t2, 2
        bne     $t6, $zero, 2f
        sll     $t7, $t7, 1
        move    $t7, $t0
2:      addu    $v1, $t7, $t0
        move    $t6, $zero
        jr      $ra
        nop
END_CASE case_register_dead_on_one_path

# A loop whose head reads the comparison its branch back tests, on that back edge only.
CASE case_comparison_read_at_loop_head
        andi    $t0, $t0, 15
        move    $v0, $zero
        move    $t5, $zero
1:      addu    $v0, $v0, $t5
        addiu   $t0, $t0, -1
        sll     $v0, $v0, 1
        slt     $t5, $zero, $t0
        bne     $t5, $zero, 1b
        nop
        move    $t5, $zero
        jr      $ra
        nop
END_CASE case_comparison_read_at_loop_head

CASE helper_reads_comparison
        addu    $v1, $t5, $t6
        jr      $ra
        sll     $v1, $v1, 1
END_CASE helper_reads_comparison

# Comparisons that a branch tests and that only a function called after it reads (the caller
# writes them again after the call).
CASE case_comparison_read_by_callee
        addiu   $sp, $sp, -8
        sw      $ra, 4($sp)
        move    $v0, $zero
        sltu    $t5, $t0, $t1
        bne     $t5, $zero, 1f
        nop
        addiu   $v0, $v0, 1
1:      slt     $t6, $t2, $t3
        beq     $t6, $zero, 2f
        nop
        addiu   $v0, $v0, 2
2:      jal     helper_reads_comparison
        nop
        move    $t5, $zero
        move    $t6, $zero
        lw      $ra, 4($sp)
        jr      $ra
        addiu   $sp, $sp, 8
END_CASE case_comparison_read_by_callee

# Branches that skip one operation, which live code makes a select of: each kind of branch and
# of operation, delay slots that go ahead of their branch or are empty, an operation that
# writes the register its branch compares or reads the one its slot wrote, a comparison only
# its branch reads, and a label after the operation that another branch jumps to as well; then
# likely branches to the instruction past their slot, whose slot alone is conditional.
CASE case_branches_over_one_operation
        andi    $t9, $t9, 7
        andi    $t0, $t0, 1
        andi    $t1, $t1, 1
        andi    $s7, $t4, 2
        beq     $t0, $t1, 1f
        addiu   $v0, $t2, 1
        addu    $v0, $v0, $t3
1:      bne     $s7, $zero, 2f
        nop
        subu    $v1, $t5, $t6
2:      blez    $t7, 3f
        sll     $a1, $t8, 3
        and     $a1, $a1, $t0
3:      bgtz    $t1, 4f
        move    $a2, $t2
        or      $a2, $a2, $t3
4:      bltz    $t4, 5f
        nop
        xor     $a3, $t5, $t6
5:      bgez    $t7, 6f
        nop
        nor     $s0, $t8, $t0
6:      andi    $s1, $t1, 1
        beq     $s1, $zero, 7f
        srl     $s2, $t2, 5
        sra     $s2, $t3, 7
7:      beq     $t9, $zero, 8f
        nop
        addiu   $t9, $t9, -3
8:      bne     $t9, $zero, 9f
        andi    $s3, $t4, 0xFF
        ori     $s3, $s3, 0x100
9:      slt     $s4, $t5, $t6
        beq     $s4, $zero, 10f
        nop
        xori    $s5, $t7, 0x5A5A
10:     bltz    $t8, 11f
        addiu   $s6, $zero, 1
        bgez    $t3, 11f
        nop
        srl     $s6, $t1, 3
11:     andi    $s7, $t5, 4
        beql    $s7, $zero, 12f
        addiu   $s0, $s0, 77
12:     bgtzl   $t6, 13f
        sll     $s1, $s1, 2
13:     bltzl   $t7, 14f
        xor     $s2, $s2, $t8
14:     slt     $s4, $t5, $t6
        bnel    $s4, $zero, 15f
        subu    $s5, $s5, $t2
15:     move    $s4, $zero
        jr      $ra
        nop
END_CASE case_branches_over_one_operation

# A CRC's bit loop with a branch over the polynomial's xor, as the compiler emits it when it
# does not make a mask.
CASE case_branch_over_one_operation_loop
        lui     $a2, 0xEDB8
        ori     $a2, $a2, 0x8320
        addiu   $a1, $zero, 8
        or      $v0, $t0, $zero
1:      andi    $a3, $v0, 1
        addiu   $a1, $a1, -1
        beq     $a3, $zero, 2f
        srl     $v0, $v0, 1
        xor     $v0, $v0, $a2
2:      bne     $a1, $zero, 1b
        nop
        jr      $ra
        nop
END_CASE case_branch_over_one_operation_loop

# Rotations built of two shifts and an or: apart or side by side, the second shift writing its
# own source, the result in a shift's register, two of one source interleaved. The shifts'
# registers are written again before the return, so that only the rotations' results stay;
# then shifts whose amounts do not add up to 32, and a shift's register read after its or.
CASE case_rotations
        srl     $v0, $t0, 7
        sll     $v1, $t0, 25
        addu    $a1, $t1, $t2
        or      $a2, $v1, $v0
        sll     $a3, $t3, 15
        srl     $t3, $t3, 17
        or      $t3, $t3, $a3
        sll     $t4, $t5, 26
        xor     $s0, $t5, $t6
        srl     $s1, $t5, 6
        or      $t4, $t4, $s1
        sll     $s2, $t7, 21
        sll     $s3, $t7, 13
        srl     $s4, $t7, 19
        srl     $s5, $t7, 11
        or      $s4, $s4, $s3
        or      $s5, $s5, $s2
        sll     $s6, $t8, 3
        srl     $s7, $t8, 28
        or      $t9, $s6, $s7
        sll     $t6, $t1, 1
        srl     $t2, $t1, 31
        or      $t1, $t2, $t6
        addu    $t2, $t2, $t1
        addiu   $v0, $zero, 1
        addiu   $v1, $zero, 2
        addiu   $a3, $zero, 3
        addiu   $s1, $zero, 4
        addiu   $s2, $zero, 5
        addiu   $s3, $zero, 6
        addiu   $s6, $zero, 7
        jr      $ra
        addiu   $t6, $zero, 8
END_CASE case_rotations

# Rotations in a loop, as a hash's rounds make them: the shifts' registers are the loop's
# temporaries, dead past each or, and the rotated values carry from turn to turn.
CASE case_rotation_loop
        addiu   $a1, $zero, 9
        move    $v0, $t0
        move    $v1, $t1
1:      sll     $a2, $v0, 13
        srl     $a3, $v0, 19
        or      $v0, $a3, $a2
        addu    $v0, $v0, $v1
        srl     $a2, $v1, 5
        xor     $t2, $t2, $v0
        sll     $a3, $v1, 27
        or      $v1, $a2, $a3
        addiu   $a1, $a1, -1
        bne     $a1, $zero, 1b
        xor     $v1, $v1, $t2
        move    $a2, $zero
        jr      $ra
        move    $a3, $zero
END_CASE case_rotation_loop

# Comparisons that a branch reads and code past the branch reads too, so that the branch may
# compare the operands again: one with a delay slot that may run first, a likely branch, one
# whose result overwrites an operand (which the branch cannot compare again), one whose slot
# writes an operand, and a mask, each with an operation between it and its branch and a branch
# over more than one operation; the results are read at the end.
CASE case_comparisons_read_again
        move    $v0, $zero
        slt     $t8, $t0, $t1
        addu    $s0, $t2, $t3
        bne     $t8, $zero, 1f
        addiu   $v0, $v0, 1
        addiu   $v0, $v0, 2
        xori    $v0, $v0, 0x100
1:      sltu    $t9, $t2, $t3
        subu    $s5, $t0, $t3
        beql    $t9, $zero, 2f
        addiu   $v0, $v0, 4
        addiu   $v0, $v0, 8
        xori    $v0, $v0, 0x100
2:      slti    $t4, $t4, 100
        addu    $s6, $t0, $t1
        bne     $t4, $zero, 3f
        nop
        addiu   $v0, $v0, 16
        xori    $v0, $v0, 0x100
3:      sltu    $s1, $t5, $t6
        xor     $s7, $t5, $t6
        beq     $s1, $zero, 4f
        sll     $t5, $t5, 1
        addiu   $v0, $v0, 32
        xori    $v0, $v0, 0x100
4:      andi    $s2, $t7, 4
        addu    $s3, $t7, $t7
        bne     $s2, $zero, 5f
        addu    $s3, $s2, $s3
        addiu   $v0, $v0, 64
        xori    $v0, $v0, 0x100
5:      slt     $s4, $s4, $t1
        addu    $t7, $t7, $t1
        beq     $s4, $zero, 6f
        nop
        addiu   $v0, $v0, 128
        xori    $v0, $v0, 0x100
6:      addu    $v1, $t8, $t9
        addu    $v1, $v1, $t4
        addu    $v1, $v1, $s1
        jr      $ra
        addu    $v1, $v1, $s4
END_CASE case_comparisons_read_again

# A partition loop as a sort makes it: the comparison's register is read again further on (in
# the loop branch's slot), so it is computed, and its branch compares the loaded value again.
CASE case_comparison_read_again_loop
        addiu   $a1, $zero, 12
        move    $v0, $zero
        move    $v1, $t0
1:      lw      $a2, 0($a0)
        slt     $a3, $a2, $v1
        bne     $a3, $zero, 2f
        addiu   $a0, $a0, 4
        addu    $v0, $v0, $a2
        xori    $v0, $v0, 1
2:      addiu   $a1, $a1, -1
        bne     $a1, $zero, 1b
        addu    $v1, $v1, $a3
        jr      $ra
        addiu   $a0, $a0, -48
END_CASE case_comparison_read_again_loop

# Subtractions whose result replaces the subtrahend: x = (x << 5) - x, as a multiplication by
# 31 comes out, another register minus x, a negation, and x minus itself.
CASE case_subtract_into_subtrahend
        sll     $v0, $t0, 5
        subu    $t0, $v0, $t0
        subu    $t1, $t2, $t1
        subu    $t3, $zero, $t3
        jr      $ra
        subu    $t4, $t4, $t4
END_CASE case_subtract_into_subtrahend

# A loop with more busy registers than there are host registers, most of them temporaries
# written and read within one turn, some written again past the loop and some still read at the
# return. One way out leaves from the middle of the turn, where those temporaries hold values
# the return reads. The window is walked through $at, which is cleared on the way out.
CASE case_loop_many_temporaries
        addiu   $t9, $zero, 8
        move    $v0, $zero
        move    $v1, $t0
        move    $at, $a0
1:      lw      $t0, 0($at)
        sll     $t1, $t0, 3
        srl     $t2, $t0, 5
        xor     $t1, $t1, $t2
        addu    $t3, $t1, $s0
        sll     $t4, $t3, 2
        subu    $t4, $t4, $t3
        xor     $v0, $v0, $t4
        lw      $t5, 4($at)
        and     $t6, $t5, $s1
        or      $t7, $t6, $s2
        nor     $t8, $t7, $s3
        sll     $a1, $t8, 13
        srl     $a2, $t8, 19
        or      $a2, $a1, $a2
        addu    $v1, $v1, $a2
        slt     $s4, $v0, $v1
        addu    $s5, $s5, $s4
        andi    $a3, $t6, 0x1F
        beq     $a3, $s7, 2f
        sw      $v0, 8($at)
        addiu   $at, $at, 4
        addiu   $t9, $t9, -1
        bne     $t9, $zero, 1b
        addu    $s6, $s6, $t3
        move    $t0, $zero
        move    $t1, $zero
        move    $t2, $zero
        move    $t4, $zero
        move    $t5, $zero
        move    $t7, $zero
        move    $a1, $zero
        move    $t8, $zero
2:      move    $at, $zero
        jr      $ra
        addu    $fp, $t6, $t7
END_CASE case_loop_many_temporaries

# A loop's temporaries beside a comparison its branch makes again and a rotation computed at
# its second shift: the operands and the rotation's registers stay in place until those read
# them, and the temporaries are written again past the loop.
CASE case_loop_temporaries_beside_late_reads
        addiu   $t9, $zero, 6
        move    $v0, $t1
1:      lw      $t0, 0($a0)
        srl     $t2, $t0, 7
        addu    $t3, $t2, $s0
        sll     $t4, $t3, 9
        xor     $t5, $t3, $s1
        srl     $t6, $t3, 23
        sltu    $t7, $t5, $s2
        or      $t6, $t4, $t6
        bne     $t7, $zero, 2f
        addu    $v0, $v0, $t6
        xori    $v0, $v0, 0x55
2:      addu    $v1, $v1, $t7
        addiu   $a0, $a0, 4
        addiu   $t9, $t9, -1
        bne     $t9, $zero, 1b
        addu    $s3, $s3, $t5
        move    $t0, $zero
        move    $t2, $zero
        move    $t3, $zero
        move    $t4, $zero
        move    $t5, $zero
        move    $t6, $zero
        jr      $ra
        addiu   $a0, $a0, -24
END_CASE case_loop_temporaries_beside_late_reads

# Temporaries written and read within a few instructions, in a loop with more busy registers
# than there are host registers: a branch enters one run in its middle, a delay slot reads
# them, a merging load that needs every scratch register reads and writes one, the loop leaves
# from between a temporary's write and its last read, and a call's delay slot writes one the
# callee reads. The loop's first temporaries are each written and read once, in turn, so that
# holding them in one host register pays for giving up a kept one. The return reads them all.
CASE case_short_lived_values
        addiu   $sp, $sp, -8
        sw      $ra, 4($sp)
        addiu   $t9, $zero, 5
        move    $v0, $zero
1:      addiu   $at, $s3, 3
        xor     $s4, $s4, $at
        addiu   $k0, $s4, 5
        addu    $s5, $s5, $k0
        addiu   $k1, $s5, 7
        xor     $s3, $s3, $k1
        addiu   $gp, $s3, 9
        addu    $s4, $s4, $gp
        sll     $t1, $t0, 2
        addu    $t2, $t1, $s0
        xor     $t3, $t2, $s1
        lwl     $t3, 1($a0)
        andi    $a3, $t3, 3
        beq     $a3, $zero, 2f
        addu    $t4, $t3, $t2
        subu    $t5, $t4, $t1
        srl     $t6, $t5, 3
        andi    $a1, $t6, 7
        beq     $a1, $s2, 3f
        addu    $v0, $v0, $t6
2:      addu    $t7, $t4, $t3
        xor     $t8, $t7, $t5
        or      $v1, $t8, $t7
        addiu   $t0, $t0, 7
        addiu   $t9, $t9, -1
        bne     $t9, $zero, 1b
        addu    $v0, $v0, $v1
        jal     helper_short_lived
        addu    $t5, $v0, $t8
        addu    $t6, $t5, $v1
3:      lw      $ra, 4($sp)
        jr      $ra
        addiu   $sp, $sp, 8
END_CASE case_short_lived_values

CASE helper_short_lived
        addu    $t1, $t5, $t6
        jr      $ra
        xor     $v1, $t1, $t5
END_CASE helper_short_lived

# Address sums a load or store alone reads: a register plus an index, or a shifted index, at an
# offset or none, of bytes, halfwords and words; the sum in the shifted index's register, in
# an operand's register, in the register the load writes, the index shifted in place; and sums
# that wrap past the top of the address space. The sums' registers are written again before the
# return (they hold addresses, which differ between the two machines).
CASE case_address_sums
        andi    $t0, $t0, 60
        addu    $t1, $a0, $t0
        lw      $v0, 0($t1)
        andi    $t2, $t2, 15
        addu    $t3, $t2, $a0
        lbu     $v1, 7($t3)
        andi    $t4, $t4, 30
        addu    $t5, $a0, $t4
        lh      $a1, 2($t5)
        andi    $t6, $t6, 14
        sll     $t7, $t6, 2
        addu    $t8, $t7, $a0
        lw      $a2, 4($t8)
        andi    $t9, $t9, 7
        sll     $s0, $t9, 1
        addu    $s0, $a0, $s0
        lhu     $a3, 2($s0)
        andi    $s1, $s1, 15
        addu    $s1, $s1, $a0
        lb      $s1, 5($s1)
        andi    $s2, $s2, 7
        sll     $s2, $s2, 3
        addu    $s3, $a0, $s2
        sw      $v0, 0($s3)
        andi    $s4, $s4, 31
        addu    $s5, $s4, $a0
        sb      $v1, 32($s5)
        andi    $s6, $s6, 14
        addu    $s7, $a0, $s6
        sh      $a1, 40($s7)
        lui     $t0, 0x4000
        addu    $t1, $a0, $t0
        lui     $t2, 0xC000
        addu    $t3, $t1, $t2
        lw      $fp, 8($t3)
        lui     $t4, 0x3000
        sll     $t5, $t4, 2
        addu    $t6, $t5, $t1
        lbu     $t7, 9($t6)
        addu    $t8, $t2, $t1
        sb      $t7, 63($t8)
        move    $t1, $zero
        move    $t3, $zero
        move    $t6, $zero
        move    $t8, $zero
        move    $s0, $zero
        move    $s3, $zero
        move    $s5, $zero
        move    $s2, $zero
        move    $t5, $zero
        jr      $ra
        move    $s7, $zero
END_CASE case_address_sums

# Address sums that may not be folded: one read again past its access, a shift's register read
# past the sum, an operand written between the sum and the access, an access a branch targets,
# a sum in a delay slot, and an access that reads its base twice; each is computed where it
# stands and read as the guest code reads it.
CASE case_address_sums_kept
        andi    $t0, $t0, 60
        addu    $t1, $a0, $t0
        lw      $v0, 0($t1)
        subu    $a1, $t1, $a0
        andi    $t2, $t2, 15
        sll     $t3, $t2, 2
        addu    $t4, $t3, $a0
        lw      $a2, 0($t4)
        xor     $a3, $t3, $t2
        andi    $t5, $t5, 56
        addu    $t6, $a0, $t5
        addiu   $t5, $t5, -4
        lw      $s0, 4($t6)
        andi    $t9, $t9, 60
        addu    $s1, $a0, $t9
        beq     $v0, $a2, 1f
        nop
        addiu   $s6, $zero, 3
1:      lw      $s2, 0($s1)
        andi    $s3, $s3, 60
        bne     $v0, $zero, 2f
        addu    $s4, $a0, $s3
        addiu   $s7, $zero, 5
2:      lw      $s5, 0($s4)
        andi    $t7, $t7, 60
        addu    $t8, $t7, $a0
        lw      $v1, 0($t8)
        lw      $t7, 0($t8)
        move    $t1, $zero
        move    $t4, $zero
        move    $t6, $zero
        move    $t8, $zero
        move    $s1, $zero
        jr      $ra
        move    $s4, $zero
END_CASE case_address_sums_kept

# Address sums in a loop, as table lookups make them: a byte of the window indexes a table of
# words in it, and each turn stores a byte past the table; the sums are the loop's temporaries.
CASE case_address_sum_loop
        move    $v0, $zero
        addiu   $t0, $zero, 16
        move    $t1, $zero
1:      addu    $t2, $a0, $t1
        lbu     $t3, 0($t2)
        andi    $t3, $t3, 15
        sll     $t4, $t3, 2
        addu    $t5, $t4, $a0
        lw      $t6, 0($t5)
        addu    $v0, $v0, $t6
        addu    $t7, $t1, $a0
        sb      $t6, 48($t7)
        addiu   $t0, $t0, -1
        bne     $t0, $zero, 1b
        addiu   $t1, $t1, 1
        move    $t2, $zero
        move    $t4, $zero
        move    $t5, $zero
        jr      $ra
        move    $t7, $zero
END_CASE case_address_sum_loop

# Address sums made of temporaries, in a loop with more busy registers than there are host
# registers: a folded access reads the sum's operands where it stands, after the sum, so an
# operand the loop holds only for a few instructions must still be there, or in its slot, when
# the access runs. The operands and the sums are written again past the loop.
CASE case_address_sums_of_temporaries
        addiu   $t9, $zero, 7
        move    $v0, $zero
        move    $v1, $zero
1:      andi    $t0, $t9, 7
        sll     $t1, $t0, 2
        addu    $t2, $t1, $a0
        xor     $s0, $s0, $t9
        addu    $s1, $s1, $s0
        lw      $t3, 0($t2)
        addiu   $t4, $t9, 16
        addu    $t5, $a0, $t4
        or      $s2, $s2, $s1
        subu    $s3, $s3, $s2
        lbu     $t6, 1($t5)
        addiu   $t7, $s1, 3
        xor     $s4, $s4, $t7
        addiu   $at, $s2, 5
        addu    $s5, $s5, $at
        addiu   $k0, $s3, 7
        xor     $s6, $s6, $k0
        addiu   $k1, $s4, 9
        addu    $s7, $s7, $k1
        addiu   $gp, $s5, 11
        xor     $a1, $a1, $gp
        xor     $s4, $s4, $s3
        addu    $s5, $s5, $s4
        xor     $s6, $s6, $s5
        addu    $s7, $s7, $s6
        addu    $v0, $v0, $t3
        addu    $v1, $v1, $t6
        xor     $a1, $a1, $s7
        addu    $a2, $a2, $a1
        xor     $a3, $a3, $a2
        addu    $t8, $t8, $a3
        addiu   $t9, $t9, -1
        bne     $t9, $zero, 1b
        addu    $fp, $fp, $t8
        move    $t0, $zero
        move    $t1, $zero
        move    $t2, $zero
        move    $t4, $zero
        move    $t7, $zero
        move    $at, $zero
        move    $k0, $zero
        move    $k1, $zero
        move    $gp, $zero
        jr      $ra
        move    $t5, $zero
END_CASE case_address_sums_of_temporaries

# Address sums of sums a load or store alone reads: three registers, or two and a shifted
# index, of bytes, halfwords and words at an offset or none; the inner sum's operands either
# way round, the outer sum in the register the load writes, the shifted term in either sum, the
# index shifted in place and both sums written to its register (as a table of rows is indexed),
# and sums that wrap past the top of the address space. The sums' registers are written again
# before the return.
CASE case_address_sums_of_sums
        andi    $t0, $t0, 15
        andi    $t1, $t1, 15
        addu    $t2, $t0, $t1
        addu    $t2, $a0, $t2
        lbu     $v0, 3($t2)
        andi    $t3, $t3, 14
        andi    $t4, $t4, 14
        addu    $t5, $a0, $t3
        addu    $t5, $t5, $t4
        lh      $t5, 2($t5)
        andi    $t6, $t6, 7
        andi    $t7, $t7, 28
        sll     $t8, $t6, 2
        addu    $t8, $t8, $t7
        addu    $t9, $a0, $t8
        lw      $v1, 0($t9)
        andi    $s0, $s0, 7
        andi    $s1, $s1, 15
        sll     $s0, $s0, 1
        addu    $s0, $a0, $s0
        addu    $s0, $s0, $s1
        lbu     $s0, 0($s0)
        andi    $s2, $s2, 7
        andi    $s3, $s3, 14
        sll     $s4, $s2, 1
        addu    $s5, $a0, $s3
        addu    $s6, $s5, $s4
        sh      $v0, 32($s6)
        andi    $s7, $s7, 3
        andi    $a1, $a1, 12
        sll     $a2, $s7, 3
        addu    $a3, $a2, $a0
        addu    $a3, $a3, $a1
        sw      $v1, 16($a3)
        andi    $fp, $fp, 15
        addu    $t1, $fp, $t0
        addu    $t3, $t1, $a0
        sb      $s0, 29($t3)
        lui     $t4, 0x4000
        lui     $t6, 0xC000
        addu    $t7, $a0, $t4
        addu    $t7, $t7, $t6
        lbu     $a1, 9($t7)
        lui     $s1, 0x3000
        sll     $s2, $s1, 2
        addu    $s3, $s2, $t4
        addu    $s3, $a0, $s3
        lw      $s7, 4($s3)
        move    $t1, $zero
        move    $t2, $zero
        move    $t3, $zero
        move    $t7, $zero
        move    $t8, $zero
        move    $t9, $zero
        move    $s2, $zero
        move    $s3, $zero
        move    $s4, $zero
        move    $s5, $zero
        move    $s6, $zero
        move    $a2, $zero
        jr      $ra
        move    $a3, $zero
END_CASE case_address_sums_of_sums

# Sums of sums that may not be folded whole: the inner sum read again past the outer one, an
# inner operand written between the sums and the access, a shifted term's register read past
# its sum, the inner sum read between the sums, an outer sum a branch targets, an inner sum in
# a delay slot, and a shifted term that is also the other sum's operand; each reads as the
# guest code reads it.
CASE case_address_sums_of_sums_kept
        andi    $t0, $t0, 15
        andi    $t1, $t1, 15
        addu    $t2, $t0, $t1
        addu    $t3, $a0, $t2
        lbu     $v0, 0($t3)
        xor     $a1, $t2, $t0
        andi    $t4, $t4, 14
        andi    $t6, $t6, 14
        addu    $t5, $t4, $t6
        addu    $t7, $a0, $t5
        addiu   $t4, $t4, 4
        lhu     $v1, 2($t7)
        andi    $t9, $t9, 7
        andi    $t8, $t8, 28
        sll     $s0, $t9, 2
        addu    $s1, $s0, $a0
        addu    $s2, $s1, $t8
        lw      $a2, 0($s2)
        xor     $a3, $s0, $t9
        andi    $s3, $s3, 15
        andi    $s4, $s4, 15
        addu    $s5, $s3, $s4
        or      $s6, $s5, $zero
        addu    $s5, $s5, $a0
        lbu     $s7, 1($s5)
        andi    $fp, $fp, 15
        addu    $t1, $fp, $t0
        beq     $v0, $v1, 1f
        nop
        addiu   $t0, $t0, 1
1:      addu    $t3, $t1, $a0
        lbu     $t5, 2($t3)
        andi    $t6, $t6, 7
        bne     $v0, $zero, 2f
        addu    $t7, $t6, $t0
        addiu   $t0, $t0, 2
2:      addu    $t7, $t7, $a0
        lbu     $t9, 3($t7)
        andi    $t8, $t8, 7
        sll     $s3, $t8, 1
        addu    $s4, $s3, $a0
        addu    $s4, $s4, $s3
        lbu     $s0, 5($s4)
        move    $s1, $zero
        move    $t3, $zero
        move    $t7, $zero
        move    $s2, $zero
        move    $s3, $zero
        move    $s4, $zero
        jr      $ra
        move    $s5, $zero
END_CASE case_address_sums_of_sums_kept

# A table of rows in a loop, as a state machine indexes one: each turn reads the byte at the
# state's row (the state times six, as a shift, an addition and a shift) and a column the
# counter gives, and the byte read is the next state; the row's sums are the loop's temporaries.
CASE case_address_sums_of_sums_loop
        andi    $v0, $v0, 7
        addiu   $t0, $zero, 13
        move    $v1, $zero
1:      andi    $t1, $t0, 3
        sll     $t2, $v0, 1
        addu    $t2, $t2, $v0
        sll     $t2, $t2, 1
        addu    $t2, $a0, $t2
        addu    $t2, $t2, $t1
        lbu     $v0, 0($t2)
        andi    $v0, $v0, 7
        addiu   $t0, $t0, -1
        bne     $t0, $zero, 1b
        addu    $v1, $v1, $v0
        jr      $ra
        move    $t2, $zero
END_CASE case_address_sums_of_sums_loop

# Multiplications by 3, 5, 9 and 6 of a shift and an addition: the addition's operands either
# way round, into the shift's register, into another one, into the multiplied register itself,
# with an instruction between; the registers hold any values, so products wrap.
CASE case_small_multiplies
        sll     $v0, $t0, 1
        addu    $v0, $v0, $t0
        sll     $v1, $t1, 2
        addu    $v1, $t1, $v1
        sll     $a1, $t2, 3
        addu    $a1, $a1, $t2
        sll     $a2, $t3, 1
        addu    $a2, $a2, $t3
        sll     $a2, $a2, 1
        sll     $t4, $t5, 2
        xor     $s0, $t6, $t7
        addu    $a3, $t4, $t5
        sll     $s1, $s2, 1
        addu    $s2, $s1, $s2
        sll     $s3, $t9, 3
        addu    $s3, $s3, $t9
        move    $t4, $zero
        jr      $ra
        move    $s1, $zero
END_CASE case_small_multiplies

# Shifts and additions that may not be folded into a multiplication: the shift's register read
# again past the addition or between them, the multiplied register written between them, a
# branch between them and an addition it targets, a shift too long for one host operation, an
# addition of another register, and a shift in a delay slot; each computes as the guest's.
CASE case_small_multiplies_kept
        sll     $v0, $t0, 1
        addu    $v1, $v0, $t0
        xor     $a1, $v0, $t1
        sll     $a2, $t2, 2
        addiu   $t2, $t2, 1
        addu    $a2, $a2, $t2
        sll     $a3, $t3, 3
        or      $s0, $a3, $zero
        addu    $a3, $a3, $t3
        sll     $s1, $t4, 1
        beq     $t5, $t6, 1f
        addu    $t7, $t7, $t8
        addiu   $s2, $zero, 9
1:      addu    $s1, $s1, $t4
        sll     $s3, $t9, 4
        addu    $s3, $s3, $t9
        sll     $s4, $s5, 1
        addu    $s4, $s4, $s6
        bne     $t0, $zero, 2f
        sll     $s6, $s7, 2
        addiu   $fp, $fp, 1
2:      addu    $s6, $s6, $s7
        sll     $t8, $t9, 2
        bne     $t1, $zero, 3f
        addu    $t8, $t8, $t9
        addiu   $fp, $fp, 3
3:      jr      $ra
        nop
END_CASE case_small_multiplies_kept

# Paths past delay slots: a branch always taken whose slot runs on to its target alone, the
# code past that slot reached only from a later branch; a conditional branch's slot, past which
# the code reads a comparison made before; and the slot of a branch always taken that another
# branch targets, past which the code runs on and reads one too. The comparisons are written
# again at the end, so no other path reads them; each reads as the guest code reads it.
CASE case_always_taken_slots
        slt     $v0, $t0, $t1
        bne     $v0, $zero, 1f
        nop
        b       2f
        addiu   $v1, $zero, 7
3:      addu    $a1, $v0, $t2
        slt     $s0, $t4, $t5
        bne     $s0, $zero, 4f
        nop
        bne     $t6, $zero, 4f
        nop
        addu    $s1, $s0, $t7
4:      slt     $s5, $t8, $t9
        bne     $s5, $zero, 5f
        nop
        beq     $s6, $zero, 6f
        nop
        addiu   $s2, $zero, 1
        b       5f
6:      addiu   $s3, $s3, 1
        addu    $s4, $s5, $s7
5:      move    $s0, $zero
        jr      $ra
        move    $s5, $zero
1:      addiu   $a2, $zero, 1
2:      addiu   $v0, $zero, 5
        beq     $t3, $t3, 3b
        addiu   $a3, $zero, 2
END_CASE case_always_taken_slots

# Sign extensions of a byte or a halfword built of two shifts: into the first shift's register,
# of a register into itself, into another register with instructions between (the first
# shift's register written again before the return, so that only the results stay), into the
# shifted register itself, and a halfword's and a byte's side by side; each source's low byte
# or halfword may have its top bit set or clear.
CASE case_sign_extensions
        sll     $v0, $t0, 24
        sra     $v0, $v0, 24
        sll     $t1, $t1, 16
        sra     $t1, $t1, 16
        sll     $v1, $t2, 24
        addu    $a1, $t3, $t4
        xor     $a2, $t2, $t5
        sra     $a3, $v1, 24
        sll     $s0, $t6, 16
        sra     $t6, $s0, 16
        sll     $s1, $t7, 24
        sll     $s2, $t7, 16
        sra     $s2, $s2, 16
        sra     $s3, $s1, 24
        sll     $s4, $t8, 24
        sra     $s4, $s4, 24
        addu    $s5, $s4, $t9
        move    $v1, $zero
        move    $s0, $zero
        jr      $ra
        move    $s1, $zero
END_CASE case_sign_extensions

# Shifts that may not be folded into a sign extension: the first shift's register read past
# the second, the source written between them, a path entering between them, a branch between
# them, the first shift in a delay slot (each of those three once with more than one
# instruction skipped and once as a branch over one operation, which that makes conditional),
# amounts that differ, a shift right that is not arithmetic, and an amount other than 16 or 24;
# each computes as the guest's.
CASE case_sign_extensions_kept
        sll     $v0, $t0, 24
        sra     $v1, $v0, 24
        sll     $a1, $t1, 16
        addiu   $t1, $t1, 0x80
        sra     $a1, $a1, 16
        bltz    $t2, 1f
        sll     $a2, $t2, 24
        addiu   $s4, $t0, 1
        sll     $a2, $t4, 24
1:      sra     $a2, $a2, 24
        sll     $a3, $t5, 24
        bltz    $t6, 2f
        nop
        sra     $a3, $a3, 24
        addiu   $s5, $t0, 2
2:      bltz    $t7, 3f
        sll     $s0, $t8, 16
        sra     $s0, $s0, 16
        addiu   $s6, $t0, 3
3:      bltz    $t3, 4f
        sll     $s7, $t2, 24
        sll     $s7, $t4, 24
4:      sra     $s7, $s7, 24
        sll     $t9, $t5, 16
        bltz    $t6, 5f
        nop
        sra     $t9, $t9, 16
5:      bltz    $t7, 6f
        sll     $fp, $t8, 24
        sra     $fp, $fp, 24
6:      sll     $s1, $t9, 24
        sra     $s1, $s1, 16
        sll     $s2, $t0, 24
        srl     $s2, $s2, 24
        sll     $s3, $t1, 20
        sra     $s3, $s3, 20
        jr      $ra
        nop
END_CASE case_sign_extensions_kept

# Sign extensions in a loop with more busy registers than host registers, as a cipher's
# column mixing makes them: some sources and results are kept, others live in their context
# slots, and the extended values carry from turn to turn.
CASE case_sign_extension_loop
        addiu   $fp, $zero, 7
1:      xor     $v0, $t0, $t1
        xor     $v1, $t1, $t2
        xor     $a1, $t2, $t3
        xor     $a2, $t3, $t0
        sll     $a3, $v0, 1
        sll     $s0, $v1, 1
        sll     $s1, $a1, 1
        sll     $s2, $a2, 1
        sll     $v0, $v0, 24
        sll     $v1, $v1, 24
        sll     $a1, $a1, 24
        sll     $a2, $a2, 24
        sll     $a3, $a3, 24
        sll     $s0, $s0, 24
        sll     $s1, $s1, 16
        sll     $s2, $s2, 16
        sra     $v0, $v0, 24
        sra     $v1, $v1, 24
        sra     $a1, $a1, 24
        sra     $a2, $a2, 24
        sra     $a3, $a3, 24
        sra     $s0, $s0, 24
        sra     $s1, $s1, 16
        sra     $s2, $s2, 16
        xor     $t0, $t0, $a3
        xor     $t1, $t1, $s0
        xor     $t2, $t2, $s1
        xor     $t3, $t3, $s2
        addu    $t4, $t4, $v0
        addu    $t5, $t5, $v1
        addu    $t6, $t6, $a1
        addu    $t7, $t7, $a2
        addiu   $fp, $fp, -1
        bne     $fp, $zero, 1b
        addiu   $t0, $t0, 0x35
        jr      $ra
        nop
END_CASE case_sign_extension_loop

# A switch whose second target lies between the two shifts of a sign extension: the path
# through that target extends what the first shift's register held before, so a function that
# jumps through a register folds none.
CASE case_sign_extension_switch
        andi    $t1, $t0, 1
        sll     $t1, $t1, 2
        lui     $t2, %hi(sign_extension_table)
        addu    $t2, $t2, $t1
        lw      $t2, %lo(sign_extension_table)($t2)
        jr      $t2
        nop
.Lsign_extension_0:
        sll     $v0, $t3, 24
.Lsign_extension_1:
        sra     $v0, $v0, 24
        move    $t2, $zero
        jr      $ra
        move    $t1, $zero
END_CASE case_sign_extension_switch
sign_extension_table:
        .word   .Lsign_extension_0, .Lsign_extension_1, 0

# Sign extensions of a loop's temporaries beside busier registers that take the host
# registers: the sources are dead past the first shift as the guest code runs, but the second
# shift reads them, so a source the loop holds only for a few instructions must still be
# there, or in its slot, when that runs. The temporaries are written again past the loop.
CASE case_sign_extension_of_temporaries
        addiu   $t9, $zero, 7
        move    $v0, $zero
        move    $v1, $zero
1:      xor     $t0, $t9, $s0
        sll     $t1, $t0, 24
        xor     $s0, $s0, $t9
        addu    $s1, $s1, $s0
        addiu   $t4, $t9, 16
        sra     $t2, $t1, 24
        addu    $t5, $t4, $s1
        or      $s2, $s2, $s1
        subu    $s3, $s3, $s2
        sll     $t6, $t5, 16
        addiu   $t7, $s1, 3
        xor     $s4, $s4, $t7
        sra     $t3, $t6, 16
        addiu   $at, $s2, 5
        addu    $s5, $s5, $at
        addiu   $k0, $s3, 7
        xor     $s6, $s6, $k0
        addiu   $k1, $s4, 9
        addu    $s7, $s7, $k1
        addiu   $gp, $s5, 11
        xor     $a1, $a1, $gp
        xor     $s4, $s4, $s3
        addu    $s5, $s5, $s4
        xor     $s6, $s6, $s5
        addu    $s7, $s7, $s6
        addu    $v0, $v0, $t2
        addu    $v1, $v1, $t3
        xor     $a1, $a1, $s7
        addu    $a2, $a2, $a1
        xor     $a3, $a3, $a2
        addu    $t8, $t8, $a3
        addiu   $t9, $t9, -1
        bne     $t9, $zero, 1b
        addu    $fp, $fp, $t8
        move    $t0, $zero
        move    $t1, $zero
        move    $t4, $zero
        move    $t5, $zero
        move    $t6, $zero
        move    $t7, $zero
        move    $at, $zero
        move    $k0, $zero
        move    $k1, $zero
        jr      $ra
        move    $gp, $zero
END_CASE case_sign_extension_of_temporaries

# The busiest registers of the cases below: s0 to s5, v0, v1 and a1, each written from the one
# before it (the first from `from`). Run twice on the way into a case and once on the way out,
# they outnumber every other register and fill every host register.
        .macro BUSY_REGISTERS from
        addu    $s0, $s0, \from
        xor     $s1, $s1, $s0
        addu    $s2, $s2, $s1
        subu    $s3, $s3, $s2
        xor     $s4, $s4, $s3
        addu    $s5, $s5, $s4
        xor     $v0, $v0, $s5
        addu    $v1, $v1, $v0
        subu    $a1, $a1, $v1
        .endm

# A loop with registers of its own that names few, in a function whose busiest registers
# (BUSY_REGISTERS) fill every host register: the loop carries those of them kept in the hosts it
# leaves free. They are written just before the loop, so only their hosts hold their values, and
# read after it: past its branch back, from a jump out of its middle, and at a return from within
# it. The window's walk ends as an offset (an address differs between the two machines).
CASE case_registers_carried_through_loop
        BUSY_REGISTERS $t8
        BUSY_REGISTERS $a1
        addiu   $t9, $zero, 6
        move    $t2, $zero
        move    $t0, $a0
1:      lw      $t1, 0($t0)
        andi    $t3, $t1, 7
        bne     $t3, $zero, 3f
        addu    $t2, $t2, $t1
        jr      $ra
        subu    $t0, $t0, $a0
3:      andi    $t3, $t1, 0x38
        beq     $t3, $zero, 2f
        addiu   $t0, $t0, 4
        addiu   $t9, $t9, -1
        bne     $t9, $zero, 1b
        xor     $t2, $t2, $t3
2:      subu    $t0, $t0, $a0
        BUSY_REGISTERS $t2
        jr      $ra
        nop
END_CASE case_registers_carried_through_loop

# A jump from one such loop into the middle of another that keeps more registers of its own:
# the second loop keeps its registers in hosts the first carries the function's in, which go
# back to the context on the jump, while those both loops carry stay in their hosts. Past the
# second loop the function's registers are read again.
CASE case_registers_carried_between_loops
        BUSY_REGISTERS $t8
        BUSY_REGISTERS $a1
        addiu   $t9, $zero, 5
        addiu   $a2, $zero, 4
        move    $a3, $a0
        move    $t2, $zero
        move    $t0, $a0
1:      lw      $t1, 0($t0)
        addu    $t2, $t2, $t1
        andi    $t3, $t1, 0x30
        beq     $t3, $zero, 4f
        addiu   $t0, $t0, 4
        addiu   $t9, $t9, -1
        bne     $t9, $zero, 1b
        xor     $t2, $t2, $t3
        addu    $s0, $s0, $t2
        xor     $s1, $s1, $s0
3:      lw      $t4, 16($a3)
4:      xor     $t5, $t4, $t6
        addu    $t6, $t6, $t5
        sll     $t7, $t6, 3
        subu    $t8, $t7, $t5
        addiu   $a3, $a3, 4
        addiu   $a2, $a2, -1
        bne     $a2, $zero, 3b
        addu    $t6, $t6, $t8
        subu    $t0, $t0, $a0
        subu    $a3, $a3, $a0
        BUSY_REGISTERS $t2
        jr      $ra
        nop
END_CASE case_registers_carried_between_loops

# Loops that name few registers but whose instructions do not all leave kept registers in their
# hosts: unaligned loads, which borrow the scratch hosts, in one, and an unaligned store in the
# other. The function's registers are written before them and read after them.
CASE case_registers_not_carried_past_borrowed_hosts
        BUSY_REGISTERS $t8
        BUSY_REGISTERS $a1
        addiu   $t9, $zero, 4
        move    $t2, $zero
        move    $t0, $a0
1:      lwl     $t1, 1($t0)
        lwr     $t1, 4($t0)
        addiu   $t0, $t0, 4
        addiu   $t9, $t9, -1
        bne     $t9, $zero, 1b
        addu    $t2, $t2, $t1
        addiu   $t9, $zero, 3
2:      swl     $t2, 33($t0)
        addiu   $t0, $t0, 4
        addiu   $t9, $t9, -1
        bne     $t9, $zero, 2b
        xor     $t2, $t2, $t9
        subu    $t0, $t0, $a0
        BUSY_REGISTERS $t2
        jr      $ra
        nop
END_CASE case_registers_not_carried_past_borrowed_hosts

# A loop with more busy registers than there are host registers, whose temporaries (at, k0, k1,
# gp, a3, t0: each written and read once, in turn) take the host of a register the loop gives up
# for them: the function's register kept in that host is not carried, though the loop does not
# name it, and goes back to the context on the way in.
CASE case_register_not_carried_past_short_lived_values
        BUSY_REGISTERS $t8
        BUSY_REGISTERS $a1
        addiu   $t9, $zero, 5
1:      addiu   $at, $t1, 3
        xor     $t2, $t2, $at
        addiu   $k0, $t2, 5
        addu    $t3, $t3, $k0
        addiu   $k1, $t3, 7
        xor     $t4, $t4, $k1
        addiu   $gp, $t4, 9
        addu    $t5, $t5, $gp
        addiu   $a3, $t7, 11
        addu    $t8, $t8, $a3
        addiu   $t0, $t8, 13
        xor     $a2, $a2, $t0
        xor     $t6, $t6, $t1
        addu    $t7, $t7, $t6
        subu    $t8, $t8, $t7
        xor     $a2, $a2, $t8
        addu    $t1, $t1, $a2
        addu    $t2, $t2, $t5
        xor     $t3, $t3, $t6
        addu    $t4, $t4, $t7
        xor     $t5, $t5, $t8
        addiu   $t9, $t9, -1
        bne     $t9, $zero, 1b
        addu    $t6, $t6, $a2
        BUSY_REGISTERS $t2
        jr      $ra
        nop
END_CASE case_register_not_carried_past_short_lived_values

# Arithmetic shifts by a register in a loop that keeps its registers in host registers, the
# counts among them in the host register the host's shifts take their count from and in others:
# counts of 32 and more (only their low five bits count), a count computed in the loop, a count
# that is the register written, a shifted value whose upper half the addition before it left
# undefined in its host register, a count and a value read from their slots (the loop's least
# used registers), and shifts in delay slots.
CASE case_variable_arithmetic_shifts
        addiu   $t9, $zero, 4
1:      addu    $t0, $t0, $t1
        srav    $v0, $t0, $t2
        srav    $t3, $t0, $t3
        nor     $t4, $zero, $t2
        andi    $t4, $t4, 7
        srav    $v1, $t1, $t4
        srav    $a1, $s0, $s1
        xor     $t1, $t1, $v0
        addu    $t2, $t2, $v1
        addiu   $t9, $t9, -1
        bne     $t9, $zero, 1b
        srav    $a2, $t3, $t2
        jr      $ra
        srav    $a3, $t2, $a3
END_CASE case_variable_arithmetic_shifts

        .data
        .globl case_table
        .align 2
case_table:
        .word   case_alu_registers, 0
        .word   case_alu_immediates, 0
        .word   case_shifts, 0
        .word   case_multiply, 0
        .word   case_divide, 0
        .word   case_loads, 0
        .word   case_stores, 0
        .word   case_part_words_at_registers, 0
        .word   case_unaligned_loads, 0
        .word   case_unaligned_stores, 0
        .word   case_branches, 0
        .word   case_likely_branches, 0
        .word   case_loop, 0
        .word   case_small_values, 0
        .word   case_zero_first_operand, 0
        .word   case_calls, 0
        .word   case_switch, 0
        .word   case_single_arithmetic, 1
        .word   case_double_arithmetic, 2
        .word   case_single_conversions, 1
        .word   case_double_conversions, 2
        .word   case_rounding_modes, 1
        .word   case_single_compares, 1
        .word   case_double_compares, 2
        .word   case_float_moves, 2
        .word   case_single_loop, 1
        .word   case_double_loop, 2
        .word   case_float_calls, 1
        .word   case_compare_branches, 0
        .word   case_compare_loop, 0
        .word   case_delay_slots, 0
        .word   case_low_bit_masks, 0
        .word   case_low_bit_mask_loop, 0
        .word   case_low_bit_masks_unfused, 0
        .word   case_branch_only_comparisons, 0
        .word   case_comparison_read_on_one_path, 0
        .word   case_register_dead_on_one_path, 0
        .word   case_comparison_read_at_loop_head, 0
        .word   case_comparison_read_by_callee, 0
        .word   case_branches_over_one_operation, 0
        .word   case_branch_over_one_operation_loop, 0
        .word   case_rotations, 0
        .word   case_rotation_loop, 0
        .word   case_comparisons_read_again, 0
        .word   case_comparison_read_again_loop, 0
        .word   case_subtract_into_subtrahend, 0
        .word   case_loop_many_temporaries, 0
        .word   case_loop_temporaries_beside_late_reads, 0
        .word   case_short_lived_values, 0
        .word   case_address_sums, 0
        .word   case_address_sums_kept, 0
        .word   case_address_sum_loop, 0
        .word   case_address_sums_of_temporaries, 0
        .word   case_address_sums_of_sums, 0
        .word   case_address_sums_of_sums_kept, 0
        .word   case_address_sums_of_sums_loop, 0
        .word   case_small_multiplies, 0
        .word   case_small_multiplies_kept, 0
        .word   case_always_taken_slots, 0
        .word   case_sign_extensions, 0
        .word   case_sign_extensions_kept, 0
        .word   case_sign_extension_loop, 0
        .word   case_sign_extension_switch, 0
        .word   case_sign_extension_of_temporaries, 0
        .word   case_registers_carried_through_loop, 0
        .word   case_registers_carried_between_loops, 0
        .word   case_registers_not_carried_past_borrowed_hosts, 0
        .word   case_register_not_carried_past_short_lived_values, 0
        .word   case_variable_arithmetic_shifts, 0
        .globl case_count
case_count:
        .word   (case_count - case_table) / 8
