// Loaded into the update agent by a test (LD_PRELOAD): the agent stops itself (SIGSTOP) just
// before it puts a written rollback record in place, so that the test can kill it there however
// busy the machine is. Every other rename goes straight through.
#include <dlfcn.h>

#include <csignal>
#include <cstdio>
#include <cstring>

extern "C" int rename(const char* from, const char* to) {
    using Rename = int (*)(const char*, const char*);
    static const Rename next = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    const char* slash = std::strrchr(from, '/');
    const char* name = slash != nullptr ? slash + 1 : from;
    if (std::strncmp(name, "update-history-", 15) == 0) std::raise(SIGSTOP);
    return next(from, to);
}
