/* The scene drawing's math routines written out in C with the same constants as the tests
   use, for the real MIPS FPU to compute: arc sine and arc cosine, the rotation into the
   fixed-point matrix, the three node matrices, the reflection LookAt record and the vertical
   billboard. One case a line, every float as its 8-digit hex bits:
     <op> <inputs...> : <outputs...>
   Inputs come from a fixed generator plus hard cases, so every run is the same. Built with
   -ffp-contract=off, so no operation is fused. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

/* Feeds fixed and generated inputs to single-precision math and prints inputs and results as text.
   The case functions compute and print their own lines, while main() prints the arc lines from the
   value that acos_asin() returns. Generated inputs share one generator state, so adding or
   removing a draw changes the cases after it. Results are exact bits, so the grouping of sums and
   products matters: another order can round differently. */
static const float kArcSmall = 2.44140625e-4f;
static const float kArcAtOne = 1.57079632679489661923f;
/* Highest power first. Q omits its leading coefficient, which is 1. P[4] / Q[4] is about 1/6, the
   first factor in the arc sine's series. */
static const float P[5] = {-0.69674573447350646411f, 10.152522233806463645f, -39.688862997404877339f,
                           57.208227877891731407f, -27.368494524164255994f};
static const float Q[5] = {-23.823859153670238830f, 150.95270841030604719f, -381.86303361750149284f,
                           417.14430248260412556f, -164.21096714498560795f};
/* Halves of offsets that acos_asin() adds twice: A[1] makes pi/2, and in the next table B[0] makes
   pi and B[1] pi/2. */
static const float A[2] = {0.0f, 0.78539816339744830962f};
static const float B[2] = {1.57079632679489661923f, 0.78539816339744830962f};
/* A lower limit, then the value that replaces anything below it. */
static const float kLookLowest[2] = {1.0e-6f, 1.0f};
static const float kRightLowest[2] = {1.0e-6f, 1.0f};
static const float kBillboardLowest = 1.0e-6f;

static uint32_t bits(float f) {
    uint32_t b;
    /* Copying the bytes keeps details such as the sign of -0.0. */
    memcpy(&b, &f, 4);
    return b;
}

/* The seed must not be 0, since shifts and xors of 0 give 0 for ever. */
static uint32_t g_state = 0x2468ACE1u;
static uint32_t next_random(void) {
    g_state ^= g_state << 13;
    g_state ^= g_state >> 17;
    g_state ^= g_state << 5;
    return g_state;
}
/* Uniform in [-range, range). */
static float random_in(float range) {
    /* 24 bits convert to float exactly. A draw of 0 gives -range and 0x800000 gives 0. */
    float unit = (float)(next_random() & 0xFFFFFF) / 16777216.0f;
    return (unit * 2.0f - 1.0f) * range;
}

static float rational(float z) {
    float num = (((P[0] * z + P[1]) * z + P[2]) * z + P[3]) * z + P[4];
    float den = ((((z + Q[0]) * z + Q[1]) * z + Q[2]) * z + Q[3]) * z + Q[4];
    return (z * num) / den;
}

/* which is 0 for the arc sine and 1 for the arc cosine. */
static float acos_asin(float x, int which) {
    float ax = x < 0.0f ? -x : x;
    int i = which;
    float y;
    if (kArcSmall > ax) {
        y = ax;
    } else if (ax >= 1.0f) {
        /* Inputs beyond 1 are clamped: 1.5 gives an arc sine of pi/2, and -2 gives an arc cosine
           of pi. */
        y = kArcAtOne;
    } else if (ax > 0.5f) {
        float z, s, g;
        /* Above one half the code uses asin(x) = pi/2 - 2 asin(sqrt((1 - x) / 2)), and the swapped
           index brings in the pi/2. For 0.75, z is 0.125 and y about -0.7227, so the arc sine is
           0.848 and the arc cosine 0.7227. */
        i = 1 - which;
        z = 0.5f * (0.5f + (0.5f - ax));
        s = __builtin_sqrtf(z);
        g = -(s + s);
        y = g + g * rational(z);
    } else {
        float z = ax * ax;
        y = ax + ax * rational(z);
    }
    if (which == 0) {
        float r = A[i] + (y + A[i]);
        return 0.0f > x ? -r : r;
    }
    if (0.0f > x) return (B[i] + y) + B[i];
    return (A[i] - y) + A[i];
}

