#include "ui/Accessibility.h"

#include "engine/CatalogueSearch.h"
#include "engine/Text.h"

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
  size_t open = caption.rfind(U'(');
  if (open != std::u32string_view::npos && caption.find(U'&', open) != std::u32string_view::npos &&
      caption.back() == U')')
    caption = caption.substr(0, open);
  return std::u32string(Trimmed(caption));
}

std::u32string_view ControlPurpose(Control control) {
  switch (control) {
    case Control::Frm1: return U"ボタンバー";
    case Control::Cmd9: return U"キーボード表示の切替";
    case Control::Cmd16: return U"いつも手前に表示の切替";
    case Control::Comd19: return U"音声読み上げの切替";
    case Control::Cmd17: return U"ヘルプ";
    case Control::Cmd6: return U"版の情報";
    case Control::Cmd1_0: return U"結果の全角と半角の切替";
    case Control::Label1: return U"音声の状態";
    case Control::Shape1: return U"計算式の枠";
    case Control::Txt1: return U"計算式";
    case Control::Cmd1_3: return U"10進(,)";
    case Control::Cmd15_1: return U"小数点以下の桁を増やす";
    case Control::Cmd15_2: return U"小数点以下の桁を減らす";
    case Control::Cmd3: return U"計算モード切替";
    case Control::Cmd18: return U"前の関数グループ";
    case Control::Cmd14: return U"次の関数グループ";
    case Control::CmD11: return U"組込み関数とユーザ関数の切替";
    case Control::Cmd13: return U"数値変数と文字列変数の切替";
    case Control::Frm2: return U"キーボード";
    default: return U"";
  }
}

std::u32string KeyDescription(const FunctionCatalogue& catalogue, std::u32string_view insertion) {
  if (insertion.size() < 2 || insertion.back() != U'(') return {};
  std::u32string_view name = insertion.substr(0, insertion.size() - 1);
  for (int i = 1; i <= catalogue.count; ++i) {
    if (!EqualText(TemplateName(catalogue.names[static_cast<size_t>(i)]), name)) continue;
    return std::u32string(Trimmed(catalogue.entries[static_cast<size_t>(i)].description));
  }
  return {};
}

}  // namespace orvel
