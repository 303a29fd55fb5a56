/* The MIPS code of the test game: the functions its section table lists, laid into the
 * synthetic ROM. Hooks on them are regenerated from these words; their native bodies are the
 * test's own. */
__attribute__((noinline)) int game_score(int x) { return x * 3 + 1; }

int game_total(int x) { return game_score(x) + game_score(x + 1); }

int game_bonus(int x) { return (x ^ 0x55) + 7; }

int game_plain(int x) { return x - 1; }

/* Two functions of identical code, whose native bodies the game's build folded into one. */
int game_twin_a(int x) { return x + 2; }

int game_twin_b(int x) { return x + 2; }

/* A function whose native body begins with code, with no room reserved for a jump. */
int game_unreserved(int x) { return x * 5; }
