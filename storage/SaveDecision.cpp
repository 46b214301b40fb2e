#include "storage/SaveDecision.h"

#include "storage/FileIo.h"

namespace orvel {

namespace {

SaveDecision Refuse(SaveReason reason, std::error_code error = {}) { return {SaveAction::Refuse, reason, error}; }
SaveDecision Ask(SaveReason reason) { return {SaveAction::Ask, reason, {}}; }

// What no answer of the user can make writable.
std::error_code HardRefusal(const SaveFacts& facts, SaveMode mode) {
  if (facts.pathError) return facts.pathError;
  if (facts.folder) return std::make_error_code(std::errc::is_a_directory);
  if (facts.exists && !facts.regular) return FileRefusal::NotRegular;
  // Whoever chose the file in the dialog chose where its links lead.
  if (mode == SaveMode::Quiet) return facts.linkRefusal;
  return {};
}

// Why writing needs the user's word first; None when it does not.
SaveReason NeedsWord(const SaveFacts& facts, SaveMode mode) {
  if (facts.agreed || !facts.exists) return SaveReason::None;
  // The family's own file: what this run never saw of it would be lost.
  if (facts.remembered && facts.unread) return SaveReason::Unread;
  if (facts.remembered && facts.changed) return SaveReason::Changed;
  // A save without the dialog goes to a name the user did not choose now.
  if (mode == SaveMode::Quiet && !facts.remembered) return SaveReason::Unseen;
  if (facts.readOnly) return SaveReason::ReadOnly;
  return mode == SaveMode::Window ? SaveReason::Exists : SaveReason::None;
}

}  // namespace

SaveDecision DecideSave(const SaveFacts& facts, SaveMode mode) {
  // The name then stands for a file of the current folder, which is never
  // the family's file.
  if (facts.lostFolder) return Refuse(SaveReason::LostFolder);
  if (std::error_code refusal = HardRefusal(facts, mode)) return Refuse(SaveReason::Refused, refusal);
  if (facts.tooLarge) return Refuse(SaveReason::TooLarge);
  if (SaveReason reason = NeedsWord(facts, mode); reason != SaveReason::None) return Ask(reason);
  if (facts.holdsNewBytes) return {SaveAction::Unchanged, SaveReason::None, {}};
  // Lines never read into the stores, or what the user let go unseen, are
  // kept once before anything replaces them; a copy that cannot be made
  // (the file cannot be read) leaves only the user's word.
  const bool keepCopy =
      facts.exists && facts.copyable && ((facts.remembered && facts.readInPart) || (facts.agreed && facts.copyAgreed));
  // Its other names would keep the old contents after a rename: the file
  // itself is written, which is not safe against a crash, so after a copy.
  if (facts.otherNames) return {SaveAction::CopyThenWriteInPlace, SaveReason::None, {}};
  return {keepCopy ? SaveAction::BackUpThenWrite : SaveAction::Write, SaveReason::None, {}};
}

}  // namespace orvel
