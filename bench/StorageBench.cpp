// The start-up work of the core (settings, three data files of 2048 lines,
// catalogue, sound table) and the save of each data file, flush included, in
// a folder of their own.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/Text.h"
#include "storage/DataFiles.h"
#include "storage/SettingsRecord.h"
#include "ui/StartProgram.h"

namespace {

using namespace orvel;
namespace fs = std::filesystem;

class SilentFrontend : public NullFrontend {
 public:
  void ShowMessage(std::u32string_view) override {}
  void SetInputText(std::u32string_view) override {}
};

// A folder holding full data files and a settings file, made the current
// directory while it lives.
class FullDataFolder {
 public:
  FullDataFolder() {
    std::string pattern = (fs::temp_directory_path() / "orvel-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    folder_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(folder_);
    std::ofstream history("ORVEL.DT1", std::ios::binary), functions("ORVEL.DT2", std::ios::binary),
        variables("ORVEL.DT3", std::ios::binary), settings("ORVEL.INI", std::ios::binary);
    for (int i = 1; i <= kStoreSlots; ++i) {
      // "SIN(30)*2+i ＝ 1,234.56" and a user function, in CP932.
      history << "SIN(30)*2+" << i << " \x81\x81 1,234." << i << "\r\n";
      functions << "F" << i << "(X;Y)=X*Y+SQR(X)/" << i << "\r\n";
    }
    variables << "EN= 2.71828182845905\r\nPI= 3.14159265358979\r\n";
    for (int i = 1; i <= kStoreSlots / 2; ++i) variables << "V" << i << "= " << i << ".25\r\n";
    for (int i = 1; i <= kStoreSlots / 2 - 2; ++i) variables << "$S" << i << "=\x95\xB6\x8E\x9A=" << i << "\r\n";
    settings << "[PARAMATER]\r\nDISFORM=3\r\nDEGRAD=DEG\r\nMOUSEKEY=ON\r\nKETA= 15\r\nSIZE=1\r\n"
                "WINPOSITION=TOP\r\n[SOUND]\r\nSOUND_SW=ON1\r\n";
  }
  ~FullDataFolder() {
    fs::current_path(previous_);
    fs::remove_all(folder_);
  }
  SettingsFile Settings() const { return SettingsFile(folder_ / "ORVEL.INI"); }

 private:
  fs::path folder_, previous_;
};

void BM_StartProgram(benchmark::State& bench) {
  FullDataFolder folder;
  SettingsFile settings = folder.Settings();
  auto state = std::make_unique<CalculatorState>();
  SilentFrontend frontend;
  for (auto _ : bench) {
    StartProgram(*state, frontend, settings);
    benchmark::DoNotOptimize(state->History.Count());
  }
  if (state->History.Count() != kStoreSlots || state->UserFunctions.Count() != kStoreSlots)
    bench.SkipWithError("the data files were not read in full");
}
BENCHMARK(BM_StartProgram)->Unit(benchmark::kMillisecond);

// One save of a full store: encode, write, flush, rename.
void BM_SaveDataFile(benchmark::State& bench) {
  FullDataFolder folder;
  SettingsFile settings = folder.Settings();
  auto state = std::make_unique<CalculatorState>();
  SilentFrontend frontend;
  StartProgram(*state, frontend, settings);
  state->QuietFlag = QuietFlag::On;
  const auto kind = static_cast<DataKind>(bench.range(0));
  for (auto _ : bench) DataFileOperation(*state, frontend, DataVerb::Write, kind);
}
BENCHMARK(BM_SaveDataFile)
    ->ArgName("kind")
    ->Arg(static_cast<int>(DataKind::Expressions))
    ->Arg(static_cast<int>(DataKind::Functions))
    ->Arg(static_cast<int>(DataKind::Variables))
    ->Unit(benchmark::kMillisecond);

// The settings of start-up from a file at the size bound (1 MB of lines),
// its keys last: the file is taken apart once for all of them.
void BM_ReadSettingsAtTheBound(benchmark::State& bench) {
  FullDataFolder folder;
  {
    std::ofstream large("LARGE.INI", std::ios::binary);
    large << "[PARAMATER]\r\n";
    for (size_t written = 0; written + 64 < kSettingsFileLimit - 200; written += 32) large << "; a comment of the user's ...\r\n";
    large << "DISFORM=5\r\nDEGRAD=DEG\r\n[SOUND]\r\nSOUND_SW=OFF\r\n";
  }
  SettingsFile settings("LARGE.INI");
  for (auto _ : bench) {
    SettingsReading read = ReadSettings(settings);
    if (read.settings.DisplayMode != DisplayMode::Exponent) bench.SkipWithError("the settings were not read");
    benchmark::DoNotOptimize(read.settings.AngleMode);
  }
}
BENCHMARK(BM_ReadSettingsAtTheBound)->Unit(benchmark::kMillisecond);

}  // namespace
