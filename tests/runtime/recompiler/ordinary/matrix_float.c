/* Single-precision matrix work: products of 12 by 12 matrices, a transform of a batch of
 * four-component vectors, and dot products accumulated in a row. */
#include "ordinary_random.h"

#define MATRIX_N 12
#define VECTOR_COUNT 256

static float matrix_a[MATRIX_N][MATRIX_N];
static float matrix_b[MATRIX_N][MATRIX_N];
static float matrix_c[MATRIX_N][MATRIX_N];
static float vectors[VECTOR_COUNT][4];
static float transform[4][4];

/* Gives multiples of 1/512 from -1.953125 to 1.953125, all exact in single precision. The cast to
   int comes before the subtraction so that results can be negative. */
static float small_value(unsigned* state) { return (float)((int)(ordinary_next(state) % 2001u) - 1000) / 512.0f; }

/* c must not be the same array as a or b, because their entries are still read after c's first
   ones are written. The caller goes through matrix_c for this reason. */
static void multiply(float (*c)[MATRIX_N], float (*a)[MATRIX_N], float (*b)[MATRIX_N]) {
    for (int i = 0; i < MATRIX_N; ++i) {
        for (int j = 0; j < MATRIX_N; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < MATRIX_N; ++k) sum += a[i][k] * b[k][j];
            c[i][j] = sum;
        }
    }
}

unsigned ordinary_matrix_float(unsigned seed) {
    unsigned state = ordinary_start(seed);
    for (int i = 0; i < MATRIX_N; ++i) {
        for (int j = 0; j < MATRIX_N; ++j) {
            /* Both matrices draw alternately from one stream, so splitting this into two loops
               would change the data. */
            matrix_a[i][j] = small_value(&state);
            matrix_b[i][j] = small_value(&state);
        }
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) transform[i][j] = small_value(&state) * 0.25f;
    }
    for (int i = 0; i < VECTOR_COUNT; ++i) {
        for (int j = 0; j < 4; ++j) vectors[i][j] = small_value(&state);
    }
    for (int round = 0; round < 3; ++round) {
        multiply(matrix_c, matrix_a, matrix_b);
        multiply(matrix_a, matrix_c, matrix_b);
        for (int i = 0; i < MATRIX_N; ++i) {
            /* Each round leaves a * b * b / 16 in matrix_a; the scaling holds down the growth from
               repeated products. */
            for (int j = 0; j < MATRIX_N; ++j) matrix_a[i][j] *= 0.0625f;
        }
    }
    for (int i = 0; i < VECTOR_COUNT; ++i) {
        /* All four components are copied first because the loop overwrites the vector that it
           reads from. */
        float x = vectors[i][0], y = vectors[i][1], z = vectors[i][2], w = vectors[i][3];
        for (int r = 0; r < 4; ++r) {
            vectors[i][r] = transform[r][0] * x + transform[r][1] * y + transform[r][2] * z + transform[r][3] * w;
        }
    }
    float total = 0.0f;
    for (int i = 0; i < MATRIX_N; ++i) {
        /* The weight depends on position, from -11 at (0, 11) to 11 at (11, 0), and drops the
           diagonal. */
        for (int j = 0; j < MATRIX_N; ++j) total += matrix_a[i][j] * (float)(i - j);
    }
    for (int i = 0; i < VECTOR_COUNT; ++i) total += vectors[i][0] - vectors[i][3] * 0.5f;
    union {
        float value;
        unsigned bits;
    } result;
    /* Returning the bit pattern exposes even a last-bit difference; 1.0f would return 0x3F800000. */
    result.value = total;
    return result.bits;
}
