// @file The help text view: a child window of the help screen that shows one page of the help file at a
// time, draws the records in the visible band, scrolls by runs and by view heights, and follows links.
#pragma once

#include "help/help_file.h"
#include "platform/gdi/gdi.h"
#include "platform/win/window.h"
#include "scenes/label.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

// The window that holds a help text view: the view reads its picture prefix and records itself as the
// child that last had the focus.
class THelpHost : public TWindow {
public:
  using TWindow::TWindow;
  // Put in front of the file name of every picture of the help text.
  virtual const std::string& PicturePrefix() const = 0;
  HWND FocusChild = 0;
};

inline constexpr COLORREF HelpPageColor = PALETTERGB(172, 208, 176);

class THelpTxt : public TWindow {
public:
  static constexpr int WheelLines = 3; // lines the view scrolls per notch of the mouse wheel

  // `textRect` is the view's place in its parent. The help file is opened and `page` read at once;
  // `anchor` stays pending, so the first paint shows the page scrolled to it.
  THelpTxt(THelpHost* parent, const TRect& textRect, const std::string& fileName, const TPalette& palette, int page,
           int anchor);
  ~THelpTxt() override;

  // Shows the page from its top, or scrolled to the anchor when anchor is not 0. A page that the file
  // lacks, or that cannot be read, leaves the view as it was.
  void ShowPage(int page, int anchor);

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(TDC& dc, bool erase, const TRect& rect) override;

  // State, for the help screen and tests.
  bool PageLoaded() const { return page_.has_value(); }
  int CurrentPage() const { return currentPage_; }
  int ScrollOffset() const { return scroll_; }
  int PendingAnchor() const { return pendingAnchor_; }
  int FirstVisible() const { return firstVisible_; }
  int LastVisible() const { return lastVisible_; }
  TScrollBar* ScrollBar() const { return scrollBar_.get(); }
  bool PictureCached(int slot) const;
  int PictureLoads() const { return pictureLoads_; } // pictures read from files so far
  int FontsCreated() const { return fontsCreated_; } // fonts made for one-colour runs so far

private:
  struct TCachedPicture {
    TBitmap bitmap;
    TRect rect;
  };

  void RenderPage(TDC& dc);
  bool DrawRecord(TDC& dc, int i); // false: stop the pass
  void DrawRun(TDC& dc, const THelpRecord& record);
  void DrawPicture(TDC& dc, const THelpRecord& record);
  void Widen(int i);
  int HitTest(TPoint point) const;
  void FollowLink(int i);
  int NextRunBelow(int last) const;
  int PrevRunAbove(int first) const;
  std::optional<int> LineUp() const;
  std::optional<int> LineDown() const;
  std::optional<int> PageDown() const;
  void ScrollTo(std::optional<int> scroll, bool erase);
  void OnVScroll(WPARAM code, int thumb);
  static bool ViewKey(WPARAM key);
  void OnKeyDown(WPARAM key);
  void UpdateScrollBar(bool wholePageRange);
  void ClearPictureCache();
  const THelpRecord& Record(int i) const { return page_->records[std::size_t(i)]; }
  int RecordCount() const { return page_ ? int(page_->records.size()) : 0; }
  int PageHeight() const { return page_ ? page_->height : 0; }

  THelpHost* host_;
  TPalette palette_;
  std::unique_ptr<THelpFile> file_;
  std::optional<THelpPage> page_;
  int currentPage_ = 0;
  int pendingAnchor_ = 0;
  std::int16_t scroll_ = 0;
  TRect textRect_;
  std::unique_ptr<TScrollBar> scrollBar_;
  int firstVisible_ = -1, lastVisible_ = -1;
  int scrollBarWidth_;
  FONTDEF label_;
  // The font of the one-colour runs, kept while the attributes of the runs do not change.
  std::optional<FONTDEF> fontInUseFor_;
  TFont fontInUse_, fontBefore_;
  int viewHeight_;
  HCURSOR arrowCursor_, handCursor_;
  std::array<TCachedPicture, HelpPictureSlots> pictureCache_;
  int pictureLoads_ = 0;
  int fontsCreated_ = 0;
};
