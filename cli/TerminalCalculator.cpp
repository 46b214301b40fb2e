#include "cli/TerminalCalculator.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "cli/LineEditor.h"
#include "cli/PlotCommand.h"
#include "engine/CatalogueSearch.h"
#include "engine/NameHints.h"
#include "engine/Engine.h"
#include "engine/Text.h"
#include "storage/DataFiles.h"
#include "storage/DataHome.h"
#include "storage/FunctionCatalogue.h"
#include "storage/Settings.h"
#include "storage/SoundTable.h"
#include "storage/SettingsRecord.h"
#include "storage/WavePlayer.h"

#ifndef ORVEL_VERSION
#define ORVEL_VERSION "3.0.0"
#endif

namespace orvel {

namespace {

constexpr const char* kUsage =
    "使い方: orvel [オプション] [-e 計算式 ...]\n"
    "\n"
    "計算式の書き方 (大文字と小文字は区別しません):\n"
    "  演算子      + - * / ^ %  \\ (整数の割り算)  MOD (余り)\n"
    "  かっこ      ( ) [ ] { } < > ｢ ｣ はどれも互いに対応します\n"
    "  関数        SIN(30)  引数の区切りは ; か |  (例: SUM(1;2;3))  --list-functions で一覧\n"
    "  数値        1,234.5  1.5E-3  &H1F (16進)  &O17 (8進)  &T1:30 または 1:30:00 (時刻, 時間単位)\n"
    "  和暦        \"H081103 のように \" と元号 (M T S H) と数字で 19961103 (\"0801 は平成で 199601)\n"
    "  変数        X=5 で代入、X*2 で参照。未知の名前は値 0 の新しい変数になります (EN, PI は定数)\n"
    "  文字列変数  $A=1+2 で代入し、式の中の $A はその文字列に置き換わります。$A だけで内容を表示\n"
    "  関数の定義  --define \"F(X;Y)=X*Y+X\" または --mode 3 の入力で定義し、F(2;3) で呼び出します\n"
    "\n"
    "オプション:\n"
    "  -e 計算式          計算式を計算する (何度でも指定可、順に同じ状態で計算)\n"
    "  --batch            標準入力 (UTF-8) の各行を計算する (-e がなければこれが既定)\n"
    "  --mode N           計算モード 1 入力式記録, 2 同関数計算 (直前の関数に入力を引数として渡す),\n"
    "                     3 関数作成 (各入力を関数の定義として登録する); 既定 1\n"
    "  --deg, --rad       角度の単位 (既定: --rad)\n"
    "  --display N        表示形式 1..7 (1 8進, 2 10進, 3 10進(,), 4 16進, 5 指数, 6 時間, 7 日付; 既定 3)\n"
    "  --digits N         小数点以下の桁数 0..15 (既定 15)\n"
    "  --full-width       結果を全角文字で表示する\n"
    "  --half-width       結果を半角文字で表示する (設定が全角でも)\n"
    "  --define 関数式     計算の前に関数を定義する (例: \"F(X;Y)=X*Y+X\"; 何度でも指定可)\n"
    "  --value            書式の代わりに、値を元の倍精度数に戻る最短の10進数で表示する\n"
    "  --data DIR         DIR の ORVEL.DT1〜DT3 を最初に読み込み、最後に書き戻す\n"
    "  --data-home        $XDG_DATA_HOME/orvel (なければ作成) を現在のフォルダにして始める\n"
    "  --speak            結果を音声で読み上げる\n"
    "  --speak=list       読み上げる代わりに、結果の次の行に再生する音声ファイル名を表示する\n"
    "  --list-functions [グループ]  組み込み関数の名前・書式・説明をグループごとに表示する\n"
    "                     (グループは番号 1..9 か名前; 省略時はすべて)\n"
    "  --plot 計算式 --from A --to B --output FILE [--size 幅x高さ]\n"
    "                     X の関数としてグラフを描く。FILE の拡張子で .png (既定 800x500) .svg\n"
    "                     .tsv (X<TAB>Y の標本) を書く。A と B は式でもよい (-PI)。何も記録しない\n"
    "  --help             この説明を表示する\n"
    "  --version          版とデータフォルダを表示する\n"
    "\n"
    "入力1行ごとに結果を1行出力します (計算しなかった行は空行)。メッセージは標準エラーに\n"
    "\"orvel:行番号: \" (-e なら \"orvel:-e番号: \") を付けて1行ずつ出力します。端末では行編集、\n"
    "入力の履歴 ($XDG_STATE_HOME/orvel/history) と Tab による名前の補完が使えます。\n"
    "表示形式・桁数・全角・角度は、オプションがなければ設定ファイル (ORVEL.INI) から読みます (書き込みはしません)。\n"
    "\n"
    "終了コード: 0 すべての入力を処理した, 1 データファイルを書き戻せなかった (またはデータフォルダを\n"
    "           作れなかった、--data のフォルダがない), 2 オプションが不正\n";

// After the line that names a bad option: where the usage is, rather than
// the whole of it, which would scroll the reason away.
constexpr const char* kSeeHelp = "orvel: 使い方は orvel --help で表示されます\n";

enum class Speak { Off, Play, List };

// Messages to standard error, one line each, named after the input they
// came from; the panels have nothing to show on a terminal. Standard output
// is flushed first, so that both streams sent to one place keep their order.
// The voice plays each wave file, or only notes its name.
class TerminalFrontend : public NullFrontend {
 public:
  TerminalFrontend(std::FILE* out, std::FILE* err, Speak speak) : out_(out), err_(err), speak_(speak) {}

