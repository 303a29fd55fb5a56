/* The mods' own output sections, laid among the program's: each mod's code and read-only data
 * together (its jump tables are read from the code's section), then its data and its zeroed
 * data. */
SECTIONS
{
  .kernels_text : { *kernels.o(.text .text.* .rodata .rodata.*) }
  .kernels_data : { *kernels.o(.data .data.* .sdata .sdata.*) }
  .kernels_bss : { *kernels.o(.bss .bss.* .sbss .sbss.* COMMON) }
  .provider_text : { *provider.o(.text .text.* .rodata .rodata.*) }
}
INSERT AFTER .text;
