#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

/// A new, empty directory that goes, with all that it holds, when the object does.
class TempDirectory {
public:
    TempDirectory() {
        if (!mkdtemp(path.data())) throw std::runtime_error("cannot create " + path);
    }
    ~TempDirectory() { std::filesystem::remove_all(path); }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::string& Path() const { return path; }

    /// The file's bytes; none if it does not exist.
    std::string Read(const std::string& name) const {
        std::ifstream file(path + "/" + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path)) {
            names.insert(entry.path().filename());
        }
        return names;
    }

private:
    std::string path = std::filesystem::temp_directory_path() / "vela-XXXXXX";
};
