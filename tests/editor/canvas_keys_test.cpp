// @file The portrait canvas from the keyboard: the selected part deleted and moved, and the history walked
// back and forward, each state restored exactly.
#include "editor/portrait_compose.h"
#include "editor_scene.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int Nose = 1, Lips = 2, Hair = 4, Headwear = 11;

const PARTDEF& Part(int category) { return PortraitParts[std::size_t(category)]; }
TPoint TopLeftOf(const PARTDEF& part) { return {part.x, part.y}; }

// The portrait as the history must give it back: every record and every drawing's pixels.
struct TSnapshot {
  TPortrait parts{};
  std::vector<std::vector<BYTE>> pixels;
  friend bool operator==(const TSnapshot&, const TSnapshot&) = default;
};

TSnapshot Snapshot() {
  TSnapshot snapshot{PortraitParts, {}};
  for (const TBitmap& bitmap : PartBitmaps)
    snapshot.pixels.push_back(
        bitmap ? std::vector<BYTE>(bitmap.Pixels(), bitmap.Pixels() + bitmap.Width() * bitmap.Height())
               : std::vector<BYTE>());
  return snapshot;
}

struct TKeyScene : TEditorScene {
  void Key(WPARAM key, WPARAM modifiers = 0) {
    SetFocus(canvas.GetHandle());
    display.KeyDown(key, modifiers);
    display.KeyUp(key, modifiers);
  }
  // Places drawing `number` of the category as the reference faces do.
  void Take(int category, int number) {
    kit.WriteDrawing(category, number);
    HotSpotName =
        "v" + std::string(category < 9 ? "0" : "") + std::to_string(category + 1) + "00" + std::to_string(number);
    ::SendMessage(CanvasWindowHandle, PM_TAKEPART, WPARAM(category), number - 1);
    display.Pump();
  }
};

TEST(CanvasKeys, TheArrowsMoveTheSelectedPartAndKeepItInsideTheCanvas) {
  TKeyScene s;
  s.Put(Nose, 114, 138);
  s.Key(VK_RIGHT); // nothing is selected yet
  EXPECT_EQ(Part(Nose).x, 114);
  s.display.Click(s.Screen({130, 160}));
  EXPECT_EQ(s.canvas.SelectedPart(), Nose);
  EXPECT_FALSE(PortraitModified);

  struct TCase {
    WPARAM key, modifiers;
    int x, y;
  };
  const TCase cases[] = {
      {VK_RIGHT, 0, 115, 138},     {VK_RIGHT, MK_SHIFT, 125, 138}, {VK_DOWN, 0, 125, 139},
      {VK_UP, MK_SHIFT, 125, 129}, {VK_LEFT, 0, 124, 129},
  };
  for (const TCase& c : cases) {
    s.Key(c.key, c.modifiers);
    EXPECT_EQ(TopLeftOf(Part(Nose)), (TPoint{c.x, c.y})) << c.key << " " << c.modifiers;
  }
  EXPECT_TRUE(PortraitModified);
  EXPECT_EQ(s.CanvasPixel({124 + 30, 129 + 40}), DrawingColor(Nose, 1));

  // Against the edges: the nose (60 x 80) stops where it touches them.
  for (int i = 0; i < 30; ++i)
    s.Key(VK_LEFT, MK_SHIFT);
  EXPECT_EQ(Part(Nose).x, 0);
  for (int i = 0; i < 40; ++i)
    s.Key(VK_DOWN, MK_SHIFT);
  EXPECT_EQ(Part(Nose).y, CanvasHeight - 80);

  // A part lying out of the canvas comes back in and goes no further out.
  s.Put(Lips, -20, 10);
  s.display.Click(s.Screen({10, 20}));
  ASSERT_EQ(s.canvas.SelectedPart(), Lips);
  s.Key(VK_LEFT);
  EXPECT_EQ(Part(Lips).x, -20);
  s.Key(VK_RIGHT, MK_SHIFT);
  EXPECT_EQ(Part(Lips).x, -10);
}

TEST(CanvasKeys, DeleteRemovesTheSelectedPartAndTheRightDoubleClickStillUndoesIt) {
  TKeyScene s;
  s.Put(Nose, 114, 138);
  s.Put(Hair, 28, 13);
  s.Take(Lips, 2);
  EXPECT_EQ(s.canvas.SelectedPart(), Lips);
  s.Key(VK_DELETE);
  EXPECT_EQ(Part(Lips).priority, 0);
  EXPECT_FALSE(PartBitmaps[Lips]);
  EXPECT_EQ(s.canvas.SelectedPart(), -1);
  EXPECT_NE(s.CanvasPixel({140, 215}), DrawingColor(Lips, 2));
  s.Key(VK_DELETE); // nothing selected: the nose and the hair stay
  EXPECT_NE(Part(Nose).priority, 0);
  EXPECT_NE(Part(Hair).priority, 0);

  s.display.DoubleClick(s.Screen({5, 5}), TMouseButton::Right);
  EXPECT_EQ(Part(Lips), (PARTDEF{97, 193, 90, 50, 4, 2}));
  EXPECT_EQ(s.CanvasPixel({140, 215}), DrawingColor(Lips, 2));
}

