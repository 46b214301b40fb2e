// The file dialog opened on a folder of 10,000 files (the folder read, the
// pattern applied, the lists filled) and the help's search over the shipped
// catalogue of 500 functions, results listed. Both answer a user's action
// and should take well under 50 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Frontend.h"
#include "engine/Text.h"
#include "storage/FunctionCatalogue.h"
#include "ui/HelpRules.h"
#include "ui/qt/FileForm.h"
#include "ui/qt/HelpWindow.h"

namespace {

using namespace orvel;
namespace fs = std::filesystem;

// 10,000 files, every tenth a .DT1, and 50 subfolders.
class LargeFolder {
 public:
  LargeFolder() {
    std::string pattern = (fs::temp_directory_path() / "orvel-bench-folder-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    path = pattern;
    for (int i = 0; i < 10000; ++i)
      std::ofstream(path / ("data" + std::to_string(i) + (i % 10 == 0 ? ".DT1" : ".txt")));
    for (int i = 0; i < 50; ++i) fs::create_directory(path / ("folder" + std::to_string(i)));
  }
  ~LargeFolder() { fs::remove_all(path); }
  fs::path path;
};

void OpenFileDialogOn10000Files(benchmark::State& state) {
  LargeFolder folder;
  qt::FileForm form;
  const std::u32string proposed = FromUtf8((folder.path / "ORVEL.DT1").string());
  for (auto _ : state) form.Prepare(U"式ファイル", U"DT1", U"読み込み", proposed);
}
BENCHMARK(OpenFileDialogOn10000Files)->Unit(benchmark::kMillisecond);

void ReadFolderOf10000Files(benchmark::State& state) {
  LargeFolder folder;
  for (auto _ : state) benchmark::DoNotOptimize(MatchingFiles(ReadFolder(folder.path).files, U"*.DT1"));
}
BENCHMARK(ReadFolderOf10000Files)->Unit(benchmark::kMillisecond);

struct ShippedCatalogue {
  FunctionCatalogue catalogue;
  ShippedCatalogue() {
    NullFrontend quiet;
    LoadFunctionCatalogue(catalogue, quiet, FindDataFile("ORVEL.CSV"), true);
  }
};

// A name, a word of the descriptions that many share, and one found nowhere.
constexpr std::u32string_view kQueries[] = {U"SIN", U"換算", U"求めます", U"ZZZ"};

void HelpSearchOverAllFunctions(benchmark::State& state) {
  ShippedCatalogue shipped;
  for (auto _ : state)
    for (std::u32string_view query : kQueries) benchmark::DoNotOptimize(SearchFunctions(shipped.catalogue, query));
  state.counters["functions"] = shipped.catalogue.count;
}
BENCHMARK(HelpSearchOverAllFunctions)->Unit(benchmark::kMillisecond);

void HelpWindowSearchListed(benchmark::State& state) {
  ShippedCatalogue shipped;
  qt::HelpWindow window(shipped.catalogue);
  for (auto _ : state)
    for (std::u32string_view query : kQueries) window.Search(QString::fromStdU32String(std::u32string(query)));
}
BENCHMARK(HelpWindowSearchListed)->Unit(benchmark::kMillisecond);

}  // namespace
