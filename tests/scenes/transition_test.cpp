// @file Transition effects on the virtual display: pacing, stopping, the nested wait, a target that goes
// away, and every effect revealing its picture exactly as the effect table says, tick by tick.
#include "messages/messages.h"
#include "scenes/transition.h"

#include "platform/win/virtual_display.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Must stay below 16, the smallest value PictureValue gives, so that a background pixel is never
// taken for a revealed one.
constexpr BYTE kBackground = 3;

// Values run from 16 to 235; (3, 4) gives 16 + 161 = 177. One step right adds 31 and one step down
// adds 17, modulo 220, so a picture copied a pixel out of place does not match.
BYTE PictureValue(int x, int y) { return BYTE(16 + (x * 31 + y * 17) % 220); }

TBitmap MakePicture(int width, int height) {
  TBitmap picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.SetPixel(x, y, PictureValue(x, y));
  return picture;
}

// The window drawn on: it paints its background and counts completion messages.
class TTarget : public TWindow {
public:
  TTarget(TWindow* parent, TRect rect) : TWindow(parent) {
    Attr.Style = WS_CHILD | WS_VISIBLE;
    Attr.X = rect.left;
    Attr.Y = rect.top;
    Attr.W = rect.Width();
    Attr.H = rect.Height();
  }
  // Destroying the window here, while the object is still a TTarget, lets the messages of the
  // destruction reach this class's WindowProc.
  ~TTarget() override { Destroy(); }
  int done = 0;
  int paints = 0;
  std::function<void()> onDone;

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == PM_TRANSITIONDONE) {
      // Counted before the handler runs, because the handler may start another effect and pump
      // messages.
      ++done;
      if (onDone) onDone();
      return 0;
    }
    // Reports the background as erased, so only Paint, which is counted, puts it on the window.
    if (msg == WM_ERASEBKGND) return 1;
    return TWindow::WindowProc(msg, wParam, lParam);
  }
  void Paint(TDC& dc, bool, const TRect& rect) override {
    ++paints;
    dc.FillRect(rect, TBrush(PALETTEINDEX(kBackground)));
  }
};

// The top-level window that holds the target. Its index 1 differs from the target's background,
// and 300 x 200 has room for the largest target, which ends at (224, 126).
class TParent : public TWindow {
public:
  TParent() : TWindow(nullptr) {
    Attr.Style = WS_POPUP | WS_VISIBLE;
    Attr.W = 300;
    Attr.H = 200;
  }
  ~TParent() override { Destroy(); }
  void Paint(TDC& dc, bool, const TRect& rect) override { dc.FillRect(rect, TBrush(PALETTEINDEX(1))); }
};

// The picture lies at (5, 7) of a target 14 pixels wider and 16 higher, so strips that fall past the
// picture would show on the target.
constexpr int kX = 5, kY = 7;

// Members are destroyed in reverse order, so the target goes before its parent and both go before
// the display they live on. TransitionState is shared by all the tests, which is why TearDown
// stops an effect still running before the windows go.
struct TransitionTest : testing::Test {
  TVirtualDisplay display;
  TParent parent;
  std::unique_ptr<TTarget> target;

  void SetUp() override { MakeTarget(200, 100); }
  void TearDown() override { StopTransition(); }

  void MakeTarget(int pictureWidth, int pictureHeight) {
    // The old child must be gone before a new one is made for the same parent. The first call
    // creates the parent, and the target's window with it; later calls find the parent in place
    // and create only the target.
    target.reset();
    target = std::make_unique<TTarget>(&parent, TRect{10, 10, 10 + pictureWidth + 14, 10 + pictureHeight + 16});
    if (!parent.GetHandle())
      parent.Create();
    else
      target->Create();
    display.Pump();
    // The first paint was delivered by the pump, so from here the count holds only paints the test
    // itself brings about.
    target->paints = 0;
  }

