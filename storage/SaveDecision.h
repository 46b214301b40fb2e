// Whether a data file may be written, and how: one pure function of the facts
// of the file, gathered once under the lock of its folder (InspectForSave in
// storage/DataFiles.cpp), and of who watches the save. The disk is not asked
// again while deciding; the save then carries the decision out in one place.
#pragma once

#include <cstdint>
#include <system_error>

namespace orvel {

// What is known of one file a save would write, all of it gathered at once.
struct SaveFacts {
  std::error_code pathError;     // the links go round in a loop, or cannot be followed
  std::error_code linkRefusal;   // links another user could have planted (LinkRefusal)
  bool lostFolder = false;       // the folder the family's file was last in is gone
  bool exists = false;           // something is there (links followed)
  bool folder = false;           // a folder of that name
  bool regular = false;          // a regular file
  bool readOnly = false;         // a regular file the user may not write
  bool otherNames = false;       // a regular file with a second hard link
  bool remembered = false;       // the family's own file, as this run last read or wrote it
  bool unread = false;           // ... which this run could not read
  bool changed = false;          // ... which no longer holds the bytes this run read or wrote
  bool readInPart = false;       // ... whose lines were not all read into the stores
  bool agreed = false;           // the user said Yes to writing over it as it is now
  bool copyAgreed = false;       // ... and what it holds that this run never read is kept first
  bool copyable = false;         // its bytes can be read and kept as a copy
  bool holdsNewBytes = false;    // it holds exactly what the save would write
  bool tooLarge = false;         // what the save would write is beyond what reading takes
};

// Who watches: the window's save buttons (a file the user chose in the file
// dialog, asked about whenever it exists), or a save without the dialog (the
// exit dialog's OK, a signal, the terminal's --data), which asks only where
// it would destroy something unseen and whose caller may have nobody to ask.
enum class SaveMode { Window, Quiet };

enum class SaveAction {
  Unchanged,             // the file already holds these bytes: nothing to write
  Write,                 // a temporary renamed over the file
  BackUpThenWrite,       // NAME.bak kept first, then as Write
  CopyThenWriteInPlace,  // NAME.bak kept first, then the file itself written
  Ask,                   // only on the user's word (reason)
  Refuse,                // never (reason)
};

enum class SaveReason {
  None,
  Exists,      // a file is there (the save buttons' plain question)
  ReadOnly,    // its permissions forbid writing
  Unread,      // this run could not read it
  Changed,     // another program saved it since
  Unseen,      // a file this run never read
  LostFolder,  // its folder is gone: never saved anywhere else in its place
  TooLarge,    // the next run would refuse to read it
  Refused,     // `error` says why (not a regular file, a loop, a planted link)
};

struct SaveDecision {
  SaveAction action = SaveAction::Refuse;
  SaveReason reason = SaveReason::None;
  std::error_code error;
  bool operator==(const SaveDecision&) const = default;
};

SaveDecision DecideSave(const SaveFacts& facts, SaveMode mode);

}  // namespace orvel
