// The configuration file on disk. Loading never writes: a file that cannot be read or parsed
// gives the defaults and its reasons, and the player's file stays as it was for them to fix.
// Saving writes a new sibling under a fresh name, flushes it, keeps a copy of the file it
// replaces, and moves it over the target in one rename, so a crash at any point leaves
// either the old file or the new one.
#include "port/input/input_config_file.h"

#include <SDL2/SDL_timer.h>

#include <atomic>
#include <cstdlib>
#include <span>
#include <system_error>

#include "platform/data_folder.h"
#include "platform/durable_file.h"
#include "platform/small_file.h"
#include "port/input/input_config_parser.h"
#include "port/input/input_config_writer.h"

namespace velkor::input {

namespace {

// Bounds the search for a free name, so a folder that accepts no new file ends in an error instead
// of an endless loop.
constexpr int kTemporaryNameTries = 32;
constexpr const char* kInvalidSave = "Invalid configuration or unavailable profile destination.";

// getenv gives null for a variable that is not set, and building a std::string from null is
// undefined, so that case is caught here.
std::string environment_text(const char* name) {
    const char* text = std::getenv(name);
    return text != nullptr ? text : "";
}

std::filesystem::path fallback_config_path() {
    std::filesystem::path folder = platform::user_data_folder();
    // Without the test, an empty folder would turn the result into a relative path, which depends
    // on the current directory.
    return folder.empty() ? std::filesystem::path() : folder / "VelkorZenvar" / "input.cfg";
}

// The loader's answer for the bytes of a regular file, or the defaults with the reason.
InputConfiguration configuration_from_file(const std::filesystem::path& path, std::vector<std::string>& errors) {
    // One byte past the limit shows a file over it, whatever its size said when opened.
    platform::SmallFileRead file = platform::read_small_file(path, kInputConfigLimit + 1);
    switch (file.status) {
        case platform::SmallFileStatus::Missing:
        case platform::SmallFileStatus::Unreadable:
            // A missing file is a fault here: either the environment variable named it, or it
            // vanished after load_input_config had found it.
            errors.push_back("cannot open " + path.string());
            return {};
        case platform::SmallFileStatus::NotRegularFile:
            errors.push_back("configuration must be a regular file");
            return {};
        case platform::SmallFileStatus::ReadFailed:
            errors.push_back("configuration read failed");
            return {};
        case platform::SmallFileStatus::Read:
            break;
    }
    // A file of exactly 65536 bytes is still accepted; one of 65537 is refused before any of it is
    // parsed.
    if (file.content.size() > kInputConfigLimit) {
        errors.push_back("configuration larger than 64 KiB");
        return {};
    }
    InputParseResult parsed = parse_input_config(file.content);
    // One faulty line rejects the file: the parser's partly filled configuration is dropped and
    // the defaults are returned beside the full list of errors.
    if (parsed.ok()) return parsed.configuration;
    errors.insert(errors.end(), parsed.errors.begin(), parsed.errors.end());
    return {};
}

// Shared by all savers in the process. Being atomic, it hands two threads saving at once different
// numbers, even within the same tick.
std::atomic<std::uint64_t> g_temporary_counter{0};

// Performs one save. It copies the target path but only refers to the seam, so the seam must
// outlive it. The temporary path is empty except while a finished temporary file awaits its
// rename.
class Saver {
public:
    Saver(const std::filesystem::path& target, const InputConfigSaveSeam& seam) : target_(target), seam_(seam) {}

    bool save(const std::string& text, std::string& error) {
        try {
            if (!save_steps(text, error)) {
                discard_temporary();
                return false;
            }
            return true;
        } catch (const std::exception& failure) {
            // The filesystem calls in save_steps are the throwing overloads. Their failures become
            // a message and a false result here, with the same cleanup as an ordinary failure.
            error = failure.what();
            discard_temporary();
            return false;
        }
    }

private:
    bool save_steps(const std::string& text, std::string& error) {
        // symlink_status looks at a link itself and not at what it points to. A link is therefore
        // refused, where the rename would have replaced the link and left the file behind it as it
        // was.
        std::filesystem::file_status status = std::filesystem::symlink_status(target_);
        bool target_exists = std::filesystem::exists(status);
        if (std::filesystem::is_symlink(status) || (target_exists && !std::filesystem::is_regular_file(status))) {
            error = "Profile destination must be a regular file.";
            return false;
        }
        // A bare file name has no parent path, and there is then no folder to create.
        if (target_.has_parent_path()) std::filesystem::create_directories(target_.parent_path());
        if (!write_temporary(text, error)) return false;
        // The hook is optional, and calling an empty std::function would throw, so it is tested
        // first.
        if (seam_.after_temporary_written && !seam_.after_temporary_written(temporary_, error)) return false;
        if (target_exists) {
            std::filesystem::path previous = temporary_;
            previous += ".previous";
            // With copy_options::none an existing file of that name is an error and not
            // overwritten. The copy comes before the rename because afterwards the old content is
            // no longer at the target.
            std::filesystem::copy_file(target_, previous, std::filesystem::copy_options::none);
        }
        std::string reason;
        if (!platform::replace_file_durably(temporary_, target_, &reason)) {
            error = "Profile replacement failed; previous configuration preserved.";
            return false;
        }
        // The temporary name no longer exists after the rename, so there is nothing left to
        // discard.
        temporary_.clear();
        return true;
    }

