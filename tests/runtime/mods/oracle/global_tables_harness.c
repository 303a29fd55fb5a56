/* The driver of the global-tables program: calls its functions in a fixed sequence (each call
 * works on what the earlier ones left in the globals) and records every call: the function's
 * address, its argument and its result, then the whole of the program's data and zeroed data
 * as they are after it. */

extern long sys_write(int fd, const void* bytes, unsigned long length);

/* The bounds of the program's writable sections, set by its linker script. */
extern unsigned char tables_data_start[], tables_data_end[], tables_bss_start[], tables_bss_end[];

extern unsigned fill_buffer(unsigned seed);
extern unsigned table_crc32(int length);
extern unsigned fnv_hash(int rounds);
extern int sort_samples(unsigned seed);
extern int histogram(int shift);
extern int run_queue(int operations);
extern int settle_accounts(int rounds);
extern unsigned name_hash(int index);

static void record_call(void* function, unsigned argument) {
    unsigned call[3] = {(unsigned)function, argument, 0};
    call[2] = ((unsigned (*)(unsigned))function)(argument);
    sys_write(1, call, sizeof call);
    sys_write(1, tables_data_start, (unsigned long)(tables_data_end - tables_data_start));
    sys_write(1, tables_bss_start, (unsigned long)(tables_bss_end - tables_bss_start));
}

int main(void) {
    for (unsigned run = 0; run < 12; ++run) {
        record_call((void*)fill_buffer, 0x9E3779B9u * (run + 1));
        record_call((void*)table_crc32, 20 + run * 9);
        record_call((void*)fnv_hash, 1 + run % 3);
        record_call((void*)sort_samples, run * 7919u + 13);
        record_call((void*)histogram, run);
        record_call((void*)run_queue, 10 + run * 5);
        record_call((void*)settle_accounts, 1 + run % 4);
        record_call((void*)name_hash, run * 3);
    }
    return 0;
}
