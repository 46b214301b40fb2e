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

#include "engine/Engine.h"
#include "engine/Text.h"
#include "storage/DataFiles.h"
#include "storage/FunctionCatalogue.h"
#include "storage/Settings.h"
#include "storage/SoundTable.h"
#include "storage/StartProgram.h"
#include "storage/WavePlayer.h"

#ifndef ORVEL_VERSION
#define ORVEL_VERSION "3.0.0"
#endif

namespace orvel {

namespace {

constexpr const char* kUsage =
    "使い方: orvel [オプション] [-e 計算式 ...]\n"
    "  -e 計算式         計算式を計算して結果を表示する (何度でも指定可、順に同じ状態で計算)\n"
    "  --batch           標準入力 (UTF-8) の各行を計算する (-e がなければこれが既定)\n"
    "  --deg, --rad      角度の単位 (既定: --rad)\n"
    "  --display N       表示形式 1..7 (1 8進, 2 10進, 3 10進(,), 4 16進, 5 指数, 6 時間, 7 日付; 既定 3)\n"
    "  --digits N        小数点以下の桁数 0..15 (既定 15)\n"
    "  --full-width      結果を全角文字で表示する\n"
    "  --define 関数式    計算の前に関数を定義する (例: \"F(X;Y)=X*Y+X\"; 何度でも指定可)\n"
    "  --value           書式の代わりに、値を元の倍精度数に戻る最短の10進数で表示する\n"
    "  --data DIR        DIR の ORVEL.DT1〜DT3 を最初に読み込み、最後に書き戻す\n"
    "  --speak           結果を音声で読み上げる\n"
    "  --speak=list      読み上げる代わりに、結果の次の行に再生する音声ファイル名を表示する\n"
    "  --help            この説明を表示する\n"
    "  --version         版を表示する\n"
    "表示形式・桁数・全角・角度は、オプションがなければ設定ファイル (ORVEL.INI) から読みます (書き込みはしません)。\n"
    "メッセージは標準エラーに1行ずつ出力されます。\n";

enum class Speak { Off, Play, List };

// Messages to standard error, one line each; the panels have nothing to show
// on a terminal. The voice plays each wave file, or only notes its name.
class TerminalFrontend : public NullFrontend {
 public:
  TerminalFrontend(std::FILE* err, Speak speak) : err_(err), speak_(speak) {}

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
    std::string bytes = ToUtf8(line);
    bytes.push_back('\n');
    std::fwrite(bytes.data(), 1, bytes.size(), err_);
    std::fflush(err_);
  }
  void SetInputText(std::u32string_view text) override { input_.assign(text); }
  const std::u32string& Input() const { return input_; }

  void PlaySound(std::u32string_view file) override {
    if (speak_ == Speak::Play) PlayWaveFile(ToUtf8(file));
    if (speak_ == Speak::List) played_.emplace_back(file);
  }
  // The names noted since the last call, and forgets them.
  std::vector<std::u32string> TakePlayed() { return std::move(played_); }

 private:
  std::FILE* err_;
  Speak speak_;
  std::u32string input_;
  std::vector<std::u32string> played_;
};

// What the options set; settings not given here come from the user's
// settings file.
struct Options {
  std::vector<std::string> formulas;
  std::vector<std::string> definitions;
  bool batch = false;
  std::optional<bool> degrees;
  std::optional<char> displayMode;
  std::optional<int> digits;
  bool fullWidth = false;
  bool value = false;
  std::string dataDirectory;
  Speak speak = Speak::Off;
};

bool ReadNumber(const char* text, int low, int high, int& out) {
  std::string_view s(text);
  int v = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (error != std::errc() || end != s.data() + s.size() || v < low || v > high) return false;
  out = v;
  return true;
}

// Parses the options; on a bad option writes the reason and returns false.
bool ParseOptions(int argc, char** argv, Options& options, std::FILE* err, int& exitEarly) {
  exitEarly = -1;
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
    } else if (arg == "--deg") {
      options.degrees = true;
    } else if (arg == "--rad") {
      options.degrees = false;
    } else if (arg == "--display") {
      std::optional<int> mode = needNumber("--display", 1, 7);
      if (!mode) return false;
      options.displayMode = static_cast<char>('0' + *mode);
    } else if (arg == "--digits") {
      options.digits = needNumber("--digits", 0, 15);
      if (!options.digits) return false;
    } else if (arg == "--full-width") {
      options.fullWidth = true;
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
    } else if (arg == "--speak") {
      options.speak = Speak::Play;
    } else if (arg == "--speak=list") {
      options.speak = Speak::List;
    } else if (arg == "--help" || arg == "-h") {
      exitEarly = 0;
      return true;
    } else if (arg == "--version") {
      exitEarly = 1;
      return true;
    } else {
      std::fprintf(err, "orvel: 不明なオプションです: %s\n", argv[i]);
      return false;
    }
  }
  if (options.formulas.empty()) options.batch = true;
  return true;
}

