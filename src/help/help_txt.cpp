// @file The help text view: one page in memory, composed off-screen at every paint, scrolled by whole runs.
#include "help/help_txt.h"

#include "images/bmpfile.h"
#include "images/draw.h"
#include "messages/messages.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int LargePictureSide = 100; // pictures larger than this both ways are not kept between paints

// Colours and position are left out on purpose: runs that differ only in these can share one font,
// because the text colour is set separately for each run.
bool SameFont(const FONTDEF& a, const FONTDEF& b) {
  return a.Height == b.Height && a.Bold == b.Bold && a.Italic == b.Italic && a.Underline == b.Underline &&
         a.FaceName == b.FaceName;
}

} // namespace

// Reads the first page before the window exists, so WM_CREATE already knows the page height and
// can decide whether a scroll bar is needed.
THelpTxt::THelpTxt(THelpHost* parent, const TRect& textRect, const std::string& fileName, const TPalette& palette,
                   int page, int anchor)
    : TWindow(parent), host_(parent), palette_(palette), currentPage_(page), pendingAnchor_(anchor),
      textRect_(textRect), scrollBarWidth_(GetSystemMetrics(SM_CXVSCROLL)) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
  Attr.X = textRect.left;
  Attr.Y = textRect.top;
  Attr.W = textRect.Width();
  Attr.H = textRect.Height();
  const TWaitCursor wait;
  // An empty name leaves file_ null. The view then has no records, paints nothing, and ShowPage
  // returns without a change.
  if (!fileName.empty()) file_ = THelpFile::Open(fileName);
  if (file_) page_ = file_->ReadPage(file_->FindPageOffset(page));
  viewHeight_ = Attr.H;
  arrowCursor_ = LoadCursor(0, IDC_ARROW);
  handCursor_ = LoadCursor(HINSTANCE{1}, HANDCURS);
}

THelpTxt::~THelpTxt() {
  // The window goes first, while the members that its messages use are still alive; they are
  // destroyed before the base class destructor runs.
  Destroy();
  scrollBar_.reset();
}

bool THelpTxt::PictureCached(int slot) const {
  return slot >= 0 && slot < HelpPictureSlots && bool(pictureCache_[std::size_t(slot)].bitmap);
}

void THelpTxt::ClearPictureCache() {
  for (auto& entry : pictureCache_) {
    DeleteObject(entry.bitmap);
    entry.rect = {};
  }
}

// Needs an existing scroll bar. For a page 500 high in a view of 300 the range ends at 200, or at
// 500 with wholePageRange. It also puts the thumb at 0, so scroll_ has to be 0 or be set
// afterwards.
void THelpTxt::UpdateScrollBar(bool wholePageRange) {
  // Page 2's range reaches the whole page height, so its thumb can show it scrolled past its last run.
  scrollBar_->SetRange(0, wholePageRange ? PageHeight() : PageHeight() - textRect_.Height());
  scrollBar_->SetPosition(0);
}

void THelpTxt::ShowPage(int page, int anchor) {
  const TWaitCursor wait;
  std::optional<THelpPage> next;
  if (file_) next = file_->ReadPage(file_->FindPageOffset(page));
  // Nothing has changed up to here; the new page replaces the old one only once it has been read
  // in full.
  if (!next) return;
  currentPage_ = page;
  pendingAnchor_ = anchor;
  page_ = std::move(next);
  if (textRect_.Height() < PageHeight()) {
    if (!scrollBar_) {
      scrollBar_ = std::make_unique<TScrollBar>(this, 0, Attr.W - scrollBarWidth_, 0, scrollBarWidth_, Attr.H);
      if (GetHandle()) scrollBar_->Create();
    }
  } else {
    scrollBar_.reset();
  }
  if (scrollBar_) {
    UpdateScrollBar(page == 2);
    scrollBar_->UpdateWindow();
  }
  // The cache is keyed by slot number alone, so a picture of the old page would otherwise be drawn
  // for a record of the new page with the same slot.
  ClearPictureCache();
  scroll_ = 0;
  Invalidate(false);
  // Paints at once instead of waiting for the message queue. Painting is what resolves the pending
  // anchor and sets the visible range that scrolling and hit testing rely on.
  UpdateWindow();
  SetFocus();
}

