/* The game's vector, matrix and number routines written out in C with the same constants as
   the tests use, for the real MIPS FPU to compute. One result a line, every float as its
   8-digit hex bits:
     <op> <inputs...> <outputs...>
   Inputs come from a fixed generator plus a list of hard cases, so the run is the same every
   time. Built with -ffp-contract=off, so no operation is fused. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

/* The lower limits are not interchangeable. This one bounds the argument of the inverse root, the
   next bounds a squared length (1e-12 is a length of 1e-6), and the last two are compared with
   lengths. */
static const float kInvSqrtLowest = 1.0e-20f;
static const float kInvLengthLowestSquare = 1.0e-12f;
static const float kSmallestSideAxis = 1.0e-4f;
static const float kNormalizeInPlaceLowest = 1.0e-6f;
static const float kFallback[3] = {1.0f, 0.0f, 0.0f};
/* K[0] starts both the numerator and the denominator, so their quotient is exactly 1 at zero. */
static const float K[9] = {733.1587301587301f, 15.511967750062988f,
                           242.5487528344671f, 997.8222222222222f,
                           1492.042328042328f, 55.0f,
                           476.6666666666667f, 1430.0f,
                           1736.4285714285713f};
/* These are the tangents of pi/8 and 3pi/8, and each is the reciprocal of the other. An argument
   above T2 therefore has a reciprocal below T1. */
static const float T1 = 0.41421356f;
static const float T2 = 2.41421356f;
static const float kPi = 3.14159265f;

static uint32_t bits(float f) {
    uint32_t b;
    memcpy(&b, &f, 4);
    return b;
}
static float from_bits(uint32_t b) {
    float f;
    memcpy(&f, &b, 4);
    return f;
}

/* The state must not be zero: shifts and exclusive-ors would then give zero for ever. */
static uint32_t g_state = 0x12345678u;
/* The vectors, scalars, ranges and bit cases all draw from this one sequence, so an extra draw
   anywhere changes each later random input. */
static uint32_t next_random(void) {
    g_state ^= g_state << 13;
    g_state ^= g_state >> 17;
    g_state ^= g_state << 5;
    return g_state;
}
/* A float spread over many magnitudes, either sign. */
static float random_float(void) {
    /* One draw supplies everything: the low 24 bits the fraction, the next five an exponent from
       -16 to 15, the top bit the sign. 0x90800000 gives 0.5, exponent 0 and a minus, so -0.5.
       Scaling by two is exact here, as no value leaves the normal float range. */
    uint32_t r = next_random();
    float mantissa = (float)(r & 0xFFFFFF) / 16777216.0f;
    int exponent = (int)((r >> 24) & 31) - 16;
    float value = mantissa;
    while (exponent > 0) {
        value *= 2.0f;
        --exponent;
    }
    while (exponent < 0) {
        value *= 0.5f;
        ++exponent;
    }
    return (r & 0x80000000u) ? -value : value;
}

/* The brackets fix the order of the additions. Float addition is not associative, so another order
   could change the last bit, and the results are compared as bits. */
static float sq(const float* v) { return (v[0] * v[0] + v[1] * v[1]) + v[2] * v[2]; }
static float vec3_length(const float* v) { return __builtin_sqrtf(sq(v)); }
static float inv_sqrt_clamped(float s) {
    /* Zero is raised to the limit, so the result tops out near 1e10 instead of infinity. */
    if (kInvSqrtLowest > s) s = kInvSqrtLowest;
    return 1.0f / __builtin_sqrtf(s);
}
static float vec3_inv_length(const float* v) {
    float q = sq(v);
    if (kInvLengthLowestSquare > q) q = kInvLengthLowestSquare;
    return 1.0f / __builtin_sqrtf(q);
}
/* A vector shorter than 1e-6 does not come out with unit length, because the factor stops at 1e6:
   a length of 1e-7 becomes 0.1, and zero stays zero. `s` and `d` may be the same array, which
   mat3_from_forward uses. */
