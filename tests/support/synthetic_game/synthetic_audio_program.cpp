// The synthetic audio program's source and the programs that fail. The program keeps its
// subroutines to levels, each with its own link register, as it has no stack: the task flow
// calls level-one routines with jal (which save $ra in $k1), those call level-two ones (saving
// it in $k0), either may call the level-three ones (saving it in $t7), and the leaves (DMA,
// remainder, clamp) return through $ra.
#include "tests/support/synthetic_game/synthetic_audio_program.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "game/symbols/boot_segment_globals.h"
#include "runtime/base/guest_memory.h"

namespace test_support {

namespace {

// Each frame reads its 16-byte header and any delay block, then walks 80-byte records until one
// has a nonzero word at +68, which is also the output address. The state block is read on the
// first frame and written back after the last. Data memory is reused, so order matters: OUTPUT and
// DELAY_BLOCK share 0x600, hence circular_write runs before frame_output; CIRCULAR_READ lies over
// DECODED, hence the delay read waits until the last record is resampled. Under noreorder the
// instruction after a branch or jump runs whether or not it is taken.
constexpr const char* kProgramSource = R"(
# The synthetic audio program. Global registers:
#   $s0 the frame's guest address     $s1 frames left        $s2 the frame's P
#   $s3 the record's index            $s4 its record buffer  $s5 its output word (+68)
#   $s6 the delay block's address     $s7 1 until the state block has been read
#   $fp the record's last sample; while its input is read, where its loop segment starts in
#   DMEM, and $gp where it ends
#   $v0 zero   $v31 constants (1, 0xF000, 16)
#   $v10-$v12 the record's three gains for eight samples (integer parts), $v13-$v15 their
#   fractions; $v2 and $v3 elements 0-2 the integer parts and fractions of eight gain steps,
#   $v2 element 3 the delay level
.set noreorder
.set noat

.equ TASK_DATA_POINTER, 0xFF0
.equ TASK_DATA_SIZE, 0xFF4
.equ CONSTANTS, 0x000
.equ VOLUMES, 0x010                   # the output volumes a fresh state block starts with
.equ RESAMPLED, 0x020                 # the record's 192 samples at its pitch
.equ GATHER, 0x1A0                    # eight samples' two inputs and blend weights
.equ GAIN_LANES, 0x1E0                # three gains' integer parts, then their fractions
.equ HEADER, 0x250
.equ RECORD_A, 0x260
.equ OTHER_RECORD_BUFFER, 0xD0        # RECORD_A xor RECORD_B (0x2B0)
.equ BUS0, 0x300
.equ BUS1_OFFSET, 0x180               # BUS1 (0x480) - BUS0
.equ OUTPUT, 0x600
.equ DELAY_BLOCK, 0x600
.equ DECODED, 0x650
.equ CIRCULAR_READ, 0x7D0
.equ PIECES, 0xA00
.equ LOOP_SAMPLES, 0x650              # a 16-bit loop segment, below its main segment's pieces
.equ MAIN_PIECES, 36                  # the record's two piece groups
.equ LOOP_PIECES, 48
.equ RESULTS, 0xB40
.equ STATE, 0xBC0
.equ RESULT_COUNT, 0xD58
.equ FRAME_ADDRESS, 0xD5C
.equ SEND, 0xD60
.equ PREDICTORS, 0xEE0
.equ FRAME_BYTES, 2576
.equ RECORDS_PER_FRAME, 32
.equ STATE_BYTES, 408
.equ STATE_OFFSET, 256
.equ BLOCK_SAMPLES, 192
.equ GROUPS, 24                       # 192 samples, eight a group
.equ HALF_FRAMES, 2                   # ADPCM: two 9-byte frames in 20 bytes, 32 samples
.equ HALF_PADDING, 2
.equ MOST_HALVES, 14                  # the halves a record decodes at most (448 samples)
.equ PIECE_LINES, 20                  # 16-byte lines that hold them and the half skipped

# Coprocessor 0
.equ SP_MEMORY_ADDRESS, 0
.equ SP_DRAM_ADDRESS, 1
.equ SP_READ_LENGTH, 2
.equ SP_WRITE_LENGTH, 3
.equ SP_DMA_FULL, 5
.equ SP_DMA_BUSY, 6

entry:
    lw    $s0, TASK_DATA_POINTER($zero)
    lw    $s1, TASK_DATA_SIZE($zero)
    beqz  $s1, finish
    li    $s7, 1
    vxor  $v0, $v0, $v0
    lqv   $v31[0], CONSTANTS($zero)

frame:
    li    $a0, HEADER
    move  $a1, $s0
    jal   dma_read
    li    $a2, 15
    lw    $s2, HEADER+8($zero)
    beqz  $s7, state_ready
    lw    $s6, HEADER+12($zero)
    li    $a0, STATE
    addiu $a1, $s2, STATE_OFFSET
    jal   dma_read
    li    $a2, STATE_BYTES-1
    move  $s7, $zero
    lw    $t0, STATE+12($zero)        # a state block never written by the program: its volumes
    bnez  $t0, state_ready
    lw    $t0, VOLUMES($zero)
    sw    $t0, STATE($zero)
    lw    $t0, VOLUMES+4($zero)
    sw    $t0, STATE+4($zero)
    li    $t0, 1
    sw    $t0, STATE+12($zero)
state_ready:
    sw    $s0, FRAME_ADDRESS($zero)
    beqz  $s6, walk
    sb    $zero, RESULT_COUNT($zero)
    li    $a0, DELAY_BLOCK
    move  $a1, $s6
    jal   dma_read
    li    $a2, 71

walk:
    move  $s3, $zero
    li    $s4, RECORD_A
record:
    sll   $t0, $s3, 6                 # the record at frame + 16 + index * 80
    sll   $t1, $s3, 4
    addu  $t0, $t0, $t1
    addu  $a1, $s0, $t0
    addiu $a1, $a1, 16
    move  $a0, $s4
    jal   dma_read
    li    $a2, 79
    lw    $s5, 68($s4)
    jal   process_record
    nop
    jal   add_result_entry
    nop
    bnez  $s5, frame_end
    addiu $s3, $s3, 1
    xori  $s4, $s4, OTHER_RECORD_BUFFER
    slti  $t0, $s3, RECORDS_PER_FRAME
    bnez  $t0, record
    nop
    break                             # no record ended the frame: the task ends here

frame_end:
    jal   write_result_entries
    nop
    beqz  $s6, output
    nop
    jal   circular_write
    nop
output:
    jal   frame_output
    addiu $s1, $s1, -1
    bnez  $s1, frame
    addiu $s0, $s0, FRAME_BYTES
    li    $a0, STATE
    addiu $a1, $s2, STATE_OFFSET
    jal   dma_write
    li    $a2, STATE_BYTES-1
finish:
    break

# --- Level one ---

# One record: clear the buses on the frame's first, take its input, bring it to the output's
# rate, mix it through its gain ramps, and on the frame's last run the delay read and count the
# frame.
process_record:
    move  $k1, $ra
    bnez  $s3, input
    li    $t0, BUS0
    li    $t1, 48                     # both buses, 768 bytes
clear_buses:
    sqv   $v0[0], 0($t0)
    addiu $t1, $t1, -1
    bnez  $t1, clear_buses
    addiu $t0, $t0, 16
    li    $t0, SEND
    li    $t1, GROUPS
clear_send:
    sqv   $v0[0], 0($t0)
    addiu $t1, $t1, -1
    bnez  $t1, clear_send
    addiu $t0, $t0, 16
input:
    move  $fp, $zero                  # no loop segment yet: an empty one
    move  $gp, $zero
    lbu   $t0, 60($s4)
    bnez  $t0, compressed
    nop
    lhu   $t1, 64($s4)                # 16-bit samples: count and offset
    lbu   $t2, 62($s4)
    addu  $t3, $t1, $t2
    sll   $t3, $t3, 1
    addiu $t3, $t3, 6
    li    $t4, 0x1FFF8
    and   $t3, $t3, $t4
    li    $a0, PIECES
    subu  $a0, $a0, $t3
    andi  $a0, $a0, 0xFFF
    move  $2, $a0                     # the origin: the main segment's first unit
    sll   $t2, $t2, 1
    addu  $t7, $a0, $t2               # the input: offset samples into the pieces
    jal   read_pieces
    addiu $t5, $s4, MAIN_PIECES
    move  $t3, $a0                    # where they end: a first of length 0 ends them
    jal   loop_segment_wanted
    nop
    beqz  $at, input_known
    li    $a0, LOOP_SAMPLES
    move  $fp, $a0
    jal   read_pieces
    addiu $t5, $s4, LOOP_PIECES
    j     input_known
    move  $gp, $a0
compressed:
    li    $a0, PREDICTORS
    lw    $a1, 64($s4)
    jal   dma_read
    li    $a2, 255
    jal   clear_pieces
    nop
    li    $a0, PIECES
    jal   read_pieces
    addiu $t5, $s4, MAIN_PIECES
    lbu   $a3, 60($s4)                # the halves to decode, at most MOST_HALVES
    sltiu $at, $a3, MOST_HALVES+1
    bnez  $at, halves_known
    nop
    li    $a3, MOST_HALVES
halves_known:
    lbu   $t0, 62($s4)                # from the half of the first unit that holds the offset
    jal   half_start
    li    $a1, DECODED
    jal   decode_adpcm
    nop
    li    $2, DECODED                 # the origin: the first half decoded
    lbu   $t7, 62($s4)                # the input: the offset's place in its half on
    andi  $t7, $t7, 31
    sll   $t7, $t7, 1
    addiu $t7, $t7, DECODED
    move  $3, $t1                     # where the main segment's halves end
    jal   loop_segment_wanted
    nop
    beqz  $at, compressed_known
    nop
    jal   clear_pieces                # the loop segment's halves after them, as many as fit
    nop
    li    $a0, PIECES
    jal   read_pieces
    addiu $t5, $s4, LOOP_PIECES
    li    $t0, MOST_HALVES
    subu  $t0, $t0, $a3
    lbu   $a3, 61($s4)
    sltu  $at, $t0, $a3
    beqz  $at, loop_halves_known
    nop
    move  $a3, $t0
loop_halves_known:
    lbu   $t0, 63($s4)
    jal   half_start
    move  $a1, $3
    jal   decode_adpcm
    move  $fp, $3
    move  $gp, $t1
compressed_known:
    move  $t3, $3
input_known:
    lhu   $t0, 78($s4)                # a restarted segment: the position that far on
    sll   $t0, $t0, 1
    addu  $t7, $t7, $t0
    jal   segment_end
    nop
    jal   resample
    nop
    jal   gain_lanes
    nop
mix:
    li    $t0, BUS0
    li    $t1, SEND
    li    $t2, GROUPS
    li    $t3, RESAMPLED
mix_group:
    lqv   $v20[0], 0($t3)
    vmulf $v21, $v20, $v10
    lqv   $v22[0], 0($t0)
    vadd  $v22, $v22, $v21
    sqv   $v22[0], 0($t0)
    vmulf $v21, $v20, $v11
    lqv   $v22[0], BUS1_OFFSET($t0)
    vadd  $v22, $v22, $v21
    sqv   $v22[0], BUS1_OFFSET($t0)
    vmulf $v21, $v20, $v12
    lqv   $v22[0], 0($t1)
    vadd  $v22, $v22, $v21
    sqv   $v22[0], 0($t1)
    vaddc $v13, $v13, $v3[8]          # the gains eight samples on: the fractions' carries
    vadd  $v10, $v10, $v2[8]          # go into the integer parts
    vaddc $v14, $v14, $v3[9]
    vadd  $v11, $v11, $v2[9]
    vaddc $v15, $v15, $v3[10]
    vadd  $v12, $v12, $v2[10]
    addiu $t3, $t3, 16
    addiu $t0, $t0, 16
    addiu $t2, $t2, -1
    bnez  $t2, mix_group
    addiu $t1, $t1, 16
    lh    $fp, RESAMPLED+382($zero)
    beqz  $s5, record_done
    nop
    beqz  $s6, count_frame
    nop
    jal   delay_read_and_mix
    nop
count_frame:
    lw    $t0, STATE+8($zero)
    addiu $t0, $t0, 1
    sw    $t0, STATE+8($zero)
record_done:
    jr    $k1
    nop

# The record's result entry; a full batch of 16 goes out to P + (count / 16 - 1) * 128 first.
add_result_entry:
    move  $k1, $ra
    lbu   $t0, RESULT_COUNT($zero)
    beqz  $t0, entry_slot
    andi  $t1, $t0, 15
    bnez  $t1, entry_slot
    srl   $t2, $t0, 4
    addiu $t2, $t2, -1
    sll   $t2, $t2, 7
    li    $a0, RESULTS
    addu  $a1, $s2, $t2
    jal   dma_write
    li    $a2, 127
entry_slot:
    sll   $t2, $t1, 3
    addiu $t2, $t2, RESULTS
    sh    $s4, 0($t2)
    sh    $fp, 2($t2)
    sw    $s0, 4($t2)
    addiu $t0, $t0, 1
    jr    $k1
    sb    $t0, RESULT_COUNT($zero)

# The entries still gathered (count mod 16, or 16) to P + ((count - 1) / 16) * 128.
write_result_entries:
    move  $k1, $ra
    lbu   $t0, RESULT_COUNT($zero)
    beqz  $t0, results_written
    andi  $t1, $t0, 15
    bnez  $t1, gathered_known
    nop
    li    $t1, 16
gathered_known:
    addiu $t2, $t0, -1
    srl   $t2, $t2, 4
    sll   $t2, $t2, 7
    li    $a0, RESULTS
    addu  $a1, $s2, $t2
    sll   $t3, $t1, 3
    jal   dma_write
    addiu $a2, $t3, -1
results_written:
    jr    $k1
    nop

# The send (DMEM 0xD60) into the delay line at the frame's position.
circular_write:
    move  $k1, $ra
    lw    $3, DELAY_BLOCK+4($zero)
    sltiu $at, $3, BLOCK_SAMPLES
    bnez  $at, circular_written
    nop
    jal   frame_position
    nop
    move  $a1, $a0
    li    $a0, SEND
    li    $t6, dma_write
    jal   circular_transfer
    nop
circular_written:
    jr    $k1
    nop

# Both buses scaled by the clamped volumes, interleaved into stereo frames at DMEM 0x600,
# and written to the last record's output address.
frame_output:
    move  $k1, $ra
    lw    $a0, STATE($zero)
    jal   clamp16
    nop
    mtc2  $a0, $v24[0]
    lw    $a0, STATE+4($zero)
    jal   clamp16
    nop
    mtc2  $a0, $v24[2]
    li    $t0, BUS0
    li    $t1, OUTPUT
    li    $t2, GROUPS
output_group:
    lqv   $v25[0], 0($t0)
    lqv   $v26[0], BUS1_OFFSET($t0)
    vmulf $v25, $v25, $v24[8]
    vmulf $v26, $v26, $v24[9]
    ssv   $v25[0], 0($t1)
    ssv   $v26[0], 2($t1)
    ssv   $v25[2], 4($t1)
    ssv   $v26[2], 6($t1)
    ssv   $v25[4], 8($t1)
    ssv   $v26[4], 10($t1)
    ssv   $v25[6], 12($t1)
    ssv   $v26[6], 14($t1)
    ssv   $v25[8], 16($t1)
    ssv   $v26[8], 18($t1)
    ssv   $v25[10], 20($t1)
    ssv   $v26[10], 22($t1)
    ssv   $v25[12], 24($t1)
    ssv   $v26[12], 26($t1)
    ssv   $v25[14], 28($t1)
    ssv   $v26[14], 30($t1)
    addiu $t0, $t0, 16
    addiu $t2, $t2, -1
    bnez  $t2, output_group
    addiu $t1, $t1, 32
    li    $a0, OUTPUT
    move  $a1, $s5
    jal   dma_write
    li    $a2, 767
    jr    $k1
    nop

# --- Level two ---

# A piece group's pieces ($t5: the first's address at +0, the second's at +4, their lengths at +8
# and +10) to DMEM from $a0 on, the second right after the first; $a0 ends past them.
read_pieces:
    move  $k0, $ra
    lhu   $t6, 8($t5)
    beqz  $t6, pieces_read
    lw    $a1, 0($t5)
    jal   dma_read
    addiu $a2, $t6, -1
    addu  $a0, $a0, $t6
    lhu   $t6, 10($t5)
    beqz  $t6, pieces_read
    lw    $a1, 4($t5)
    jal   dma_read
    addiu $a2, $t6, -1
    addu  $a0, $a0, $t6
pieces_read:
    jr    $k0
    nop

# $a3 halves of ADPCM units from DMEM $a2 on into 32 samples each from DMEM $a1 on, each from
# silence; $t1 ends past them. $v4 and $v5 hold the
# predictor's rows (the coefficients of h2 and h1), $v8 to $v14 the h1 row spread so that
# $v(8+j) lane k is B[k-1-j]; $v16 and $v17 the residuals, $v18 and $v19 the two groups.
decode_adpcm:
    move  $k0, $ra
    move  $t0, $a2
    move  $t1, $a1
    beqz  $a3, adpcm_done
    move  $t2, $a3
    li    $t3, -1                     # no predictor spread yet
adpcm_half:
    vxor  $v19, $v19, $v19            # each half decodes from silence
    li    $t6, HALF_FRAMES
adpcm_frame:
    lbu   $t4, 0($t0)
    srl   $t5, $t4, 4
    andi  $t5, $t5, 7
    beq   $t5, $t3, residuals
    andi  $t4, $t4, 15
    move  $t3, $t5
    sll   $t5, $t5, 5
    addiu $t5, $t5, PREDICTORS
    lqv   $v4[0], 0($t5)
    lqv   $v5[0], 16($t5)
    vxor  $v8, $v8, $v8
    vxor  $v9, $v9, $v9
    vxor  $v10, $v10, $v10
    vxor  $v11, $v11, $v11
    vxor  $v12, $v12, $v12
    vxor  $v13, $v13, $v13
    vxor  $v14, $v14, $v14
    vmov  $v8[1], $v5[8]
    vmov  $v8[2], $v5[9]
    vmov  $v8[3], $v5[10]
    vmov  $v8[4], $v5[11]
    vmov  $v8[5], $v5[12]
    vmov  $v8[6], $v5[13]
    vmov  $v8[7], $v5[14]
    vmov  $v9[2], $v5[8]
    vmov  $v9[3], $v5[9]
    vmov  $v9[4], $v5[10]
    vmov  $v9[5], $v5[11]
    vmov  $v9[6], $v5[12]
    vmov  $v9[7], $v5[13]
    vmov  $v10[3], $v5[8]
    vmov  $v10[4], $v5[9]
    vmov  $v10[5], $v5[10]
    vmov  $v10[6], $v5[11]
    vmov  $v10[7], $v5[12]
    vmov  $v11[4], $v5[8]
    vmov  $v11[5], $v5[9]
    vmov  $v11[6], $v5[10]
    vmov  $v11[7], $v5[11]
    vmov  $v12[5], $v5[8]
    vmov  $v12[6], $v5[9]
    vmov  $v12[7], $v5[10]
    vmov  $v13[6], $v5[8]
    vmov  $v13[7], $v5[9]
    vmov  $v14[7], $v5[8]
residuals:
    addiu $t5, $t0, 1                 # 16 nibbles, each to the top of a lane, in order
    lpv   $v7[0], 0($t5)
    vand  $v6, $v7, $v31[9]           # the high nibbles (0xF000)
    vmudn $v7, $v7, $v31[10]          # the low nibbles, times 16
    vmov  $v16[0], $v6[8]
    vmov  $v16[1], $v7[8]
    vmov  $v16[2], $v6[9]
    vmov  $v16[3], $v7[9]
    vmov  $v16[4], $v6[10]
    vmov  $v16[5], $v7[10]
    vmov  $v16[6], $v6[11]
    vmov  $v16[7], $v7[11]
    vmov  $v17[0], $v6[12]
    vmov  $v17[1], $v7[12]
    vmov  $v17[2], $v6[13]
    vmov  $v17[3], $v7[13]
    vmov  $v17[4], $v6[14]
    vmov  $v17[5], $v7[14]
    vmov  $v17[6], $v6[15]
    vmov  $v17[7], $v7[15]
    beqz  $t4, predict
    nop
    addiu $t4, $t4, -1                # scale factor 0x8000 >> (n - 1)
    li    $t5, 0x8000
    srlv  $t5, $t5, $t4
    mtc2  $t5, $v3[0]
    vmudm $v16, $v16, $v3[8]
    vmudm $v17, $v17, $v3[8]
predict:
    vmudh $v18, $v16, $v31[8]
    vmadh $v18, $v4, $v19[14]
    vmadh $v18, $v5, $v19[15]
    vmadh $v18, $v8, $v16[8]
    vmadh $v18, $v9, $v16[9]
    vmadh $v18, $v10, $v16[10]
    vmadh $v18, $v11, $v16[11]
    vmadh $v18, $v12, $v16[12]
    vmadh $v18, $v13, $v16[13]
    vmadh $v18, $v14, $v16[14]
    vmudh $v19, $v17, $v31[8]
    vmadh $v19, $v4, $v18[14]
    vmadh $v19, $v5, $v18[15]
    vmadh $v19, $v8, $v17[8]
    vmadh $v19, $v9, $v17[9]
    vmadh $v19, $v10, $v17[10]
    vmadh $v19, $v11, $v17[11]
    vmadh $v19, $v12, $v17[12]
    vmadh $v19, $v13, $v17[13]
    vmadh $v19, $v14, $v17[14]
    sqv   $v18[0], 0($t1)
    sqv   $v19[0], 16($t1)
    addiu $t0, $t0, 9
    addiu $t6, $t6, -1
    bnez  $t6, adpcm_frame
    addiu $t1, $t1, 32
    addiu $t2, $t2, -1
    bnez  $t2, adpcm_half
    addiu $t0, $t0, HALF_PADDING
adpcm_done:
    jr    $k0
    nop

# 192 samples at the record's pitch (+34, 4.12) from its start fraction (+32, 0.16) on into
# DMEM RESAMPLED, from the input at $t7 on (input_sample). Sample k lies at f = fraction + k x
# pitch x 16 (16.16) and blends the two inputs about it, a = in[f >> 16] and b the next:
# (a (0xFFFF - w) + b w + a) >> 16 with w = f & 0xFFFF, which is a itself where w is 0. The
# scalar unit gathers eight samples' a, b, 0xFFFF - w and w, the vector unit blends them.
resample:
    move  $k0, $ra
    lhu   $a0, 32($s4)
    lhu   $a1, 34($s4)
    sll   $a1, $a1, 4
    li    $a2, RESAMPLED
    li    $a3, GROUPS
resample_group:
    li    $t0, GATHER
    li    $t1, 8
resample_sample:
    srl   $t2, $a0, 16
    sll   $t2, $t2, 1
    addu  $t2, $t7, $t2
    addiu $t4, $t2, 2                 # both inside the main segment, as most are: read them
    sltu  $at, $t4, $t8
    beqz  $at, about_a_boundary
    addiu $t5, $t2, 4
    sltu  $at, $t3, $t5
    bnez  $at, about_a_boundary
    nop
    lh    $t6, 0($t2)
    j     gathered
    lh    $t5, 2($t2)
about_a_boundary:
    jal   input_sample
    nop
    move  $t6, $t5
    jal   input_sample
    move  $t2, $t4
gathered:
    sh    $t6, 0($t0)
    sh    $t5, 16($t0)
    andi  $t4, $a0, 0xFFFF
    sh    $t4, 48($t0)
    xori  $t4, $t4, 0xFFFF
    sh    $t4, 32($t0)
    addu  $a0, $a0, $a1
    addiu $t1, $t1, -1
    bnez  $t1, resample_sample
    addiu $t0, $t0, 2
    lqv   $v20[0], GATHER($zero)
    lqv   $v21[0], GATHER+16($zero)
    lqv   $v22[0], GATHER+32($zero)
    lqv   $v23[0], GATHER+48($zero)
    vmudm $v24, $v20, $v22
    vmadm $v24, $v21, $v23
    vmadm $v24, $v20, $v31[8]
    sqv   $v24[0], 0($a2)
    addiu $a3, $a3, -1
    bnez  $a3, resample_group
    addiu $a2, $a2, 16
    jr    $k0
    nop

# The record's gains (+0, +4, +8, 16.16) for samples 0 to 7 into $v10-$v15, and eight of their
# per-sample steps (+16, +20, +24) into $v2 and $v3, so that each mixed group moves them on.
gain_lanes:
    move  $k0, $ra
    li    $t0, GAIN_LANES
    move  $t1, $s4
    li    $t2, 3
gain_row:
    lw    $t3, 0($t1)
    lw    $t4, 16($t1)
    li    $t5, 8
gain_lane:
    srl   $t6, $t3, 16
    sh    $t6, 0($t0)
    sh    $t3, 48($t0)
    addu  $t3, $t3, $t4
    addiu $t5, $t5, -1
    bnez  $t5, gain_lane
    addiu $t0, $t0, 2
    addiu $t2, $t2, -1
    bnez  $t2, gain_row
    addiu $t1, $t1, 4
    lqv   $v10[0], GAIN_LANES($zero)
    lqv   $v11[0], GAIN_LANES+16($zero)
    lqv   $v12[0], GAIN_LANES+32($zero)
    lqv   $v13[0], GAIN_LANES+48($zero)
    lqv   $v14[0], GAIN_LANES+64($zero)
    lqv   $v15[0], GAIN_LANES+80($zero)
    lw    $t0, 16($s4)
    sll   $t0, $t0, 3
    mtc2  $t0, $v3[0]
    srl   $t0, $t0, 16
    mtc2  $t0, $v2[0]
    lw    $t0, 20($s4)
    sll   $t0, $t0, 3
    mtc2  $t0, $v3[2]
    srl   $t0, $t0, 16
    mtc2  $t0, $v2[2]
    lw    $t0, 24($s4)
    sll   $t0, $t0, 3
    mtc2  $t0, $v3[4]
    srl   $t0, $t0, 16
    mtc2  $t0, $v2[4]
    jr    $k0
    nop

# The delay line's read: 192 samples from the distance behind the frame's position into DMEM
# 0x7D0, then added to both buses at the block's level.
delay_read_and_mix:
    move  $k0, $ra
    lw    $3, DELAY_BLOCK+4($zero)
    sltiu $at, $3, BLOCK_SAMPLES
    bnez  $at, delay_done
    nop
    jal   frame_position
    nop
    move  $2, $a0
    lw    $a0, DELAY_BLOCK+12($zero)
    jal   urem
    move  $a1, $3
    subu  $a1, $2, $a0                # start = position - distance, plus the length below 0
    sltu  $at, $2, $a0
    beqz  $at, start_known
    nop
    addu  $a1, $a1, $3
start_known:
    li    $a0, CIRCULAR_READ
    li    $t6, dma_read
    jal   circular_transfer
    nop
delay_mix:
    lh    $t0, DELAY_BLOCK+10($zero)
    mtc2  $t0, $v2[6]
    li    $t0, CIRCULAR_READ
    li    $t1, BUS0
    li    $t2, GROUPS
delay_group:
    lqv   $v20[0], 0($t0)
    vmulf $v21, $v20, $v2[11]
    lqv   $v22[0], 0($t1)
    vadd  $v22, $v22, $v21
    sqv   $v22[0], 0($t1)
    lqv   $v22[0], BUS1_OFFSET($t1)
    vadd  $v22, $v22, $v21
    sqv   $v22[0], BUS1_OFFSET($t1)
    addiu $t0, $t0, 16
    addiu $t2, $t2, -1
    bnez  $t2, delay_group
    addiu $t1, $t1, 16
delay_done:
    jr    $k0
    nop

# --- Level three (link register $t7) ---

# The frame's position in the delay line, the header's u16 at +2 times 192 modulo the length
# ($3), into $a0.
frame_position:
    move  $t7, $ra
    lhu   $a0, HEADER+2($zero)
    sll   $t0, $a0, 7
    sll   $t1, $a0, 6
    addu  $a0, $t0, $t1
    jal   urem
    move  $a1, $3
    jr    $t7
    nop

# 192 samples of the delay line from sample $a1 (below the length, $3) on, to or from DMEM $a0,
# in two transfers when they pass the line's end; $t6 is dma_read or dma_write.
circular_transfer:
    move  $t7, $ra
    subu  $t1, $3, $a1                # first = min(192, length - start)
    sltiu $at, $t1, BLOCK_SAMPLES
    bnez  $at, first_known
    nop
    li    $t1, BLOCK_SAMPLES
first_known:
    lw    $a3, DELAY_BLOCK($zero)
    sll   $t2, $a1, 1
    addu  $a1, $a3, $t2
    sll   $t3, $t1, 1
    jalr  $t6
    addiu $a2, $t3, -1
    li    $at, BLOCK_SAMPLES
    beq   $t1, $at, transferred
    addu  $a0, $a0, $t3
    move  $a1, $a3
    li    $t4, BLOCK_SAMPLES
    subu  $t4, $t4, $t1
    sll   $t4, $t4, 1
    jalr  $t6
    addiu $a2, $t4, -1
transferred:
    jr    $t7
    nop

# 20 lines of zeros at DMEM 0xA00, under the pieces of a compressed segment.
clear_pieces:
    li    $t0, PIECES
    li    $t1, PIECE_LINES
clear_line:
    sqv   $v0[0], 0($t0)
    addiu $t1, $t1, -1
    bnez  $t1, clear_line
    addiu $t0, $t0, 16
    jr    $ra
    nop

# The DMEM address of the half of the first unit that holds offset $t0 (0 to 63), into $a2.
half_start:
    srl   $t1, $t0, 5
    sll   $t2, $t1, 4
    sll   $t1, $t1, 2
    addu  $t1, $t1, $t2
    jr    $ra
    addiu $a2, $t1, PIECES

# $at 1 when the record names a loop segment its boundary goes on into (+48 not 0, +74 bit 15).
loop_segment_wanted:
    lw    $at, 48($s4)
    beqz  $at, wanted_known
    nop
    lhu   $at, 74($s4)
    srl   $at, $at, 15
wanted_known:
    jr    $ra
    nop

# Where the main segment ends (+72, in samples from the origin $2; 0x4000: it does not end in
# the block) and what follows it (+74): with bit 15 the loop segment from that sample on ($3 1,
# $t9 the distance from the end to it), else the main segment from that sample on ($3 0, $t9
# the span from it to the end, 0 when there is none: silence). $t8 the end's address.
segment_end:
    li    $t8, 0xFFFF
    move  $3, $zero
    lhu   $t0, 72($s4)
    li    $at, 0x4000
    beq   $t0, $at, segment_end_known
    move  $t9, $zero
    sll   $t0, $t0, 1
    addu  $t8, $2, $t0
    lhu   $t1, 74($s4)
    andi  $t2, $t1, 0x8000
    beqz  $t2, loop_in_main
    andi  $t1, $t1, 0x7FFF
    li    $3, 1
    sll   $t1, $t1, 1
    addu  $t1, $fp, $t1
    j     segment_end_known
    subu  $t9, $t1, $t8
loop_in_main:
    sll   $t1, $t1, 1
    addu  $t1, $2, $t1
    sltu  $at, $t1, $t8
    beqz  $at, segment_end_known
    nop
    subu  $t9, $t8, $t1
segment_end_known:
    jr    $ra
    nop

# --- Leaves ---

# The input sample at DMEM $t2 into $t5: past the main segment's end ($t8) it comes from what
# follows it (segment_end); past the pieces (the main's end $t3, the loop segment's $gp) it is 0.
# Uses $at and $t2.
input_sample:
    sltu  $at, $t2, $t8
    bnez  $at, in_main
    nop
    bnez  $3, in_loop_segment
    nop
    beqz  $t9, silent_sample
    nop
wrap:
    subu  $t2, $t2, $t9
    sltu  $at, $t2, $t8
    beqz  $at, wrap
    nop
in_main:
    addiu $at, $t2, 2
    sltu  $at, $t3, $at
    bnez  $at, silent_sample
    nop
    jr    $ra
    lh    $t5, 0($t2)
in_loop_segment:
    addu  $t2, $t2, $t9
    addiu $at, $t2, 2
    sltu  $at, $gp, $at
    bnez  $at, silent_sample
    nop
    jr    $ra
    lh    $t5, 0($t2)
silent_sample:
    jr    $ra
    move  $t5, $zero

# DMA: $a0 the DMEM address, $a1 the guest address, $a2 the length less one. Waits while the
# engine is full before and busy after.
dma_read:
    mfc0  $t9, SP_DMA_FULL
    bnez  $t9, dma_read
    nop
    mtc0  $a0, SP_MEMORY_ADDRESS
    mtc0  $a1, SP_DRAM_ADDRESS
    j     dma_wait
    mtc0  $a2, SP_READ_LENGTH
dma_write:
    mfc0  $t9, SP_DMA_FULL
    bnez  $t9, dma_write
    nop
    mtc0  $a0, SP_MEMORY_ADDRESS
    mtc0  $a1, SP_DRAM_ADDRESS
    mtc0  $a2, SP_WRITE_LENGTH
dma_wait:
    mfc0  $t9, SP_DMA_BUSY
    bnez  $t9, dma_wait
    nop
    jr    $ra
    nop

# $a0 = $a0 mod $a1 ($a1 > 0), by shifting and subtracting; uses $at, $t8, $t9.
urem:
    li    $t8, 32
    move  $t9, $zero
urem_bit:
    srl   $at, $a0, 31
    sll   $t9, $t9, 1
    or    $t9, $t9, $at
    sll   $a0, $a0, 1
    sltu  $at, $t9, $a1
    bnez  $at, urem_next
    addiu $t8, $t8, -1
    subu  $t9, $t9, $a1
urem_next:
    bnez  $t8, urem_bit
    nop
    jr    $ra
    move  $a0, $t9

# $a0 clamped to the signed 16-bit range; uses $at, $t8.
clamp16:
    slti  $at, $a0, -32768
    beqz  $at, not_below
    li    $t8, 32767
    jr    $ra
    li    $a0, -32768
not_below:
    slt   $at, $t8, $a0
    beqz  $at, clamped
    nop
    move  $a0, $t8
clamped:
    jr    $ra
    nop
)";

// The failing programs start alike: a few registers set, then the fault.
constexpr const char* kUnknownInstructionSource = R"(
    li    $t0, 0x1234
    li    $t1, 0x80001000
    addiu $t2, $t0, 1
    .word 0x0000001A                  # div: no divide on the signal processor
    break
)";

