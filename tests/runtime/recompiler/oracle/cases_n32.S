# The 64-bit instruction classes, run with 64-bit registers and FR set. As in the 32-bit cases,
# $a0 points at a 64-byte window and zero divisors and the one overflowing quotient are kept
# out; 32-bit operations are only applied to values the case made itself. Registers are named
# by number: the n32 names of $8 to $15 differ from the o32 ones.
        .set noreorder
        .set noat
        .include "case_macros.inc"
        .text

CASE case_doubleword_alu
        daddu   $2, $8, $9
        dsubu   $3, $10, $11
        daddiu  $5, $12, -1234
        daddiu  $6, $13, 0x7FFF
        and     $7, $14, $15
        or      $24, $16, $17
        xor     $25, $18, $19
        nor     $20, $21, $22
        slt     $23, $8, $9
        sltu    $30, $10, $11
        daddu   $8, $12, $0
        jr      $31
        sltiu   $9, $13, -1
END_CASE case_doubleword_alu

CASE case_doubleword_shifts
        dsll    $2, $8, 0
        dsll    $3, $8, 31
        dsrl    $5, $9, 7
        dsra    $6, $10, 12
        dsll32  $7, $11, 0
        dsll32  $12, $11, 31
        dsrl32  $13, $14, 1
        dsra32  $15, $14, 31
        dsllv   $24, $16, $17
        dsrlv   $25, $18, $19
        dsrav   $20, $21, $22
        sll     $23, $8, 0
        jr      $31
        sra     $30, $23, 3
END_CASE case_doubleword_shifts

CASE case_doubleword_multiply
        dmult   $8, $9
        mfhi    $2
        mflo    $3
        dmultu  $10, $11
        mfhi    $5
        mflo    $6
        dsra    $12, $12, 1
        ori     $13, $13, 1
        ddiv    $0, $12, $13
        mfhi    $7
        mflo    $14
        ori     $15, $15, 1
        ddivu   $0, $24, $15
        mfhi    $25
        jr      $31
        mflo    $16
END_CASE case_doubleword_multiply

CASE case_doubleword_memory
        ld      $2, 8($4)
        lwu     $3, 16($4)
        lw      $5, 20($4)
        sd      $8, 24($4)
        ldl     $6, 33($4)
        ldr     $6, 40($4)
        ldl     $7, 44($4)
        ldr     $9, 51($4)
        sdl     $10, 52($4)
        jr      $31
        sdr     $11, 59($4)
END_CASE case_doubleword_memory

# The left and right doubleword forms at every offset.
CASE case_doubleword_unaligned
        ldl     $2, 0($4)
        ldl     $3, 9($4)
        ldl     $5, 18($4)
        ldl     $6, 27($4)
        ldr     $7, 36($4)
        ldr     $8, 45($4)
        ldr     $9, 54($4)
        ldl     $10, 63($4)
        sdl     $12, 4($4)
        sdl     $13, 13($4)
        sdr     $14, 22($4)
        jr      $31
        sdr     $15, 31($4)
END_CASE case_doubleword_unaligned

# 64-bit moves to and from float registers, and the conversions between doubles and 64-bit
# integers, in the driver's rounding mode.
CASE case_doubleword_floats
        dmfc1   $2, $f1
        dmtc1   $8, $f3
        cvt.l.d $f5, $f6
        cvt.d.l $f7, $f8
        dsra    $9, $9, 12
        dmtc1   $9, $f9
        cvt.d.l $f10, $f9
        add.d   $f11, $f13, $f15
        mul.d   $f17, $f19, $f21
        ldc1    $f23, 8($4)
        sdc1    $f25, 16($4)
        mfc1    $3, $f27
        jr      $31
        mtc1    $10, $f29
END_CASE case_doubleword_floats

# Low-bit masks keep k's whole register: t = k & -(x & 1) on 64-bit values.
CASE case_doubleword_low_bit_masks
        andi    $2, $8, 1
        negu    $2, $2
        and     $2, $2, $9
        andi    $3, $10, 1
        subu    $3, $0, $3
        dsrl    $10, $10, 1
        and     $3, $11, $3
        jr      $31
        nop
END_CASE case_doubleword_low_bit_masks

# Comparisons only their branch reads, of whole registers: values whose low words are zero, so
# that they differ in their upper words alone, and an and that keeps upper bits only.
CASE case_doubleword_branch_only_comparisons
        move    $2, $0
        dsll32  $12, $8, 0
        dsll32  $13, $9, 0
        sltu    $14, $12, $13
        daddiu  $2, $2, 1
        bne     $14, $0, 1f
        nop
        daddiu  $2, $2, 2
1:      slt     $14, $12, $13
        beq     $14, $0, 2f
        dsll    $2, $2, 1
        daddiu  $2, $2, 4
2:      xor     $15, $12, $13
        bne     $15, $0, 3f
        nop
        daddiu  $2, $2, 8
3:      and     $15, $12, $13
        beq     $15, $0, 4f
        nop
        daddiu  $2, $2, 16
4:      sltiu   $14, $10, 100
        bne     $14, $0, 5f
        nop
        daddiu  $2, $2, 32
5:      move    $14, $0
        move    $15, $0
        jr      $31
        nop
