// The idle dispatch: a compute program with no resources, submitted every millisecond while
// no workload is being rendered so that the GPU does not drop into a slower power state.

[numthreads(1, 1, 1)]
void CSMain() {}