static void vec3_normalize(const float* s, float* d) {
    float f = vec3_inv_length(s);
    float x = s[0] * f, y = s[1] * f, z = s[2] * f;
    d[0] = x;
    d[1] = y;
    d[2] = z;
}
static float vec3_normalize_in_place(float* v) {
    float len = __builtin_sqrtf(sq(v));
    /* At or below the limit the vector is left as it was, and the returned 0 tells the caller so. */
    if (len <= kNormalizeInPlaceLowest) return 0.0f;
    float f = 1.0f / len;
    v[0] *= f;
    v[1] *= f;
    v[2] *= f;
    return len;
}
static float vec3_normalize_safe(float* v) {
    float len = __builtin_sqrtf(sq(v));
    /* Just an exact zero length is replaced by the x axis. The return value is still 0, so the
       caller can tell the substitute from a real direction. */
    if (len == 0.0f) {
        v[0] = 1.0f;
        v[1] = 0.0f;
        v[2] = 0.0f;
        return 0.0f;
    }
    float f = 1.0f / len;
    v[0] *= f;
    v[1] *= f;
    v[2] *= f;
    return len;
}
/* `m` must not overlap `d`, which is read again after the third row has been written. */
static void mat3_from_forward(const float* d, float* m) {
    float* r0 = m;
    float* r1 = m + 3;
    float* r2 = m + 6;
    r2[0] = d[0];
    r2[1] = d[1];
    r2[2] = d[2];
    vec3_normalize(r2, r2);
    /* The side axis comes from the unnormalised input, turned a quarter in the horizontal plane,
       so its length is that of the input's horizontal part. */
    r0[0] = d[2];
    r0[1] = 0.0f;
    r0[2] = -d[0];
    float len = vec3_length(r0);
    /* A vertical input has no horizontal part: (0, 1, 0) gives length 0, takes the fallback and
       ends with the rows (1, 0, 0), (0, 0, -1), (0, 1, 0). Very short inputs come here too. */
    if (kSmallestSideAxis >= len) {
        r0[0] = kFallback[0];
        r0[1] = kFallback[1];
        r0[2] = kFallback[2];
    } else {
        float f = 1.0f / len;
        r0[0] *= f;
        r0[1] *= f;
        r0[2] *= f;
    }
    /* The second row is forward cross side. The side row is then recomputed from the other two,
       because the fallback axis need not be at right angles to forward. A zero input makes all
       nine values zero. */
    r1[0] = r2[1] * r0[2] - r2[2] * r0[1];
    r1[1] = r2[2] * r0[0] - r2[0] * r0[2];
    r1[2] = r2[0] * r0[1] - r2[1] * r0[0];
    float a = r1[1] * r2[2] - r1[2] * r2[1];
    float b = r1[2] * r2[0] - r1[0] * r2[2];
    float c = r1[0] * r2[1] - r1[1] * r2[0];
    r0[0] = a;
    r0[1] = b;
    r0[2] = c;
}
/* The vector goes through the transposed matrix with its x negated before and the result's x
   negated after. The first line has that second sign worked in, hence its subtractions. */
static void transposed_flip_x(const float* v, float* o, const float* m) {
    float mx = -v[0];
    o[0] = (m[0] * v[0] - m[3] * v[1]) - m[6] * v[2];
    o[1] = (m[4] * v[1] + m[1] * mx) + m[7] * v[2];
    o[2] = (m[5] * v[1] + m[2] * mx) + m[8] * v[2];
}
/* Both polynomials are in x squared, so the result is odd in x. The callers first bring the
   argument to about 0.414 or less in size. */
static float atanf_poly(float x) {
    float t = x * x;
    float n = K[0] + t * (K[4] + t * (K[3] + t * (K[2] + t * K[1])));
    float d = K[0] + t * (K[8] + t * (K[7] + t * (K[6] + t * (K[5] + t))));
    return x * (n / d);
}
/* The middle range maps to within T1 of zero: 2 becomes 1/3 and 1 becomes 0, which gives pi/4.
   Above T2 the reciprocal is used, so 3 also becomes 1/3. An argument equal to a threshold takes
   the middle form. */