TEST(CanvasKeys, UndoAndRedoWalkEveryKindOfChangeAndRestoreEachExactly) {
  TKeyScene s;
  std::vector<TSnapshot> states{Snapshot()}; // the empty portrait
  const auto recorded = [&] {
    ASSERT_NE(Snapshot(), states.back());
    states.push_back(Snapshot());
  };

  s.Take(Nose, 1); // place
  recorded();
  s.Take(Lips, 3);
  recorded();
  s.Settle();
  s.Drag({130, 160}, {{150, 170}}); // move (the nose)
  recorded();
  s.Settle();
  s.display.DoubleClick(s.Screen({150, 170}));
  s.Drag({193, 180}, {{220, 180}}); // stretch the nose's right edge
  recorded();
  s.Settle();
  s.Take(Lips, 4); // another drawing for a present part
  recorded();
  s.Key(VK_DELETE); // delete
  recorded();
  TPortrait face{};
  face[Headwear] = {23, 23, 240, 150, 13, 2};
  s.kit.WriteDrawing(Headwear, 2);
  s.kit.WriteReferencePortrait(1, face);
  ReferencePortraitFile = s.kit.File("collag/v00001.por");
  ::SendMessage(CanvasWindowHandle, PM_TAKEFACE, 0, 0); // load
  s.display.Pump();
  recorded();
  s.canvas.ClearPortrait(); // clear
  s.display.Pump();
  recorded();

  for (std::size_t i = states.size() - 1; i-- > 0;) {
    s.Key('Z', MK_CONTROL);
    EXPECT_EQ(Snapshot(), states[i]) << "back to " << i;
  }
  s.Key('Z', MK_CONTROL); // nothing before the first
  EXPECT_EQ(Snapshot(), states[0]);

  for (std::size_t i = 1; i < states.size(); ++i) {
    s.Key(i % 2 ? 'Y' : 'Z', i % 2 ? MK_CONTROL : MK_CONTROL | MK_SHIFT);
    EXPECT_EQ(Snapshot(), states[i]) << "forward to " << i;
  }
  s.Key('Y', MK_CONTROL); // nothing after the last
  EXPECT_EQ(Snapshot(), states.back());

  // Back at the first nose the screen shows it again, and a new change drops the steps forward.
  for (std::size_t i = 2; i < states.size(); ++i)
    s.Key('Z', MK_CONTROL);
  EXPECT_EQ(Snapshot(), states[1]);
  EXPECT_EQ(s.CanvasPixel({130, 160}), DrawingColor(Nose, 1));
  EXPECT_EQ(s.CanvasPixel({140, 235}), White); // no lips
  EXPECT_TRUE(PortraitModified);
  s.display.Click(s.Screen({130, 160}));
  s.Key(VK_UP);
  EXPECT_EQ(s.canvas.History().StepsForward(), 0u);
}

TEST(CanvasKeys, TheHistoryHoldsAHundredStepsAndNothingWhileTheMouseHoldsAPart) {
  TKeyScene s;
  s.Take(Nose, 1);
  s.Key(VK_RIGHT);
  for (int i = 0; i < 120; ++i)
    s.Key(i % 2 ? VK_LEFT : VK_DOWN); // to (55, 198)
  EXPECT_EQ(TopLeftOf(Part(Nose)), (TPoint{55, 198}));
  EXPECT_EQ(s.canvas.History().StepsBack(), TPortraitHistory::Depth);
  for (std::size_t i = 0; i < TPortraitHistory::Depth + 5; ++i)
    s.Key('Z', MK_CONTROL);
  // The last hundred steps, 50 downs and 50 lefts, are undone; the older ones are gone.
  EXPECT_EQ(TopLeftOf(Part(Nose)), (TPoint{105, 148}));

  // While a part is held by the mouse the keys wait.
  s.display.MouseDown(s.Screen({120, 160}));
  s.Key('Y', MK_CONTROL);
  s.Key(VK_DELETE);
  s.Key(VK_RIGHT);
  s.display.MouseUp(s.Screen({120, 160}));
  EXPECT_EQ(TopLeftOf(Part(Nose)), (TPoint{105, 148}));
  EXPECT_NE(Part(Nose).priority, 0);
}

} // namespace
