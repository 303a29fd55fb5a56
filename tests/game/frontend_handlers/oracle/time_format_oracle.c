/* Prints the minutes, seconds and thousandths of a time as the MIPS compiler converts them
   (single precision, float to unsigned), one time per line:
     <time bits> <minutes mod 100> <seconds mod 60> <thousandths mod 1000>  */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

static const float kTimes[] = {0.0005f, 59.9999f, 83.5f, 6000.0f, 1.0f / 3.0f, 3599.9995f, 12.345f};

int main(void) {
    for (unsigned i = 0; i < sizeof kTimes / sizeof kTimes[0]; ++i) {
        volatile float t = kTimes[i];
        uint32_t bits;
        memcpy(&bits, (const void*)&t, 4);
        unsigned minutes = (unsigned)(t / 60.0f);
        unsigned seconds = (unsigned)t;
        unsigned thousandths = (unsigned)(t * 1000.0f);
        printf("%08x %u %u %u\n", bits, minutes % 100, seconds % 60, thousandths % 1000);
    }
    return 0;
}