/* Elements become 16.16 fixed point, with integer halves in the first eight words and fractions in
   the last eight. A row starting 1.5, -1.5 is 0x00018000, 0xFFFE8000, which gives out[0] =
   0x0001FFFE and out[8] = 0x80008000. */
static void write_mtx(uint32_t out[16], float r[3][3], const float t[3], float w) {
    uint32_t e[4][4];
    int row, c, k;
    memset(e, 0, sizeof(e));
    for (row = 0; row < 3; ++row)
        for (c = 0; c < 3; ++c) e[row][c] = (uint32_t)(int32_t)(r[row][c] * 65536.0f);
    /* Translations carry a further factor of 16. 2048 x 1048576 is 2^31, too large for int32_t,
       which is why node_case() checks the range first. */
    for (c = 0; c < 3; ++c) e[3][c] = (uint32_t)(int32_t)(t[c] * 1048576.0f);
    e[3][3] = (uint32_t)(int32_t)(w * 65536.0f);
    for (row = 0; row < 4; ++row)
        for (k = 0; k < 2; ++k) {
            uint32_t a = e[row][2 * k], b = e[row][2 * k + 1];
            out[2 * row + k] = (a & 0xFFFF0000u) | (b >> 16);
            out[8 + 2 * row + k] = (a << 16) | (b & 0xFFFFu);
        }
}

static void print_words(const uint32_t* w, int n) {
    int i;
    for (i = 0; i < n; ++i) printf(" %08X", w[i]);
}

static void print_floats(const float* f, int n) {
    int i;
    for (i = 0; i < n; ++i) printf(" %08X", bits(f[i]));
}

static void rotation_to_mtx_case(float m[3][3]) {
    uint32_t out[16];
    int r;
    for (r = 0; r < 3; ++r) {
        int32_t e0 = (int32_t)(m[r][0] * 65536.0f), e1 = (int32_t)(m[r][1] * 65536.0f),
                e2 = (int32_t)(m[r][2] * 65536.0f);
        out[2 * r] = ((uint32_t)e0 & 0xFFFF0000u) | ((uint32_t)e1 >> 16);
        out[8 + 2 * r] = ((uint32_t)e0 << 16) | ((uint32_t)e1 & 0xFFFFu);
        out[2 * r + 1] = (uint32_t)e2 & 0xFFFF0000u;
        out[8 + 2 * r + 1] = (uint32_t)e2 << 16;
    }
    /* The last row is 0, 0, 0, 1.0: the 1 is the integer half of its final element and out[15] the
       fraction. */
    out[6] = 0;
    out[7] = 1;
    out[14] = 0;
    out[15] = 0;
    printf("rotation");
    print_floats(&m[0][0], 9);
    printf(" :");
    print_words(out, 16);
    printf("\n");
}

