/* Prints what MIPS single precision gives for the row products and the screen projection, one
   case per line, every value as its bits in hex:
     T <v0 v1 v2> <m0..m8> <out0 out1 out2>
     P <point 3> <camera matrix 9> <camera position 3> <factor x, y, width, height, centre x, y> <q 3> <sx sy>
   Inputs come from a fixed linear congruential sequence, so the test can read them back. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

static uint32_t state = 12345u;
static float next_float(float scale) {
    state = state * 1103515245u + 12345u;
    return ((float)(int32_t)(state >> 8) / 8388608.0f - 1.0f) * scale;
}
static uint32_t bits(float f) {
    uint32_t b;
    memcpy(&b, &f, 4);
    return b;
}
static void row_products(const float* v, const float* m, float* out) {
    for (int i = 0; i < 3; ++i) out[i] = (v[0] * m[3 * i] + v[1] * m[3 * i + 1]) + v[2] * m[3 * i + 2];
}

int main(void) {
    for (int n = 0; n < 2000; ++n) {
        float v[3], m[9], out[3];
        for (int k = 0; k < 3; ++k) v[k] = next_float(1000.0f);
        for (int k = 0; k < 9; ++k) m[k] = next_float(2.0f);
        row_products(v, m, out);
        printf("T");
        for (int k = 0; k < 3; ++k) printf(" %08x", bits(v[k]));
        for (int k = 0; k < 9; ++k) printf(" %08x", bits(m[k]));
        for (int k = 0; k < 3; ++k) printf(" %08x", bits(out[k]));
        printf("\n");
    }
    for (int n = 0; n < 2000; ++n) {
        float p[3], c[9], at[3], r[6], d[3], q[3];
        for (int k = 0; k < 3; ++k) p[k] = next_float(500.0f);
        for (int k = 0; k < 9; ++k) c[k] = next_float(1.0f);
        for (int k = 0; k < 3; ++k) at[k] = next_float(100.0f);
        r[0] = next_float(1.0f);
        r[1] = next_float(1.0f);
        r[2] = 320.0f;
        r[3] = 240.0f;
        r[4] = 160.0f;
        r[5] = 120.0f;
        for (int k = 0; k < 3; ++k) d[k] = p[k] - at[k];
        row_products(d, c, q);
        if (q[2] < 2.5f) q[2] = 2.5f;
        float k = 1.0f / q[2];
        float sx = r[4] + r[2] * (r[0] * (q[0] * k));
        float sy = r[5] - r[3] * (r[1] * (q[1] * k));
        printf("P");
        for (int j = 0; j < 3; ++j) printf(" %08x", bits(p[j]));
        for (int j = 0; j < 9; ++j) printf(" %08x", bits(c[j]));
        for (int j = 0; j < 3; ++j) printf(" %08x", bits(at[j]));
        for (int j = 0; j < 6; ++j) printf(" %08x", bits(r[j]));
        for (int j = 0; j < 3; ++j) printf(" %08x", bits(q[j]));
        printf(" %08x %08x\n", bits(sx), bits(sy));
    }
    return 0;
}