  // "-e2", "--define1", a batch line number, or empty outside any input.
  void SetSource(std::string source) { source_ = std::move(source); }

  void ShowMessage(std::u32string_view text) override {
    std::u32string line;
    bool inBreak = false;
    for (char32_t c : text) {
      if (c == U'\r' || c == U'\n') {
        if (!inBreak) line.push_back(U' ');
        inBreak = true;
      } else {
        line.push_back(c);
        inBreak = false;
      }
    }
    std::string bytes = source_.empty() ? "orvel: " : "orvel:" + source_ + ": ";
    bytes += ToUtf8(line);
    bytes.push_back('\n');
    std::fflush(out_);
    std::fwrite(bytes.data(), 1, bytes.size(), err_);
    std::fflush(err_);
  }
  // A note on how an input was read: a line named like a message, though it
  // never reads like one.
  void ShowHint(std::u32string_view text) override { ShowMessage(text); }
  // The input box's text is the state's InputMirror; nothing is kept here.

  void PlaySound(std::u32string_view file) override {
    if (speak_ == Speak::Play && !PlayWaveFile(ToUtf8(file)) && !soundProblemShown_) {
      // Without the sound libraries the read-out stays silent; say why once.
      std::string problem = SoundLibraryProblem();
      soundProblemShown_ = !problem.empty();
      if (soundProblemShown_) ShowMessage(U"音声ライブラリを読み込めないため、読み上げません: " + FromUtf8(problem));
    }
    if (speak_ == Speak::List) played_.emplace_back(file);
  }
  // The names noted since the last call, and forgets them.
  std::vector<std::u32string> TakePlayed() { return std::move(played_); }