void THelpTxt::Paint(TDC& dc, bool, const TRect& rect) {
  if (rect.IsEmpty() || IsIconic()) return;
  dc.SelectPalette(palette_, false);
  dc.RealizePalette();
  RenderPage(dc);
  if (scrollBar_) scrollBar_->Invalidate(false);
}

// Composes the whole view in a memory bitmap and copies it over in one step, whatever part was
// invalid. Besides drawing, it settles scroll_ for a pending anchor and records which records are
// in view.
void THelpTxt::RenderPage(TDC& dc) {
  if (!page_) return;
  const int width = Attr.W, height = Attr.H;
  TMemoryDC memory(dc);
  const TBitmap bitmap = CreateCompatibleBitmap(dc, width, height);
  const TBitmap before = memory.SelectObject(bitmap);
  memory.SelectPalette(palette_, false);
  memory.RealizePalette();
  const TBrush background(HelpPageColor);
  const auto pass = [&] {
    memory.FillRect({0, 0, width, height}, background);
    // The range starts inside out so that Widen can close it around what is drawn: with 10 records
    // it starts as 9 and 0, and drawing records 3 and 4 makes it 3 and 4. If nothing is drawn,
    // first stays behind last and HitTest finds nothing, unless the page has a single record.
    firstVisible_ = RecordCount() - 1;
    lastVisible_ = 0;
    memory.SetBkMode(TRANSPARENT);
    for (int i = 0; i < RecordCount(); ++i) {
      if (!DrawRecord(memory, i)) break;
    }
  };
  pass();
  // An anchor that the page lacks: the page is shown from its top instead of staying empty.
  if (pendingAnchor_ != 0) {
    pendingAnchor_ = 0;
    pass();
  }
  // A font must not be deleted while it is selected, so the memory context gets its first font
  // back beforehand. The key is cleared too, as the font does not outlive this paint.
  if (fontInUseFor_) {
    memory.SelectObject(fontBefore_);
    DeleteObject(fontInUse_);
    fontInUseFor_.reset();
  }
  dc.BitBlt(0, 0, width, height, memory, 0, 0, SRCCOPY);
  // Takes the bitmap out of the memory context before both are released.
  memory.SelectObject(before);
}

void THelpTxt::Widen(int i) {
  firstVisible_ = std::min(firstVisible_, i);
  lastVisible_ = std::max(lastVisible_, i);
}

// Works in two modes. While an anchor is pending, records are only searched and not drawn; from
// the record after the matching anchor on, the same pass draws normally.
bool THelpTxt::DrawRecord(TDC& dc, int i) {
  const THelpRecord& record = Record(i);
  if (pendingAnchor_ != 0) {
    // Keeps the view at the top during the search, so a page without the anchor is drawn from 0 in
    // the second pass.
    scroll_ = 0;
    if (record.type == HelpAnchor && record.anchor == pendingAnchor_) {
      scroll_ = record.top;
      pendingAnchor_ = 0;
      if (scrollBar_) scrollBar_->SetPosition(scroll_);
    }
    return true;
  }
  switch (record.type) {
  case HelpTextRun:
  case HelpLink:
    // Only runs that lie wholly in the view are drawn; the first that reaches its bottom ends the pass.
    if (record.top < scroll_) return true;
    // With a view of 300 scrolled to 100, a run whose bottom is 399 is drawn, while one ending at
    // 400 stops the pass. Ending here relies on the records being ordered down the page.
    if (record.bottom - scroll_ >= Attr.H) return false;
    DrawRun(dc, record);
    Widen(i);
    return true;
  case HelpPicture:
    if (TRect{record.left, record.top - scroll_, record.right, record.bottom - scroll_}
            .Intersect({0, 0, Attr.W, Attr.H})
            .IsEmpty())
      return true;
    // A picture counts as visible even when only part of it shows, unlike a run, and it never ends
    // the pass.
    Widen(i);
    DrawPicture(dc, record);
    return true;
  default:
    return true;
  }
}

