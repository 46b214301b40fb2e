// The save decision as a table: the facts of a file, and what the save
// buttons (Window) and a save without the dialog (Quiet) do with it.
#include <gtest/gtest.h>

#include <functional>

#include "storage/FileIo.h"
#include "storage/SaveDecision.h"

using namespace orvel;

namespace {

using Action = SaveAction;
using Reason = SaveReason;

// The family's own file, read in full and unchanged since.
SaveFacts OwnFile() {
  // Each table case starts from these four facts set and flips only the ones it names; a default
  // SaveFacts, as in "a new file", sets none of them.
  SaveFacts facts;
  facts.exists = facts.regular = facts.remembered = facts.copyable = true;
  return facts;
}

// The reason defaults to None and the error to empty, so a case states only what it expects.
SaveDecision Is(Action action, Reason reason = Reason::None, std::error_code error = {}) {
  return {action, reason, error};
}

}  // namespace

TEST(SaveDecision, Table) {
  // This error is put into the facts and expected back unchanged in the refusal.
  const std::error_code loop = std::make_error_code(std::errc::too_many_symbolic_link_levels);
  struct Case {
    const char* what;
    std::function<void(SaveFacts&)> facts;
    SaveDecision window, quiet;
  };
  // Each case gives two expectations, for the dialog and for a quiet save. For the family's own
  // file, the dialog asks because the file exists, while a quiet save just writes. Agreement turns
  // an Ask into a write, a backup or a copy, but a folder, a pipe or an oversized file is refused
  // even when agreed. A lost folder is reported ahead of the pipe.
  const Case cases[] = {
      {"a new file", [](SaveFacts& f) { f = SaveFacts(); }, Is(Action::Write), Is(Action::Write)},
      {"the family's file", [](SaveFacts&) {}, Is(Action::Ask, Reason::Exists), Is(Action::Write)},
      {"already holding the bytes", [](SaveFacts& f) { f.holdsNewBytes = true; }, Is(Action::Ask, Reason::Exists),
       Is(Action::Unchanged)},
      {"read in part", [](SaveFacts& f) { f.readInPart = true; }, Is(Action::Ask, Reason::Exists),
       Is(Action::BackUpThenWrite)},
      {"read in part, but no copy can be made", [](SaveFacts& f) { f.readInPart = true, f.copyable = false; },
       Is(Action::Ask, Reason::Exists), Is(Action::Write)},
      {"with a second name", [](SaveFacts& f) { f.otherNames = true; }, Is(Action::Ask, Reason::Exists),
       Is(Action::CopyThenWriteInPlace)},
      {"unread", [](SaveFacts& f) { f.unread = true; }, Is(Action::Ask, Reason::Unread), Is(Action::Ask, Reason::Unread)},
      {"changed on disk", [](SaveFacts& f) { f.changed = true; }, Is(Action::Ask, Reason::Changed),
       Is(Action::Ask, Reason::Changed)},
      {"changed, and then gone", [](SaveFacts& f) { f = SaveFacts(), f.remembered = f.changed = true; },
       Is(Action::Write), Is(Action::Write)},
      {"a file this run never read", [](SaveFacts& f) { f.remembered = false; }, Is(Action::Ask, Reason::Exists),
       Is(Action::Ask, Reason::Unseen)},
      {"read-only", [](SaveFacts& f) { f.readOnly = true; }, Is(Action::Ask, Reason::ReadOnly),
       Is(Action::Ask, Reason::ReadOnly)},
      {"changed, agreed, copy asked", [](SaveFacts& f) { f.changed = f.agreed = f.copyAgreed = true; },
       Is(Action::BackUpThenWrite), Is(Action::BackUpThenWrite)},
      {"read-only and agreed", [](SaveFacts& f) { f.readOnly = f.agreed = true; }, Is(Action::Write),
       Is(Action::Write)},
      {"agreed, a second name", [](SaveFacts& f) { f.unread = f.agreed = f.copyAgreed = f.otherNames = true; },
       Is(Action::CopyThenWriteInPlace), Is(Action::CopyThenWriteInPlace)},
      {"a folder of that name", [](SaveFacts& f) { f.regular = false, f.folder = f.agreed = true; },
       Is(Action::Refuse, Reason::Refused, std::make_error_code(std::errc::is_a_directory)),
       Is(Action::Refuse, Reason::Refused, std::make_error_code(std::errc::is_a_directory))},
      {"a pipe, even agreed", [](SaveFacts& f) { f.regular = false, f.agreed = true; },
       Is(Action::Refuse, Reason::Refused, FileRefusal::NotRegular),
       Is(Action::Refuse, Reason::Refused, FileRefusal::NotRegular)},
      {"a loop of links", [&loop](SaveFacts& f) { f = SaveFacts(), f.pathError = loop; },
       Is(Action::Refuse, Reason::Refused, loop), Is(Action::Refuse, Reason::Refused, loop)},
      {"a planted link: refused only unwatched",
       [](SaveFacts& f) { f.remembered = false, f.linkRefusal = FileRefusal::LinkNotOwned; },
       Is(Action::Ask, Reason::Exists), Is(Action::Refuse, Reason::Refused, FileRefusal::LinkNotOwned)},
      {"its folder gone, a pipe in the current one",
       [](SaveFacts& f) { f.lostFolder = true, f.regular = false; }, Is(Action::Refuse, Reason::LostFolder),
       Is(Action::Refuse, Reason::LostFolder)},
      {"beyond what reading takes, even agreed", [](SaveFacts& f) { f.tooLarge = f.agreed = true; },
       Is(Action::Refuse, Reason::TooLarge), Is(Action::Refuse, Reason::TooLarge)},
  };
  // Every case starts from a fresh OwnFile, so no change carries over, and SCOPED_TRACE names the
  // case in any failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveFacts facts = OwnFile();
    c.facts(facts);
    EXPECT_EQ(DecideSave(facts, SaveMode::Window), c.window);
    EXPECT_EQ(DecideSave(facts, SaveMode::Quiet), c.quiet);
  }
}