  void Start(const TBitmap& picture, int duration, int effect, TDC* dc = nullptr) {
    StartTransition(target->GetHandle(), dc, kX, kY, picture, duration, effect, TPalette());
  }

  // Coordinates are those of the picture; the target's pixel lies kX and kY further on.
  bool Shown(int x, int y) const { return target->Surface().Pixel(kX + x, kY + y) == PictureValue(x, y); }
  int ShownCount(int width, int height) const {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        n += Shown(x, y);
    return n;
  }
  // Looks at the middle row only, which is enough for effects whose strips are full-height
  // columns. An effect made of rows needs ShownCount.
  int ShownColumns(int width, int height) const {
    int n = 0;
    for (int x = 0; x < width; ++x)
      n += Shown(x, height / 2);
    return n;
  }
};

// ---- An independent statement of the effect table ------------------------------------------

struct TRect4 {
  // Picture coordinates. A rectangle may lie partly or wholly outside the picture, and w and h may
  // be negative; Reveal deals with both.
  int x, y, w, h;
};

// One row of the table: what a step copies at position p, whether the effect ends after the step at
// p, and how many pixels one of its strips takes from the budget (2 strips for the paired effects).
struct TEffectRow {
  // The position p starts at 0 and goes up by one with each step.
  std::function<std::vector<TRect4>(int W, int H, int p)> copies;
  // Asked after the copies at p are made, so the step that ends an effect is still drawn.
  std::function<bool(int W, int H, int p)> endsAfter;
  // Decides the price of a strip: H pixels for a column, W for a row.
  bool stripsAreColumns;
  int stripsPerStep;
};

int Div(long long a, long long b) { return int(a / b); } // truncates toward zero, as the effects do

