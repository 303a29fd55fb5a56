// Diagnostic records on standard output. Records are formatted in full before they are written,
// so a record from one thread is never interleaved with another's.
#include "port/diagnostic_record.h"

#include <cstdarg>
#include <cstdio>

namespace velkor {

void print_record(const std::string& record) { std::fwrite(record.data(), 1, record.size(), stdout); }

std::string format_record(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list measuring;
    va_copy(measuring, arguments);
    int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    std::string record;
    if (length > 0) {
        record.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(record.data(), record.size(), format, arguments);
        record.resize(static_cast<std::size_t>(length));
    }
    va_end(arguments);
    return record;
}

}  // namespace velkor