 private:
  std::FILE* out_;
  std::FILE* err_;
  Speak speak_;
  std::string source_;
  bool soundProblemShown_ = false;
  std::vector<std::u32string> played_;
};

// What the options set; settings not given here come from the user's
// settings file.
struct Options {
  std::vector<std::string> formulas;
  std::vector<std::string> definitions;
  bool batch = false;
  CalcMode mode = CalcMode::Normal;
  std::optional<bool> degrees;
  std::optional<DisplayMode> displayMode;
  std::optional<int> digits;
  std::optional<bool> fullWidth;
  bool value = false;
  std::string dataDirectory;
  int dataHomeIndex = 0;  // where --data-home stands among the arguments; 0 when it does not
  Speak speak = Speak::Off;
  std::optional<std::string> listGroup;  // set by --list-functions; empty for all groups
  std::optional<PlotRequest> plot;        // set by --plot and its options
};

bool ReadNumber(const char* text, int low, int high, int& out) {
  std::string_view s(text);
  int v = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (error != std::errc() || end != s.data() + s.size() || v < low || v > high) return false;
  out = v;
  return true;
}

enum class Early { None, Help, Version };

// Parses the options; on a bad option writes the reason and returns false.
bool ParseOptions(int argc, char** argv, Options& options, std::FILE* err, Early& early) {
  early = Early::None;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg(argv[i]);
    auto needValue = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(err, "orvel: %s の後に値がありません\n", what);
        return nullptr;
      }
      return argv[++i];
    };
    // A whole number from low to high after the option, or nothing.
    auto needNumber = [&](const char* what, int low, int high) -> std::optional<int> {
      const char* v = needValue(what);
      int number = 0;
      if (v && ReadNumber(v, low, high, number)) return number;
      if (v) std::fprintf(err, "orvel: %s は %d から %d です: %s\n", what, low, high, v);
      return std::nullopt;
    };
    if (arg == "-e") {
      const char* v = needValue("-e");
      if (!v) return false;
      options.formulas.emplace_back(v);
    } else if (arg == "--batch") {
      options.batch = true;
    } else if (arg == "--mode") {
      std::optional<int> mode = needNumber("--mode", 1, 3);
      if (!mode) return false;
      options.mode = static_cast<CalcMode>(*mode);  // numbered as the modes are
    } else if (arg == "--deg") {
      options.degrees = true;
    } else if (arg == "--rad") {
      options.degrees = false;
    } else if (arg == "--display") {
      std::optional<int> mode = needNumber("--display", 1, 7);
      if (!mode) return false;
      options.displayMode = NumberedDisplayMode(*mode);
    } else if (arg == "--digits") {
      options.digits = needNumber("--digits", 0, 15);
      if (!options.digits) return false;
    } else if (arg == "--full-width") {
      options.fullWidth = true;
    } else if (arg == "--half-width") {
      options.fullWidth = false;
    } else if (arg == "--define") {
      const char* v = needValue("--define");
      if (!v) return false;
      options.definitions.emplace_back(v);
    } else if (arg == "--value") {
      options.value = true;
    } else if (arg == "--data") {
      const char* v = needValue("--data");
      if (!v) return false;
      options.dataDirectory = v;
    } else if (arg == "--data-home") {
      // Done by the program's start (PrepareArguments) before any front end.
      options.dataHomeIndex = i;
    } else if (arg == "--speak") {
      options.speak = Speak::Play;
    } else if (arg == "--speak=list") {
      options.speak = Speak::List;
    } else if (arg == "--list-functions") {
      // The group is optional: a following word that is not an option.
      options.listGroup = (i + 1 < argc && argv[i + 1][0] != '-') ? argv[++i] : "";
    } else if (IsPlotOption(arg)) {
      const char* v = needValue(argv[i]);
      if (!v) return false;
      TakePlotOption(options.plot ? *options.plot : options.plot.emplace(), arg, v);
    } else if (arg == "--help" || arg == "-h") {
      early = Early::Help;
      return true;
    } else if (arg == "--version") {
      early = Early::Version;
      return true;
    } else {
      std::fprintf(err, "orvel: 不明なオプションです: %s\n", argv[i]);
      return false;
    }
  }
  if (options.formulas.empty() && !options.plot) options.batch = true;
  return true;
}

// The data files --data reads at the start and writes back at the end.
constexpr DataKind kDataFileKinds[] = {DataKind::Expressions, DataKind::Functions, DataKind::Variables};

class Session {
 public:
  Session(const Options& options, std::FILE* out, std::FILE* err)
      : options_(options), out_(out), frontend_(out, err, options.speak),
        state_(std::make_unique<CalculatorState>()) {
    // The user's settings, read as the window reads them, where no option
    // overrides them; never written.
    SettingsReading read = ReadSettings(SettingsFile(SettingsFile::DefaultLocation()));
    if (!read.problem.empty()) frontend_.ShowMessage(read.problem);
    Settings& settings = state_->Settings;
    settings = std::move(read.settings);
    if (options.degrees) settings.AngleMode = *options.degrees ? AngleMode::Degrees : AngleMode::Radians;
    if (options.displayMode) settings.DisplayMode = *options.displayMode;
    if (options.digits) settings.DigitCount = static_cast<int16_t>(*options.digits);
    if (options.fullWidth) settings.ResultWidth = *options.fullWidth ? ResultWidth::Full : ResultWidth::Half;
    if (options.speak == Speak::Off) settings.VoiceMode = VoiceMode::Off;
    if (options.speak != Speak::Off) {
      state_->SoundFolder = settings.SoundPath;
      LoadSoundTable(*state_, frontend_, FindDataFile("OSOUND.CSV"));
    }
    // Definitions and stored functions are checked against the built-in
    // names, so they need the catalogue before anything else.
    if (!options.dataDirectory.empty() || !options.definitions.empty()) NeedCatalogue();
    if (!options.dataDirectory.empty()) {
      // As start-up reads them: quietly, a missing file passed over.
      state_->QuietFlag = QuietFlag::On;
      ReadDataFilesTogether(*state_, frontend_, DataFiles());
      state_->QuietFlag = QuietFlag::Off;
    }
    for (size_t i = 0; i < options.definitions.size(); ++i) {
      frontend_.SetSource("--define" + std::to_string(i + 1));
      state_->CalcMode = CalcMode::Definition;
      DispatchInput(*state_, frontend_, FromUtf8(options.definitions[i]));
    }
    frontend_.SetSource({});
    state_->CalcMode = options.mode;
    frontend_.TakePlayed();
  }