// Built once, on the first call, and indexed by effect number. Rows 0 and 1 stay empty because
// DrawingTick handles the blinds itself; calling their functions would throw.
const std::vector<TEffectRow>& EffectTable() {
  static const std::vector<TEffectRow> table = [] {
    std::vector<TEffectRow> t(16);
    // The rows capture these two helpers by value, since the table outlives the lambda that builds
    // it.
    auto col = [](int x, int H) { return TRect4{x, 0, 1, H}; };
    auto row = [](int y, int W) { return TRect4{0, y, W, 1}; };
    // Steps run from p = 0 to W + 1, two more than there are columns. At W = 200 that is 202
    // steps.
    t[2] = {[=](int, int H, int p) { return std::vector{col(p, H)}; }, [](int W, int, int p) { return p > W; }, true,
            1};
    // Right to left. The column is W + 1 at p = 0 and W at p = 1, both outside the picture, so the
    // last two steps are needed to reach column 0 at p = W + 1.
    t[3] = {[=](int W, int H, int p) { return std::vector{col(W - p + 1, H)}; },
            [](int W, int, int p) { return p > W; }, true, 1};
    t[4] = {[=](int W, int, int p) { return std::vector{row(p, W)}; }, [](int, int H, int p) { return p > H; }, false,
            1};
    t[5] = {[=](int W, int H, int p) { return std::vector{row(H - p + 1, W)}; },
            [](int, int H, int p) { return p > H; }, false, 1};
    // From the middle outwards. With W = 61 the middle is column 30, and p = 30 reaches both
    // column 0 and column 60.
    t[6] = {[=](int W, int H, int p) {
              return std::vector{col(W / 2 + p, H), col(W / 2 - p, H)};
            },
            [](int W, int, int p) { return p > W / 2 + 1; }, true, 2};
    // From both sides to the middle. It ends one step earlier than effect 9 does with rows: at W =
    // 200 the last p is 101, where the strips are columns 101 and 100 and have already crossed.
    t[7] = {[=](int W, int H, int p) {
              return std::vector{col(p, H), col(W - p + 1, H)};
            },
            [](int W, int, int p) { return p + 1 > W / 2 + 1; }, true, 2};
    t[8] = {[=](int W, int H, int p) {
              return std::vector{row(H / 2 + p, W), row(H / 2 - p, W)};
            },
            [](int, int H, int p) { return p > H / 2 + 1; }, false, 2};
    t[9] = {[=](int W, int H, int p) {
              return std::vector{row(p, W), row(H - p + 1, W)};
            },
            [](int, int H, int p) { return p > H / 2 + 1; }, false, 2};
    // The second half of a split wipe is the longer one when the side is odd.
    t[10] = {[](int W, int H, int p) {
               // The upper half is wiped from the left while the lower half is wiped from the
               // right. With H = 37 the halves are 18 and 19 rows high.
               return std::vector{TRect4{p, 0, 1, H / 2}, TRect4{W - p + 1, H / 2, 1, H - H / 2}};
             },
             [](int W, int, int p) { return p > W; }, true, 2};
    // The same split with the directions exchanged: the lower half from the left, the upper half
    // from the right.
    t[11] = {[](int W, int H, int p) {
               return std::vector{TRect4{p, H / 2, 1, H - H / 2}, TRect4{W - p + 1, 0, 1, H / 2}};
             },
             [](int W, int, int p) { return p > W; }, true, 2};
    // The left half runs down while the right half runs up; effect 13 exchanges the two.
    t[12] = {[](int W, int H, int p) {
               return std::vector{TRect4{0, p, W / 2, 1}, TRect4{W / 2, H - p + 1, W - W / 2, 1}};
             },
             [](int, int H, int p) { return p > H; }, false, 2};
    t[13] = {[](int W, int H, int p) {
               return std::vector{TRect4{0, H - p + 1, W / 2, 1}, TRect4{W / 2, p, W - W / 2, 1}};
             },
             [](int, int H, int p) { return p > H; }, false, 2};
    // A box that grows from the centre in the proportions of the picture, drawn as its top,
    // bottom, left and right edges. For 200 x 100 at p = 10, q = 20, span = 41 and d = 40 - 36 =
    // 4. The side edges are d wide because the box grows by more than one column per step when the
    // picture is wider than high; single columns would leave gaps.
    t[14] = {[](int W, int H, int p) {
               const int q = Div(1LL * W * p, H), d = Div(2LL * W * p, H) - Div(2LL * W * (p - 1), H);
               const int span = Div(2LL * W * p, H) + 1;
               return std::vector{TRect4{W / 2 - q, H / 2 - p, span, 1}, TRect4{W / 2 - q, H / 2 + p, span, 1},
                                  TRect4{W / 2 - q, H / 2 - p, d, 2 * p + 1},
                                  TRect4{W / 2 + q, H / 2 - p, d, 2 * p + 1}};
             },
             [](int, int H, int p) { return p > H / 2 + 1; }, true, 2};
    // The box of effect 14 run from the border inwards. For 200 x 100 at p = 10 the edges start at
    // x = 20 and the span is 161. Past the middle the sizes turn negative: at p = 52, the last
    // step, the span is 200 - 208 + 1 = -7.
    t[15] = {[](int W, int H, int p) {
               const int q = Div(1LL * W * p, H), d = Div(2LL * W * p, H) - Div(2LL * W * (p - 1), H);
               const int span = W - Div(2LL * W * p, H) + 1;
               return std::vector{TRect4{q, p, span, 1}, TRect4{q, H - p, span, 1}, TRect4{q, p, d, H - 2 * p + 1},
                                  TRect4{W - q, p, d, H - 2 * p + 1}};
             },
             [](int, int H, int p) { return p > H / 2 + 1; }, true, 2};
    return t;
  }();
  return table;
}

// What an effect has revealed, tick by tick, by the table.
class TRevealModel {
public:
  // The budget is the number of pixels a 60 ms tick may copy, plus one: 200 x 100 in 1000 ms gives
  // 1201. The duration must not be 0 here, as it is a divisor.
  TRevealModel(int effect, int W, int H, int duration)
      : effect_(effect), W_(W), H_(H), budget_(1LL * W * H * 60 / duration + 1), shown_(std::size_t(W * H)) {}

