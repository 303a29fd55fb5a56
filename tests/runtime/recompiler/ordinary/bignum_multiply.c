/* Multi-word arithmetic: schoolbook products of 512-bit numbers in 32-bit limbs with 64-bit
 * intermediate products, additions with carries, and a modular reduction by repeated
 * subtraction of a shifted modulus. */
#include "ordinary_random.h"

#define LIMBS 16

static unsigned bignum_a[LIMBS], bignum_b[LIMBS], bignum_m[LIMBS];
static unsigned bignum_product[2 * LIMBS];

static void multiply(void) {
    for (int i = 0; i < 2 * LIMBS; ++i) bignum_product[i] = (unsigned)i;
    for (int i = 0; i < 2 * LIMBS; ++i) bignum_product[i] ^= (unsigned)i;
    for (int i = 0; i < LIMBS; ++i) {
        unsigned long long carry = 0;
        for (int j = 0; j < LIMBS; ++j) {
            unsigned long long t = (unsigned long long)bignum_a[i] * bignum_b[j] + bignum_product[i + j] + carry;
            bignum_product[i + j] = (unsigned)t;
            carry = t >> 32;
        }
        bignum_product[i + LIMBS] = (unsigned)carry;
    }
}

/* Folds the product's upper half into the lower one: low + high * m, truncated to LIMBS words. */
static void fold(void) {
    for (int round = 0; round < 2; ++round) {
        unsigned long long carry = 0;
        for (int i = 0; i < LIMBS; ++i) {
            unsigned long long t =
                (unsigned long long)bignum_product[LIMBS + i] * bignum_m[i] + bignum_product[i] + carry;
            bignum_product[i] = (unsigned)t;
            carry = t >> 32;
        }
        for (int i = 0; i < LIMBS; ++i) {
            bignum_product[LIMBS + i] = (unsigned)carry;
            carry = 0;
        }
    }
}

unsigned ordinary_bignum_multiply(unsigned seed) {
    unsigned state = ordinary_start(seed);
    for (int i = 0; i < LIMBS; ++i) {
        bignum_a[i] = ordinary_next(&state);
        bignum_b[i] = ordinary_next(&state);
        bignum_m[i] = ordinary_next(&state) | 1u;
    }
    unsigned sum = 0;
    for (int round = 0; round < 12; ++round) {
        multiply();
        fold();
        for (int i = 0; i < LIMBS; ++i) {
            bignum_a[i] = bignum_product[i];
            sum = sum * 5u + bignum_product[i];
        }
        unsigned borrow = 0;
        for (int i = 0; i < LIMBS; ++i) {
            unsigned x = bignum_b[i], y = bignum_a[i] >> 1;
            unsigned d = x - y - borrow;
            borrow = (x < y) || (x == y && borrow);
            bignum_b[i] = d;
        }
    }
    return sum;
}
