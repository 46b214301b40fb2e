// The notes on how an input was read: every reading a newcomer most likely
// did not mean gets one, the result stays what the rules give, and a
// well-formed formula gets none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "Metamorphic.h"
#include "ProgramRun.h"
#include "RecordingFrontend.h"
#include "engine/ReadingNotes.h"
#include "storage/FunctionCatalogue.h"

using namespace orvel;
using orvel::testing::RecordingFrontend;

namespace {

// A calculator with the shipped catalogue ("!", "√" and FACT are in it).
struct Reader {
  std::unique_ptr<CalculatorState> state = std::make_unique<CalculatorState>();
  RecordingFrontend frontend;

  Reader() {
    LoadFunctionCatalogue(state->Catalogue, frontend, std::filesystem::path(ORVEL_SOURCE_DATA) / "ORVEL.CSV");
    state->Settings.VoiceMode = VoiceMode::Off;
  }
  InputOutcome Submit(std::u32string_view text) {
    frontend.messages.clear();
    frontend.hints.clear();
    return DispatchInput(*state, frontend, text);
  }
  void Define(std::u32string_view definition) {
    state->CalcMode = CalcMode::Definition;
    Submit(definition);
    state->CalcMode = CalcMode::Normal;
  }
};

struct NotedCase {
  std::u32string_view input;
  double value;               // as the rules give it, note or not
  std::u32string_view noted;  // a piece of the one note; empty for none
};

void ExpectNoted(const NotedCase& c) {
  SCOPED_TRACE(ToUtf8(c.input));
  Reader reader;
  ASSERT_EQ(reader.Submit(c.input), InputOutcome::Calculated);
  EXPECT_DOUBLE_EQ(reader.state->LastResult, c.value);
  EXPECT_TRUE(reader.frontend.messages.empty());
  if (c.noted.empty()) {
    EXPECT_TRUE(reader.frontend.hints.empty()) << ToUtf8(reader.frontend.hints.front());
    return;
  }
  ASSERT_EQ(reader.frontend.hints.size(), 1u);
  const std::u32string& note = reader.frontend.hints.front();
  EXPECT_NE(note.find(c.noted), std::u32string::npos) << ToUtf8(note);
  // A note is no message: it never starts like one.
  EXPECT_FALSE(note.starts_with(U"??"));
  // It changes nothing: the formula is answered and recorded as ever.
  EXPECT_EQ(reader.state->History[reader.state->History.Count()], std::u32string(c.input) + U" ＝ " + reader.state->ResultText);
}

}  // namespace

// Every reading of the table, and its neighbours.
TEST(ReadingNotes, EachMisreadingGetsItsNoteAndKeepsItsResult) {
  const NotedCase cases[] = {
      // The minus sign and the hyphens read as "-"; the en dash marks a range.
      {U"5−3", 2, U""},
      {U"5‐3", 2, U""},
      {U"5‑3", 2, U""},
      {U"5–3", 5, U"引き算なら 5-3 と書いてください"},
      // A unit, a typo.
      {U"KM*2", 0, U"KM は値の無い名前なので、値 0 の新しい変数として読みました"},
      {U"10 km", 10, U"10KM は 10 と読みました (数の後の「KM」は計算に入りません)。掛け算なら 10*KM"},
      {U"2PI", 2, U"掛け算なら 2*PI"},
      // Commas where arguments were meant, in any bracket of a call.
      {U"AVERAGE(3,5,7,9,11)", 357911, U"引数は「;」で区切ってください: AVERAGE(3;5;7;9;11)"},
      {U"MAX(1,2)", 12, U": MAX(1;2)"},
      {U"MAX(1、2)+1", 13, U": MAX(1;2)+1"},
      {U"MAX(1234,5)", 12345, U"MAX(1234;5)"},
      {U"MAX(1,2345)", 12345, U"MAX(1;2345)"},
      {U"MAX(1.5,250;1)", 1.525, U"MAX(1.5;250;1)"},
      {U"MAX((1,2);3)", 12, U"MAX((1;2);3)"},
      {U"MAX(1,234,5)", 12345, U"MAX(1,234;5)"},
      // A postfix factorial, a root without its bracket, number words.
      {U"5!", 5, U"5! は 5 と読みました (数の後の「!」は計算に入りません)。階乗なら !(5) または FACT(5) と書いてください。"},
      {U"5！+1", 6, U"!(5)"},
      {U"(5)!", 5, U"「!」の後に数が無いため、階乗を計算しませんでした"},
      {U"√9", 0, U"√9 はカッコが無いため、平方根ではなく値 0 の名前として読みました。平方根なら √(9) と書いてください。"},
      {U"!5", 0, U"階乗なら !(5)"},
      {U"1万", 1, U"1万 は 1 と読みました (万・億・兆は数として読みません)。1万 なら 1*10^4 と書いてください。"},
      {U"2.5億", 2.5, U"2.5*10^8"},
      {U"3兆", 3, U"3*10^12"},
  };
  for (const NotedCase& c : cases) ExpectNoted(c);
}

