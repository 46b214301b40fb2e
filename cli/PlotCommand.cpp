/*
 * Handles the --plot command line by collecting plot options into a PlotRequest, checking them
 * before anything is computed, then working out the X bounds, sampling the formula and writing a
 * PNG, SVG or TSV file chosen by the output's extension. IsPlotOption and TakePlotOption fill the
 * request. CheckPlotRequest must run before WritePlot, because WritePlot dereferences formula,
 * from, to and output and relies on the size and extension already being valid. Exit codes are 2
 * for unusable input, 1 for a failed write or a curve with no computable point, and 0 otherwise.
 */
#include "cli/PlotCommand.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "engine/QuietEvaluation.h"
#include "engine/Text.h"
#include "plot/FormulaCurve.h"
#include "plot/PlotScene.h"
#include "plot/PngOutput.h"
#include "plot/SvgOutput.h"
#include "storage/FileIo.h"

namespace orvel {

namespace {

using namespace plot;

enum class FileForm { Png, Svg, Tsv };

struct FormOfEnding {
  std::string_view ending;
  FileForm form;
};
// Endings are compared after lowercasing, so every entry is written in lower case, and "plot.SVG"
// matches ".svg".
constexpr FormOfEnding kForms[] = {{".png", FileForm::Png}, {".svg", FileForm::Svg}, {".tsv", FileForm::Tsv}};

constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 500;
// Inclusive bounds for each side given by --size.
constexpr int kLeastSide = 16;
constexpr int kMostSide = 4096;

// Only the last extension counts: "a.tar.png" gives Png, and a name without a dot gives nothing.
// Only ASCII letters are folded.
std::optional<FileForm> FormOf(const std::string& output) {
  std::string ending = std::filesystem::path(output).extension().string();
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  for (const FormOfEnding& row : kForms)
    if (row.ending == ending) return row.form;
  return std::nullopt;
}

// "WxH" with both sides in range.
std::optional<std::pair<int, int>> SizeOf(const std::string& text) {
  // Splits at the first x or X, so "800x500" gives 800 and 500, while "800x5x0" fails because
  // "5x0" is not all digits.
  const size_t cross = text.find_first_of("xX");
  if (cross == std::string::npos) return std::nullopt;
  int width = 0, height = 0;
  auto whole = [](std::string_view part, int& value) {
    auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars takes no blanks, no leading '+' and no empty part, and overflow is an error. Each
    // side must also lie in 16..4096, so "10x500" is refused.
    return error == std::errc() && end == part.data() + part.size() && value >= kLeastSide && value <= kMostSide;
  };
  if (!whole(std::string_view(text).substr(0, cross), width) || !whole(std::string_view(text).substr(cross + 1), height))
    return std::nullopt;
  return std::pair{width, height};
}

void Say(std::FILE* err, const std::string& text) { std::fprintf(err, "orvel: %s\n", text.c_str()); }

// A message of the core on one line, as the terminal shows them.
std::string OneLine(std::u32string_view text) {
  std::u32string line;
  bool inBreak = false;
  for (char32_t c : text) {
    const bool lineBreak = c == U'\r' || c == U'\n';
    // Each run of CR and LF becomes one space, so "a\r\nb" gives "a b". A break at either end
    // still leaves a space there.
    if (lineBreak && !inBreak) line.push_back(U' ');
    if (!lineBreak) line.push_back(c);
    inBreak = lineBreak;
  }
  return ToUtf8(line);
}

// The shortest text that reads back as the same double, as --value writes.
std::string NumberText(double value) {
  // The buffer is longer than the shortest form of any double, so to_chars has room for every
  // value.
  char text[32];
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, static_cast<size_t>(end - text));
}

// Why a formula gave no value, for a message.
std::string FailureText(const QuietResult& result) {
  // Any failure other than a message or a string statement reads as having no formula to compute.
  if (result.failure == QuietFailure::Message) return OneLine(result.message);
  if (result.failure == QuietFailure::StringStatement) return "文字列変数の式は数値になりません";
  return "計算する式がありません";
}

// A bound is evaluated as a formula in the calculator's state, so it may be an expression rather
// than only a number. On failure it reports the option and its text, then returns nothing.
std::optional<double> Bound(CalculatorState& state, const std::string& text, const char* option, std::FILE* err) {
  const QuietResult bound = EvaluateQuietly(state, FromUtf8(text), QuietReading::Formula);
  if (bound.HasValue()) return bound.value;
  Say(err, std::string(option) + " を計算できません: " + text + ": " + FailureText(bound));
  return std::nullopt;
}

// One line per sample holds X, a tab, then Y. A sample without a value keeps the tab and leaves Y
// empty, as in "0.5\t\n".
std::string TsvDocument(const Curve& curve) {
  std::string out;
  for (const Sample& sample : curve.samples) {
    out += NumberText(sample.x);
    out += '\t';
    if (sample.y) out += NumberText(*sample.y);
    out += '\n';
  }
  return out;
}

}  // namespace

// This list must match the branches of TakePlotOption, or an accepted option would be dropped.
bool IsPlotOption(std::string_view option) {
  return option == "--plot" || option == "--from" || option == "--to" || option == "--output" ||
         option == "--size";
}

// A later repeat of an option replaces the earlier value.
void TakePlotOption(PlotRequest& request, std::string_view option, const char* value) {
  if (option == "--plot") request.formula = value;
  else if (option == "--from") request.from = value;
  else if (option == "--to") request.to = value;
  else if (option == "--output") request.output = value;
  else if (option == "--size") request.size = value;
}