static float atanf_nonnegative(float x) {
    if (T1 > x) return atanf_poly(x);
    if (x > T2) return kPi / 2.0f - atanf_poly(1.0f / x);
    return kPi / 4.0f + atanf_poly((x - 1.0f) / (x + 1.0f));
}
static float atanf_game(float x) {
    if (x > 0.0f) return atanf_nonnegative(x);
    /* Zero comes this way too, and the two negations keep its sign. */
    return -atanf_nonnegative(-x);
}
static float atan2f_game(float y, float x) {
    /* True when x is zero or too small beside y to change the sum, as with (1, 1e-30). This also
       keeps the divisions below from dividing by zero. */
    if (y + x == y) {
        if (y == 0.0f) return 0.0f;
        return y > 0.0f ? kPi / 2.0f : -kPi / 2.0f;
    }
    if (!(x < 0.0f)) {
        if (y > 0.0f) return atanf_game(y / x);
        return -atanf_game(-y / x);
    }
    /* Both quotients for negative x are non-negative, as the helper needs. For y = 2, x = -3 this
       is pi - atan(2/3), about 2.554. A y of -0 passes this test as well and gives +pi. */
    if (y >= 0.0f) return kPi - atanf_nonnegative(-y / x);
    return -kPi + atanf_nonnegative(y / x);
}
static uint32_t g_rand = 0;
static uint32_t rand_int(void) {
    /* The unsigned product wraps modulo 2^32 by definition. The result is bits 16 to 30 of the new
       state: from seed 0 the state is 12345 and the first result 0. */
    g_rand = g_rand * 1103515245u + 12345u;
    return (g_rand >> 16) & 0x7FFF;
}
static float rand_float(float r) { return (r * (float)rand_int()) / 32768.0f; }
static uint32_t bit_count(uint32_t value, uint32_t n) {
    /* Just the low byte of n counts, so 0x108 means 8 bits. Counts above 32 need no limit, because
       the loop also ends once no set bits remain. */
    uint32_t k = n & 0xFF, count = 0;
    while (k > 0 && value != 0) {
        count += value & 1;
        value >>= 1;
        --k;
    }
    return count;
}

static void print_vec(const char* op, const float* in, int in_count, const float* out, int out_count) {
    printf("%s", op);
    for (int i = 0; i < in_count; ++i) printf(" %08x", bits(in[i]));
    for (int i = 0; i < out_count; ++i) printf(" %08x", bits(out[i]));
    printf("\n");
}