TEST(ReadingNotes, ThousandsSeparatorsAndWellFormedCallsGetNone) {
  const NotedCase cases[] = {
      {U"MAX(1,234;5)", 1234, U""},      {U"1,234*2", 2468, U""},        {U"SUM(12,345,678;1)", 12345679, U""},
      {U"MAX(1,234.5;2)", 1234.5, U""},  {U"MAX(-1,000;1)", 1, U""},     {U"(1,234)", 1234, U""},
      {U"√(9)", 3, U""},                 {U"!(5)", 120, U""},            {U"FACT(5)+√(16)", 124, U""},
      {U"MAX(1;2)", 2, U""},             {U"1.5E-3*2", 0.003, U""},      {U"&H1F+&O17", 46, U""},
      {U"12:30", 12.5, U""},             {U"１２×３", 36, U""},          {U"2^10", 1024, U""},
      {U"1E", 1, U""},
  };
  for (const NotedCase& c : cases) ExpectNoted(c);
}

// Names: a new one read gets its note once; an assignment's target, a
// parameter, a string variable and a user function get none.
TEST(ReadingNotes, NamesReadBeforeTheyHaveAValue) {
  Reader reader;
  reader.Submit(U"KM*2");
  EXPECT_EQ(reader.frontend.hints.size(), 1u);
  reader.Submit(U"KM*2");  // a variable by now
  EXPECT_TRUE(reader.frontend.hints.empty());

  reader.Submit(U"A+B");
  ASSERT_EQ(reader.frontend.hints.size(), 1u);
  EXPECT_TRUE(reader.frontend.hints[0].starts_with(U"A、B は値の無い名前なので"));
  EXPECT_NE(reader.frontend.hints[0].find(U"先に A=数値 と代入し"), std::u32string::npos);

  for (std::u32string_view quiet : {U"X=5", U"X=X+1", U"Y=X*2", U"$S=1+2", U"$S*2", U"PI*EN"}) {
    reader.Submit(quiet);
    EXPECT_TRUE(reader.frontend.hints.empty()) << ToUtf8(quiet);
  }

  // A counter begun without its start value reads 0: said, since a name
  // mistyped on the right reads 0 just as quietly.
  reader.Submit(U"N=N+1");
  ASSERT_EQ(reader.frontend.hints.size(), 1u);
  EXPECT_TRUE(reader.frontend.hints[0].starts_with(U"N は値の無い名前なので"));
  EXPECT_EQ(reader.state->LastResult, 1);

  // Parameters are put in before anything is read; a name in a body or in
  // a string variable's text is read like any other.
  reader.Define(U"F(P;Q)=P*Q+P");
  reader.Define(U"G(P)=P*RITSU");
  EXPECT_TRUE(reader.frontend.hints.empty());
  reader.Submit(U"F(2;3)");
  EXPECT_TRUE(reader.frontend.hints.empty());
  EXPECT_EQ(reader.state->LastResult, 8);
  reader.Submit(U"G(2)");
  ASSERT_EQ(reader.frontend.hints.size(), 1u);
  EXPECT_TRUE(reader.frontend.hints[0].starts_with(U"RITSU は"));
  reader.Submit(U"$T=ZEI*2");
  EXPECT_TRUE(reader.frontend.hints.empty());
  reader.Submit(U"$T+1");
  ASSERT_EQ(reader.frontend.hints.size(), 1u);
  EXPECT_TRUE(reader.frontend.hints[0].starts_with(U"ZEI は"));

  // A name written like a call has its own hint from the front ends.
  reader.Submit(U"sqrt(2)");
  EXPECT_TRUE(reader.frontend.hints.empty());
}

