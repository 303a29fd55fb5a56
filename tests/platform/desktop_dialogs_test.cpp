// The desktop's message boxes and file dialogs on Windows, answered by the test as a user
// would: the box or dialog is found by its caption, its text read back, and a key or a button
// press sent to it. What a person sees (layout, icons) is not checked.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "platform/file_chooser.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "tests/support/guest_harness/scratch_folder.h"

namespace {

// The top-level window with this caption, waited for up to ten seconds.
HWND wait_for_window(const wchar_t* caption) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (HWND window = FindWindowW(nullptr, caption)) return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return nullptr;
}

// The text of every child of `window` joined by line ends (a message box's text is one of them).
std::wstring child_texts(HWND window) {
    std::wstring texts;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM joined) -> BOOL {
            wchar_t text[512];
            const int length = GetWindowTextW(child, text, 512);
            reinterpret_cast<std::wstring*>(joined)->append(text, static_cast<std::size_t>(length)).append(L"\n");
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

void press(HWND window, WPARAM key) {
    PostMessageW(window, WM_KEYDOWN, key, 0);
    PostMessageW(window, WM_KEYUP, key, 0);
}

// Enter answers OK, Escape answers Cancel; caption and text (UTF-8) reach the box.
TEST(DesktopDialogs, AConfirmationIsAnsweredByEnterOrEscape) {
    struct Case {
        WPARAM key;
        bool answer;
    } cases[] = {{VK_RETURN, true}, {VK_ESCAPE, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        std::future<bool> answer = std::async(std::launch::async, [] {
            return platform::confirm("Velkor confirmation test",
                                     "Replace the save file \xE2\x80\x9C"
                                     "A\xE2\x80\x9D?");
        });
        HWND box = wait_for_window(L"Velkor confirmation test");
        ASSERT_NE(box, nullptr);
        EXPECT_NE(child_texts(box).find(L"Replace the save file \u201CA\u201D?"), std::wstring::npos);
        press(box, c.key);
        ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_EQ(answer.get(), c.answer);
    }
}

TEST(DesktopDialogs, AMessageWaitsUntilItIsClosed) {
    std::future<void> shown = std::async(std::launch::async, [] {
        platform::show_message("Velkor message test", "The ROM could not be read.", platform::MessageIcon::error);
    });
    HWND box = wait_for_window(L"Velkor message test");
    ASSERT_NE(box, nullptr);
    EXPECT_NE(child_texts(box).find(L"The ROM could not be read."), std::wstring::npos);
    EXPECT_EQ(shown.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    press(box, VK_RETURN);
    EXPECT_EQ(shown.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

// A dialog the user closes gives no answer.
TEST(DesktopDialogs, ClosedDialogsGiveNoAnswer) {
    std::future<std::optional<std::filesystem::path>> chosen = std::async(std::launch::async, [] {
        return platform::choose_file_to_open("Velkor choose a ROM test", {{"ROM images", {"*.z64", "*.n64"}}});
    });
    HWND dialog = wait_for_window(L"Velkor choose a ROM test");
    ASSERT_NE(dialog, nullptr);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_EQ(chosen.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_FALSE(chosen.get());

    std::future<std::string> folder = std::async(std::launch::async, [] { return platform::choose_folder(); });
    dialog = wait_for_window(L"Select Folder");
    ASSERT_NE(dialog, nullptr);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_EQ(folder.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(folder.get(), "");
}

}  // namespace