  bool finished = false;
  bool Shown(int x, int y) const { return shown_[std::size_t(y * W_ + x)]; }

  // Stands for one timer tick after the first, which draws nothing and must not be counted here.
  void DrawingTick() {
    if (finished) return;
    if (effect_ == 0 || effect_ == 1) {
      const bool vertical = effect_ == 0;
      const int size = vertical ? W_ : H_, pitch = size / 20;
      // Below 20 pixels the pitch is 0 and could not divide the side, so the picture is revealed
      // whole.
      if (pitch == 0) {
        Reveal({0, 0, W_, H_});
        finished = true;
        return;
      }
      // The extra strip covers what the division leaves over: 61 pixels have a pitch of 3, and
      // strip 20 starts at column 60. When the side divides evenly, as 200 does, that strip lies
      // outside.
      for (int i = 0; i <= size / pitch; ++i)
        Reveal(vertical ? TRect4{i * pitch + p_, 0, 2, H_} : TRect4{0, i * pitch + p_, W_, 2});
      // With a pitch of 10, p_ takes the values 0, 2, 4, 6, 8 and 10, and only the sixth passes
      // the test, although five ticks already cover the strips.
      finished = p_ + 1 > pitch;
      p_ += 2;
      return;
    }
    const TEffectRow& row = EffectTable()[std::size_t(effect_)];
    // Whole steps only, and the remainder is not carried to the next tick. A budget of 1201 on 200
    // x 100 buys 12 columns, 6 rows or 6 pairs of columns; a budget below one strip buys none.
    const long long steps = budget_ / (row.stripsAreColumns ? H_ : W_) / row.stripsPerStep;
    for (long long i = 0; i < steps && !finished; ++i, ++p_) {
      for (const TRect4& r : row.copies(W_, H_, p_))
        Reveal(r);
      finished = row.endsAfter(W_, H_, p_);
    }
  }

private:
  void Reveal(TRect4 r) {
    // A negative size extends to the left of x: x = 104 with w = -7 becomes x = 97 with w = 7.
    // Height works the same way upwards.
    if (r.w < 0) r.x += r.w, r.w = -r.w;
    if (r.h < 0) r.y += r.h, r.h = -r.h;
    // Clipping keeps the index inside shown_, since the table names columns and rows beyond the
    // picture.
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, H_); ++y)
      for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, W_); ++x)
        shown_[std::size_t(y * W_ + x)] = true;
  }

  int effect_, W_, H_;
  long long budget_;
  // Kept from tick to tick, so each tick goes on where the last one stopped.
  int p_ = 0;
  std::vector<bool> shown_;
};

// The first pixel of the target that differs from the model, or an empty string.
std::string FirstDifference(const TBitmap& surface, const TRevealModel& model, int W, int H) {
  // Goes over the whole target, not just the picture, so a strip drawn past the picture's edge is
  // found in the margin.
  for (int y = 0; y < surface.Height(); ++y)
    for (int x = 0; x < surface.Width(); ++x) {
      const int px = x - kX, py = y - kY;
      const bool inPicture = px >= 0 && py >= 0 && px < W && py < H;
      const BYTE expected = inPicture && model.Shown(px, py) ? PictureValue(px, py) : kBackground;
      if (surface.Pixel(x, y) != expected)
        return "target (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
               std::to_string(surface.Pixel(x, y)) + ", expected " + std::to_string(expected);
    }
  return {};
}

struct TSizeCase {
  int width, height, duration;
};

