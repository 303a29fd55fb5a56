/* The code of the test mods, compiled for the console's CPU exactly as mods are built: whole C
 * functions with jump tables, calls between the mod's functions, imports from the game and
 * from another mod, an event with a callback, integer and float work, and memory through
 * pointers. The same functions run under user-mode emulation (the oracle) and as a loaded mod.
 * The three kernels (a CRC, a float matrix product, a byte-code interpreter) are also the
 * benchmark's work. */

extern int game_scale(int value);     /* imported from the game */
extern int provider_twice(int value); /* imported from the provider mod */
extern void raise_tick(void);         /* the mod's own event */

static int ticks;

unsigned kernel_crc32(const unsigned char* data, int length) {
    unsigned crc = 0xFFFFFFFFu;
    for (int i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

/* out = a * b for 4x4 matrices laid out one after the other in the window. */
void kernel_matrix(float* window) {
    const float* a = window;
    const float* b = window + 16;
    float* out = window + 32;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[row * 4 + k] * b[k * 4 + column];
            out[row * 4 + column] = sum;
        }
    }
}

/* A small stack machine over the window's bytes; a switch of many cases becomes a jump table. */
int kernel_bytecode(const unsigned char* program, int steps) {
    int accumulator = 1, other = 7, pc = 0;
    for (int step = 0; step < steps; ++step) {
        unsigned char op = program[pc & 63];
        switch (op & 15) {
            case 0:
                accumulator += other;
                break;
            case 1:
                accumulator -= op;
                break;
            case 2:
                accumulator *= 3;
                break;
            case 3:
                accumulator ^= other << 3;
                break;
            case 4:
                other = accumulator >> 2;
                break;
            case 5:
                accumulator = (accumulator << 1) | (accumulator < 0);
                break;
            case 6:
                other += op;
                break;
            case 7:
                pc += op & 3;
                break;
            case 8:
                accumulator = other - accumulator;
                break;
            case 9:
                accumulator |= 0x100;
                break;
            case 10:
                accumulator &= 0xFFFF0FFF;
                break;
            default:
                accumulator += step;
                break;
        }
        ++pc;
    }
    return accumulator + other;
}

__attribute__((noinline)) static int weighted(int value, int weight) { return value * weight + ticks; }

int mod_calls(int value) { return weighted(value, 3) - weighted(value + 1, 5); }

int mod_imports(int value) { return game_scale(value) + provider_twice(value + 1); }

void mod_on_tick(void) { ticks += 3; }

int mod_event(int value) {
    raise_tick();
    return ticks * 100 + value;
}

int mod_integer(int a, int b, int c, int d) {
    long long wide = (long long)a * b;
    unsigned quotient = c != 0 ? (unsigned)a / (unsigned)c : 0;
    int remainder = d != 0 ? b % d : 0;
    return (int)(wide >> 7) ^ (int)quotient ^ remainder ^ (a >> (b & 31));
}

float mod_single(float a, float b) { return a * b + a / (b * b + 2.0f) - (float)(int)(a * 0.25f); }

double mod_double(double a, double b) { return a * b - b / 3.0 + (double)(int)(a / 7.0); }

struct __attribute__((packed)) Unaligned {
    unsigned char head;
    int value;
    short half;
};

/* Fields at every alignment: unaligned words and halves, bytes, a copy backwards. */
void mod_memory(unsigned char* window) {
    struct Unaligned* record = (struct Unaligned*)(window + 1);
    int value = record->value;
    record->value = value * 2 + record->half;
    record->half = (short)(value >> 3);
    for (int i = 0; i < 16; ++i) window[40 + i] = (unsigned char)(window[20 + (i ^ 5)] + i);
    *(unsigned*)(window + 60) = kernel_crc32(window, 16);
}