// Fills label_ for both ways of drawing: as the key that tells whether the current font still
// fits, and as the complete label handed to DrawLabel when the top and bottom colours differ.
void THelpTxt::DrawRun(TDC& dc, const THelpRecord& record) {
  const FFONTDEF& font = file_->Font(record.font);
  label_.Height = font.Height;
  label_.Bold = font.Bold;
  label_.Italic = font.Italic;
  label_.Underline = font.Underline;
  label_.ColorTop = font.ColorTop;
  label_.ColorBottom = font.ColorBottom;
  label_.FaceName = font.FaceName;
  label_.Escapement = 0;
  label_.Left = record.left;
  label_.Top = std::int16_t(record.top - scroll_);
  label_.Right = record.right;
  label_.Bottom = std::int16_t(record.bottom - scroll_);
  if (font.ColorTop == font.ColorBottom) {
    if (!fontInUseFor_ || !SameFont(*fontInUseFor_, label_)) {
      const TFont made = CreateLabelFont(label_);
      ++fontsCreated_;
      TFont previous = dc.SelectObject(made);
      // The first font taken out belongs to the memory context and is kept for RenderPage to put
      // back. Later ones were made here and are deleted as soon as they are no longer selected.
      if (fontInUseFor_)
        DeleteObject(previous);
      else
        fontBefore_ = previous;
      fontInUse_ = made;
      fontInUseFor_ = label_;
    }
    // The run's colour is an index into the selected palette, not an RGB value.
    dc.SetTextColor(PALETTEINDEX(WORD(font.ColorTop)));
    dc.TextOut(record.left, record.top - scroll_, record.text);
  } else {
    label_.Text = record.text.substr(0, FONTDEF::MaxText);
    label_.BackColor = -1;
    DrawLabel(dc, palette_, label_, 0, 0, false, false);
  }
}

// The record's target serves as its cache slot. A target outside the slots is still drawn, but
// read from its file at every paint.
void THelpTxt::DrawPicture(TDC& dc, const THelpRecord& record) {
  const bool cacheable = record.target >= 0 && record.target < HelpPictureSlots;
  TCachedPicture* entry = cacheable ? &pictureCache_[std::size_t(record.target)] : nullptr;
  if (entry && entry->bitmap) {
    // The cached rectangle is in page coordinates, so the entry stays valid while the view
    // scrolls.
    DrawBitmapAt(dc, entry->rect.left + 1, entry->rect.top - scroll_ + 1, entry->bitmap, SRCCOPY, 0, 0);
    return;
  }
  // If the view has no palette yet, LoadBmpFile makes one from this picture and leaves it in
  // palette_ for later drawing.
  TBitmap bitmap = LoadBmpFile(host_->PicturePrefix() + record.text, palette_);
  ++pictureLoads_;
  if (!bitmap) {
    if (entry) entry->rect = {};
    return;
  }
  DrawBitmapAt(dc, record.left + 1, record.top - scroll_ + 1, bitmap, SRCCOPY, 0, 0);
  // Small pictures stay until the page changes; large ones are read again at every paint.
  const bool large = record.bottom - record.top > LargePictureSide && record.right - record.left > LargePictureSide;
  // Both sides have to exceed the limit: a picture of 100 by 400 is kept, one of 101 by 101 is
  // not.
  if (entry && !large) {
    entry->bitmap = bitmap;
    entry->rect = {record.left, record.top, record.right, record.bottom};
  }
}