TEST(ReadingNotes, SeveralLinesAreReadAsOneFormulaAndSaidSo) {
  Reader reader;
  EXPECT_EQ(reader.Submit(U"100\n200\r\n300"), InputOutcome::Calculated);
  EXPECT_EQ(reader.state->LastResult, 100200300);
  ASSERT_EQ(reader.frontend.hints.size(), 1u);
  EXPECT_EQ(reader.frontend.hints[0],
            U"3 行の入力を 1 つの式として読みました (改行は空白と同じです)。行ごとに計算するには、1 行ずつ入力してください。");
  // Lines of blanks, and the break a paste ends with, hold no formula.
  reader.Submit(U"1+2\r\n");
  EXPECT_TRUE(reader.frontend.hints.empty());
  reader.Submit(U"\n \n4*5\n　\n");
  EXPECT_TRUE(reader.frontend.hints.empty());
  EXPECT_EQ(reader.state->LastResult, 20);
  // A string statement over two lines is read as one too.
  EXPECT_EQ(reader.Submit(U"$A=1\n$B=2"), InputOutcome::StringStatement);
  ASSERT_EQ(reader.frontend.hints.size(), 1u);
  EXPECT_TRUE(reader.frontend.hints[0].starts_with(U"2 行の入力を"));
  // A definition is no calculation.
  reader.state->CalcMode = CalcMode::Definition;
  reader.Submit(U"H(X)=X\n+1");
  EXPECT_TRUE(reader.frontend.hints.empty());
}

TEST(ReadingNotes, CountsTheLinesThatHoldMoreThanBlanks) {
  EXPECT_EQ(CountFilledLines(U""), 0);
  EXPECT_EQ(CountFilledLines(U"1"), 1);
  EXPECT_EQ(CountFilledLines(U"1\r\n2"), 2);
  EXPECT_EQ(CountFilledLines(U"\r\r1\n \t\n2\n"), 2);
}

// A formula beyond the token table is not answered: the part that fitted
// would be a wrong number. Just within the table it is answered as ever.
TEST(ReadingNotes, AFormulaBeyondTheTokenTableIsNotAnswered) {
  Reader reader;
  reader.state->Settings.VoiceMode = VoiceMode::Words;
  for (std::u32string& file : reader.state->SoundTable) file = U"w.wav";
  reader.Submit(U"7");
  EXPECT_FALSE(reader.frontend.played.empty());
  const std::u32string lastLine = reader.state->History[1];
  std::u32string beyond = U"Z=1";
  for (int i = 0; i < 1024; ++i) beyond += U"+1";  // 2,049 tokens after "Z="
  reader.frontend.input = U"(the box as typed)";
  reader.frontend.played.clear();
  EXPECT_EQ(reader.Submit(beyond), InputOutcome::Refused);
  EXPECT_EQ(reader.frontend.messages, std::vector<std::u32string>{U"?? 計算式が不正 ?? \r\n計算式が長すぎます（2048項目まで）。"});
  EXPECT_EQ(reader.state->History.Count(), 1);
  EXPECT_EQ(reader.state->History[1], lastLine);
  EXPECT_EQ(reader.state->LastResult, 7);
  EXPECT_EQ(reader.state->ResultText, U"7.");
  EXPECT_EQ(reader.state->LastExpression, U"7");
  EXPECT_EQ(reader.frontend.input, U"(the box as typed)");
  EXPECT_EQ(reader.state->NumericVariables.Find(U"Z"), 0);
  EXPECT_TRUE(reader.frontend.played.empty());  // the last answer would pass for this one's
  EXPECT_TRUE(reader.frontend.hints.empty());

  beyond.resize(beyond.size() - 2);  // 2,048 tokens
  EXPECT_EQ(reader.Submit(beyond), InputOutcome::Calculated);
  EXPECT_EQ(reader.state->LastResult, 1024);
  EXPECT_TRUE(reader.frontend.messages.empty());
  EXPECT_EQ(reader.state->NumericVariables[reader.state->NumericVariables.Find(U"Z")].value, 1024);
}

