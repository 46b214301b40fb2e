// The controls of the main window by name, for the calls of the Frontend
// seam that change what one of them shows. The window's own table of
// controls (ui/ControlTable.h) is indexed by this enum, in this order; its
// entries carry the names the designs use ("Cmd1(3)" for Cmd1_3).
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvel {

// Colours as the window designs write them: &H00BBGGRR.
using Colour = uint32_t;

enum class Control : uint8_t {
  // Button bar, inside Frm1.
  Frm1, Cmd5, Lbl1, Cmd12, Cmd8, Cmd10_1, Cmd10_2, Cmd9, Cmd16, Comd19, Label1, Cmd17, Cmd6,
  // Input area.
  Shape1, Txt1,
  // History band with the display buttons.
  Lbl2, List2, Cmd2_1, Cmd2_2, Cmd1_0, Lbl5, Cmd1_2, Cmd1_3, Cmd1_1, Cmd1_5, Cmd1_4, Cmd1_6,
  Cmd1_7, Cmd15_1, Cmd15_2, Lbl6,
  // Button row.
  Cmd3, Cmd18, Cmd14, Cmd7_0, Cmd7_1, Cmd7_2, Cmd7_3,
  // Function and variable band.
  Lbl3, List3, Lbl4, List4, Cmd4_1, Cmd4_2, CmD11, Cmd13,
  // The keyboard's frame; its 83 keys have a table of their own.
  Frm2,
};
inline constexpr size_t kControlCount = static_cast<size_t>(Control::Frm2) + 1;

// The three list panels.
enum class Panel : uint8_t { List2, List3, List4 };
inline constexpr size_t kPanelCount = 3;

// The on-screen keyboard's keys KEY(0)..KEY(82).
inline constexpr int kKeyCount = 83;

}  // namespace orvel