  const CalculatorState& State() const { return *state_; }
  // What a plot evaluates against: it changes nothing of it.
  CalculatorState& StateToPlot() { return *state_; }

  // Reading the catalogue is most of the work of a short run, and a formula
  // of digits and arithmetic signs alone names no function: the catalogue is
  // read when the first input comes that may name one (or at once, where
  // definitions, data files or the line editor's completion need it).
  void NeedCatalogue() {
    if (catalogueRead_) return;
    catalogueRead_ = true;
    LoadFunctionCatalogue(state_->Catalogue, frontend_, FindDataFile("ORVEL.CSV"));
  }
  static bool MayNameFunction(std::string_view line) {
    for (char c : line)
      if ((c < '0' || c > '9') && std::string_view(" +-*/\\^().,").find(c) == std::string_view::npos)
        return true;
    return false;
  }

  // The program ends right after the last input: the system takes the
  // state's memory back at once, while taking its ten thousand strings apart
  // one by one would cost a short run a sixth of its work. The state stays
  // reachable until then, so a leak checker sees memory kept to the end
  // rather than memory lost (volatile: a pointer only ever written would
  // otherwise be optimised away).
  void LeaveStateToTheSystem() { keptToTheEnd_ = state_.release(); }
  static inline CalculatorState* volatile keptToTheEnd_ = nullptr;

  // One input line from `source`; writes exactly one output line for it (two
  // with --speak=list), empty when nothing was calculated.
  void Handle(std::string_view line, std::string source) {
    frontend_.SetSource(std::move(source));
    output_.clear();
    if (!IsUtf8(line)) {
      frontend_.ShowMessage(U"入力が UTF-8 ではありません");
    } else {
      if (!catalogueRead_ && MayNameFunction(line)) NeedCatalogue();
      int firstNew = state_->NumericVariables.Count() + 1;
      // The line is decoded into the state's formula buffer, where the
      // calculation trims it without a copy; the output is built in a text
      // kept from line to line.
      AssignFromUtf8(state_->Formula, line);
      switch (DispatchInput(*state_, frontend_, state_->Formula)) {
        case InputOutcome::Calculated:
          HintAtMisspeltFunctions(firstNew);
          if (options_.value) AssignValueText(output_, state_->LastResult);
          else AssignUtf8(output_, state_->ResultText);
          break;
        case InputOutcome::StringStatement:
          AssignUtf8(output_, state_->InputMirror);
          break;
        default:
          break;
      }
      ReleaseLargeBuffer(state_->Formula);
    }
    WriteLine(output_);
    if (output_.capacity() > kKeptBufferCharacters) std::string().swap(output_);
    if (options_.speak == Speak::List) WritePlayed();
    frontend_.SetSource({});
  }

  // Writes the data files back; false when one of them could not be written.
  bool Finish() {
    if (options_.dataDirectory.empty()) return true;
    state_->QuietFlag = QuietFlag::On;
    bool written = WriteDataFilesTogether(*state_, frontend_, DataFiles());
    state_->QuietFlag = QuietFlag::Off;
    return written;
  }

