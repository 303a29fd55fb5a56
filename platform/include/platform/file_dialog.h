#pragma once
// Native, modal file dialogs: choose a file to open, a path to save to, or a folder. Each call
// blocks the calling thread until the user answers; an empty path means the user cancelled or
// no dialog could be shown (no display).
#include <string>
#include <vector>

namespace platform {

// One entry of a dialog's file-type list: a name shown to the user and a comma-separated list
// of extensions without dots ("dds,png").
struct FileDialogFilter {
    std::string name;
    std::string extensions;
};

std::string choose_file_to_open(const std::vector<FileDialogFilter>& filters);
std::string choose_file_to_save(const std::vector<FileDialogFilter>& filters);
std::string choose_folder();

}  // namespace platform
