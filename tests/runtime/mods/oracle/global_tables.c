/* Ordinary C over global arrays, compiled as mods are built. Code like this makes the assembler
 * list relocations out of address order: a high half is moved next to the low half it goes
 * with, a register set by one high half serves low halves placed before it, and loop bounds lie
 * one past an array's end. No address is kept in the writable data, so the program's data under
 * emulation and the mod's compare word for word. */

#define BUFFER_SIZE 96
#define SAMPLE_COUNT 40
#define QUEUE_SIZE 16

unsigned char buffer[BUFFER_SIZE];
static unsigned crc_table[256];
static int crc_table_ready;
static int samples[SAMPLE_COUNT];
static unsigned short histogram_counts[16];
static int queue[QUEUE_SIZE];
static unsigned queue_head, queue_tail;
static unsigned random_state = 0x2545F491u;

struct Account {
    int balance;
    unsigned short visits;
    unsigned char flags;
};
static struct Account accounts[8] = {{100, 1, 0}, {250, 2, 1}, {-40, 0, 2}, {7, 9, 3},
                                     {0, 0, 0},   {31, 4, 5},  {999, 1, 6}, {-5, 2, 7}};
/* Laid last in the data (see the linker script) and ending on a 16-byte boundary: the end of the
 * loops over it is the end of the section and the start of the zeroed data that follows. */
static unsigned weights[12] __attribute__((section(".data.tail"), aligned(16))) = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8};

static const char* const names[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf"};

static unsigned next_random(void) {
    random_state ^= random_state << 13;
    random_state ^= random_state >> 17;
    random_state ^= random_state << 5;
    return random_state;
}

void fill_buffer(unsigned seed) {
    random_state = seed | 1u;
    for (unsigned char* p = buffer; p < buffer + BUFFER_SIZE; ++p) *p = (unsigned char)next_random();
}

static void make_crc_table(void) {
    for (unsigned i = 0; i < 256; ++i) {
        unsigned c = i;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        crc_table[i] = c;
    }
    crc_table_ready = 1;
}

unsigned table_crc32(int length) {
    if (!crc_table_ready) make_crc_table();
    if (length > BUFFER_SIZE) length = BUFFER_SIZE;
    unsigned crc = 0xFFFFFFFFu;
    for (int i = 0; i < length; ++i) crc = crc_table[(crc ^ buffer[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

unsigned fnv_hash(int rounds) {
    unsigned hash = 2166136261u;
    for (int r = 0; r < rounds; ++r) {
        for (const unsigned char* p = buffer; p != buffer + BUFFER_SIZE; ++p) hash = (hash ^ *p) * 16777619u;
        for (const unsigned* w = weights; w < weights + 12; ++w) hash = (hash ^ *w) * 16777619u;
    }
    return hash;
}

int sort_samples(unsigned seed) {
    random_state = seed | 1u;
    for (int i = 0; i < SAMPLE_COUNT; ++i) samples[i] = (int)(next_random() % 2001u) - 1000;
    for (int* p = samples + 1; p < samples + SAMPLE_COUNT; ++p) {
        int value = *p;
        int* q = p;
        while (q > samples && q[-1] > value) {
            *q = q[-1];
            --q;
        }
        *q = value;
    }
    return samples[SAMPLE_COUNT / 2] + samples[0] - samples[SAMPLE_COUNT - 1];
}

int histogram(int shift) {
    for (unsigned short* c = histogram_counts; c < histogram_counts + 16; ++c) *c = 0;
    for (int i = 0; i < BUFFER_SIZE; ++i) ++histogram_counts[(buffer[i] >> (shift & 3)) & 15];
    int best = 0;
    for (int i = 1; i < 16; ++i) {
        if (histogram_counts[i] > histogram_counts[best]) best = i;
    }
    return best * 1000 + histogram_counts[best];
}

int run_queue(int operations) {
    int total = 0;
    for (int i = 0; i < operations; ++i) {
        if ((buffer[i % BUFFER_SIZE] & 3) != 0 && queue_tail - queue_head < QUEUE_SIZE) {
            queue[queue_tail++ % QUEUE_SIZE] = buffer[(i * 7) % BUFFER_SIZE] + i;
        } else if (queue_tail != queue_head) {
            total = total * 3 + queue[queue_head++ % QUEUE_SIZE];
        }
    }
    return total + (int)(queue_tail - queue_head);
}

int settle_accounts(int rounds) {
    int sum = 0;
    for (int r = 0; r < rounds; ++r) {
        for (struct Account* a = accounts; a < accounts + 8; ++a) {
            switch ((a->flags + r) & 7) {
                case 0:
                    a->balance += 10;
                    break;
                case 1:
                    a->balance -= a->visits;
                    break;
                case 2:
                    a->balance *= 2;
                    break;
                case 3:
                    a->balance = -a->balance;
                    break;
                case 4:
                    a->visits++;
                    break;
                case 5:
                    a->balance ^= 0x55;
                    break;
                case 6:
                    a->flags ^= 1;
                    break;
                default:
                    a->balance >>= 1;
                    break;
            }
            sum += a->balance;
        }
    }
    return sum;
}

unsigned name_hash(int index) {
    const char* name = names[(unsigned)index % (sizeof names / sizeof names[0])];
    unsigned hash = 5381;
    while (*name != 0) hash = hash * 33 + (unsigned char)*name++;
    return hash ^ weights[(unsigned)index % 12];
}
