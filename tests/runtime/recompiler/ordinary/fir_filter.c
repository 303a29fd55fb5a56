/* Audio-style filtering in single precision: a 32-tap FIR filter over a block of samples, then
 * a cascade of two biquad sections, with the output quantised to 16-bit samples. */
#include "ordinary_random.h"

#define FIR_SAMPLES 1024
#define FIR_TAPS 32

/* The extra FIR_TAPS samples keep the last window in bounds: it starts at 1023 and reads up to
   index 1054. */
static float fir_input[FIR_SAMPLES + FIR_TAPS];
static float fir_taps[FIR_TAPS];
static float fir_output[FIR_SAMPLES];
static short fir_quantised[FIR_SAMPLES];

/* Clamps before casting, because a float beyond int's range has no defined conversion. An input of
   5.0 scales to 40960 and comes out as 32767. */
static short quantise(float x) {
    float scaled = x * 8192.0f;
    if (scaled > 32767.0f) scaled = 32767.0f;
    if (scaled < -32768.0f) scaled = -32768.0f;
    return (short)(int)scaled;
}

unsigned ordinary_fir_filter(unsigned seed) {
    unsigned state = ordinary_start(seed);
    for (int i = 0; i < FIR_SAMPLES + FIR_TAPS; ++i) {
        fir_input[i] = (float)((int)(ordinary_next(&state) % 4001u) - 2000) / 1000.0f;
    }
    /* The taps form a symmetric V: 16/128 at both ends, falling to 1/128 at k = 15 and 16. */
    for (int k = 0; k < FIR_TAPS; ++k) fir_taps[k] = (float)(16 - (k > 15 ? 31 - k : k)) / 128.0f;
    for (int i = 0; i < FIR_SAMPLES; ++i) {
        float acc = 0.0f;
        for (int k = 0; k < FIR_TAPS; ++k) acc += fir_taps[k] * fir_input[i + k];
        fir_output[i] = acc;
    }
    const float b0 = 0.2929f, b1 = 0.5858f, b2 = 0.2929f, a1 = -0.0f, a2 = 0.1716f;
    /* Both sections filter fir_output in place, so the second takes the first one's output, with
       its delay values starting again from zero. */
    for (int section = 0; section < 2; ++section) {
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
        for (int i = 0; i < FIR_SAMPLES; ++i) {
            float x = fir_output[i];
            float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            /* The older delay must be filled first, or x1's previous value would be lost. */
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            fir_output[i] = y;
        }
    }
    unsigned sum = 0;
    for (int i = 0; i < FIR_SAMPLES; ++i) {
        fir_quantised[i] = quantise(fir_output[i]);
        sum = sum * 31u + (unsigned short)fir_quantised[i];
    }
    return sum;
}