TEST_F(TransitionTest, EveryEffectRevealsWhatTheTableSaysTickByTickAndTheWholePictureWhenItEnds) {
  // A wide picture, two with odd sides, one of them upright, and one with both sides below 20,
  // where the blinds copy everything at once.
  const TSizeCase sizes[] = {{200, 100, 1000}, {61, 37, 1000}, {37, 61, 700}, {13, 9, 100}};
  for (const TSizeCase& size : sizes) {
    MakeTarget(size.width, size.height);
    const TBitmap picture = MakePicture(size.width, size.height);
    for (int effect = 0; effect < 16; ++effect) {
      SCOPED_TRACE("effect " + std::to_string(effect) + " on " + std::to_string(size.width) + " x " +
                   std::to_string(size.height));
      // Repainting the background wipes off the picture of the effect before, as one target serves
      // all 16 effects.
      target->Invalidate(false);
      display.Pump();
      target->done = 0;
      Start(picture, size.duration, effect);
      TRevealModel model(effect, size.width, size.height, size.duration);
      display.Advance(60); // the first tick only prepares
      ASSERT_EQ(FirstDifference(target->Surface(), model, size.width, size.height), "");
      int ticks = 0;
      // The limit turns a model that never finishes into a failure below instead of an endless
      // loop.
      while (!model.finished && ticks < 400) {
        display.Advance(60);
        model.DrawingTick();
        ++ticks;
        ASSERT_EQ(FirstDifference(target->Surface(), model, size.width, size.height), "") << "drawing tick " << ticks;
        // The completion message must arrive in the very tick that draws the last strip, neither
        // earlier nor later.
        ASSERT_EQ(target->done, model.finished ? 1 : 0) << "drawing tick " << ticks;
      }
      ASSERT_TRUE(model.finished);
      EXPECT_EQ(ShownCount(size.width, size.height), size.width * size.height);
      EXPECT_EQ(TransitionState.TimerId, 0u);
      display.Advance(300);
      EXPECT_EQ(target->done, 1) << "one completion message";
    }
  }
}

TEST_F(TransitionTest, AWipeOf200By100In1000MsRevealsTwelveColumnsPerTickAndEndsAfter17DrawingTicks) {
  Start(MakePicture(200, 100), 1000, 2);
  display.Advance(60);
  // 200 * 100 * 60 / 1000 + 1 = 1201, which pays for 12 columns of 100 pixels. The 202 steps of
  // the effect then need 17 ticks.
  EXPECT_EQ(TransitionState.Budget, 1201);
  EXPECT_EQ(ShownColumns(200, 100), 0) << "the first tick draws nothing";
  for (int tick = 1; tick <= 16; ++tick) {
    display.Advance(60);
    EXPECT_EQ(ShownColumns(200, 100), std::min(12 * tick, 200)) << "tick " << tick;
    EXPECT_EQ(target->done, 0) << "tick " << tick;
  }
  display.Advance(60);
  EXPECT_EQ(ShownCount(200, 100), 200 * 100);
  EXPECT_EQ(target->done, 1);
}

TEST_F(TransitionTest, BlindsOf200PixelsHave21StripsOfPitch10AndEndAfterSixDrawingTicks) {
  Start(MakePicture(200, 100), 1000, 0);
  display.Advance(60);
  for (int tick = 1; tick <= 5; ++tick) {
    display.Advance(60);
    EXPECT_EQ(ShownColumns(200, 100), 20 * 2 * tick) << "tick " << tick; // strip 20 lies past the picture
    // Tests the newest column of each strip: after tick 3 the columns 0 to 5 are shown, and 2 * 3
    // - 1 = 5 is the last.
    for (int strip = 0; strip < 20; ++strip)
      EXPECT_TRUE(Shown(strip * 10 + 2 * tick - 1, 50)) << "tick " << tick << " strip " << strip;
    EXPECT_EQ(target->done, 0);
  }
  display.Advance(60);
  EXPECT_EQ(ShownCount(200, 100), 200 * 100);
  EXPECT_EQ(target->done, 1);
}