int main(void) {
    /* These cover zero and signed zero, vertical directions, lengths near the limits, and 1e30,
       whose square overflows a float to infinity. */
    static const float hard[][3] = {{0.0f, 0.0f, 0.0f},  {0.0f, 1.0f, 0.0f},       {0.0f, -5.0f, 0.0f},
                                    {1e-7f, 2.0f, 0.0f}, {1e-20f, 1e-20f, 1e-20f}, {-0.0f, 0.0f, -0.0f},
                                    {3.0f, 4.0f, 12.0f}, {1e30f, 1e30f, 1e30f},    {1e-6f, 0.0f, 0.0f}};
    enum { kRandomVectors = 600 };
    for (int i = 0; i < (int)(sizeof(hard) / sizeof(hard[0])) + kRandomVectors; ++i) {
        float v[3];
        if (i < (int)(sizeof(hard) / sizeof(hard[0]))) {
            memcpy(v, hard[i], sizeof(v));
        } else {
            v[0] = random_float();
            v[1] = random_float();
            v[2] = random_float();
        }
        float out[9];
        out[0] = vec3_length(v);
        print_vec("len", v, 3, out, 1);
        out[0] = vec3_inv_length(v);
        print_vec("invlen", v, 3, out, 1);
        vec3_normalize(v, out);
        print_vec("norm", v, 3, out, 3);
        /* The in-place routines change their argument, so they work on a copy and `v` is still the
           input that gets printed. */
        float w[3] = {v[0], v[1], v[2]};
        float len = vec3_normalize_in_place(w);
        float r[4] = {len, w[0], w[1], w[2]};
        print_vec("nip", v, 3, r, 4);
        memcpy(w, v, sizeof(w));
        len = vec3_normalize_safe(w);
        float s[4] = {len, w[0], w[1], w[2]};
        print_vec("nsafe", v, 3, s, 4);
        mat3_from_forward(v, out);
        print_vec("fwd", v, 3, out, 9);
        float m[9], o[3];
        for (int k = 0; k < 9; ++k) m[k] = random_float();
        transposed_flip_x(v, o, m);
        float in[12];
        memcpy(in, v, 3 * sizeof(float));
        memcpy(in + 3, m, 9 * sizeof(float));
        print_vec("tflip", in, 12, o, 3);
    }
    static const float hard_scalars[] = {0.0f,   -0.0f, 1.0f, -1.0f, 0.41421356f, 2.41421356f,
                                         1e-30f, 1e30f, 0.5f, 2.0f,  100.0f,      -1e-10f};
    for (int i = 0; i < (int)(sizeof(hard_scalars) / sizeof(hard_scalars[0])) + 1500; ++i) {
        float x = i < (int)(sizeof(hard_scalars) / sizeof(hard_scalars[0])) ? hard_scalars[i] : random_float();
        float y = random_float();
        float out = inv_sqrt_clamped(x < 0.0f ? -x : x);
        float ax = x < 0.0f ? -x : x;
        print_vec("isq", &ax, 1, &out, 1);
        /* Quartering is exact in binary and brings the value into the polynomial's range: 100 goes
           through 25, 6.25 and 1.5625 to 0.390625. */
        float small = x;
        while (small > 0.41f || small < -0.41f) small *= 0.25f;
        out = atanf_poly(small);
        print_vec("atanp", &small, 1, &out, 1);
        out = atanf_nonnegative(ax);
        print_vec("atann", &ax, 1, &out, 1);
        out = atanf_game(x);
        print_vec("atan", &x, 1, &out, 1);
        /* The pairs are stored and printed y first, in the order of the function's parameters. */
        float yx[2] = {y, x};
        out = atan2f_game(y, x);
        print_vec("atan2", yx, 2, &out, 1);
    }
    static const float special_pairs[][2] = {{0.0f, 0.0f},  {1.0f, 0.0f},   {-1.0f, 0.0f},  {-0.0f, -1.0f},
                                             {0.0f, -1.0f}, {1.0f, 1e-30f}, {-2.0f, -3.0f}, {2.0f, -3.0f}};
    for (int i = 0; i < (int)(sizeof(special_pairs) / sizeof(special_pairs[0])); ++i) {
        float out = atan2f_game(special_pairs[i][0], special_pairs[i][1]);
        print_vec("atan2", special_pairs[i], 2, &out, 1);
    }
    static const uint32_t seeds[] = {0u, 1u, 0xDEADBEEFu};
    for (int s = 0; s < 3; ++s) {
        g_rand = seeds[s];
        for (int i = 0; i < 300; ++i) {
            /* The state is noted before each call, so a single output line is enough to repeat
               that call. Drawing `range` in between uses the other generator and leaves this state
               alone. */
            uint32_t before = g_rand;
            uint32_t n = rand_int();
            printf("rand %08x %08x\n", before, n);
            float range = random_float();
            before = g_rand;
            float f = rand_float(range);
            printf("randf %08x %08x %08x\n", before, bits(range), bits(f));
        }
    }
    static const uint32_t bit_cases[][2] = {{0xFFFFFFFFu, 0},  {0xFFFFFFFFu, 40}, {0xBu, 3},
                                            {0x80000000u, 32}, {0x80000000u, 31}, {0x12345678u, 0x108}};
    for (int i = 0; i < 6 + 200; ++i) {
        uint32_t value = i < 6 ? bit_cases[i][0] : next_random();
        /* Counts up to 47 are drawn, so some exceed the 32 bits of the value. */
        uint32_t n = i < 6 ? bit_cases[i][1] : next_random() % 48;
        printf("bits %08x %08x %08x\n", value, n, bit_count(value, n));
    }
    return 0;
}
