#pragma once
// Where the port's diagnostic records go: one line each, standard output by default. Components
// that print records take a sink so that their records can be observed.
#include <functional>
#include <string>

namespace velkor {

using RecordSink = std::function<void(const std::string& record)>;

// Writes the record to standard output as it is (records carry their own line end).
void print_record(const std::string& record);

// printf-style formatting of one record. MinGW's "printf" archetype is the Microsoft library's,
// which lacks %zu; its C++ library formats as C99 does.
#ifdef __MINGW32__
std::string format_record(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
#else
std::string format_record(const char* format, ...) __attribute__((format(printf, 1, 2)));
#endif

}  // namespace velkor