// Returns the index of the link under a point in view coordinates, or -1. It searches only the
// range set by the last paint.
int THelpTxt::HitTest(TPoint point) const {
  if (RecordCount() == 0 || firstVisible_ < 0 || lastVisible_ < 0) return -1;
  for (int i = firstVisible_; i <= lastVisible_ && i < RecordCount(); ++i) {
    const THelpRecord& r = Record(i);
    if (r.type != HelpLink && r.type != HelpTextRun && r.type != HelpPicture) continue;
    // Records further on lie lower still, so the search can end at the first one that starts below
    // the point.
    if (r.top - scroll_ > point.y) return -1;
    if (r.type == HelpLink && TRect{r.left, r.top - scroll_, r.right, r.bottom - scroll_}.Contains(point)) return i;
  }
  return -1;
}

void THelpTxt::FollowLink(int i) {
  const THelpRecord& record = Record(i);
  if (record.type != HelpLink) return;
  // Copied out first because record refers into page_, which ShowPage replaces.
  const int page = record.target, anchor = record.anchor;
  scroll_ = 0;
  ShowPage(page, anchor);
}

// Gives back its argument when there is nothing below. The top must be strictly greater, so
// neighbours on the same line are passed over: with tops 100, 100 and 120, index 0 leads to index
// 2.
int THelpTxt::NextRunBelow(int last) const {
  if (last < 0 || last >= RecordCount() - 1 || Record(last).type == HelpAnchor) return last;
  for (int i = last + 1; i < RecordCount(); ++i) {
    if (Record(i).type != HelpAnchor && Record(i).top > Record(last).top) return i;
  }
  return last;
}

// The mirror of NextRunBelow; an unchanged argument again means there is none.
int THelpTxt::PrevRunAbove(int first) const {
  if (first <= 0 || first >= RecordCount()) return first;
  for (int i = first - 1; i >= 0; --i) {
    if (Record(i).type != HelpAnchor && Record(i).top < Record(first).top) return i;
  }
  return first;
}

// Puts the nearest higher record at the top edge. An empty result means no movement.
std::optional<int> THelpTxt::LineUp() const {
  const int above = PrevRunAbove(firstVisible_);
  if (above != firstVisible_) return Record(above).top;
  if (scroll_ == 0) return std::nullopt;
  return 0;
}

std::optional<int> THelpTxt::LineDown() const {
  const int below = NextRunBelow(lastVisible_);
  if (below == lastVisible_) return std::nullopt;
  // The next run comes fully into view at the bottom.
  return scroll_ + Record(below).bottom - Record(lastVisible_).bottom;
}

std::optional<int> THelpTxt::PageDown() const {
  const int below = NextRunBelow(lastVisible_);
  if (below == lastVisible_) return std::nullopt;
  // The first record below the view becomes the top one, so no line is skipped or cut at the edge.
  return Record(below).top;
}

void THelpTxt::ScrollTo(std::optional<int> scroll, bool erase) {
  if (!scroll) return;
  // Clamped to the page height, not to the page height less the view.
  const int clamped = std::clamp(*scroll, 0, std::max(0, PageHeight()));
  // An unchanged offset causes no repaint. Callers may pass values out of range: page up from 50
  // with a view of 300 asks for -250 and gets 0.
  if (clamped == scroll_) return;
  scroll_ = std::int16_t(clamped);
  if (scrollBar_) scrollBar_->SetPosition(scroll_);
  Invalidate(erase);
}

void THelpTxt::OnVScroll(WPARAM code, int thumb) {
  if (!page_) return;
  switch (code) {
  case SB_LINEUP:
    ScrollTo(LineUp(), false);
    break;
  case SB_LINEDOWN:
    // With no run below, the bar scrolls to the bottom, as SB_LINEUP at the top scrolls to 0.
    ScrollTo(LineDown().value_or(PageHeight() - viewHeight_), false);
    break;
  case SB_PAGEUP:
    ScrollTo(scroll_ - viewHeight_, false);
    break;
  case SB_PAGEDOWN:
    ScrollTo(PageDown(), false);
    break;
  // Only the released thumb moves the page; tracking messages during the drag fall to the default
  // case.
  case SB_THUMBPOSITION:
    ScrollTo(thumb, false);
    break;
  case SB_TOP:
    ScrollTo(0, false);
    break;
  case SB_BOTTOM:
    ScrollTo(PageHeight() - viewHeight_, false);
    break;
  default:
    break;
  }
}

