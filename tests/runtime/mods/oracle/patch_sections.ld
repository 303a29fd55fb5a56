/* One output section per mod made of patch_mods.c. */
SECTIONS
{
  .hooks_a : { *(.text.hook_a_*) }
  .hooks_b : { *(.text.hook_b_*) }
  .hooks_c : { *(.text.hook_c_*) }
  .replacement : { *(.text.replacement_score) }
  .other_replacement : { *(.text.other_replacement) }
  .reference : { *(.text.reference_caller) }
  .strchr_replacement : { *(.text.replacement_strchr) }
  .strlen_replacement : { *(.text.replacement_strlen) }
}
INSERT AFTER .text;
