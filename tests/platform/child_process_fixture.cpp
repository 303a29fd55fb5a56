// A program the Windows child-process tests start, reporting what it was given. Its first
// argument says what to do:
//   report <arguments...>  prints its current folder, its environment entries in the order the
//                          system keeps them, each further argument in brackets, then what
//                          arrives on standard input; and "to-error" on standard error
//   print <text>           prints the text
//   exit <code>            ends with the code (a 32-bit number, decimal)
//   sleep <milliseconds>   waits, then ends with 0
// Output is UTF-8, written as bytes with no translation of line ends.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

std::string utf8(const wchar_t* text, int length = -1) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, converted.data(), size, nullptr, nullptr);
    if (length == -1 && !converted.empty()) converted.pop_back();
    return converted;
}

void write(DWORD stream, const std::string& text) {
    DWORD written = 0;
    WriteFile(GetStdHandle(stream), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 100;
    const std::wstring mode = argv[1];
    if (mode == L"print" && argc == 3) {
        write(STD_OUTPUT_HANDLE, utf8(argv[2]) + "\n");
        return 0;
    }
    if (mode == L"exit" && argc == 3) ExitProcess(static_cast<UINT>(std::wcstoul(argv[2], nullptr, 10)));
    if (mode == L"sleep" && argc == 3) {
        Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
        return 0;
    }
    if (mode != L"report") return 100;
    std::string report;
    wchar_t folder[MAX_PATH * 4];
    report += utf8(folder, static_cast<int>(GetCurrentDirectoryW(MAX_PATH * 4, folder))) + "\n";
    wchar_t* block = GetEnvironmentStringsW();
    for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
        if (entry[0] != L'=') report += utf8(entry) + "\n";
    }
    FreeEnvironmentStringsW(block);
    for (int i = 2; i < argc; ++i) report += "[" + utf8(argv[i]) + "]\n";
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof(buffer), &got, nullptr) && got > 0) {
        report.append(buffer, got);
    }
    write(STD_OUTPUT_HANDLE, report);
    write(STD_ERROR_HANDLE, "to-error\n");
    return 0;
}