// The branch goes back to the addition for good and no break is ever reached, so the run ends only
// by a limit set by whoever runs it. $t2 counts the passes from whatever it held at the start.
constexpr const char* kEndlessLoopSource = R"(
    li    $t0, 0x1234
    li    $t1, 0x80001000
loop:
    addiu $t2, $t2, 1
    b     loop
    nop
)";

// 16 bytes of vector constants and two 4-byte volume words. The last byte that
// synthetic_audio_program_data writes is 16 + 4 + 3 = 23, so a further constant needs a larger
// size here.
constexpr std::size_t kDataBytes = 24;

}  // namespace

// The source is assembled on the first call and the result kept until the process ends, so callers
// may hold on to the reference and later calls cost nothing. A mistake in the source text shows up
// only when this first runs, not when the C++ is compiled.
const RspAssembly& synthetic_audio_program() {
    static const RspAssembly program = assemble_rsp(kProgramSource);
    return program;
}

// The returned vector belongs to the caller, who can alter it without touching the assembled
// program that other callers share.
std::vector<std::uint8_t> synthetic_audio_program_text() { return synthetic_audio_program().big_endian_bytes(); }

// The layout must agree with the CONSTANTS and VOLUMES offsets in the program's source. The
// program loads the vector into $v31 once at its start, while it reads the volumes only for a
// state block whose word at +12 is still 0; otherwise the volumes in the state block count. Bytes
// not set below stay 0.
std::vector<std::uint8_t> synthetic_audio_program_data() {
    std::vector<std::uint8_t> data(kDataBytes, 0);
    // The constant vector at DMEM 0x000: 1, 0xF000, 16.
    data[1] = 1;
    // The high byte of lane 1, as lanes are big-endian pairs of bytes. The decoder masks with it
    // to keep the first nibble of a byte: 0xA7 is loaded as 0xA700 and becomes 0xA000.
    data[2] = 0xF0;
    // The low byte of lane 2. Multiplying by 16 and keeping the low 16 bits brings a byte's second
    // nibble to the top of its lane: 0xA700 becomes 0x7000.
    data[5] = 0x10;
    // The output volumes at DMEM 0x010, a word for each bus.
    for (std::size_t bus = 0; bus < 2; ++bus) {
        // Only the low 16 bits are stored, in the last two bytes of a big-endian word: bytes 18
        // and 19 for bus 0, 22 and 23 for bus 1. The upper half stays 0, so the program loads a
        // value that is not negative, and clamp16 holds it to 32767 at most.
        data[16 + 4 * bus + 2] = static_cast<std::uint8_t>(kSyntheticOutputVolume >> 8);
        data[16 + 4 * bus + 3] = static_cast<std::uint8_t>(kSyntheticOutputVolume);
    }
    return data;
}

