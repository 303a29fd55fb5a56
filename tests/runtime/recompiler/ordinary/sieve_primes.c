/* The sieve of Eratosthenes over odd numbers in a byte array, then the primes' gaps and a sum of
 * primes in windows of the range. */
#include "ordinary_random.h"

#define SIEVE_LIMIT 32768

static unsigned char sieve_composite[SIEVE_LIMIT / 2];

unsigned ordinary_sieve_primes(unsigned seed) {
    unsigned state = ordinary_start(seed);
    int limit = SIEVE_LIMIT - (int)(ordinary_next(&state) % 1024u);
    for (int i = 0; i < limit / 2; ++i) sieve_composite[i] = (unsigned char)(i == 0);
    for (int p = 3; p * p < limit; p += 2) {
        if (sieve_composite[p / 2]) continue;
        for (int m = p * p; m < limit; m += 2 * p) sieve_composite[m / 2] = 1;
    }
    unsigned count = 1, largest_gap = 0, window = 0, sum = 0;
    int last = 2;
    for (int n = 3; n < limit; n += 2) {
        if (sieve_composite[n / 2]) continue;
        ++count;
        unsigned gap = (unsigned)(n - last);
        if (gap > largest_gap) largest_gap = gap;
        last = n;
        window += (unsigned)n;
        if ((n & 1023) < 2) {
            sum = sum * 13u + window;
            window = 0;
        }
    }
    return (count << 16) ^ (largest_gap << 8) ^ sum;
}
