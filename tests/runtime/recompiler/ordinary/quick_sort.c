/* A recursive quicksort (median of three, insertion sort for short ranges) of records sorted by
 * key, then a check of the order and binary searches for keys. */
#include "ordinary_random.h"

#define SORT_COUNT 2048

struct record {
    int key;
    unsigned value;
};

static struct record sort_records[SORT_COUNT];

static void swap_records(struct record* a, struct record* b) {
    struct record t = *a;
    *a = *b;
    *b = t;
}

static void insertion_sort(struct record* r, int n) {
    for (int i = 1; i < n; ++i) {
        struct record x = r[i];
        int j = i - 1;
        /* The index test comes first so that r[-1] is never read. The strict comparison stops at
           equal keys. */
        while (j >= 0 && r[j].key > x.key) {
            r[j + 1] = r[j];
            --j;
        }
        r[j + 1] = x;
    }
}

static void quick_sort(struct record* r, int n) {
    while (n > 12) {
        int m = n / 2;
        /* These three swaps leave r[0] <= r[m] <= r[n - 1], so the first scans from both ends stop
           without bounds checks. */
        if (r[m].key < r[0].key) swap_records(&r[m], &r[0]);
        if (r[n - 1].key < r[0].key) swap_records(&r[n - 1], &r[0]);
        if (r[n - 1].key < r[m].key) swap_records(&r[n - 1], &r[m]);
        /* The key is copied because the swaps below may move the record at m. */
        int pivot = r[m].key;
        int i = 0, j = n - 1;
        for (;;) {
            while (r[i].key < pivot) ++i;
            while (r[j].key > pivot) --j;
            /* On exit, keys up to j are at most the pivot and those after j at least the pivot.
               Both parts are non-empty, so the range shrinks. */
            if (i >= j) break;
            swap_records(&r[i], &r[j]);
            /* Stepping past a swapped pair guarantees progress even when both keys equal the
               pivot. */
            ++i;
            --j;
        }
        /* The smaller side recursively, the larger by looping. */
        if (j + 1 < n - j - 1) {
            /* The recursive call gets less than half of the range, which keeps the stack depth
               logarithmic even with poor pivots. */
            quick_sort(r, j + 1);
            r += j + 1;
            n -= j + 1;
        } else {
            quick_sort(r + j + 1, n - j - 1);
            n = j + 1;
        }
    }
    insertion_sort(r, n);
}

/* Needs sort_records sorted already. With duplicate keys it returns whichever match the probes
   reach first. */
static int find(int key) {
    int low = 0, high = SORT_COUNT - 1;
    while (low <= high) {
        int middle = (low + high) >> 1;
        if (sort_records[middle].key < key)
            low = middle + 1;
        else if (sort_records[middle].key > key)
            high = middle - 1;
        else
            return middle;
    }
    return -1;
}

unsigned ordinary_quick_sort(unsigned seed) {
    unsigned state = ordinary_start(seed);
    for (int i = 0; i < SORT_COUNT; ++i) {
        sort_records[i].key = (int)(ordinary_next(&state) % 100000u) - 50000;
        sort_records[i].value = (unsigned)i;
    }
    quick_sort(sort_records, SORT_COUNT);
    unsigned sum = 0;
    for (int i = 0; i < SORT_COUNT; ++i) {
        if (i > 0 && sort_records[i - 1].key > sort_records[i].key) sum += 1000003u;
        sum = sum * 17u + (unsigned)sort_records[i].key;
    }
    /* A missing key returns -1, which as unsigned arithmetic takes 3 off the sum. */
    for (int i = 0; i < 256; ++i) sum += (unsigned)find((int)(ordinary_next(&state) % 100000u) - 50000) * 3u;
    return sum;
}