// Both programs are assembled on the first call, whichever one is asked for, and live until the
// process ends.
const RspAssembly& failing_audio_program(FailingAudioProgram kind) {
    static const RspAssembly unknown = assemble_rsp(kUnknownInstructionSource);
    static const RspAssembly endless = assemble_rsp(kEndlessLoopSource);
    switch (kind) {
        case FailingAudioProgram::unknown_instruction:
            return unknown;
        case FailingAudioProgram::endless_loop:
            // Leaves the switch for the return at the end, which gives the function a result on
            // every path; a value outside the enumeration therefore yields the endless loop too.
            break;
    }
    return endless;
}

namespace {

// The predictors of the header: rows A (the coefficients of h2) and B (of h1), as the decoder
// applies them to the two samples before a group and to the group's residuals. Holding the
// last sample is x[n] = x[n-1]; extending the line is x[n] = 2 x[n-1] - x[n-2], whose group
// rows are A[k] = -(k + 1), B[k] = k + 2.
constexpr std::uint32_t kPredictors = 3;
// One sample for each 16-bit lane of a vector register. The decoder works out a whole group at
// once, so a 16-sample frame is two groups and a coefficient row is 16 bytes.
constexpr std::uint32_t kGroupSamples = 8;

// Predictor 0 predicts nothing, and predictor 1 needs only the last sample, so both have zeros
// here. For predictor 2 at k = 3 the weight is -4 and its partner in row B is 5: from h2 = 100 and
// h1 = 110 they give 5 * 110 - 4 * 100 = 150, which is four more steps of 10 along the line.
std::int16_t predictor_a(std::uint32_t predictor, std::uint32_t k) {
    return predictor == 2 ? static_cast<std::int16_t>(-static_cast<std::int32_t>(k + 1)) : 0;
}
// The row has a second use: a residual also reaches the later samples of its group, with weight
// B[distance - 1]. Under predictor 1 it is carried on unchanged. Under predictor 2 a residual of 5
// adds 10 to the next sample and 15 to the one after, as the slope it started continues.
std::int16_t predictor_b(std::uint32_t predictor, std::uint32_t k) {
    if (predictor == 1) return 1;
    return predictor == 2 ? static_cast<std::int16_t>(k + 2) : 0;
}

// Must give the very number the program gets from placing the nibble at the top of a lane and
// multiplying by 2^-scale, rounding down. For nibble -1 and scale 13, -4096 >> 13 is -1, not 0. At
// scale 15 only 0 and -1 are left as results.
std::int64_t residual(std::int32_t nibble, std::uint32_t scale) { return (std::int64_t{nibble} * 4096) >> scale; }

// One frame with one predictor and scale from the history (h2, h1): its nibbles, its samples
// as the program decodes them, and their squared distance from `target`.
struct FrameTry {
    // One nibble a byte, as the low four bits of its two's complement value (0 to 15);
    // encode_adpcm packs them in pairs.
    std::uint8_t nibbles[kAdpcmFrameSamples]{};
    // Values after clamping to 16 bits. The last two become the history of the frame that follows
    // in the same half.
    std::int16_t decoded[kAdpcmFrameSamples]{};
    // A sum of 16 squares, each of a difference of at most 65535, reaches about 6.9e10: too much
    // for 32 bits, but exact in a double.
    double error = 0.0;
};

// Chooses the nibbles one after another, each the best for its own sample given those before it,
// while working out what the decoder will produce from them. It predicts from decoded values
// rather than from the target, so a rounding miss is seen and made up for by later nibbles instead
// of building up. `target` must point at a full frame of 16 samples.
FrameTry code_frame(const std::int16_t* target, std::uint32_t predictor, std::uint32_t scale, std::int16_t h2,
                    std::int16_t h1) {
    FrameTry t;
    // The second group predicts from the decoded end of the first, so the two can't be swapped or
    // coded apart.
    for (std::uint32_t g = 0; g < 2; ++g) {
        // Starts anew for each group: residuals of an earlier group count only through the two
        // history samples.
        std::int64_t r[kGroupSamples]{};
        for (std::uint32_t k = 0; k < kGroupSamples; ++k) {
            // All that the decoder adds up for sample k apart from the sample's own residual. With
            // predictor 2, h2 = 100 and h1 = 110, sample 1 starts from -2 * 100 + 3 * 110 = 130.
            std::int64_t partial =
                std::int64_t{predictor_a(predictor, k)} * h2 + std::int64_t{predictor_b(predictor, k)} * h1;
            // The same weights the program spreads over $v8 to $v14. They act on residuals and not
            // on finished samples, so a sample that gets clamped does not disturb the rest of its
            // group; the clamping is felt only in the next group, through h2 and h1.
            for (std::uint32_t j = 0; j < k; ++j) partial += std::int64_t{predictor_b(predictor, k - 1 - j)} * r[j];
            const std::int64_t wanted = target[kGroupSamples * g + k] - partial;
            // The residual nearest to what is wanted: about wanted 2^n / 4096, the nibble range's
            // ends where it lies beyond them.
            const std::int64_t guess = std::clamp<std::int64_t>((wanted * (std::int64_t{1} << scale)) / 4096, -8, 7);
            // The division drops its fraction, so the guess can be one step off. For wanted = 7000
            // at scale 0 it is 7000 / 4096 = 1, which misses by 2904, while nibble 2 gives 8192
            // and misses by 1192. Trying the neighbours on both sides finds the 2.
            std::int32_t best = static_cast<std::int32_t>(guess);
            // The bounds keep the neighbours within the signed four-bit range: from a guess of 7
            // only 6 and 7 are tried, from -8 only -8 and -7.
            for (std::int64_t nibble = std::max<std::int64_t>(guess - 1, -8);
                 nibble <= std::min<std::int64_t>(guess + 1, 7); ++nibble) {
                // Strictly nearer, so a tie keeps the nibble already held: for 6144 at scale 0,
                // nibbles 1 and 2 both miss by 2048 and the guess of 1 stays.
                if (std::abs(wanted - residual(static_cast<std::int32_t>(nibble), scale)) <
                    std::abs(wanted - residual(best, scale)))
                    best = static_cast<std::int32_t>(nibble);
            }
            // What the decoder will really add, not what was wanted, so that the following samples
            // are predicted from the same numbers on both sides.
            r[k] = residual(best, scale);
            // Masking keeps the two's complement bits: -3 becomes 13 (0xD). The decoder has that
            // nibble at the top of a signed lane, 0xD000, which is -12288 or -3 * 4096 again.
            t.nibbles[kGroupSamples * g + k] = static_cast<std::uint8_t>(best & 15);
            // With these predictors and 16-bit history the sum stays below two million in size, so
            // narrowing it to 32 bits keeps its value.
            const auto sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(partial + r[k]));
            // The vector unit saturates each lane of its accumulated result in the same way: a sum
            // of 33000 comes out as 32767 and does not wrap to a negative sample.
            const std::int16_t value = static_cast<std::int16_t>(std::clamp<std::int32_t>(sum, -32768, 32767));
            t.decoded[kGroupSamples * g + k] = value;
            // Taken after the clamping, so that tries are compared by the samples that will be
            // heard and not by the raw sums.
            const double miss = static_cast<double>(value) - target[kGroupSamples * g + k];
            t.error += miss * miss;
        }
        // The last two samples of the group, which the decoder picks as elements 14 and 15 of the
        // previous group's vector. The parameters are this call's own copies, so the caller's
        // history does not change and serves the next try as well.
        h2 = t.decoded[kGroupSamples * g + 6];
        h1 = t.decoded[kGroupSamples * g + 7];
    }
    return t;
}

}  // namespace