/* kind 0 plain, 1 far, 2 facing (m is then the basis, transposed into the rotation). */
static void node_case(int kind, float m[3][3], const float pos[3], const float cam[3], float w, int depth) {
    float t[3], r[3][3];
    uint32_t out[16];
    int ok = 1, i, c;
    /* Depth 0 makes the position relative to the camera; otherwise it is used as given. */
    for (i = 0; i < 3; ++i) t[i] = depth == 0 ? pos[i] - cam[i] : pos[i];
    for (i = 0; i < 3; ++i)
        for (c = 0; c < 3; ++c) r[i][c] = kind == 2 ? m[c][i] : m[i][c];
    if (kind == 1) {
        float length = __builtin_sqrtf((t[0] * t[0] + t[1] * t[1]) + t[2] * t[2]);
        /* A node beyond 1600 is pulled in to that distance and its rotation shrinks by the same
           factor: at 3200, k is 0.5. */
        float k = length > 1600.0f ? 1600.0f / length : 1.0f;
        for (i = 0; i < 3; ++i) t[i] = t[i] * k;
        for (i = 0; i < 3; ++i)
            for (c = 0; c < 3; ++c) r[i][c] = r[i][c] * k;
    } else {
        /* Both bounds are excluded, and a NaN fails too because the test is negated. */
        for (i = 0; i < 3; ++i)
            if (!(-2048.0f < t[i] && t[i] < 2048.0f)) ok = 0;
    }
    /* A rejected case prints 0 and sixteen zero words, so the number of fields stays the same. */
    memset(out, 0, sizeof(out));
    if (ok) write_mtx(out, r, t, w);
    printf("node%d", kind);
    print_floats(&m[0][0], 9);
    print_floats(pos, 3);
    print_floats(cam, 3);
    printf(" %08X %d :", bits(w), depth);
    printf(" %d", ok);
    print_words(out, 16);
    printf("\n");
}

static uint8_t direction(float v) {
    float scaled = 128.0f * v;
    /* 1.0 would scale to 128, which a signed byte cannot hold, so it becomes 127. -1.0 gives -128,
       stored as 0x80. */
    if (!(scaled < 127.0f)) scaled = 127.0f;
    return (uint8_t)(int32_t)scaled;
}

static void lookat_case(const float e[3], const float t[3], const float u[3]) {
    float lx = t[0] - e[0], ly = t[1] - e[1], lz = t[2] - e[2];
    float ll = (lx * lx + ly * ly) + lz * lz, k, rx, ry, rz, rr;
    /* Coinciding points would divide by zero. With 1 in its place the vector stays zero and all
       six bytes print as 00. */
    if (kLookLowest[0] > ll) ll = kLookLowest[1];
    k = -(1.0f / __builtin_sqrtf(ll));
    lx = lx * k;
    ly = ly * k;
    lz = lz * k;
    /* This is the cross product of u and the reversed, normalised l. For e at the origin, t at (0,
       0, -10) and u along y, l is (0, 0, 1) and r is (1, 0, 0), and the line ends 7F 00 00 00 7F
       00. */
    rx = u[1] * lz - u[2] * ly;
    ry = u[2] * lx - lz * u[0];
    rz = ly * u[0] - lx * u[1];
    rr = rz * rz + (ry * ry + rx * rx);
    if (kRightLowest[0] > rr) rr = kRightLowest[1];
    k = 1.0f / __builtin_sqrtf(rr);
    rx = rx * k;
    ry = ry * k;
    rz = rz * k;
    printf("lookat");
    print_floats(e, 3);
    print_floats(t, 3);
    print_floats(u, 3);
    printf(" : %02X %02X %02X %02X %02X %02X\n", direction(rx), direction(ry), direction(rz),
           direction(ly * rz - lz * ry), direction(lz * rx - lx * rz), direction(lx * ry - ly * rx));
}

static void billboard_case(float x, float z) {
    float len = __builtin_sqrtf(z * z + x * x), c = 1.0f, s = 0.0f;
    float out[9];
    /* The limit applies to the length, not its square. A shorter vector keeps c = 1 and s = 0; x 3
       and z 4 give s 0.6 and c 0.8. */
    if (!(kBillboardLowest > len)) {
        c = z / len;
        s = x / len;
    }
    out[0] = -c;
    out[1] = 0.0f;
    out[2] = s;
    out[3] = 0.0f;
    out[4] = 1.0f;
    out[5] = 0.0f;
    out[6] = -s;
    out[7] = 0.0f;
    out[8] = -c;
    printf("billboard %08X %08X :", bits(x), bits(z));
    print_floats(out, 9);
    printf("\n");
}

