// Libraries opened on first use, and the program that no longer links them.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "storage/SharedLibrary.h"

namespace orvel {
namespace {

TEST(SharedLibrary, FindsTheFunctionsOfALibraryThatIsThere) {
  SharedLibrary math("libm.so.6");
  ASSERT_TRUE(math.Loaded());
  double (*cosine)(double) = nullptr;
  math.Find(cosine, "cos");
  ASSERT_NE(cosine, nullptr);
  EXPECT_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(math.Problem(), "");
}

TEST(SharedLibrary, NamesWhatIsMissing) {
  SharedLibrary missing("liborvel-missing.so.0");
  EXPECT_FALSE(missing.Loaded());
  EXPECT_NE(missing.Problem().find("liborvel-missing.so.0"), std::string::npos) << missing.Problem();
  void (*function)() = reinterpret_cast<void (*)()>(1);
  missing.Find(function, "anything");
  EXPECT_EQ(function, nullptr);

  SharedLibrary math("libm.so.6");
  void (*absent)() = nullptr;
  math.Find(absent, "orvel_no_such_function");
  EXPECT_EQ(absent, nullptr);
  EXPECT_NE(math.Problem().find("orvel_no_such_function"), std::string::npos) << math.Problem();
  // The first problem is kept.
  math.Find(absent, "orvel_another_missing_function");
  EXPECT_EQ(math.Problem().find("orvel_another"), std::string::npos);
}

// The sound libraries pull in some thirty others; a run that never speaks
// must not pay for setting them up.
TEST(SharedLibrary, TheProgramDoesNotLinkTheSoundLibraries) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen("ldd '" ORVEL_BINARY "'", "r"), &::pclose);
  ASSERT_TRUE(pipe);
  std::string listing;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) listing.append(buffer, n);
  ASSERT_NE(listing.find("libc.so"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("libpulse"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("libsndfile"), std::string::npos) << listing;
}

}  // namespace
}  // namespace orvel
