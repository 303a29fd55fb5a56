# The scalar instructions of the signal processor and its coprocessor-0 moves, in the MIPS
# assembler's syntax: the cross toolchain's assembler encodes this text at build time, and the
# tests' assembler must encode it to the same words.
	.set noreorder
	.set noat
	.text
start:
	add   $t2, $t0, $t1
	addu  $zero, $ra, $s8
	sub   $v0, $a3, $k1
	subu  $t9, $s7, $gp
	and   $1, $2, $3
	or    $31, $30, $29
	xor   $s0, $s1, $s2
	nor   $t8, $t7, $t6
	slt   $a0, $a1, $a2
	sltu  $k0, $sp, $fp
	sll   $zero, $zero, 0
	sll   $t0, $t1, 31
	srl   $t2, $t3, 1
	sra   $t4, $t5, 16
	sllv  $s3, $s4, $s5
	srlv  $s6, $s7, $t8
	srav  $a0, $a1, $ra
	addi  $t0, $t1, -32768
	addiu $t2, $t3, 32767
	addiu $sp, $sp, -16
	slti  $a0, $a1, -1
	sltiu $a2, $a3, 0x7FFF
	andi  $t0, $t1, 0xFFFF
	ori   $t2, $zero, 0x8000
	xori  $t4, $t5, 1
	lui   $at, 0xFFFF
	lui   $t0, 0
back:
	beq   $t0, $t1, back
	bne   $s0, $zero, forward
	blez  $a0, start
	bgtz  $a1, forward
	bltz  $a2, back
	bgez  $a3, forward
	bltzal $t0, start
	bgezal $zero, forward
	j     start
	jal   forward
	jr    $ra
	jalr  $t0
	jalr  $t2, $t3
	break
	break 7
forward:
	lb    $t0, 0($zero)
	lh    $t1, -2($sp)
	lw    $t2, 0xFFC($t3)
	lbu   $t4, 32767($t5)
	lhu   $t6, -32768($t7)
	sb    $s0, 1($s1)
	sh    $s2, 2($s3)
	sw    $ra, 4($sp)
	mfc0  $t0, $0
	mfc0  $t1, $4
	mfc0  $t2, $7
	mtc0  $a0, $1
	mtc0  $a2, $2
	mtc0  $a3, $3
	mtc0  $zero, $7
