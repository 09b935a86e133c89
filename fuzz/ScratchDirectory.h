#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

/// Makes a fresh directory of this process the current one and removes it at exit, so that the
/// files a target writes never pile up beside those of other runs.
inline std::filesystem::path WorkInScratchDirectory(const std::string& target) {
    static const std::filesystem::path directory =
        std::filesystem::temp_directory_path() /
        ("vela-fuzz-" + target + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(directory);
    std::filesystem::current_path(directory);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    });
    return directory;
}