// Each predictor takes row A and then row B, eight big-endian 16-bit coefficients each. The
// program finds predictor p at p * 32 in the 256 bytes it reads, so kAdpcmPredictorBytes has to be
// those 32. The rows come from the functions that code_frame uses, which keeps encoder and decoder
// in step. The header is built once, and bytes after the last predictor stay 0.
const std::vector<std::uint8_t>& adpcm_sample_header() {
    static const std::vector<std::uint8_t> header = [] {
        std::vector<std::uint8_t> bytes(kAdpcmHeaderBytes, 0);
        for (std::uint32_t p = 0; p < kPredictors; ++p) {
            for (std::uint32_t k = 0; k < kGroupSamples; ++k) {
                // Going through an unsigned type makes the split into bytes plain for negative
                // coefficients: -3 is 0xFFFD and is stored as 0xFF, 0xFD.
                const auto a = static_cast<std::uint16_t>(predictor_a(p, k));
                const auto b = static_cast<std::uint16_t>(predictor_b(p, k));
                bytes[kAdpcmPredictorBytes * p + 2 * k] = static_cast<std::uint8_t>(a >> 8);
                bytes[kAdpcmPredictorBytes * p + 2 * k + 1] = static_cast<std::uint8_t>(a);
                // Row B starts 16 bytes after row A, where the decoder loads $v5 from.
                bytes[kAdpcmPredictorBytes * p + 16 + 2 * k] = static_cast<std::uint8_t>(b >> 8);
                bytes[kAdpcmPredictorBytes * p + 16 + 2 * k + 1] = static_cast<std::uint8_t>(b);
            }
        }
        return bytes;
    }();
    return header;
}

