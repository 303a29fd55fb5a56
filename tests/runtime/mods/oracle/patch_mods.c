/* The code of the mods that replace and hook the test game's functions; each function lands in
 * a section of its own (patch_sections.ld), from which the tests make one mod each. */
extern void record_hook(int tag, int value); /* a test export of the game */
extern int runtimehook_get_return_s32(void); /* the runtime's hook getter */
extern int game_function_at_no_start(int x); /* a game reference where no function starts */

void hook_a_entry(int x) { record_hook('a', x); }
void hook_a_return(void) { record_hook('A', runtimehook_get_return_s32()); }
void hook_b_entry(int x) { record_hook('b', x); }
void hook_b_return(void) { record_hook('B', runtimehook_get_return_s32()); }
void hook_c_entry(int x) { record_hook('c', x); }
void hook_c_return(void) { record_hook('C', runtimehook_get_return_s32()); }

int replacement_score(int x) { return x * 100; }

int other_replacement(int x) { return -x; }

int reference_caller(int x) { return game_function_at_no_start(x) + 1; }

/* Replacements of two routines of the game's own boot segment. strchr's finds the last
 * occurrence where the game's finds the first; strlen's leaves the blanks out. */
const char* replacement_strchr(const char* text, int c) {
    const char* found = 0;
    for (; *text != 0; ++text) {
        if (*text == (char)c) found = text;
    }
    return found;
}

unsigned replacement_strlen(const char* text) {
    unsigned length = 0;
    for (; *text != 0; ++text) {
        if (*text != ' ') ++length;
    }
    return length;
}