static void random_matrix(float m[3][3], float range) {
    int r, c;
    for (r = 0; r < 3; ++r)
        for (c = 0; c < 3; ++c) m[r][c] = random_in(range);
}

int main(void) {
    /* Values sit on both sides of the branch limits: 2.44140625e-4 equals kArcSmall and already
       uses rational(), and 0.5000001 takes the square root branch where 0.5 does not. */
    static const float hard_x[] = {0.0f,       -0.0f,  1.0e-5f,   2.44140625e-4f, 0.25f, 0.5f, -0.5f,
                                   0.5000001f, -0.75f, 0.999999f, 1.0f,           -1.0f, 1.5f, -2.0f};
    int i, which;
    for (which = 0; which < 2; ++which) {
        for (i = 0; i < (int)(sizeof(hard_x) / sizeof(hard_x[0])); ++i)
            printf("arc%d %08X : %08X\n", which, bits(hard_x[i]), bits(acos_asin(hard_x[i], which)));
        for (i = 0; i < 300; ++i) {
            float x = random_in(1.05f);
            printf("arc%d %08X : %08X\n", which, bits(x), bits(acos_asin(x, which)));
        }
    }
    {
        /* -0.00001 x 65536 is about -0.66, which truncates to 0 and not to -1. */
        float m[3][3] = {{1.5f, -1.5f, 0.0f}, {0.0f, 1.0f, 0.0f}, {-0.00001f, 0.0f, 1.0f}};
        rotation_to_mtx_case(m);
        for (i = 0; i < 200; ++i) {
            random_matrix(m, 2.0f);
            rotation_to_mtx_case(m);
        }
    }
    for (i = 0; i < 400; ++i) {
        float m[3][3], pos[3], cam[3];
        int kind = i % 3;
        /* With 1500 an offset from the camera stays within 1500 + 500 = 2000, inside the limit of
           2048. 6000 lets some cases be rejected. */
        float range = (i % 7 == 0) ? 6000.0f : 1500.0f;
        random_matrix(m, 1.0f);
        pos[0] = random_in(range);
        pos[1] = random_in(range);
        pos[2] = random_in(range);
        cam[0] = random_in(500.0f);
        cam[1] = random_in(500.0f);
        cam[2] = random_in(500.0f);
        /* The depth flips after three cases, so all three kinds meet both values. */
        node_case(kind, m, pos, cam, random_in(2.0f), (i / 3) % 2);
    }
    {
        float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, pos[3] = {2048.0f, 0, 0}, cam[3] = {0, 0, 0},
              far_pos[3] = {3200.0f, 0, 0};
        node_case(0, m, pos, cam, 1.0f, 0);
        node_case(2, m, pos, cam, 1.0f, 0);
        node_case(1, m, far_pos, cam, 1.0f, 0);
        /* Exactly 1600 is not scaled, because the comparison is strict. */
        far_pos[0] = 1600.0f;
        node_case(1, m, far_pos, cam, 1.0f, 0);
    }
    {
        float e[3] = {0, 0, 0}, t[3] = {0, 0, -10}, u[3] = {0, 1, 0};
        lookat_case(e, t, u);
        lookat_case(e, e, u);
        for (i = 0; i < 200; ++i) {
            int c;
            for (c = 0; c < 3; ++c) {
                e[c] = random_in(1000.0f);
                t[c] = random_in(1000.0f);
            }
            u[0] = 0.0f;
            u[1] = 1.0f;
            u[2] = 0.0f;
            lookat_case(e, t, u);
        }
    }
    billboard_case(0.0f, 0.0f);
    for (i = 0; i < 100; ++i) billboard_case(random_in(1.0f), random_in(1.0f));
    return 0;
}