 private:
  // The folder's name is its bytes as given, whatever they are.
  DataFileList DataFiles() const {
    DataFileList files;
    for (DataKind kind : kDataFileKinds)
      files.emplace_back(kind, std::filesystem::path(options_.dataDirectory) / ToUtf8(DefaultDataFileName(kind)));
    return files;
  }
  void WriteLine(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fputc('\n', out_);
  }
  static void AssignValueText(std::string& out, double v) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.assign(buffer, static_cast<size_t>(end - buffer));
  }
  // The formula language takes an unknown name for a new variable of value
  // 0, so a misspelt function computes quietly with 0; a new variable
  // written like a call is most likely that.
  void HintAtMisspeltFunctions(int firstNew) {
    for (std::u32string& hint : CallHints(*state_, firstNew)) {
      hint += U" (一覧: orvel --list-functions)";
      frontend_.ShowMessage(hint);
    }
  }
  // The wave files of the read-out, named as the sound table names them:
  // relative to the folder of the wave files when they lie in it.
  void WritePlayed() {
    std::u32string folder = state_->SoundFolder;
    if (!folder.empty() && folder.back() != U'/') folder.push_back(U'/');
    std::u32string names;
    for (const std::u32string& file : frontend_.TakePlayed()) {
      if (!names.empty()) names.push_back(U' ');
      names += (!folder.empty() && file.starts_with(folder)) ? file.substr(folder.size()) : file;
    }
    WriteLine(ToUtf8(names));
  }

  const Options& options_;
  std::FILE* out_;
  TerminalFrontend frontend_;
  std::unique_ptr<CalculatorState> state_;
  bool catalogueRead_ = false;
  std::string output_;
};

// The names Tab completes to: built-in functions and user functions with
// their bracket, and the variables.
std::vector<std::string> CompletionNames(const CalculatorState& state) {
  std::vector<std::string> names;
  for (int i = 1; i <= state.Catalogue.count; ++i)
    names.push_back(ToUtf8(TemplateName(state.Catalogue.names[static_cast<size_t>(i)])) + "(");
  for (int i = 1; i <= state.UserFunctions.Count(); ++i)
    names.push_back(ToUtf8(TemplateName(state.UserFunctions[i])) + "(");
  for (int i = 1; i <= state.NumericVariables.Count(); ++i)
    names.push_back(ToUtf8(state.NumericVariables[i].name));
  for (int i = 1; i <= state.StringVariables.Count(); ++i)
    names.push_back(ToUtf8(state.StringVariables[i].name));
  return names;
}

constexpr const char* kPrompt = "計算式> ";

// A terminal on both sides: the line editor with history and completion.
void RunInteractive(Session& session, std::FILE* in, std::FILE* out) {
  session.NeedCatalogue();
  LineEditor editor(in, out, DefaultHistoryFile(), [&session] { return CompletionNames(session.State()); });
  for (long number = 1;; ++number) {
    std::optional<std::string> line = editor.ReadLine(kPrompt);
    if (!line) break;
    session.Handle(*line, std::to_string(number));
    std::fflush(out);
  }
  std::fputc('\n', out);
}

void RunBatch(Session& session, std::FILE* in, std::FILE* out) {
  if (isatty(fileno(in)) && isatty(fileno(out))) return RunInteractive(session, in, out);
  char* buffer = nullptr;
  size_t capacity = 0;
  // getline keeps any byte, a NUL too, and a line of any length.
  for (long number = 1;; ++number) {
    ssize_t length = ::getline(&buffer, &capacity, in);
    if (length < 0) break;
    std::string_view line(buffer, static_cast<size_t>(length));
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    session.Handle(line, std::to_string(number));
    if (capacity > kKeptBufferCharacters) {
      // The room of a huge line is not kept for the lines after it.
      std::free(buffer);
      buffer = nullptr;
      capacity = 0;
    }
  }
  std::free(buffer);
}

// The entries of a catalogue group: name, template and description, one a
// line separated by tabs.
void ListGroup(const FunctionCatalogue& catalogue, int group, std::FILE* out) {
  std::fprintf(out, "[%d] %s\n", group, ToUtf8(catalogue.groupNames[static_cast<size_t>(group)]).c_str());
  for (int i = 1; i <= catalogue.count; ++i) {
    const CatalogueEntry& entry = catalogue.entries[static_cast<size_t>(i)];
    if (static_cast<int>(NumberValueOfText(entry.group)) != group) continue;
    std::u32string_view callTemplate = catalogue.names[static_cast<size_t>(i)];
    std::string line = ToUtf8(TemplateName(callTemplate)) + "\t" + ToUtf8(callTemplate) + "\t" +
                       ToUtf8(entry.description) + "\n";
    std::fputs(line.c_str(), out);
  }
}

