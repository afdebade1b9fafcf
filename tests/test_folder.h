#pragma once
// A fresh folder of its own for each test that runs the game: the game reads and writes files in the
// current directory ("hscr.dat", screenshots), and the tests run side by side in separate processes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class TestFolder {
public:
    // Makes build/test-output/<subject>/<test name> empty and makes it the current directory.
    void Enter(const std::string& subject) {
        namespace fs = std::filesystem;
        dir_ = fs::path(FUSELARK_BUILD_DIR) / "test-output" / subject /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        old_ = fs::current_path();
        fs::current_path(dir_);
    }
    // Back to the directory the test started in.
    void Leave() { std::filesystem::current_path(old_); }
    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path dir_, old_;
};
