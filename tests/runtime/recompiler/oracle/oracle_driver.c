/* The driver of the instruction oracle, built freestanding for o32 and for n32. For every case
 * of the case table it makes a number of register states and memory windows from a fixed
 * sequence, runs the case on each, and writes one record per run: the case's index, the state
 * and window before, and the state and window after. The host test reads the records and runs
 * the same words through the live recompiler. */

#if defined(_ABIN32)
typedef unsigned long long reg_t;
#else
typedef unsigned int reg_t;
#endif

struct State {
    reg_t gpr[32];
    reg_t fpr[32];
    unsigned fcsr;
    unsigned pad;
};

struct Case {
    void (*run)(void);
    unsigned flags;
};

/* Case flags: which float values the case reads. */
#define READS_SINGLES 1u
#define READS_DOUBLES 2u

#define RUNS_PER_CASE 48
#define WINDOW_BYTES 64

extern struct Case case_table[];
extern unsigned case_count;
extern void run_case(void (*run)(void), struct State* state);
extern long sys_write(int fd, const void* bytes, unsigned long length);

static unsigned char window[WINDOW_BYTES] __attribute__((aligned(8)));
static unsigned seed = 0x2545F491u;
static unsigned char output[1 << 16];
static unsigned used;

static unsigned next(void) {
    seed = seed * 1664525u + 1013904223u;
    return seed ^ (seed >> 15);
}

static void flush(void) {
    unsigned done = 0;
    while (done < used) {
        long written = sys_write(1, output + done, used - done);
        if (written <= 0) break;
        done += (unsigned)written;
    }
    used = 0;
}

static void emit(const void* bytes, unsigned length) {
    const unsigned char* from = (const unsigned char*)bytes;
    if (used + length > sizeof(output)) flush();
    for (unsigned i = 0; i < length; ++i) output[used++] = from[i];
}

static const unsigned specials[] = {0,          1,          2,          3,          0x7F,       0x80,
                                    0xFF,       0x7FFF,     0x8000,     0xFFFF,     0x10000,    0x7FFFFFFF,
                                    0x80000000, 0x80000001, 0xFFFFFFFF, 0xFFFFFFFE, 31,         32,
                                    33,         63,         64,         0x12345678, 0xFFFF8000, 0x00008001};

static unsigned word_value(void) {
    unsigned r = next();
    switch (r % 4) {
        case 0:
            return specials[(r >> 8) % (sizeof(specials) / sizeof(specials[0]))];
        case 1:
            return (unsigned)((int)((r >> 8) % 33) - 16);
        default:
            return next();
    }
}

static reg_t register_value(void) {
#if defined(_ABIN32)
    /* Half the values are sign-extended words, as every 32-bit result is. */
    unsigned low = word_value();
    if (next() & 1) return (reg_t)(long long)(int)low;
    return ((reg_t)word_value() << 32) | low;
#else
    return word_value();
#endif
}

static double float_value(void) {
    unsigned r = next();
    switch (r % 8) {
        case 0:
            return (double)((int)(r >> 8) % 64) / 4.0;
        case 1:
            return (double)((int)((r >> 8) % 41) - 20) + 0.5;
        case 2:
            return ((r >> 8) & 1) ? 3.0e9 : -3.0e9;
        case 3:
            return ((r >> 8) & 1) ? 0.0 : -0.0;
        default:
            return (double)((int)(next() % 2000001u) - 1000000) / 8.0 + (double)(next() % 1000u) / 1024.0;
    }
}

static void union_bits(double value, unsigned* high, unsigned* low) {
    union {
        double d;
        unsigned long long bits;
    } u;
    u.d = value;
    *high = (unsigned)(u.bits >> 32);
    *low = (unsigned)u.bits;
}

static unsigned single_bits(double value) {
    union {
        float f;
        unsigned bits;
    } u;
    u.f = (float)value;
    return u.bits;
}

static void fill_floats(struct State* state, unsigned flags) {
    for (int n = 0; n < 32; ++n) state->fpr[n] = register_value();
    if (flags & READS_DOUBLES) {
        for (int n = 0; n < 32; n += 2) {
            unsigned high, low;
            union_bits(float_value(), &high, &low);
#if defined(_ABIN32)
            state->fpr[n] = ((reg_t)high << 32) | low;
            union_bits(float_value(), &high, &low);
            state->fpr[n + 1] = ((reg_t)high << 32) | low;
#else
            state->fpr[n] = low;
            state->fpr[n + 1] = high;
#endif
        }
    } else if (flags & READS_SINGLES) {
        for (int n = 0; n < 32; ++n) state->fpr[n] = single_bits(float_value());
    }
}

int main(void) {
    static struct State before, after;
    for (unsigned c = 0; c < case_count; ++c) {
        for (int run = 0; run < RUNS_PER_CASE; ++run) {
            for (int n = 0; n < 32; ++n) before.gpr[n] = register_value();
            before.gpr[0] = 0;
            before.gpr[4] = (reg_t)(long)window;
            fill_floats(&before, case_table[c].flags);
            before.fcsr = next() & 3;
            before.pad = 0;
            for (int i = 0; i < WINDOW_BYTES; ++i) window[i] = (unsigned char)next();
            emit(&c, sizeof(c));
            emit(&before, sizeof(before));
            emit(window, WINDOW_BYTES);
            after = before;
            run_case(case_table[c].run, &after);
            emit(&after, sizeof(after));
            emit(window, WINDOW_BYTES);
        }
    }
    flush();
    return 0;
}
