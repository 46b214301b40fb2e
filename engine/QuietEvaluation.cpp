#include "engine/QuietEvaluation.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Text.h"

namespace orvel {

namespace {

// The front end of a quiet evaluation: shows nothing and keeps the first
// message, which is why the formula failed.
class FirstMessage : public NullFrontend {
 public:
  void ShowMessage(std::u32string_view text) override {
    if (shown) return;
    shown = true;
    first.assign(text);
  }
  bool shown = false;
  std::u32string first;
};

// What the stages change besides their work areas, taken when the
// evaluation begins and put back when it ends, whatever way it ends.
class KeptState {
 public:
  KeptState(CalculatorState& state, QuietRun& run)
      : state_(state), headWasEmpty_(state.SameFunctionHead.empty()),
        lastStringStatement_(state.LastStringStatement), assignTarget_(state.AssignTarget),
        tokenCount_(state.TokenCount), tokenCursor_(state.TokenCursor),
        angleArgumentFactor_(state.AngleArgumentFactor), angleResultFactor_(state.AngleResultFactor),
        arguments_(state.Arguments.cell.begin() + 1, state.Arguments.cell.begin() + 1 + state.Arguments.count),
        statistics_(state.Statistics), random_(state.Random) {
    state.QuietRun = &run;
  }
  ~KeptState() {
    state_.QuietRun = nullptr;
    // The head is only ever set while it is empty.
    if (headWasEmpty_) state_.SameFunctionHead.clear();
    state_.LastStringStatement = lastStringStatement_;
    state_.AssignTarget = assignTarget_;
    state_.TokenCount = tokenCount_;
    state_.TokenCursor = tokenCursor_;
    state_.AngleArgumentFactor = angleArgumentFactor_;
    state_.AngleResultFactor = angleResultFactor_;
    // Cells above the count read 0: those the evaluation filled are cleared.
    ArgumentTable& table = state_.Arguments;
    std::fill(table.cell.begin() + 1, table.cell.begin() + 1 + table.count, 0.0);
    std::copy(arguments_.begin(), arguments_.end(), table.cell.begin() + 1);
    table.count = static_cast<int16_t>(arguments_.size());
    state_.Statistics = statistics_;
    state_.Random = random_;
  }
  KeptState(const KeptState&) = delete;
  KeptState& operator=(const KeptState&) = delete;

 private:
  CalculatorState& state_;
  bool headWasEmpty_;
  int16_t lastStringStatement_;
  int16_t assignTarget_;
  int16_t tokenCount_;
  int16_t tokenCursor_;
  double angleArgumentFactor_;
  double angleResultFactor_;
  std::vector<double> arguments_;
  StatisticsTable statistics_;
  RandomGenerator random_;
};

bool IsLineBreak(char32_t c) { return c == U'\r' || c == U'\n'; }

// The formula as the request flow hands it to the stages (DispatchInput and
// RunCalculation): line breaks as blanks, wrapped in the remembered function
// in same-function mode, a shown "＝ result" cut off, blanks trimmed.
std::u32string FormulaOf(const CalculatorState& state, std::u32string_view text, QuietReading reading) {
  std::u32string formula;
  const bool wrapped = reading == QuietReading::AsEntered && state.CalcMode == CalcMode::SameFunction &&
                       !state.SameFunctionHead.empty();
  if (wrapped) formula = state.SameFunctionHead;
  formula += text;
  if (wrapped) formula += U')';
  std::replace_if(formula.begin(), formula.end(), IsLineBreak, U' ');
  size_t tail = formula.rfind(U"＝ ");
  if (tail != std::u32string::npos && tail > 0) formula.resize(tail);
  return std::u32string(TrimView(formula));
}

}  // namespace

QuietResult EvaluateQuietly(CalculatorState& state, std::u32string_view text, QuietReading reading,
                            std::optional<PlotVariable> variable) {
  QuietResult result;
  // Inside a command (a message box of the window runs the event loop in
  // the middle of a calculation) the work areas are in use.
  if (state.CommandRunning || state.QuietRun) {
    result.failure = QuietFailure::Busy;
    return result;
  }
  if (reading == QuietReading::AsEntered && !text.empty() && state.CalcMode == CalcMode::Definition) {
    result.failure = QuietFailure::Definition;
    return result;
  }
  const std::u32string formula = FormulaOf(state, text, reading);
  if (formula.empty()) return result;  // Empty

  QuietRun run{variable, {}, {}};
  FirstMessage frontend;
  bool calculated = false;
  double value = 0.0;
  {
    KeptState kept(state, run);
    std::u32string_view stage;
    calculated = ApplyTextStages(state, frontend, formula, stage);
    if (calculated) {
      Tokenise(state, frontend, stage);
      state.TokenCursor = 0;
      value = Evaluate(state, frontend, LevelMode::Normal);
    }
    ReleaseLargeBuffer(state.StageText);
    ReleaseLargeBuffer(state.ExpandedText);
    ReleaseLargeBuffer(state.WorkText);
  }
  if (!calculated) {
    result.failure = QuietFailure::StringStatement;
  } else if (frontend.shown) {
    result.failure = QuietFailure::Message;
    result.message = std::move(frontend.first);
  } else {
    result.failure = QuietFailure::None;
    result.value = value;
  }
  return result;
}

}  // namespace orvel
