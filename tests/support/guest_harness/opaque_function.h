#pragma once
// Attributes, for an attribute list, of a test's own function whose code a test writes over.
//
// VELKOR_OPAQUE_FUNCTION keeps it one body that every call reaches and that no caller makes
// assumptions about: not inlined, not cloned, its result not worked out in its callers. GCC says
// that with noipa. Clang has no noipa, and noinline alone still lets it fold what the function
// returns into a direct caller, so there the function is also weak: a definition another may
// replace, which the compiler does not look into. A weak function needs external linkage.
//
// VELKOR_PATCHABLE_FUNCTION adds 16 bytes of no-operation instructions at the entry, room for a
// jump. Clang's function-type check would put a signature before them, so it is left out there.
#if defined(__clang__)
#define VELKOR_OPAQUE_FUNCTION gnu::noinline, gnu::weak
#define VELKOR_PATCHABLE_FUNCTION \
    VELKOR_OPAQUE_FUNCTION, gnu::patchable_function_entry(16, 0), clang::no_sanitize("function")
#else
#define VELKOR_OPAQUE_FUNCTION gnu::noipa
#define VELKOR_PATCHABLE_FUNCTION VELKOR_OPAQUE_FUNCTION, gnu::patchable_function_entry(16, 0)
#endif
