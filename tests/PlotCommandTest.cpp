// The terminal's --plot, run as a user runs it: the samples' values against
// the library's functions (a gap where the formula fails, degrees from the
// settings, the user's functions and stored variables), the data files left
// as they were, the pictures' size and ink, and one message with status 2
// and no file for every bad request.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <sstream>

#include "PngDecode.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "builtins/Arithmetic.h"

namespace orvel::testing {
namespace {

struct Row {
  double x;
  std::optional<double> y;
};

// "X<TAB>Y" lines; nothing when a line is not of that form.
std::optional<std::vector<Row>> ReadTable(const std::string& text) {
  std::vector<Row> rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || line.find('\t', tab + 1) != std::string::npos) return std::nullopt;
    size_t used = 0;
    Row row{std::stod(line.substr(0, tab), &used), std::nullopt};
    if (used != tab) return std::nullopt;
    if (tab + 1 < line.size()) row.y = std::stod(line.substr(tab + 1));
    rows.push_back(row);
  }
  return rows;
}

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

class PlotCommandTest : public TempFolderTest {
 protected:
  PlotCommandTest() : TempFolderTest("orvel-plot") {}

  ProgramRun Plot(const std::string& arguments, const std::string& settings = "/nonexistent/ORVEL.INI") {
    return Orvel(arguments, "", settings);
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  std::vector<Row> Table(const std::string& name) {
    std::optional<std::vector<Row>> rows = ReadTable(Slurp(folder_ / name));
    EXPECT_TRUE(rows) << "not a table of X<TAB>Y lines";
    return rows.value_or(std::vector<Row>{});
  }
};

// The table in ascending X from A to B, one sample a column of 800 at least.
void ExpectCovers(const std::vector<Row>& rows, double from, double to) {
  ASSERT_GE(rows.size(), 801u);
  EXPECT_EQ(rows.front().x, from);
  EXPECT_EQ(rows.back().x, to);
  for (size_t i = 1; i < rows.size(); ++i) ASSERT_LT(rows[i - 1].x, rows[i].x) << "row " << i;
  // No two neighbours further apart than a column.
  for (size_t i = 1; i < rows.size(); ++i) ASSERT_LE(rows[i].x - rows[i - 1].x, (to - from) / 800 * 1.000001);
}

TEST_F(PlotCommandTest, SineSamplesAreTheLibrarysSine) {
  ProgramRun run = Plot("--plot 'SIN(X)' --from -3 --to 3 --output " + Path("sin.tsv"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "");
  const std::vector<Row> rows = Table("sin.tsv");
  ExpectCovers(rows, -3, 3);
  for (const Row& row : rows) {
    ASSERT_TRUE(row.y) << row.x;
    EXPECT_EQ(*row.y, std::sin(row.x)) << row.x;
  }
}

TEST_F(PlotCommandTest, LogarithmLeavesAGapAndOneMessage) {
  ProgramRun run = Plot("--plot 'LN(X)' --from -1 --to 2 --output " + Path("ln.tsv"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Lines(run.err), 1) << run.err;
  EXPECT_NE(run.err.find("X=-1"), std::string::npos) << run.err;
  const std::vector<Row> rows = Table("ln.tsv");
  ExpectCovers(rows, -1, 2);
  for (const Row& row : rows) {
    EXPECT_EQ(row.y.has_value(), row.x > 0) << row.x;
    if (row.y) {
      EXPECT_EQ(*row.y, std::log(row.x)) << row.x;
    }
  }
}

// A user function from --define, a variable stored in the data folder, and
// the data files neither changed nor written again with the same bytes.
TEST_F(PlotCommandTest, UserFunctionsAndStoredVariablesAreUsedAndNothingIsWritten) {
  std::filesystem::create_directory("data");
  Put("data/ORVEL.DT2", "G(T)=T*B\r\n");
  Put("data/ORVEL.DT3", "EN= 2.71828182845905\r\nPI= 3.14159265358979\r\nB= 3\r\nX= 100\r\n");
  struct stat before[2] {};
  stat("data/ORVEL.DT2", &before[0]);
  stat("data/ORVEL.DT3", &before[1]);
  ProgramRun run = Plot("--data " + Path("data") + " --define 'F(T)=T^2+1' --plot 'F(X)+G(X)' --from 0 --to 4 --output " +
                        Path("f.tsv"));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<Row> rows = Table("f.tsv");
  ExpectCovers(rows, 0, 4);
  for (const Row& row : rows) EXPECT_DOUBLE_EQ(*row.y, row.x * row.x + 1 + row.x * 3) << row.x;
  struct stat after[2] {};
  stat("data/ORVEL.DT2", &after[0]);
  stat("data/ORVEL.DT3", &after[1]);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(after[i].st_ino, before[i].st_ino);
    EXPECT_EQ(after[i].st_mtim.tv_nsec, before[i].st_mtim.tv_nsec);
    EXPECT_EQ(after[i].st_mtim.tv_sec, before[i].st_mtim.tv_sec);
  }
  EXPECT_FALSE(std::filesystem::exists("data/ORVEL.DT1"));
  EXPECT_EQ(Slurp("data/ORVEL.DT3"), "EN= 2.71828182845905\r\nPI= 3.14159265358979\r\nB= 3\r\nX= 100\r\n");
}

// Degrees from the user's settings file, as every calculation takes them.
TEST_F(PlotCommandTest, DegreesComeFromTheSettings) {
  Put("ORVEL.INI", "[PARAMATER]\r\nDEGRAD=DEG\r\n");
  ProgramRun run = Plot("--plot 'SIN(X)' --from 0 --to 90 --output " + Path("deg.tsv"), Path("ORVEL.INI"));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<Row> rows = Table("deg.tsv");
  ExpectCovers(rows, 0, 90);
  for (const Row& row : rows) {
    if (row.x != 30) {
      EXPECT_EQ(*row.y, std::sin(row.x * (kPi / 180))) << row.x;
    }
  }
  EXPECT_EQ(rows.back().y, 1.0);
  // --rad overrides the file.
  run = Plot("--rad --plot 'SIN(X)' --from 0 --to 90 --output " + Path("rad.tsv"), Path("ORVEL.INI"));
  EXPECT_EQ(Table("rad.tsv").back().y, std::sin(90.0));
}

// The ink of the curve: pixels near its colour, spread over the width.
int CurvePixels(DecodedPng& png, int& columns) {
  int count = 0;
  std::vector<bool> seen(static_cast<size_t>(png.width));
  for (int y = 0; y < png.height; ++y)
    for (int x = 0; x < png.width; ++x) {
      const uint8_t* p = png.Pixel(x, y);
      if (std::abs(p[0] - 31) < 40 && std::abs(p[1] - 95) < 40 && std::abs(p[2] - 191) < 40) {
        ++count;
        seen[static_cast<size_t>(x)] = true;
      }
    }
  columns = static_cast<int>(std::count(seen.begin(), seen.end(), true));
  return count;
}

TEST_F(PlotCommandTest, PicturesHaveTheirSizeAndTheCurvesInk) {
  ProgramRun run = Plot("--plot 'SIN(X)' --from -6 --to 6 --output " + Path("sin.png"));
  ASSERT_EQ(run.status, 0) << run.err;
  std::optional<DecodedPng> png = DecodePng(Slurp(folder_ / "sin.png"));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 800);
  EXPECT_EQ(png->height, 500);
  int columns = 0;
  EXPECT_GT(CurvePixels(*png, columns), 1500);
  EXPECT_GT(columns, 650);  // across the plot area
  // Mostly background.
  EXPECT_EQ(png->Pixel(3, 3)[0], 255);

  run = Plot("--plot 'X' --from 0 --to 1 --size 320x200 --output " + Path("small.PNG"));
  ASSERT_EQ(run.status, 0) << run.err;
  png = DecodePng(Slurp(folder_ / "small.PNG"));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 320);
  EXPECT_EQ(png->height, 200);

