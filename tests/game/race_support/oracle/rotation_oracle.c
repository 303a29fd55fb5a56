/* Prints what the MIPS FPU gives for the race objects' rotation arithmetic, one case per line,
   every float as its 8 hex digits:
     mul  <A 9> <B 9> <out 9>              out = B * A, each element (B0*A0 + B1*A1) + B2*A2
     quat <flag> <x y z w> <matrix 9>      rotation matrix of the quaternion
     slerp <t> <q0 4> <q1 4> <out 4>       interpolation between two quaternions
   The interpolation's sine and arc cosine are stand-ins that both sides compute with plain
   float arithmetic, so every line is exact on the console's FPU. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

static const float kLower = 0.0f, kUpper = 1.0f, kSpherical = 0.9999f;

static uint32_t bits(float f) {
    uint32_t u;
    memcpy(&u, &f, 4);
    return u;
}

static uint32_t state = 12345u;
static float next_float(void) { /* -1 .. 1 */
    state = state * 1103515245u + 12345u;
    return (float)(int32_t)((state >> 8) & 0xFFFF) / 32768.0f - 1.0f;
}

static float stand_in_sin(float x) { return x - x * x * x / 6.0f; }
static float stand_in_acos(float c) { return 1.5707964f - c; }

static void print_floats(const float* v, int n) {
    for (int i = 0; i < n; ++i) printf(" %08x", bits(v[i]));
}

static void multiply(const float* a, const float* b) {
    float out[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[3 * r + c] = (b[3 * r] * a[c] + b[3 * r + 1] * a[3 + c]) + b[3 * r + 2] * a[6 + c];
    printf("mul");
    print_floats(a, 9);
    print_floats(b, 9);
    print_floats(out, 9);
    printf("\n");
}

static void quaternion_matrix(int flag, const float* q) {
    float x = q[0], y = q[1], z = q[2], w = q[3], s = 2.0f, m[9];
    if (!flag) {
        float n = w * w + (z * z + (y * y + x * x));
        s = n > 0.0f ? 2.0f / n : 0.0f;
    }
    float xs = x * s, ys = y * s, zs = z * s;
    float xx = x * xs, yy = y * ys, zz = z * zs;
    float xy = x * ys, wz = w * zs, yz = y * zs, wx = w * xs, xz = x * zs, wy = w * ys;
    m[0] = 1.0f - (yy + zz);
    m[4] = 1.0f - (zz + xx);
    m[8] = 1.0f - (xx + yy);
    m[1] = -(xy + wz);
    m[3] = -(xy - wz);
    m[5] = -(yz + wx);
    m[7] = -(yz - wx);
    m[2] = xz - wy;
    m[6] = wy + xz;
    printf("quat %d", flag);
    print_floats(q, 4);
    print_floats(m, 9);
    printf("\n");
}

static void slerp(float t, const float* q0, const float* q1) {
    float out[4];
    int i;
    if (t < kLower) {
        memcpy(out, q0, 16);
    } else if (t > kUpper) {
        memcpy(out, q1, 16);
    } else {
        float d = q0[3] * q1[3] + ((q0[1] * q1[1] + q0[0] * q1[0]) + q0[2] * q1[2]);
        float c = kUpper * d;
        if (c < 0.0f) {
            for (i = 0; i < 4; ++i) out[i] = -q1[i];
            c = -c;
        } else {
            memcpy(out, q1, 16);
        }
        if (c < kSpherical) {
            float om = stand_in_acos(c);
            float k = 1.0f / stand_in_sin(om);
            float a = k * stand_in_sin(om * (1.0f - t));
            float b = k * stand_in_sin(t * om);
            for (i = 0; i < 4; ++i) out[i] = out[i] * b + q0[i] * a;
        } else {
            for (i = 0; i < 4; ++i) {
                float e = out[i] - q0[i];
                float v;
                if (e > 1.0f) e = e - 2.0f;
                if (e < -1.0f) e = e + 2.0f;
                v = q0[i] + t * e;
                if (v > 1.0f)
                    v = v - 2.0f;
                else if (v < -1.0f)
                    v = v + 2.0f;
                out[i] = v;
            }
        }
    }
    printf("slerp %08x", bits(t));
    print_floats(q0, 4);
    print_floats(q1, 4);
    print_floats(out, 4);
    printf("\n");
}

int main(void) {
    float a[9], b[9], q0[4], q1[4];
    int n, i;
    static const float zero[4] = {0, 0, 0, 0};
    static const float ts[] = {-0.25f, 0.0f, 1.0f, 1.25f, 0.5f};
    for (n = 0; n < 200; ++n) {
        for (i = 0; i < 9; ++i) a[i] = next_float() * 4.0f;
        for (i = 0; i < 9; ++i) b[i] = next_float() * 4.0f;
        multiply(a, b);
    }
    quaternion_matrix(0, zero);
    quaternion_matrix(1, zero);
    for (n = 0; n < 200; ++n) {
        for (i = 0; i < 4; ++i) q0[i] = next_float();
        quaternion_matrix(n & 1, q0);
    }
    for (n = 0; n < 300; ++n) {
        for (i = 0; i < 4; ++i) q0[i] = next_float();
        for (i = 0; i < 4; ++i) {
            /* A third of the pairs nearly equal (the component-wise form), a third opposite. */
            float v = next_float();
            q1[i] = n % 3 == 0 ? q0[i] + v * 0.001f : n % 3 == 1 ? -q0[i] + v * 0.05f : v;
        }
        slerp(n < 5 ? ts[n] : (next_float() + 1.0f) * 0.5f, q0, q1);
    }
    /* Component differences past 1 wrap: 0.8 to -0.7 is a step of +0.5, and the result 1.05
       wraps to -0.95. */
    {
        static const float p0[4] = {0.8f, 0.9f, 0.9f, 0.9f}, p1[4] = {-0.7f, 0.9f, 0.9f, 0.9f};
        slerp(0.5f, p0, p1);
    }
    return 0;
}