// Returns 2 after one message for the first problem found, or nothing when the request may go to
// WritePlot. Only the request's shape is checked here, and the bounds are computed later.
std::optional<int> CheckPlotRequest(const PlotRequest& request, bool otherInput, std::FILE* err) {
  auto bad = [err](const std::string& text) {
    Say(err, text);
    return std::optional<int>(2);
  };
  if (!request.formula) return bad("--from, --to, --output, --size は --plot と一緒に使います");
  if (otherInput) return bad("--plot は -e や --batch と一緒には使えません");
  // A formula made only of spaces and tabs counts as empty.
  if (request.formula->find_first_not_of(" \t") == std::string::npos) return bad("--plot の計算式が空です");
  if (!request.from || !request.to) return bad("--plot には --from と --to (X の範囲) が要ります");
  if (!request.output) return bad("--plot には --output (書き出すファイル) が要ります");
  std::error_code error;
  // With an error code, a path that does not exist gives false, so a new output file passes this
  // test.
  if (std::filesystem::is_directory(*request.output, error))
    return bad("--output はフォルダです: " + *request.output);
  if (!FormOf(*request.output))
    return bad("--output のファイルの種類が分かりません (.png, .svg, .tsv のどれか): " + *request.output);
  const std::filesystem::path folder = std::filesystem::path(*request.output).parent_path();
  // A bare file name has an empty parent and is written in the current folder. Otherwise the
  // parent folder must already exist.
  if (!folder.empty() && !std::filesystem::is_directory(folder, error))
    return bad("--output のフォルダがありません: " + folder.string());
  if (request.size && !SizeOf(*request.size))
    return bad("--size は 幅x高さ (" + std::to_string(kLeastSide) + " から " + std::to_string(kMostSide) +
               " まで, 例 800x500) です: " + *request.size);
  return std::nullopt;
}

int WritePlot(CalculatorState& state, const PlotRequest& request, std::FILE* err) {
  const std::optional<double> from = Bound(state, *request.from, "--from", err);
  if (!from) return 2;
  const std::optional<double> to = Bound(state, *request.to, "--to", err);
  if (!to) return 2;
  // Equal bounds, reversed bounds and ranges IsDrawable refuses each stop with exit code 2 before
  // any sampling.
  if (*from == *to) {
    Say(err, "--plot の範囲が空です (--from と --to が同じ値 " + NumberText(*from) + ")");
    return 2;
  }
  if (*from > *to) {
    Say(err, "--plot の範囲が逆向きです (--from " + NumberText(*from) + " は --to " + NumberText(*to) +
                 " より小さくしてください)");
    return 2;
  }
  if (!IsDrawable({*from, *to})) {
    Say(err, "--plot の範囲 (--from " + NumberText(*from) + " --to " + NumberText(*to) +
                 ") は広すぎるか狭すぎて、描けません");
    return 2;
  }
  // Dereferencing SizeOf and FormOf cannot fail here, because CheckPlotRequest has already
  // accepted both.
  const auto [width, height] = request.size ? *SizeOf(*request.size) : std::pair{kDefaultWidth, kDefaultHeight};
  const FileForm form = *FormOf(*request.output);
  const std::u32string formula = FromUtf8(*request.formula);

  // One sample a pixel column at least, of the default width too, so the
  // table and the pictures hold the same points.
  Sampling sampling;
  // For example, --size 400x300 samples 800 columns but draws 400 pixels wide, while 1200x300
  // samples 1200 columns.
  sampling.columns = std::max(width, kDefaultWidth);
  sampling.rows = height;
  const Range x{*from, *to};
  const FormulaCurve sampled = SampleFormula(state, formula, x, sampling);
  const Curve& curve = sampled.curve;

  std::string bytes;
  if (form == FileForm::Tsv) {
    bytes = TsvDocument(curve);
  } else {
    // Each picture format is laid out with the text measures of its own writer.
    const TextMetrics metrics = form == FileForm::Png ? PngTextMetrics() : SvgTextMetrics();
    const Scene scene =
        BuildScene(width, height, FirstView(x, {&curve}), {{&curve, formula}}, LightColours(), metrics);
    bytes = form == FileForm::Png ? PngDocument(scene) : SvgDocument(scene);
  }
  std::error_code error;
  // The file is written only after the whole document is built, and a failed write exits with 1.
  if (!ReplaceFileContents(*request.output, bytes, error)) {
    Say(err, "--output に書き込めません: " + *request.output + ": " + error.message());
    return 1;
  }

  // At most one message for the whole plot.
  if (curve.failures == 0) return 0;
  const std::string why = FailureText(sampled.firstFailure);
  const size_t count = curve.samples.size();
  // Even when every sample fails, the file is already written but the exit code is 1. With 3
  // failures out of 800 the message reads "3 / 800" and the exit code is 0.
  if (static_cast<size_t>(curve.failures) == count) {
    Say(err, "--plot: どの点も計算できませんでした (X=" + NumberText(sampled.firstFailureX) + " で: " + why + ")");
    return 1;
  }
  Say(err, "--plot: 計算できない点 (" + std::to_string(curve.failures) + " / " + std::to_string(count) +
               ") は空けて描きました (最初は X=" + NumberText(sampled.firstFailureX) + " で: " + why + ")");
  return 0;
}

}  // namespace orvel