// Codes by trial: every frame is run through code_frame with all 3 * 16 = 48 pairs of predictor
// and scale, and the pair with the smallest squared error is kept. `decoded` in the result is what
// the program should play for these units, which differs from the input where the coding is lossy
// and is longer where the input was padded. Empty input gives empty units and empty samples.
AdpcmCoding encode_adpcm(const std::vector<std::int16_t>& samples) {
    // Rounds up to whole units: with 64 samples a unit, 65 samples take two units and 64 take one.
    const std::size_t units = (samples.size() + kAdpcmUnitSamples - 1) / kAdpcmUnitSamples;
    std::vector<std::int16_t> padded(samples);
    // Silence fills the last unit, so that code_frame can read 16 samples from any frame's start.
    // The padding is made in a copy; the caller's samples stay as they are.
    padded.resize(units * kAdpcmUnitSamples, 0);
    AdpcmCoding coding;
    // Zeros first, because the two frames fill only 18 of the 20 bytes in each half and the two
    // after them are not written below.
    coding.units.assign(units * kAdpcmUnitBytes, 0);
    coding.decoded.resize(padded.size());
    // Halves are coded independently of one another, as the program may begin decoding at either
    // half of a unit, for a start offset or for a loop segment.
    for (std::size_t half = 0; half < 2 * units; ++half) {
        // The decoder clears its history at each half too. Carrying the previous half's samples
        // over would make every prediction here differ from the one played.
        std::int16_t h2 = 0, h1 = 0;
        for (std::uint32_t f = 0; f < 2; ++f) {
            // The place of the frame's first sample in the padded input: half 3, frame 1 begins at
            // 32 * 3 + 16 = 112.
            const std::size_t first = kAdpcmHalfSamples * half + kAdpcmFrameSamples * f;
            FrameTry best;
            std::uint32_t best_header = 0;
            // The first try has to be taken whatever its error is: `best` starts with an error of
            // 0, which no try could beat by being smaller.
            bool any = false;
            for (std::uint32_t p = 0; p < kPredictors; ++p) {
                // Scale n divides the residuals by 2^n. At 0 they go in steps of 4096 from -32768
                // to 28672, for loud jumps; at 12 in steps of 1 from -8 to 7, for fine
                // corrections. Sixteen values are all that the header's four bits can hold.
                for (std::uint32_t scale = 0; scale < 16; ++scale) {
                    FrameTry t = code_frame(&padded[first], p, scale, h2, h1);
                    // An equal error does not replace the earlier try, so ties go to the lower
                    // predictor and then the lower scale. A silent frame at the start of a half
                    // thus gets header 0 and nine zero bytes.
                    if (!any || t.error < best.error) {
                        best = t;
                        // Predictor 2 with scale 5 gives 0x25. The decoder takes the predictor
                        // from bits 4 to 6 and the scale from the low four bits.
                        best_header = (p << 4) | scale;
                        any = true;
                    }
                }
            }
            // Frames are 9 bytes, a header and eight bytes of nibbles, and halves are 20 bytes
            // apart: half 1, frame 1 starts at byte 20 + 9 = 29.
            std::uint8_t* frame = &coding.units[kAdpcmHalfBytes * half + kAdpcmFrameBytes * f];
            frame[0] = static_cast<std::uint8_t>(best_header);
            // The earlier sample of a pair goes into the high nibble, the order in which the
            // decoder lays them out in its lanes: nibbles 13 and 4 make the byte 0xD4.
            for (std::uint32_t i = 0; i < kAdpcmFrameSamples; i += 2)
                frame[1 + i / 2] = static_cast<std::uint8_t>((best.nibbles[i] << 4) | best.nibbles[i + 1]);
            // Taken from the winning try, so tests can compare the program's output with these
            // samples directly.
            std::copy(std::begin(best.decoded), std::end(best.decoded),
                      coding.decoded.begin() + static_cast<std::ptrdiff_t>(first));
            // The second frame of the half predicts from what the first one decodes to, so this
            // has to follow the choice of the best try.
            h2 = best.decoded[kAdpcmFrameSamples - 2];
            h1 = best.decoded[kAdpcmFrameSamples - 1];
        }
    }
    return coding;
}

// Puts a program's instructions and its data at the two guest addresses the game's symbols give
// for them. The data comes as a separate argument, so any assembled program, a failing one
// included, can be paired with any data. Just the given bytes are written: what lay behind them in
// guest memory stays, and empty data leaves its area untouched.
void write_audio_program(std::uint8_t* rdram, const RspAssembly& program, const std::vector<std::uint8_t>& data) {
    // Big-endian bytes in instruction order, so that byte i belongs at the start address plus i;
    // they are written through runtime::write_u8 at guest addresses instead of being copied as one
    // block into host memory.
    std::vector<std::uint8_t> text = program.big_endian_bytes();
    for (std::size_t i = 0; i < text.size(); ++i) {
        runtime::write_u8(rdram, game::kSoundMicrocode + static_cast<std::uint32_t>(i), text[i]);
    }
    for (std::size_t i = 0; i < data.size(); ++i) {
        runtime::write_u8(rdram, game::kSoundMicrocodeData + static_cast<std::uint32_t>(i), data[i]);
    }
}

}  // namespace test_support