  run = Plot("--plot 'SIN(X)' --from -6 --to 6 --output " + Path("sin.svg"));
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string svg = Slurp(folder_ / "sin.svg");
  EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"500\""), std::string::npos);
  EXPECT_NE(svg.find("stroke=\"#1f5fbf\""), std::string::npos);
  EXPECT_EQ(svg.find("<image"), std::string::npos);
}

// The pictures are drawn without Qt: a plot loads no library beyond the
// C library (the loader names every file it opens under LD_DEBUG).
TEST_F(PlotCommandTest, APictureLoadsNoToolkit) {
  ProgramRun run = Orvel("--plot 'SIN(X)' --from 0 --to 1 --output " + Path("s.png"), "", "/nonexistent/ORVEL.INI",
                         false, "env LD_DEBUG=files ");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("file=libc.so"), std::string::npos) << run.err;  // the loader did report
  EXPECT_EQ(run.err.find("Qt6"), std::string::npos);
  EXPECT_EQ(run.err.find("liborvel_window"), std::string::npos);
  EXPECT_EQ(run.err.find("libz"), std::string::npos);
}

// A formula that fails everywhere still leaves the axes, says so once, and
// ends with status 1.
TEST_F(PlotCommandTest, NoPointAtAllIsAFailure) {
  ProgramRun run = Plot("--plot 'LN(X)' --from -2 --to -1 --output " + Path("none.svg"));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Lines(run.err), 1) << run.err;
  EXPECT_TRUE(std::filesystem::exists("none.svg"));
}

