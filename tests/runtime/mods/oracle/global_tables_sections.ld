/* The global-tables mod's output sections: its code with its read-only data (jump tables, the
 * table of names and the names), its data (one array last), and its zeroed data; the writable
 * two are framed by symbols that the driver uses to record them. */
SECTIONS
{
  .tables_text : { *global_tables.o(.text .text.* .rodata .rodata.*) }
  .tables_data : { tables_data_start = .; *global_tables.o(.data .sdata) *global_tables.o(.data.tail) tables_data_end = .; }
  .tables_bss : { tables_bss_start = .; *global_tables.o(.bss .bss.* .sbss .sbss.* COMMON) tables_bss_end = .; }
}
INSERT AFTER .text;
