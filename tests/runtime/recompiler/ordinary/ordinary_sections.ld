/* The ordinary programs' output sections, laid among the driver's: their code and read-only
 * data together (jump tables are read from the code's section), then their data and their
 * zeroed data. */
SECTIONS
{
  .ordinary_text : { *.ordinary.o(.text .text.* .rodata .rodata.*) }
  .ordinary_data : { *.ordinary.o(.data .data.* .sdata .sdata.*) }
  .ordinary_bss : { *.ordinary.o(.bss .bss.* .sbss .sbss.* COMMON) }
}
INSERT AFTER .text;