// ---- Well-formed formulas -------------------------------------------------------

namespace {

// Random formulas a careful user writes: numbers (thousands separators,
// exponents, radix and time literals, full-width digits), variables that
// hold values, the operators in both widths and the minus sign, balanced
// brackets of any kind, built-in and user functions with ";" between
// arguments, blanks beside the signs, now and then an assignment.
class WellFormedMaker {
 public:
  explicit WellFormedMaker(orvel::testing::metamorphic::Choices& choices) : c_(choices) {}

  std::u32string Formula() {
    out_.clear();
    if (c_.OneIn(6)) out_ += c_.OneIn(2) ? U"R=" : U"A=";
    Expression(0);
    return out_;
  }

  // The variables the formulas read, each given a value first.
  static constexpr std::u32string_view kNames[] = {U"A", U"X", U"AB", U"Y2", U"高さ", U"PI", U"EN"};
  static constexpr std::u32string_view kDefinitions[] = {U"F(X;Y)=X*Y+X", U"G(X)=(X^2)", U"H(A|B)=(A-B)/2"};

 private:
  void Put(std::u32string_view text) { out_ += text; }
  void Number() {
    static constexpr std::u32string_view kNumbers[] = {
        U"0",     U"7",     U"12",      U"365",        U"1.5",   U".5",     U"1E3",   U"2E-3",
        U"1.5E+2", U"1,234", U"12,345.5", U"1,000,000", U"&HFF",  U"&O17",   U"1:30",  U"１２",
        U"３．５", U"00012", U"9.99",    U"6.02E23"};
    Put(c_.Pick(kNumbers));
  }
  void Operator() {
    static constexpr std::u32string_view kOperators[] = {U"+", U"-", U"*", U"/", U"^", U"\\", U"%", U"MOD",
                                                         U"×", U"÷", U"−", U"＋", U" + ", U" * "};
    std::u32string_view op = c_.Pick(kOperators);
    // The user-function stage knows no MOD: "MODF(" would be one word.
    afterMod_ = op == U"MOD";
    Put(op);
  }
  void Arguments(int depth, unsigned count) {
    static constexpr std::u32string_view kSeparators[] = {U";", U"|", U"；", U"; "};
    Expression(depth + 1);
    for (unsigned i = 1; i < count; ++i) {
      Put(c_.Pick(kSeparators));
      Expression(depth + 1);
    }
  }
  void Bracketed(int depth, unsigned count) {
    static constexpr std::u32string_view kOpenings[] = {U"(", U"[", U"{", U"（", U"<"};
    static constexpr std::u32string_view kClosings[] = {U")", U"]", U"}", U"）", U">"};
    Put(c_.Pick(kOpenings));
    Arguments(depth, count);
    Put(c_.Pick(kClosings));
  }
  void Operand(int depth) {
    if (c_.OneIn(6)) Put(c_.OneIn(2) ? U"-" : U"+");
    const bool afterMod = std::exchange(afterMod_, false);
    switch (c_.Below(depth >= 3 ? 2u : 6u)) {
      case 0: Number(); break;
      case 1: Put(c_.Pick(kNames)); break;
      case 2: Bracketed(depth, 1); break;
      case 3: {
        static constexpr std::u32string_view kOne[] = {U"SIN", U"ABS", U"SQR", U"√", U"!", U"INT", U"LOG", U"G"};
        std::u32string_view name = c_.Pick(kOne);
        Put(afterMod && name == U"G" ? U"ABS" : name);
        Bracketed(depth, 1);
        break;
      }
      case 4: {
        static constexpr std::u32string_view kTwo[] = {U"ROUND", U"MAX", U"MIN", U"F", U"H"};
        std::u32string_view name = c_.Pick(kTwo);
        Put(afterMod && name.size() == 1 ? U"MAX" : name);
        Bracketed(depth, 2);
        break;
      }
      default:
        Put(c_.OneIn(2) ? U"SUM" : U"AVERAGE");
        Bracketed(depth, 1 + c_.Below(5));
        break;
    }
  }
  void Expression(int depth) {
    Operand(depth);
    unsigned more = c_.Below(depth >= 2 ? 2u : 4u);
    for (unsigned i = 0; i < more; ++i) {
      Operator();
      Operand(depth);
    }
  }

