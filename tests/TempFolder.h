// A fresh folder that is the current directory for the length of a test,
// removed afterwards with all that the test left in it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace orvel::testing {

class TempFolderTest : public ::testing::Test {
 protected:
  // The folder is named after `prefix` with six random characters.
  explicit TempFolderTest(std::string prefix) : prefix_(std::move(prefix)) {}

  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix_ + "-XXXXXX")).string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = std::filesystem::canonical(pattern);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    if (!previous_.empty()) std::filesystem::current_path(previous_);
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  static void Put(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }

  std::filesystem::path folder_;

 private:
  std::string prefix_;
  std::filesystem::path previous_;
};

}  // namespace orvel::testing