TEST_F(PlotCommandTest, ABadRequestSaysWhyOnceAndWritesNothing) {
  struct Case {
    const char* arguments;
    const char* why;
  };
  // "@" stands for the test's folder.
  const Case cases[] = {
      {"--plot X --from 1 --to 1 --output @/out.png", "空"},
      {"--plot X --from 2 --to 1 --output @/out.png", "逆"},
      {"--plot X --from 1/0 --to 1 --output @/out.png", "--from"},
      {"--plot X --from -1E300 --to 1E300 --output @/out.tsv", "広すぎる"},
      {"--plot X --from 1 --to 1.000000000000001 --output @/out.tsv", "狭すぎ"},
      {"--plot X --from 0 --to 1 --output @/out.gif", ".png, .svg, .tsv"},
      {"--plot X --from 0 --to 1 --output @/missing/out.png", "フォルダがありません"},
      {"--plot X --from 0 --to 1 --output @", "フォルダです"},
      {"--plot X --from 0 --to 1 --output @/out.png --size 8x8", "--size"},
      {"--plot X --from 0 --to 1 --output @/out.png --size wide", "--size"},
      {"--plot X --from 0 --output @/out.png", "--to"},
      {"--plot X --from 0 --to 1", "--output"},
      {"--plot ' ' --from 0 --to 1 --output @/out.png", "空"},
      {"--from 0 --to 1 --output @/out.png", "--plot"},
      {"-e 1+2 --plot X --from 0 --to 1 --output @/out.png", "-e"},
  };
  for (const Case& c : cases) {
    std::string arguments = c.arguments;
    for (size_t at; (at = arguments.find('@')) != std::string::npos;) arguments.replace(at, 1, folder_.string());
    ProgramRun run = Plot(arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_EQ(Lines(run.err), 1) << c.arguments << "\n" << run.err;
    EXPECT_NE(run.err.find(c.why), std::string::npos) << c.arguments << "\n" << run.err;
    EXPECT_TRUE(std::filesystem::is_empty(folder_)) << c.arguments;
  }
}

}  // namespace
}  // namespace orvel::testing