    bool write_temporary(const std::string& text, std::string& error) {
        std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
            std::filesystem::path candidate = temporary_name();
            platform::NewFileStep failed = platform::NewFileStep::none;
            std::string reason;
            if (platform::write_new_file_durably(candidate, bytes, &reason, &failed)) {
                // Recorded only after the file was created and written, so discard_temporary
                // cannot delete a file of the same name that belongs to someone else.
                temporary_ = candidate;
                return true;
            }
            // A failed write or flush ends the attempt, as another name would not cure it. Failure
            // at another step, such as a name already taken, goes on to the next candidate.
            if (failed == platform::NewFileStep::write) {
                error = "Profile write failed.";
                return false;
            }
            if (failed == platform::NewFileStep::flush) {
                error = "Profile flush failed.";
                return false;
            }
        }
        error = "Cannot create exclusive profile temporary file.";
        return false;
    }

    // Appends to the target's own name, so the file lies in the same folder and can be renamed
    // over it. For input.cfg at tick 5000 with a counter of 1 the name is input.cfg.new-5000-1.
    std::filesystem::path temporary_name() const {
        std::uint64_t ticks = seam_.ticks ? seam_.ticks() : SDL_GetTicks64();
        std::uint64_t counter = g_temporary_counter.fetch_add(1) + 1;
        std::filesystem::path name = target_;
        name += ".new-" + std::to_string(ticks) + "-" + std::to_string(counter);
        return name;
    }

    void discard_temporary() {
        if (temporary_.empty()) return;
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the handler in save
        // or hiding the error already recorded.
        std::filesystem::remove(temporary_, ignored);
        temporary_.clear();
    }

    std::filesystem::path target_;
    const InputConfigSaveSeam& seam_;
    std::filesystem::path temporary_;
};

}  // namespace

std::filesystem::path input_config_path() {
    std::string configured = environment_text("VELKOR_INPUT_CONFIG");
    if (!configured.empty()) return configured;
    return fallback_config_path();
}

InputConfiguration load_input_config(std::vector<std::string>& errors) {
    std::filesystem::path path = input_config_path();
    // With no place to look there is nothing to report, so the defaults come back without an
    // error.
    if (path.empty()) return {};
    if (environment_text("VELKOR_INPUT_CONFIG").empty()) {
        // The file in the per-user folder is optional; only a failed look is worth a word.
        std::error_code error;
        // A file that does not exist gives false with no error set; an error means that the look
        // itself failed, for instance for lack of permission.
        bool exists = std::filesystem::exists(path, error);
        if (error) {
            errors.push_back("Cannot inspect saved controller profile: " + error.message());
            return {};
        }
        if (!exists) return {};
    }
    return configuration_from_file(path, errors);
}

bool save_input_config(const InputConfiguration& configuration, const std::filesystem::path& path, std::string& error) {
    return save_input_config(configuration, path, error, InputConfigSaveSeam{});
}

bool save_input_config(const InputConfiguration& configuration, const std::filesystem::path& path, std::string& error,
                       const InputConfigSaveSeam& seam) {
    std::string text = write_input_config(configuration);
    // The text is read back before the disk is touched, since the writer does not check values
    // itself. A keyboard port of 4, a repeated profile id or an enabled profile without bindings
    // is refused here, as is a text too long for the loader.
    if (path.empty() || text.size() > kInputConfigLimit || !parse_input_config(text).ok()) {
        error = kInvalidSave;
        return false;
    }
    return Saver(path, seam).save(text, error);
}

}  // namespace velkor::input
