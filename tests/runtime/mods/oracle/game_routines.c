/* The MIPS code of routines of the game's boot segment that the tests hook: laid into the
 * synthetic ROM where the game's ROM keeps them, and strlen also into the port's patch code
 * image for the patch function that stands in for it. Compiled for size, so that each fits the
 * room the game's section table gives the routine. */
unsigned routine_strlen(const char* text) {
    const char* end = text;
    while (*end != 0) ++end;
    return end - text;
}

/* Compares with the low byte of c only, so that searching for 0 finds the terminator. */
char* routine_strchr(const char* text, int c) {
    for (;; ++text) {
        if (*text == (char)c) return (char*)text;
        if (*text == 0) return 0;
    }
}
