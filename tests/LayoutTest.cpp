/*
 * These tests check Resize, which takes the design geometry recorded at scale 15, a KeyboardMode,
 * a window width and height in the units of the 9060 × 5715 design size, and the same scale, and
 * returns one PixelRect per control. Extra height is turned into b, half of it divided by the
 * scale with halves rounded to even. The list boxes grow by b and the frame moves down by 2b.
 * Extra width E, divided the same way but not halved, widens the box and moves the right-hand
 * controls, while F = E / 2 serves the side-by-side lists. Expectations are written against
 * Settled(), which is the design geometry with the two controls every resize repositions.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "ui/ControlTable.h"
#include "ui/Layout.h"

using namespace orvel;

namespace orvel {
// gtest calls this PrintTo so that a failing rectangle prints as {left, top, width, height}.
void PrintTo(const PixelRect& r, std::ostream* out) {
  *out << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}
}  // namespace orvel

namespace {

// This is built once and shared by every test in the file.
const DesignGeometry kDesign = RecordDesignGeometry(15);

// The array is indexed by the enum's numeric value, so Control's order must be the order of the
// rects.
PixelRect RectOf(const std::array<PixelRect, kControlCount>& rects, Control control) {
  return rects[static_cast<size_t>(control)];
}
PixelRect Design(Control control) { return RectOf(kDesign.rects, control); }

// The design geometry as every resize lays it out: Lbl4 and Cmd13 take the
// tops of List3 and CmD11, two pixels above their design places.
std::array<PixelRect, kControlCount> Settled() {
  auto rects = kDesign.rects;
  // Lbl4 and Cmd13 take the tops of List3 and CmD11 on every resize, so even a resize at the
  // design size gives this geometry rather than the raw one.
  rects[static_cast<size_t>(Control::Lbl4)].top = Design(Control::List3).top;
  rects[static_cast<size_t>(Control::Cmd13)].top = Design(Control::CmD11).top;
  return rects;
}

}  // namespace

TEST(Layout, DesignGeometryIsTheTableInPixels) {
  EXPECT_EQ(Design(Control::Txt1), (PixelRect{6, 22, 585, 61}));
  EXPECT_EQ(Design(Control::List3), (PixelRect{20, 176, 319, 74}));
  EXPECT_EQ(Design(Control::Frm2), (PixelRect{0, 248, 595, 105}));
  EXPECT_EQ(RowOf(Control::Cmd1_3).name, "Cmd1(3)");
  EXPECT_EQ(RowOf(Control::Frm2).name, "Frm2");
}

TEST(Layout, AtTheDesignSizeNothingMoves) {
  for (KeyboardMode mode : {KeyboardMode::On, KeyboardMode::Other})
    EXPECT_EQ(Resize(kDesign, mode, 9060, 5715, 15), Settled());
  EXPECT_EQ(Resize(kDesign, KeyboardMode::Off, 9060, 4190, 15), Settled());
}

TEST(Layout, ExtraHeightGoesHalfToEachBand) {
  // (7215 − 5715) / 15 = 100, half of which is b = 50.
  auto r = Resize(kDesign, KeyboardMode::On, 9060, 7215, 15);  // b = 50
  for (Control list : {Control::List2, Control::List3, Control::List4})
    EXPECT_EQ(RectOf(r, list).height, Design(list).height + 50);
  EXPECT_EQ(RectOf(r, Control::Frm2).top, Design(Control::Frm2).top + 100);
  for (Control c : {Control::Cmd14, Control::Cmd18, Control::Cmd7_0, Control::Cmd7_3})
    EXPECT_EQ(RectOf(r, c).top, Design(Control::Cmd18).top + 50);
  for (Control c : {Control::Lbl4, Control::List3, Control::List4, Control::Cmd4_1, Control::Cmd4_2})
    EXPECT_EQ(RectOf(r, c).top, Design(Control::List3).top + 50);
  EXPECT_EQ(RectOf(r, Control::Lbl3).top, Design(Control::Lbl3).top + 50);
  EXPECT_EQ(RectOf(r, Control::Cmd13).top, Design(Control::CmD11).top + 50);
  // The bar, Lbl2 and the input box stay.
  for (Control c : {Control::Cmd5, Control::Lbl2, Control::Txt1, Control::Cmd3})
    EXPECT_EQ(RectOf(r, c), Design(c));
}

TEST(Layout, OffsetsRoundHalvesToEven) {
  struct Case {
    KeyboardMode mode;
    int height;
    int b;
  };
  // On measures from 5715: 45 / 15 / 2 = 1.5 gives 2, 75 / 15 / 2 = 2.5 gives 2, and 105 / 15 / 2
  // = 3.5 gives 4. Min uses 4190 once the height exceeds half of it, so (4250 − 4190) / 15 / 2 =
  // 2.
  const Case cases[] = {
      {KeyboardMode::On, 5760, 2},     // 1.5
      {KeyboardMode::On, 5790, 2},     // 2.5
      {KeyboardMode::On, 5820, 4},     // 3.5
      {KeyboardMode::Off, 4235, 2},    // Off measures from 4190
      {KeyboardMode::Min, 1710, 0},    // not above half of 4190
      {KeyboardMode::Min, 4250, 2},
      {KeyboardMode::Other, 9000, 0},  // no vertical adjustment
  };
  for (const Case& c : cases)
    EXPECT_EQ(RectOf(Resize(kDesign, c.mode, 9060, c.height, 15), Control::List2).height,
              Design(Control::List2).height + c.b)
        << c.height;
}

TEST(Layout, HeightsBelowZeroAreHeldAtZero) {
  // (3000 − 5715) / 15 = −181, and −90.5 rounds to the even −90. The list heights clamp at 0, but
  // Frm2 still moves by 2b = −180.
  auto r = Resize(kDesign, KeyboardMode::On, 9060, 3000, 15);  // b = -90.5 -> -90
  EXPECT_EQ(RectOf(r, Control::List2).height, 0);
  EXPECT_EQ(RectOf(r, Control::List3).height, 0);
  EXPECT_EQ(RectOf(r, Control::List4).height, 0);
  EXPECT_EQ(RectOf(r, Control::Frm2).top, Design(Control::Frm2).top - 180);
}

TEST(Layout, ExtraWidthWidensAndMoves) {
  // (9660 − 9060) / 15 = 40 is E, and half of it is F = 20.
  auto r = Resize(kDesign, KeyboardMode::On, 9660, 5715, 15);  // E = 40, F = 20
  for (Control c : {Control::Txt1, Control::Shape1, Control::List2})
    EXPECT_EQ(RectOf(r, c).width, Design(c).width + 40);
  for (Control c : {Control::Cmd1_0, Control::Cmd1_7, Control::Cmd2_1, Control::Cmd2_2, Control::Lbl5, Control::Lbl6,
                    Control::Cmd15_1, Control::Cmd15_2, Control::Cmd4_1, Control::Cmd4_2})
    EXPECT_EQ(RectOf(r, c).left, Design(c).left + 40);
  EXPECT_EQ(RectOf(r, Control::List3).width, Design(Control::List3).width + 20);
  EXPECT_EQ(RectOf(r, Control::List4), (PixelRect{Design(Control::List4).left + 20, Design(Control::List4).top,
                                                   Design(Control::List4).width + 20, Design(Control::List4).height}));
  for (Control c : {Control::Cmd7_0, Control::Cmd7_2, Control::Lbl4, Control::Cmd13})
    EXPECT_EQ(RectOf(r, c).left, Design(c).left + 20);
  for (Control c : {Control::Cmd5, Control::Lbl1, Control::Lbl2, Control::Cmd3, Control::Frm2})
    EXPECT_EQ(RectOf(r, c), Design(c));

  // Not above 2718: the design widths.
  EXPECT_EQ(Resize(kDesign, KeyboardMode::On, 2700, 5715, 15), Settled());
  // An odd E shares half pixels, rounded to the even pixel: 319.5 -> 320, 356.5 -> 356.
  auto odd = Resize(kDesign, KeyboardMode::On, 9075, 5715, 15);
  // 9075 gives E = 1, so List3 widens by 0.5 from 319 and List4 moves right by 0.5 from 356, each
  // rounded to the even pixel.
  EXPECT_EQ(RectOf(odd, Control::List3).width, 320);
  EXPECT_EQ(RectOf(odd, Control::List4).left, 356);
}