  orvel::testing::metamorphic::Choices& c_;
  std::u32string out_;
  bool afterMod_ = false;
};

// 2,000 in the suite; ORVEL_WELL_FORMED_FORMULAS=100000 for a long run.
int WellFormedCount() {
  const char* count = std::getenv("ORVEL_WELL_FORMED_FORMULAS");
  return count ? std::atoi(count) : 2000;
}

std::vector<std::u32string> WellFormedFormulas(int count) {
  std::vector<std::u32string> formulas;
  for (int seed = 1; seed <= count; ++seed) {
    orvel::testing::metamorphic::SeededChoices choices(static_cast<uint64_t>(seed));
    formulas.push_back(WellFormedMaker(choices).Formula());
  }
  return formulas;
}

}  // namespace

TEST(ReadingNotes, WellFormedFormulasGetNoneThroughDispatchInput) {
  Reader reader;
  for (std::u32string_view definition : WellFormedMaker::kDefinitions) reader.Define(definition);
  for (std::u32string_view name : WellFormedMaker::kNames) reader.Submit(std::u32string(name) + U"=1.25");
  int noted = 0;
  for (const std::u32string& formula : WellFormedFormulas(WellFormedCount())) {
    reader.Submit(formula);
    if (!reader.frontend.hints.empty() && ++noted <= 5)
      ADD_FAILURE() << ToUtf8(formula) << "\n  " << ToUtf8(reader.frontend.hints.front());
  }
  EXPECT_EQ(noted, 0);
}

// The terminal writes messages (arithmetic fails now and then) but no note:
// every line it writes to standard error is a message.
TEST(ReadingNotes, WellFormedFormulasGetNoneThroughTheTerminal) {
  std::string arguments = "--batch";
  for (std::u32string_view definition : WellFormedMaker::kDefinitions)
    arguments += " --define " + orvel::testing::ShellQuoted(ToUtf8(definition));
  std::string input;
  for (std::u32string_view name : WellFormedMaker::kNames) input += ToUtf8(name) + "=1.25\n";
  const std::vector<std::u32string> formulas = WellFormedFormulas(WellFormedCount());
  for (const std::u32string& formula : formulas) input += ToUtf8(formula) + "\n";
  orvel::testing::ProgramRun run = orvel::testing::Orvel(arguments, input);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(static_cast<size_t>(std::count(run.out.begin(), run.out.end(), '\n')),
            formulas.size() + std::size(WellFormedMaker::kNames));
  std::istringstream lines(run.err);
  int notes = 0;
  for (std::string line; std::getline(lines, line);) {
    const size_t text = line.find(": ");
    if ((text == std::string::npos || line.compare(text + 2, 2, "??") != 0) && ++notes <= 5)
      ADD_FAILURE() << line;
  }
  EXPECT_EQ(notes, 0);
}
