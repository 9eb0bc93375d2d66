#pragma once
// TempDir: a fresh directory under the system's temporary directory for one test,
// removed with everything in it when the object goes.

#include <filesystem>
#include <random>
#include <string>

class TempDir {
public:
    TempDir() {
        std::random_device device;
        mPath = std::filesystem::temp_directory_path() /
                ("ostrevant-test-" + std::to_string(device()) + "-" + std::to_string(device()));
        std::filesystem::create_directories(mPath);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    std::string File(const std::string& name) const { return (mPath / name).string(); }

private:
    std::filesystem::path mPath;
};
