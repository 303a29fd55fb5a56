# The ordinary programs: plain C (hashing, ciphers, table-driven state machines, sorting, float
# kernels, a picture decoder's transform), each compiled for the console's CPU with the flags
# mods are built with, and linked with a freestanding driver into one MIPS program whose three
# output sections (code, data, zeroed data) keep their relocations, so that the mod builder can
# make a mod of them. The live-code oracle test and the live-code benchmark both build them.
# Needs VELKOR_MIPS_CC.
set(VELKOR_ORDINARY_PROGRAMS
  fnv_hash murmur_hash crc_table sha256_blocks aes_blocks lexer_machine rle_codec quick_sort heap_sort
  matrix_float particle_double fir_filter mandel_float idct_blocks bignum_multiply sieve_primes text_search)
set(VELKOR_ORDINARY_DIR ${CMAKE_CURRENT_LIST_DIR})
set(VELKOR_ORDINARY_MOD_FLAGS -O2 -march=vr4300 -mabi=32 -mno-abicalls -fno-pic -G0 -mno-check-zero-division)
set(VELKOR_ORDINARY_DRIVER_FLAGS -O1 -march=vr4300 -mabi=32 -mno-abicalls -fno-pic -G0 -ffreestanding -fno-builtin)
set(VELKOR_ORDINARY_SOURCES)
foreach(program IN LISTS VELKOR_ORDINARY_PROGRAMS)
  list(APPEND VELKOR_ORDINARY_SOURCES ${VELKOR_ORDINARY_DIR}/${program}.c)
endforeach()

# velkor_ordinary_objects(<work folder> <variable>): compiles every program into the folder (the
# linker script picks the objects by their ".ordinary.o" ending) and sets <variable> to the
# objects.
function(velkor_ordinary_objects work variable)
  set(objects)
  foreach(program IN LISTS VELKOR_ORDINARY_PROGRAMS)
    add_custom_command(
      OUTPUT ${work}/${program}.ordinary.o
      COMMAND ${CMAKE_COMMAND} -E make_directory ${work}
      COMMAND ${VELKOR_MIPS_CC} -c ${VELKOR_ORDINARY_MOD_FLAGS} ${VELKOR_ORDINARY_DIR}/${program}.c
              -o ${work}/${program}.ordinary.o
      DEPENDS ${VELKOR_ORDINARY_DIR}/${program}.c ${VELKOR_ORDINARY_DIR}/ordinary_random.h
      VERBATIM)
    list(APPEND objects ${work}/${program}.ordinary.o)
  endforeach()
  set(${variable} ${objects} PARENT_SCOPE)
endfunction()

# velkor_ordinary_link(<output> <driver object> <objects...>): the MIPS program of a driver and
# the programs' objects.
function(velkor_ordinary_link output driver)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${VELKOR_MIPS_CC} -march=vr4300 -mabi=32 -mno-abicalls -fno-pic -G0 -nostdlib -static -e __start
            -o ${output} ${PROJECT_SOURCE_DIR}/tests/support/guest_harness/mips/program_start_o32.S ${driver} ${ARGN}
            -Wl,--emit-relocs -Wl,-T,${VELKOR_ORDINARY_DIR}/ordinary_sections.ld
    DEPENDS ${driver} ${ARGN} ${VELKOR_ORDINARY_DIR}/ordinary_sections.ld
            ${PROJECT_SOURCE_DIR}/tests/support/guest_harness/mips/program_start_o32.S
    VERBATIM)
endfunction()
