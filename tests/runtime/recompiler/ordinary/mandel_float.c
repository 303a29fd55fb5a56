/* Escape-time iteration over a grid of points of the complex plane, in single precision, with
 * the iteration counts binned into a histogram. */
#include "ordinary_random.h"

#define MANDEL_SIZE 40
#define MANDEL_LIMIT 64

/* Counts run from 0 to MANDEL_LIMIT inclusive, hence the extra bin; the last holds points that
   never escaped. */
static unsigned mandel_histogram[MANDEL_LIMIT + 1];

unsigned ordinary_mandel_float(unsigned seed) {
    unsigned state = ordinary_start(seed);
    float centre_x = -0.75f + (float)(ordinary_next(&state) % 64u) / 256.0f;
    float centre_y = (float)(ordinary_next(&state) % 64u) / 256.0f - 0.125f;
    /* Each bin starts at its own index rather than zero, and the result includes these offsets. */
    for (int i = 0; i <= MANDEL_LIMIT; ++i) mandel_histogram[i] = (unsigned)i;
    unsigned total = 0;
    for (int py = 0; py < MANDEL_SIZE; ++py) {
        float cy = centre_y + (float)(py - MANDEL_SIZE / 2) * (2.5f / MANDEL_SIZE);
        for (int px = 0; px < MANDEL_SIZE; ++px) {
            float cx = centre_x + (float)(px - MANDEL_SIZE / 2) * (3.0f / MANDEL_SIZE);
            float x = 0.0f, y = 0.0f;
            int n = 0;
            while (n < MANDEL_LIMIT) {
                float xx = x * x, yy = y * y;
                /* Testing the squared modulus against 4 is the radius 2 test without a square
                   root. */
                if (xx + yy > 4.0f) break;
                /* y has to be updated before x, since it needs the old x; xx and yy already hold
                   the old squares. */
                y = 2.0f * x * y + cy;
                x = xx - yy + cx;
                ++n;
            }
            mandel_histogram[n] += 1;
            total += (unsigned)n;
        }
    }
    for (int i = 0; i <= MANDEL_LIMIT; ++i) total = total * 7u + mandel_histogram[i];
    return total;
}