END_CASE case_doubleword_branch_only_comparisons

# Branches that skip one operation, on whole registers: a doubleword operation, and word
# operations on words the case made.
CASE case_doubleword_branches_over_one_operation
        sll     $12, $8, 0
        sll     $13, $9, 0
        andi    $14, $10, 1
        andi    $15, $9, 1
        beq     $14, $0, 1f
        dsrl    $2, $11, 3
        and     $2, $2, $8
1:      bltz    $11, 2f
        nop
        addu    $3, $12, $13
2:      bne     $15, $0, 3f
        nop
        xor     $5, $8, $9
3:      jr      $31
        nop
END_CASE case_doubleword_branches_over_one_operation

# Rotations of words the case made, in a function with doubleword operations, whose registers
# hold whole values: a rotated word with bit 31 set is sign-extended.
CASE case_doubleword_rotations
        sll     $12, $8, 0
        lui     $13, 0x8000
        ori     $13, $13, 0x0003
        srl     $2, $12, 9
        sll     $3, $12, 23
        or      $5, $2, $3
        sll     $14, $13, 1
        srl     $13, $13, 31
        or      $13, $13, $14
        daddu   $6, $5, $13
        move    $2, $0
        move    $3, $0
        jr      $31
        move    $14, $0
END_CASE case_doubleword_rotations

# Multiplications by 3, 5 and 9 of a shift and an addition, and a sum of sums with a shifted
# index a load alone reads, in a function with doubleword operations, whose registers hold
# whole values: a product with bit 31 set is sign-extended.
CASE case_doubleword_small_multiplies
        sll     $12, $8, 0
        sll     $13, $9, 0
        sll     $2, $12, 1
        addu    $2, $2, $12
        sll     $3, $13, 3
        addu    $3, $13, $3
        lui     $14, 0x3000
        sll     $5, $14, 2
        addu    $5, $5, $14
        daddu   $6, $2, $3
        andi    $15, $10, 7
        andi    $24, $11, 15
        sll     $15, $15, 1
        addu    $15, $4, $15
        addu    $15, $15, $24
        lbu     $7, 0($15)
        jr      $31
        move    $15, $0
END_CASE case_doubleword_small_multiplies

# Sign extensions of a byte or a halfword built of two shifts, in a function with doubleword
# operations, whose registers hold whole values: the shifts read the low word of any value,
# and the extended value is whole.
CASE case_doubleword_sign_extensions
        sll     $2, $8, 24
        sra     $2, $2, 24
        sll     $3, $9, 16
        sra     $3, $3, 16
        sll     $5, $10, 24
        xor     $12, $11, $13
        sra     $6, $5, 24
        daddu   $7, $2, $3
        dsll32  $14, $6, 0
        move    $5, $0
        jr      $31
        nop
END_CASE case_doubleword_sign_extensions

# The busiest registers of the case below: $16 to $21, $2, $3 and $5, whole 64-bit values each
# written from the one before it (the first from `from`). Run twice on the way in and once on the
# way out, they outnumber every other register and fill every host register.
        .macro BUSY_DOUBLEWORDS from
        daddu   $16, $16, \from
        xor     $17, $17, $16
        daddu   $18, $18, $17
        dsubu   $19, $19, $18
        xor     $20, $20, $19
        daddu   $21, $21, $20
        xor     $2, $2, $21
        daddu   $3, $3, $2
        dsubu   $5, $5, $3
        .endm

# A loop with registers of its own that names few, in a function whose busiest registers
# (BUSY_DOUBLEWORDS) fill every host register: those kept in the hosts the loop leaves free stay
# there through it. They are written just before the loop and read past it, on the way out past
# its branch back and from a jump out of its middle.
CASE case_doubleword_registers_carried_through_loop
        BUSY_DOUBLEWORDS $24
        BUSY_DOUBLEWORDS $24
        daddiu  $25, $0, 6
        move    $10, $0
        move    $8, $4
1:      lwu     $9, 0($8)
        daddu   $10, $10, $9
        andi    $11, $9, 0x38
        beq     $11, $0, 2f
        daddiu  $8, $8, 4
        daddiu  $25, $25, -1
        bne     $25, $0, 1b
        dsll    $10, $10, 1
2:      dsubu   $8, $8, $4
        BUSY_DOUBLEWORDS $10
        jr      $31
        nop
END_CASE case_doubleword_registers_carried_through_loop

        .data
        .globl case_table
        .align 2
case_table:
        .word   case_doubleword_alu, 0
        .word   case_doubleword_shifts, 0
        .word   case_doubleword_multiply, 0
        .word   case_doubleword_memory, 0
        .word   case_doubleword_unaligned, 0
        .word   case_doubleword_floats, 2
        .word   case_doubleword_low_bit_masks, 0
        .word   case_doubleword_branch_only_comparisons, 0
        .word   case_doubleword_branches_over_one_operation, 0
        .word   case_doubleword_rotations, 0
        .word   case_doubleword_small_multiplies, 0
        .word   case_doubleword_sign_extensions, 0
        .word   case_doubleword_registers_carried_through_loop, 0
        .globl case_count
case_count:
        .word   (case_count - case_table) / 8