// The data files --data reads at the start and writes back at the end.
constexpr std::pair<int, const char*> kDataFiles[] = {
    {kExpressionKind, "ORVEL.DT1"}, {kFunctionKind, "ORVEL.DT2"}, {kVariableKind, "ORVEL.DT3"}};

class Session {
 public:
  Session(const Options& options, std::FILE* out, std::FILE* err)
      : options_(options), out_(out), frontend_(err, options.speak),
        state_(std::make_unique<CalculatorState>()) {
    // The user's settings where no option overrides them; never written.
    StoredSettings stored = ReadStoredSettings(SettingsFile(SettingsFile::DefaultLocation()));
    state_->AngleMode = options.degrees ? (*options.degrees ? U"DEG" : U"RAD") : stored.angleMode;
    state_->DisplayMode = options.displayMode ? static_cast<char32_t>(*options.displayMode) : stored.displayMode;
    state_->DigitCount = static_cast<int16_t>(options.digits ? *options.digits : stored.digitCount);
    state_->ResultWidth = options.fullWidth ? U'2' : stored.resultWidth;
    state_->VoiceMode = options.speak == Speak::Off ? U"OFF" : stored.voiceMode;
    if (options.speak != Speak::Off) {
      state_->SoundFolder = stored.soundPath;
      LoadSoundTable(*state_, frontend_, FindDataFile("OSOUND.CSV"));
    }
    LoadFunctionCatalogue(state_->Catalogue, frontend_, FindDataFile("ORVEL.CSV"));
    if (!options.dataDirectory.empty()) {
      // As start-up reads them: quietly, a missing file passed over.
      state_->QuietFlag = 1;
      for (auto [kind, name] : kDataFiles) {
        state_->CurrentKind = static_cast<int16_t>(kind);
        ReadDataFile(*state_, frontend_, DataPath(name));
      }
      state_->QuietFlag = 0;
    }
    for (const std::string& definition : options.definitions) {
      state_->CalcMode = 3;
      DispatchInput(*state_, frontend_, FromUtf8(definition));
    }
    state_->CalcMode = 1;
    frontend_.TakePlayed();
  }

  void Handle(std::string_view line) {
    std::u32string text = FromUtf8(line);
    switch (DispatchInput(*state_, frontend_, text)) {
      case InputOutcome::Calculated:
        if (options_.value) WriteValue(state_->LastResult);
        else WriteLine(ToUtf8(state_->ResultText));
        break;
      case InputOutcome::StringStatement:
        WriteLine(ToUtf8(frontend_.Input()));
        break;
      default:
        return;
    }
    if (options_.speak == Speak::List) WritePlayed();
  }

  // Writes the data files back; false when one of them could not be written.
  bool Finish() {
    if (options_.dataDirectory.empty()) return true;
    bool written = true;
    state_->QuietFlag = 1;
    for (auto [kind, name] : kDataFiles) {
      state_->CurrentKind = static_cast<int16_t>(kind);
      written = WriteDataFile(*state_, frontend_, DataPath(name)) && written;
    }
    state_->QuietFlag = 0;
    return written;
  }

 private:
  std::u32string DataPath(const char* name) const {
    return FromUtf8((std::filesystem::path(options_.dataDirectory) / name).string());
  }
  void WriteLine(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fputc('\n', out_);
  }
  void WriteValue(double v) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v);
    WriteLine(std::string_view(buffer, static_cast<size_t>(end - buffer)));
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
};

void RunBatch(Session& session, std::FILE* in, std::FILE* out) {
  bool prompt = isatty(fileno(in)) && isatty(fileno(out));
  char* buffer = nullptr;
  size_t capacity = 0;
  for (;;) {
    if (prompt) {
      std::fputs("計算式> ", out);
      std::fflush(out);
    }
    // getline keeps any byte, a NUL too, and a line of any length.
    ssize_t length = ::getline(&buffer, &capacity, in);
    if (length < 0) break;
    std::string_view line(buffer, static_cast<size_t>(length));
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    session.Handle(line);
    if (prompt) std::fflush(out);
  }
  std::free(buffer);
  if (prompt) std::fputc('\n', out);
}

}  // namespace

int RunTerminalCalculator(int argc, char** argv, std::FILE* in, std::FILE* out, std::FILE* err) {
  Options options;
  int exitEarly = -1;
  if (!ParseOptions(argc, argv, options, err, exitEarly)) {
    std::fputs(kUsage, err);
    return 2;
  }
  if (exitEarly == 0) {
    std::fputs(kUsage, out);
    return 0;
  }
  if (exitEarly == 1) {
    std::fprintf(out, "ORVEL %s\n", ORVEL_VERSION);
    return 0;
  }
  Session session(options, out, err);
  for (const std::string& formula : options.formulas) session.Handle(formula);
  if (options.batch) RunBatch(session, in, out);
  bool saved = session.Finish();
  std::fflush(out);
  return saved ? 0 : 1;
}

}  // namespace orvel
