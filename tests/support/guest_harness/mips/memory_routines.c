/* The memory routines of the tests' freestanding MIPS programs: the compiler may turn struct
 * copies and fills into calls of these. */

void* memcpy(void* destination, const void* source, unsigned long length) {
    unsigned char* to = (unsigned char*)destination;
    const unsigned char* from = (const unsigned char*)source;
    for (unsigned long i = 0; i < length; ++i) to[i] = from[i];
    return destination;
}

void* memset(void* destination, int value, unsigned long length) {
    unsigned char* to = (unsigned char*)destination;
    for (unsigned long i = 0; i < length; ++i) to[i] = (unsigned char)value;
    return destination;
}
