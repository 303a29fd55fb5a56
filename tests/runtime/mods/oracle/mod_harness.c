/* The oracle program's driver: calls the mods' functions on fixed inputs and records each call:
 * the function's address, what it was given, what it returned, and a guarded memory window
 * before and after. The game's export and the mod's event are played here by the driver
 * itself, as the runtime plays them when the code runs as a mod. */

extern long sys_write(int fd, const void* bytes, unsigned long length);
extern void* memcpy(void* destination, const void* source, unsigned long length);

extern unsigned kernel_crc32(const unsigned char* data, int length);
extern void kernel_matrix(float* window);
extern int kernel_bytecode(const unsigned char* program, int steps);
extern int mod_calls(int value);
extern int mod_imports(int value);
extern int mod_event(int value);
extern void mod_on_tick(void);
extern int mod_integer(int a, int b, int c, int d);
extern float mod_single(float a, float b);
extern double mod_double(double a, double b);
extern void mod_memory(unsigned char* window);

int game_scale(int value) { return value * 3 - 2; }
void raise_tick(void) { mod_on_tick(); }

#define GUARD 16
#define WINDOW 192

/* What a record says of its call. */
#define WINDOW_POINTER 1u /* a0 is the window */
#define SINGLE_ARGUMENTS 2u
#define DOUBLE_ARGUMENTS 4u
#define RETURNS_WORD 8u
#define RETURNS_SINGLE 16u
#define RETURNS_DOUBLE 32u
#define FLOAT_WINDOW 64u /* the window holds floats */

struct Record {
    unsigned function;
    unsigned flags;
    unsigned arguments[4];
    unsigned long long float_arguments[2];
    unsigned result;
    unsigned pad;
    unsigned long long float_result;
    unsigned char before[WINDOW + 2 * GUARD];
    unsigned char after[WINDOW + 2 * GUARD];
};

static unsigned char area[WINDOW + 2 * GUARD] __attribute__((aligned(16)));
static unsigned seed = 0x1234567u;

static unsigned next(void) {
    seed = seed * 1103515245u + 12345u;
    return seed >> 4;
}

static void fill_window(unsigned flags) {
    for (int i = 0; i < WINDOW + 2 * GUARD; ++i) area[i] = (unsigned char)next();
    if (flags & FLOAT_WINDOW) {
        float* floats = (float*)(area + GUARD);
        for (int i = 0; i < WINDOW / 4; ++i) floats[i] = (float)((int)(next() % 2001) - 1000) / 16.0f;
    }
}

static void record_call(void* function, unsigned flags, const unsigned* arguments, double first, double second) {
    static struct Record record;
    record.function = (unsigned)function;
    record.flags = flags;
    for (int i = 0; i < 4; ++i) record.arguments[i] = arguments[i];
    union {
        double d;
        float f[2];
        unsigned long long bits;
    } a, b, result;
    a.bits = 0;
    b.bits = 0;
    if (flags & SINGLE_ARGUMENTS) {
        a.f[0] = (float)first;
        b.f[0] = (float)second;
    } else {
        a.d = first;
        b.d = second;
    }
    record.float_arguments[0] = a.bits;
    record.float_arguments[1] = b.bits;
    fill_window(flags);
    memcpy(record.before, area, sizeof(area));
    unsigned char* window = area + GUARD;
    unsigned a0 = (flags & WINDOW_POINTER) ? (unsigned)window : arguments[0];
    result.bits = 0;
    record.result = 0;
    if (flags & SINGLE_ARGUMENTS) {
        result.f[0] = ((float (*)(float, float))function)(a.f[0], b.f[0]);
    } else if (flags & DOUBLE_ARGUMENTS) {
        result.d = ((double (*)(double, double))function)(a.d, b.d);
    } else {
        record.result = ((unsigned (*)(unsigned, unsigned, unsigned, unsigned))function)(a0, arguments[1], arguments[2],
                                                                                         arguments[3]);
    }
    record.float_result = result.bits;
    memcpy(record.after, area, sizeof(area));
    sys_write(1, &record, sizeof(record));
}

int main(void) {
    static const double floats[] = {1.5, -2.25, 0.0, 100.0, 3.0e6, -0.001, 7.0, 0.5};
    for (int run = 0; run < 24; ++run) {
        unsigned arguments[4] = {next(), next(), next(), next()};
        unsigned small[4] = {next() % 100, next() % 100 + 1, next() % 9, next() % 9};
        unsigned length[4] = {0, 16 + run * 4, 0, 0};
        unsigned steps[4] = {0, 40 + run * 7, 0, 0};
        record_call((void*)kernel_crc32, WINDOW_POINTER | RETURNS_WORD, length, 0, 0);
        record_call((void*)kernel_matrix, WINDOW_POINTER | FLOAT_WINDOW, length, 0, 0);
        record_call((void*)kernel_bytecode, WINDOW_POINTER | RETURNS_WORD, steps, 0, 0);
        record_call((void*)mod_calls, RETURNS_WORD, small, 0, 0);
        record_call((void*)mod_imports, RETURNS_WORD, small, 0, 0);
        record_call((void*)mod_event, RETURNS_WORD, small, 0, 0);
        record_call((void*)mod_integer, RETURNS_WORD, arguments, 0, 0);
        record_call((void*)mod_integer, RETURNS_WORD, small, 0, 0);
        record_call((void*)mod_single, SINGLE_ARGUMENTS | RETURNS_SINGLE, arguments, floats[run % 8],
                    floats[(run * 3 + 1) % 8]);
        record_call((void*)mod_double, DOUBLE_ARGUMENTS | RETURNS_DOUBLE, arguments, floats[(run + 5) % 8],
                    floats[(run * 5 + 2) % 8]);
        record_call((void*)mod_memory, WINDOW_POINTER, arguments, 0, 0);
    }
    return 0;
}