TEST_F(TransitionTest, BlindsOnAPictureTooSmallForTwentyStripsCopyItWholeAtTheFirstDrawingTick) {
  for (int effect : {0, 1}) {
    MakeTarget(19, 19);
    target->done = 0;
    Start(MakePicture(19, 19), 1000, effect);
    display.Advance(60);
    EXPECT_EQ(ShownCount(19, 19), 0);
    display.Advance(60);
    EXPECT_EQ(ShownCount(19, 19), 19 * 19) << "effect " << effect;
    EXPECT_EQ(target->done, 1) << "effect " << effect;
  }
}

TEST_F(TransitionTest, ABudgetBelowOneStripDrawsNothingAndNeverEnds) {
  MakeTarget(10, 100);
  Start(MakePicture(10, 100), 1000, 2);
  display.Advance(60 * 50);
  // 10 * 100 * 60 / 1000 + 1 = 61, less than the 100 pixels of one column. Each tick buys no step,
  // so the timer runs on until TearDown stops it.
  EXPECT_EQ(TransitionState.Budget, 61);
  EXPECT_EQ(ShownCount(10, 100), 0);
  EXPECT_EQ(target->done, 0);
  EXPECT_NE(TransitionState.TimerId, 0u);
}

TEST_F(TransitionTest, AnEffectNumberAbove15DrawsNothingUntilStopped) {
  Start(MakePicture(200, 100), 1000, 20);
  display.Advance(60 * 50);
  EXPECT_EQ(ShownCount(200, 100), 0);
  EXPECT_EQ(target->done, 0);
  StopTransition();
  EXPECT_EQ(TransitionState.TimerId, 0u);
  display.Advance(600);
  EXPECT_EQ(target->done, 0);
}

TEST_F(TransitionTest, ADurationOf0CountsAsOneMillisecond) {
  Start(MakePicture(200, 100), 0, 4);
  display.Advance(60);
  // One millisecond gives a budget of 1200001 pixels, far more than the whole effect needs, so a
  // single drawing tick finishes it.
  EXPECT_EQ(TransitionState.Budget, 200 * 100 * 60 + 1);
  display.Advance(60);
  EXPECT_EQ(ShownCount(200, 100), 200 * 100);
  EXPECT_EQ(target->done, 1);
}

TEST_F(TransitionTest, StoppingLeavesWhatIsDrawnAndSendsNoCompletion) {
  Start(MakePicture(200, 100), 1000, 2);
  display.Advance(60 * 4);
  // Four ticks less the preparing one make three drawing ticks of 12 columns.
  EXPECT_EQ(ShownColumns(200, 100), 36);
  StopTransition();
  display.Advance(60 * 30);
  EXPECT_EQ(ShownColumns(200, 100), 36);
  EXPECT_EQ(target->done, 0);
}

TEST_F(TransitionTest, ATickMarksTheTargetValidSoItsPendingPaintIsDropped) {
  const TBitmap picture = MakePicture(200, 100);
  Start(picture, 1000, 2);
  display.Advance(60 * 3);
  target->Invalidate(false); // covered and uncovered
  // Calling the timer procedure directly puts the tick ahead of the pending paint; the pump
  // afterwards would deliver that paint if it were still due. This is the third drawing tick,
  // hence 36 columns.
  MYTIMERPROC(0, WM_TIMER, TransitionState.TimerId, GetTickCount());
  display.Pump();
  EXPECT_EQ(target->paints, 0);
  EXPECT_EQ(ShownColumns(200, 100), 36);
}

TEST_F(TransitionTest, ATargetDestroyedDuringAnEffectEndsItQuietly) {
  Start(MakePicture(200, 100), 1000, 14);
  display.Advance(60 * 3);
  // Only the window goes. The TTarget object stays, so its count can still be read afterwards.
  target->Destroy();
  display.Advance(60 * 30);
  EXPECT_EQ(TransitionState.TimerId, 0u);
  EXPECT_FALSE(TransitionState.MemoryDC);
  EXPECT_EQ(target->done, 0);
}