bool THelpTxt::ViewKey(WPARAM key) {
  return key == VK_PRIOR || key == VK_NEXT || key == VK_END || key == VK_HOME || key == VK_UP || key == VK_DOWN;
}

void THelpTxt::OnKeyDown(WPARAM key) {
  // Pages that fit the view have nowhere to scroll.
  if (!page_ || PageHeight() <= Attr.H) return;
  switch (key) {
  case VK_PRIOR:
    ScrollTo(scroll_ - viewHeight_, true);
    break;
  case VK_NEXT:
    ScrollTo(PageDown(), true);
    break;
  case VK_END:
    ScrollTo(PageHeight() - viewHeight_, true);
    break;
  case VK_HOME:
    ScrollTo(0, true);
    break;
  case VK_UP:
    ScrollTo(LineUp(), true);
    break;
  case VK_DOWN:
    // Unlike the scroll bar's line down, the key does nothing when no run is left below.
    ScrollTo(LineDown(), true);
    break;
  default:
    break;
  }
}

LRESULT THelpTxt::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
  case WM_CREATE: {
    const LRESULT result = TWindow::WindowProc(msg, wParam, lParam);
    if (page_ && textRect_.Height() < PageHeight() && !scrollBar_) {
      scrollBar_ = std::make_unique<TScrollBar>(this, 0, Attr.W - scrollBarWidth_, 0, scrollBarWidth_, Attr.H);
      scrollBar_->Create();
      UpdateScrollBar(false);
    }
    SetFocus();
    return result;
  }
  case WM_ACTIVATEAPP:
    SendToChildren(msg, wParam, lParam);
    if (wParam) SetFocus();
    return 0;
  case WM_SETFOCUS:
    host_->FocusChild = GetHandle();
    return TWindow::WindowProc(msg, wParam, lParam);
  case WM_SETCURSOR:
    host_->SendMessage(PM_HINT, WPARAM(Attr.Id), 0);
    // TRUE stops the default handling from setting a cursor; WM_MOUSEMOVE chooses between arrow
    // and hand.
    return TRUE;
  case WM_ERASEBKGND:
    // RenderPage fills the whole background itself, so erasing first would only flicker.
    return TRUE;
  case WM_MOUSEMOVE:
    if (HitTest(MAKEPOINT(lParam)) >= 0) {
      if (GetCursor() != handCursor_) SetCursor(handCursor_);
    } else {
      SetCursor(arrowCursor_);
    }
    return 0;
  case WM_LBUTTONDOWN:
    if (const int link = HitTest(MAKEPOINT(lParam)); link >= 0) FollowLink(link);
    return 0;
  case WM_LBUTTONUP:
    return 0;
  case WM_PALETTECHANGED:
    PaletteChanged(HWND(wParam), palette_);
    return 0;
  case WM_VSCROLL:
    OnVScroll(wParam, LOWORD(lParam));
    return 0;
  case WM_KEYDOWN:
    // The view scrolls with the plain movement keys; every other key is the help screen's, and from there
    // the frame's (Escape, the shortcuts).
    if (GetKeyState(VK_CONTROL) < 0 || !ViewKey(wParam))
      host_->SendMessage(msg, wParam, lParam);
    else
      OnKeyDown(wParam);
    return 0;
  case WM_MOUSEWHEEL: {
    const int notches = WheelNotches(wParam);
    // Two notches, for example, make six line steps, each computed from the range the previous
    // repaint left.
    for (int i = 0; i < std::abs(notches) * WheelLines; ++i) {
      OnVScroll(notches > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
      UpdateWindow(); // the next line counts from the runs that are in view now
    }
    return 0;
  }
  default:
    return TWindow::WindowProc(msg, wParam, lParam);
  }
}