// --list-functions: every group from 1 on, or the one named by its number
// or its name. False for a group the catalogue does not have.
bool ListFunctions(const std::string& group, std::FILE* out, std::FILE* err) {
  CalculatorState state;
  TerminalFrontend frontend(out, err, Speak::Off);
  LoadFunctionCatalogue(state.Catalogue, frontend, FindDataFile("ORVEL.CSV"));
  const FunctionCatalogue& catalogue = state.Catalogue;
  int chosen = 0;  // group 0 is the full list
  if (!group.empty() && !ReadNumber(group.c_str(), 0, 9, chosen)) {
    chosen = -1;
    for (int g = 0; g <= 9; ++g)
      if (EqualText(catalogue.groupNames[static_cast<size_t>(g)], FromUtf8(group))) chosen = g;
  }
  if (chosen < 0 || (chosen > 0 && catalogue.groupNames[static_cast<size_t>(chosen)].empty())) {
    std::fprintf(err, "orvel: そのグループはありません: %s (1 から 9 か、グループ名)\n", group.c_str());
    return false;
  }
  if (chosen == 0) {
    for (int g = 1; g <= 9; ++g) {
      if (catalogue.groupNames[static_cast<size_t>(g)].empty()) continue;
      if (g > 1) std::fputc('\n', out);
      ListGroup(catalogue, g, out);
    }
    return true;
  }
  ListGroup(catalogue, chosen, out);
  return true;
}

}  // namespace

int RunTerminalCalculator(int argc, char** argv, std::FILE* in, std::FILE* out, std::FILE* err) {
  Options options;
  Early early = Early::None;
  if (!ParseOptions(argc, argv, options, err, early)) {
    std::fputs(kSeeHelp, err);
    return 2;
  }
  if (early == Early::Help) {
    std::fputs(kUsage, out);
    return 0;
  }
  if (early == Early::Version) {
    std::fprintf(out, "ORVEL %s\nデータ: %s\n", ORVEL_VERSION, DataFolder().c_str());
    return 0;
  }
  if (options.listGroup) return ListFunctions(*options.listGroup, out, err) ? 0 : 2;
  // A data folder that is not there is said once, before anything is
  // calculated, rather than by three failed saves at the end.
  std::error_code noFolder;
  if (!options.dataDirectory.empty() && !std::filesystem::is_directory(options.dataDirectory, noFolder)) {
    std::fprintf(err, "orvel: データのフォルダ %s がありません\n", options.dataDirectory.c_str());
    return 1;
  }
  if (options.plot) {
    const bool otherInput = !options.formulas.empty() || options.batch;
    if (std::optional<int> bad = CheckPlotRequest(*options.plot, otherInput, err)) return *bad;
    Session session(options, out, err);
    session.NeedCatalogue();
    // A plot changes nothing, so no data file is written back.
    const int status = WritePlot(session.StateToPlot(), *options.plot, err);
    session.LeaveStateToTheSystem();
    return status;
  }
  Session session(options, out, err);
  for (size_t i = 0; i < options.formulas.size(); ++i)
    session.Handle(options.formulas[i], "-e" + std::to_string(i + 1));
  if (options.batch) RunBatch(session, in, out);
  bool saved = session.Finish();
  std::fflush(out);
  session.LeaveStateToTheSystem();
  return saved ? 0 : 1;
}

std::optional<int> PrepareArguments(int& argc, char** argv, std::FILE* err) {
  Options options;
  Early early = Early::None;
  if (!ParseOptions(argc, argv, options, err, early)) {
    std::fputs(kSeeHelp, err);
    return 2;
  }
  if (early != Early::None || options.dataHomeIndex == 0) return std::nullopt;
  std::string reason;
  if (!EnterDataHome(reason)) {
    std::fprintf(err, "orvel: %s\n", reason.c_str());
    return 1;
  }
  // Taken out, so that the desktop's start with it alone is a plain start.
  for (int i = options.dataHomeIndex; i < argc; ++i) argv[i] = argv[i + 1];
  --argc;
  return std::nullopt;
}

}  // namespace orvel
