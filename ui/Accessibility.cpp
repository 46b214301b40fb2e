/*
 * Turns controls and catalogue entries into what a screen reader speaks: a caption loses its
 * accelerator bracket and edge blanks, a control's purpose comes from its row, and a key's
 * inserted call is looked up by name in the catalogue.
 */
#include "ui/Accessibility.h"

#include "engine/CatalogueSearch.h"
#include "engine/Text.h"
#include "ui/ControlTable.h"

namespace orvel {

namespace {

bool IsBlank(char32_t c) { return c == U' ' || c == U'　'; }

std::u32string_view Trimmed(std::u32string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::u32string SpokenCaption(std::u32string_view caption) {
  // Only the last "(" counts, and only when an "&" follows it and the caption ends in ")":
  // "戻(&R&ｽ)" gives "戻", while "f(x)" stays whole.
  size_t open = caption.rfind(U'(');
  if (open != std::u32string_view::npos && caption.find(U'&', open) != std::u32string_view::npos &&
      caption.back() == U')')
    caption = caption.substr(0, open);
  return std::u32string(Trimmed(caption));
}

std::u32string_view ControlPurpose(Control control) { return RowOf(control).purpose; }

std::u32string KeyDescription(const FunctionCatalogue& catalogue, std::u32string_view insertion) {
  if (insertion.size() < 2 || insertion.back() != U'(') return {};
  std::u32string_view name = insertion.substr(0, insertion.size() - 1);
  // Entries run from 1 to count; the first whose template name matches by EqualText gives the
  // description.
  for (int i = 1; i <= catalogue.count; ++i) {
    if (!EqualText(TemplateName(catalogue.names[static_cast<size_t>(i)]), name)) continue;
    return std::u32string(Trimmed(catalogue.entries[static_cast<size_t>(i)].description));
  }
  return {};
}

}  // namespace orvel
