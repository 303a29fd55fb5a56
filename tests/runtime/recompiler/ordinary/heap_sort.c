/* Heapsort of words by sifting down, then a merge of the sorted halves of a second array and a
 * count of inversions in a third by merge sort. */
#include "ordinary_random.h"

#define HEAP_COUNT 2048

static unsigned heap_values[HEAP_COUNT];
static unsigned heap_merge[HEAP_COUNT];
static unsigned heap_scratch[HEAP_COUNT];

/* Here end is the last valid index, not a count. Both subtrees below start must already be heaps. */
static void sift_down(unsigned* a, int start, int end) {
    int root = start;
    while (2 * root + 1 <= end) {
        int child = 2 * root + 1;
        int best = root;
        if (a[best] < a[child]) best = child;
        /* This compares with the winner so far, so best ends as the largest of the three. The
           bound covers a last parent with a left child only. */
        if (child + 1 <= end && a[best] < a[child + 1]) best = child + 1;
        if (best == root) return;
        unsigned t = a[root];
        a[root] = a[best];
        a[best] = t;
        root = best;
    }
}

static void heap_sort(unsigned* a, int n) {
    /* Starts at the last parent, index 1023 for 2048 words, and goes backwards so that the
       subtrees below each root are already heaps. */
    for (int start = (n - 2) / 2; start >= 0; --start) sift_down(a, start, n - 1);
    for (int end = n - 1; end > 0; --end) {
        unsigned t = a[end];
        a[end] = a[0];
        a[0] = t;
        sift_down(a, 0, end - 1);
    }
}

/* Sorts a and returns how many pairs stood in the wrong order. Both recursive calls can share
   scratch because each copies its result back before returning. */
static unsigned merge_count(unsigned* a, unsigned* scratch, int n) {
    if (n < 2) return 0;
    int half = n / 2;
    unsigned inversions = merge_count(a, scratch, half) + merge_count(a + half, scratch, n - half);
    int i = 0, j = half, k = 0;
    while (i < half && j < n) {
        /* Taking the left word on a tie keeps equal values from counting as inversions. */
        if (a[i] <= a[j]) {
            scratch[k++] = a[i++];
        } else {
            scratch[k++] = a[j++];
            /* Every word left in the first half exceeds this one. Merging {3, 4} with {1, 2} adds
               2 twice, giving 4. */
            inversions += (unsigned)(half - i);
        }
    }
    while (i < half) scratch[k++] = a[i++];
    while (j < n) scratch[k++] = a[j++];
    for (int m = 0; m < n; ++m) a[m] = scratch[m];
    return inversions;
}

unsigned ordinary_heap_sort(unsigned seed) {
    unsigned state = ordinary_start(seed);
    for (int i = 0; i < HEAP_COUNT; ++i) heap_values[i] = ordinary_next(&state) >> 4;
    for (int i = 0; i < HEAP_COUNT; ++i) heap_merge[i] = ordinary_next(&state) % 5000u;
    heap_sort(heap_values, HEAP_COUNT);
    unsigned sum = merge_count(heap_merge, heap_scratch, HEAP_COUNT);
    for (int i = 0; i < HEAP_COUNT; i += 7) sum = sum * 29u + heap_values[i] + heap_merge[i];
    return sum;
}
