/*
 * Builds the function catalogue from CP932 text. LoadFunctionCatalogue reads the file's bytes
 * within a size limit. LoadFunctionCatalogueText cuts them into lines and decodes each one.
 * LoadLine then acts on each line's first character. Function lines must arrive in strictly rising
 * name order, checked against a reference name carried from line to line, and a flag carried
 * beside it makes the full-catalogue message appear once. DataFolder and FindDataFile find the
 * shipped data files.
 */
#include "storage/FunctionCatalogue.h"

#include <cmath>
#include <system_error>
#include <unistd.h>

#include "engine/Messages.h"
#include "engine/Text.h"
#include "storage/CodePage.h"
#include "storage/FileIo.h"
#include "storage/LineReader.h"

#ifndef ORVEL_DATA_DIR
#define ORVEL_DATA_DIR "data"
#endif

namespace orvel {

namespace {

// The four comma-separated fields of a line, as views into the decoded line, which must outlive
// them.
struct CatalogueFields {
  std::u32string_view marker, group, name, description;
};

// Field 4 runs to the end of the line; without a third comma it is the whole
// line.
CatalogueFields SplitFields(std::u32string_view line) {
  CatalogueFields f;
  size_t c1 = line.find(U',');
  // Each search starts past the previous comma, and a missing comma leaves every later position
  // npos, so the fields after it stay empty.
  size_t c2 = c1 == std::u32string_view::npos ? c1 : line.find(U',', c1 + 1);
  size_t c3 = c2 == std::u32string_view::npos ? c2 : line.find(U',', c2 + 1);
  if (c1 != std::u32string_view::npos) f.marker = line.substr(0, c1);
  if (c2 != std::u32string_view::npos) f.group = line.substr(c1 + 1, c2 - c1 - 1);
  if (c3 != std::u32string_view::npos) {
    f.name = line.substr(c2 + 1, c3 - c2 - 1);
    f.description = line.substr(c3 + 1);
  } else {
    f.description = line;
  }
  return f;
}

void LoadLine(FunctionCatalogue& catalogue, Frontend& frontend, std::u32string_view line,
              std::u32string& reference, bool& reportedFull) {
  // Text from the first apostrophe on is a comment and takes no part in the fields; the switch
  // still looks at the whole line's first character.
  std::u32string_view content = line.substr(0, line.find(U'\''));
  CatalogueFields f = SplitFields(content);
  switch (line[0]) {
    case U'*': {
      // With "ABS" accepted, "ACOS" is taken, while a second "ABS" compares equal and is reported
      // as out of order rather than stored twice.
      if (CompareText(reference, f.name) < 0) {
        if (catalogue.count >= kCatalogueSlots) {
          if (!reportedFull)
            frontend.ShowMessage(MessageText(MessageKind::CatalogueTooLong));
          reportedFull = true;
          return;
        }
        // The count is raised before use, so the first function goes to index 1 and slot 0 is not
        // filled here.
        size_t at = static_cast<size_t>(++catalogue.count);
        catalogue.names[at].assign(f.name);
        // Grows the entries only as far as needed; a longer earlier load leaves its vector size as
        // it was.
        if (catalogue.entries.size() <= at) catalogue.entries.resize(at + 1);
        CatalogueEntry& entry = catalogue.entries[at];
        entry.description.assign(f.description);
        entry.group.assign(f.group);
        entry.marker.assign(f.marker);
        reference.assign(f.name);
      } else {
        frontend.ShowMessage(MessageText(MessageKind::CatalogueOutOfOrder));
        std::u32string detail = U"[";
        detail += content;
        detail += U"](";
        detail += f.name;
        detail += U") (";
        detail += f.description;
        detail += U") (";
        detail += f.group;
        detail += U") (";
        detail += f.marker;
        detail += U")";
        frontend.ShowMessage(detail);
      }
      return;
    }
    case U'G': case U'g': {
      // The group is rounded to the nearest whole number, so "2.6" names group 3. The name needs a
      // comma after it, as in "G,3,Trig,", or it is empty.
      double number = std::nearbyint(NumberValueOfText(f.group));
      if (number >= 0 && number <= 9) catalogue.groupNames[static_cast<size_t>(number)].assign(f.name);
      else frontend.ShowMessage(MessageText(MessageKind::CatalogueGroupName));
      return;
    }
    // Lines starting with these characters are passed over without a message.
    case U'\'': case U'=': case U'#': case U'&': case U'S': case U's': case U'-': case U'_':
    case U' ':
      return;
    default:
      frontend.ShowMessage(MessageWith(MessageKind::ShownLine, line));
      frontend.ShowMessage(MessageText(MessageKind::CatalogueInvalidLine));
  }
}

}  // namespace

void LoadFunctionCatalogueText(FunctionCatalogue& catalogue, Frontend& frontend,
                               std::string_view bytes) {
  // Only the count is reset; names and entries of an earlier load stay until new lines overwrite
  // them.
  catalogue.count = 0;
  std::u32string reference;
  bool reportedFull = false;
  LineReader lines(bytes);
  std::string_view raw;
  while (lines.Next(raw)) {
    // A line holding only a carriage return counts as empty too, since LineReader drops it.
    if (raw.empty()) break;  // an empty line ends the catalogue
    std::u32string line = DecodeCp932(raw);
    LoadLine(catalogue, frontend, line, reference, reportedFull);
  }
}

void LoadFunctionCatalogue(FunctionCatalogue& catalogue, Frontend& frontend,
                           const std::filesystem::path& file, bool quiet) {
  FileContents contents = ReadWholeFile(file, kCatalogueFileLimit);
  if (contents.status == FileReadStatus::TooLarge) {
    frontend.ShowMessage(MessageText(MessageKind::CatalogueTooLarge));
    return;
  }
  if (contents.status != FileReadStatus::Read) {
    if (!quiet) frontend.ShowMessage(MessageText(MessageKind::CatalogueCannotOpen));
    return;
  }
  LoadFunctionCatalogueText(catalogue, frontend, contents.bytes);
}

std::filesystem::path DataFolder() {
  std::error_code error;
  char self[4096];
  // readlink adds no terminating NUL, so one byte is kept free for it. An installed /usr/bin/orvel
  // leads to /usr/share/orvel.
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length > 0) {
    self[length] = 0;
    std::filesystem::path installed =
        std::filesystem::path(self).parent_path().parent_path() / "share" / "orvel";
    // The error_code overload keeps a missing folder from throwing; the folder counts only when it
    // holds ORVEL.CSV.
    if (std::filesystem::is_regular_file(installed / "ORVEL.CSV", error)) return installed;
  }
  return std::filesystem::path(ORVEL_DATA_DIR);
}

std::filesystem::path FindDataFile(std::string_view name) {
  std::error_code error;
  std::filesystem::path here(name);
  // A relative name is checked against the current directory, so a copy there comes before the
  // data folder's.
  if (std::filesystem::is_regular_file(here, error)) return here;
  return DataFolder() / name;
}

}  // namespace orvel