TEST_F(TransitionTest, ACallerDCIsDrawnOnInsteadOfTheWindow) {
  TBitmap canvas(220, 120);
  TMemoryDC dc;
  dc.SelectObject(canvas);
  // The DC replaces the window only as the drawing surface; the completion message still goes to
  // the target.
  Start(MakePicture(200, 100), 0, 2, &dc);
  display.Advance(120);
  EXPECT_EQ(target->done, 1);
  EXPECT_EQ(canvas.Pixel(kX + 3, kY + 4), PictureValue(3, 4));
  EXPECT_EQ(ShownCount(200, 100), 0) << "the window itself is not drawn on";
}

TEST_F(TransitionTest, TheTicksRealiseThePicturesPalette) {
  std::vector<PALETTEENTRY> entries(256);
  for (std::size_t i = 0; i < entries.size(); ++i)
    entries[i] = {BYTE(i), 40, BYTE(255 - i), 0};
  const TPalette palette(entries);
  // Called directly because Start passes an empty palette. Entry 100 is expected as (100, 40, 255
  // - 100 = 155).
  StartTransition(target->GetHandle(), nullptr, kX, kY, MakePicture(200, 100), 1000, 2, palette);
  display.Advance(120);
  EXPECT_EQ(HardwarePalette()[100], (PALETTEENTRY{100, 40, 155, 0}));
}

TEST_F(TransitionTest, WithoutASourceBitmapNothingHappens) {
  // Effect 20 never ends by itself, so a start that waited for it would not come back.
  Start(MakePicture(200, 100), 1000, 20);
  const UINT running = TransitionState.TimerId;
  Start(TBitmap(), 1000, 2);
  EXPECT_EQ(TransitionState.TimerId, running) << "the running effect is neither waited for nor stopped";
  display.Advance(600);
  EXPECT_EQ(target->done, 0);
}

TEST_F(TransitionTest, AStartWaitsForTheRunningEffectByPumpingTheQueue) {
  const TBitmap first = MakePicture(200, 100);
  const TBitmap second = MakePicture(200, 100);
  Start(first, 1000, 4);
  display.Advance(60 * 2);
  std::vector<int> doneAt;
  target->onDone = [&] { doneAt.push_back(int(GetTickCount())); };
  // Pumping inside this call lets the first effect's timer go on, so its completion is recorded
  // before the second effect is set up. FirstTick is still true afterwards, as the new effect has
  // had no tick.
  Start(second, 1000, 5); // returns once the first effect has finished
  ASSERT_EQ(doneAt.size(), 1u);
  EXPECT_EQ(ShownCount(200, 100), 200 * 100);
  EXPECT_EQ(TransitionState.Effect, 5);
  EXPECT_TRUE(TransitionState.FirstTick);
  display.Advance(60 * 40);
  EXPECT_EQ(doneAt.size(), 2u);
}

TEST_F(TransitionTest, TheWaitLeavesTheEndOfTheApplicationForTheOuterLoop) {
  Start(MakePicture(200, 100), 1000, 20); // never ends by itself
  display.Advance(60);
  // The quit message is what breaks the wait, since effect 20 would never finish. It must be in
  // the queue again afterwards with its exit code, or the outer loop would not end.
  PostQuitMessage(3);
  Start(MakePicture(200, 100), 1000, 2);
  MSG msg;
  ASSERT_TRUE(PeekMessage(msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_EQ(TransitionState.Effect, 2) << "the new effect starts all the same";
}

TEST_F(TransitionTest, ACompletionHandlerCanStartTheNextEffect) {
  const TBitmap picture = MakePicture(200, 100);
  int started = 0;
  target->onDone = [&] {
    // Starts effect 4, then effect 5, then nothing, which makes three completions with the first.
    // The finished effect must no longer count as running when its message arrives, or the nested
    // start would wait for it.
    if (started++ < 2) Start(picture, 0, 3 + started);
  };
  Start(picture, 0, 2);
  display.Advance(60 * 10);
  EXPECT_EQ(target->done, 3);
  EXPECT_EQ(TransitionState.TimerId, 0u);
}

} // namespace
