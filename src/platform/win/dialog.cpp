// @file Dialog boxes from templates: the dialog window with its frame and caption bar, the static and
// push-button controls in the classic look, and the keyboard interface of IsDialogMessage.
#include "platform/win/dialog.h"

#include "platform/gdi/dc_state.h"
#include "platform/win/desktop.h"

#include <algorithm>
#include <memory>

namespace {

// Turns a dialog template into live windows and routes their input. CreateDialogIndirect scales
// the template to pixels, builds a TDialogWindow with its controls, keeps the objects in the list
// behind Dialogs() and sends WM_INITDIALOG before showing anything. The caller's message loop then
// offers messages to IsDialogMessage, which turns Escape and Enter into WM_COMMAND; a clicked
// button sends the same message, and the dialog procedure sees it first in
// TDialogWindow::WindowProc. The helpers work from handles and the window records in Desktop(),
// which hold style, children and title. DrawDialogFrame draws the frame and caption separately
// from the controls' own Paint.
constexpr int BaseUnitX = 8, BaseUnitY = 16;
constexpr COLORREF Black = RGB(0, 0, 0), White = RGB(255, 255, 255), Face = RGB(192, 192, 192),
                   Shadow = RGB(128, 128, 128), ActiveCaption = RGB(0, 0, 128);

// Multiplies before dividing so that no fraction is lost early: 50 units across give 50 * 8 / 4 =
// 100 pixels, and 14 units down give 14 * 16 / 8 = 28.
int DialogX(int units) { return units * BaseUnitX / 4; }
int DialogY(int units) { return units * BaseUnitY / 8; }

// A DC on a composed frame, for the parts of a window that the layer draws itself.
class TFrameDC : public TDC {
public:
  TFrameDC(const TBitmap& target, const TRect& clip) {
    TDCState& s = State();
    s.target = target;
    s.bounds = clip;
  }
};

// The text is centred vertically in either case; `centred` decides the horizontal place only. Text
// 60 wide in a rectangle 100 wide starts 20 from the left; text wider than the rectangle starts to
// the left of it.
void DrawCentredText(TDC& dc, const TRect& r, std::string_view text, COLORREF color, bool centred) {
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(color);
  const TSize extent = dc.GetTextExtent(text);
  const int x = centred ? r.left + (r.Width() - extent.cx) / 2 : r.left;
  dc.TextOut(x, r.top + (r.Height() - extent.cy) / 2, text);
}

void Outline(TDC& dc, const TRect& r, COLORREF color) {
  const TBrush brush(color);
  // Right and bottom are exclusive, so the last column and row drawn are right - 1 and bottom - 1.
  dc.FillRect({r.left, r.top, r.right, r.top + 1}, brush);
  dc.FillRect({r.left, r.bottom - 1, r.right, r.bottom}, brush);
  dc.FillRect({r.left, r.top, r.left + 1, r.bottom}, brush);
  dc.FillRect({r.right - 1, r.top, r.right, r.bottom}, brush);
}

class TStaticControl : public TWindow {
public:
  TStaticControl(TWindow* dialog, const DLGITEMTEMPLATE& item) : TWindow(dialog, item.text), style_(item.style) {
    SetBkgndColor(White);
  }
  void Paint(TDC& dc, bool, const TRect&) override {
    const TRect r = GetClientRect();
    const TSize extent = dc.GetTextExtent(Title());
    // The rectangle is exactly as high as the text, so the vertical centring adds nothing and the
    // text sits at the top of the control.
    DrawCentredText(dc, {r.left, r.top, r.right, r.top + extent.cy}, Title(), Black, (style_ & SS_CENTER) != 0);
  }

private:
  DWORD style_;
};

class TPushButton : public TWindow {
public:
  // The low four bits of the style hold the kind of button; the mask keeps flags such as
  // WS_TABSTOP out of the comparison.
  TPushButton(TWindow* dialog, const DLGITEMTEMPLATE& item)
      : TWindow(dialog, item.text), isDefault_((item.style & 0x0F) == BS_DEFPUSHBUTTON) {}

  bool IsDefault() const { return isDefault_; }

  // Two flags drive the mouse: tracking_ says the button went down here and is still held,
  // pressed_ says the control looks pushed in. A release clicks only when both are set.
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    switch (msg) {
    case WM_ERASEBKGND:
      return 1; // Paint covers the whole button
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click; taking it as a press lets each
    // of the two count.
    case WM_LBUTTONDBLCLK:
      tracking_ = true;
      // With the capture, moves and the release still arrive here after the pointer has left the
      // button.
      SetCapture();
      ::SetFocus(GetHandle());
      SetPressed(true);
      return 0;
    case WM_MOUSEMOVE:
      // Sliding off raises the button and sliding back pushes it in again, so releasing outside
      // cancels the click.
      if (tracking_) SetPressed(GetClientRect().Contains(MAKEPOINT(lParam)));
      return 0;
    case WM_LBUTTONUP:
      if (!tracking_) return 0;
      // Tracking and capture end before Click, because the command it sends may open or close
      // windows.
      tracking_ = false;
      ReleaseCapture();
      if (pressed_) Click();
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) SetPressed(true);
      return 0;
    case WM_KEYUP:
      // Space clicks on release, and only if its press was seen here.
      if (wParam == VK_SPACE && pressed_) Click();
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Paint draws the dotted frame from GetFocus, so gaining or losing the focus needs a
      // repaint.
      Invalidate(false);
      return 0;
    default:
      return TWindow::WindowProc(msg, wParam, lParam);
    }
  }

  void Paint(TDC& dc, bool, const TRect&) override {
    const TRect r = GetClientRect();
    if (r.IsEmpty()) return;
    dc.FillRect(r, TBrush(Face));
    // A black frame with its corners left out, twice as thick for the default button.
    const TBrush black(Black);
    dc.FillRect({r.left + 1, r.top, r.right - 1, r.top + 1}, black);
    dc.FillRect({r.left + 1, r.bottom - 1, r.right - 1, r.bottom}, black);
    dc.FillRect({r.left, r.top + 1, r.left + 1, r.bottom - 1}, black);
    dc.FillRect({r.right - 1, r.top + 1, r.right, r.bottom - 1}, black);
    const int frame = isDefault_ ? 2 : 1;
    if (isDefault_) Outline(dc, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, Black);
    // What is left inside the frame: a default button of 100 x 28 has its face from (2, 2) to (98,
    // 26).
    const TRect face{r.left + frame, r.top + frame, r.right - frame, r.bottom - frame};
    if (pressed_) {
      dc.FillRect({face.left, face.top, face.right, face.top + 1}, TBrush(Shadow));
      dc.FillRect({face.left, face.top, face.left + 1, face.bottom}, TBrush(Shadow));
    } else {
      const TBrush white(White), shadow(Shadow);
      dc.FillRect({face.left, face.top, face.right - 1, face.top + 1}, white);
      dc.FillRect({face.left, face.top, face.left + 1, face.bottom - 1}, white);
      dc.FillRect({face.left + 1, face.bottom - 2, face.right, face.bottom}, shadow);
      dc.FillRect({face.right - 2, face.top + 1, face.right, face.bottom}, shadow);
    }
    const int shift = pressed_ ? 1 : 0;
    // Text and focus frame move one pixel right and down with the pressed face.
    const TRect textArea = face.Offset(shift, shift);
    DrawCentredText(dc, textArea, Title(), Black, true);
    if (GetFocus() == GetHandle()) {
      // The focus rectangle: a dotted frame around the text.
      const TSize extent = dc.GetTextExtent(Title());
      // Repeats the centring of DrawCentredText, less a margin of 2 pixels; the width below adds 4
      // for both sides.
      const int left = textArea.left + (textArea.Width() - extent.cx) / 2 - 2;
      const int top = textArea.top + (textArea.Height() - extent.cy) / 2;
      const TRect dots{left, top, left + extent.cx + 4, top + extent.cy};
      for (int x = dots.left; x < dots.right; x += 2) {
        dc.SetPixel(x, dots.top, Black);
        dc.SetPixel(x, dots.bottom - 1, Black);
      }
      for (int y = dots.top; y < dots.bottom; y += 2) {
        dc.SetPixel(dots.left, y, Black);
        dc.SetPixel(dots.right - 1, y, Black);
      }
    }
  }

private:
  void SetPressed(bool pressed) {
    if (pressed == pressed_) return;
    pressed_ = pressed;
    Invalidate(false);
  }
  // SendMessage returns only after the dialog has handled the command, which may have destroyed
  // this window. So the button is raised and its handle read first, and no member is used
  // afterwards.
  void Click() {
    SetPressed(false);
    const HWND self = GetHandle();
    ::SendMessage(::GetParent(self), WM_COMMAND, WPARAM(MAKELPARAM(WORD(Attr.Id), BN_CLICKED)), LPARAM(self));
  }

  bool isDefault_;
  bool tracking_ = false, pressed_ = false;
};

class TDialogWindow : public TWindow {
public:
  TDialogWindow(TWindow* owner, const DLGTEMPLATE& t, DLGPROC proc) : TWindow(owner, t.caption), proc_(proc) {
    // This mark is what IsDialogWindow tests.
    Data().dialogFrame = true;
    SetBkgndColor(White);
  }

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    const HWND self = GetHandle();
    // The procedure gets each message except WM_CREATE before the window does; a nonzero result
    // ends the handling.
    if (msg != WM_CREATE && proc_ && proc_(self, msg, wParam, lParam)) return TRUE;
    // The procedure may have destroyed the window, so the default handling must not run on it.
    if (!IsWindow(self)) return 0;
    if (msg == WM_CLOSE) {
      // As the dialog manager does: closing is the cancel command.
      ::SendMessage(self, WM_COMMAND, IDCANCEL, LPARAM(GetDlgItem(self, IDCANCEL)));
      return 0;
    }
    return TWindow::WindowProc(msg, wParam, lParam);
  }

private:
  DLGPROC proc_;
};

// The objects of the dialogs made; those whose windows are gone are deleted when the next is made.
struct TDialogObjects {
  // Members are destroyed in reverse order of declaration; the controls hold this dialog as their
  // parent, so keep it first.
  std::unique_ptr<TDialogWindow> dialog;
  std::vector<std::unique_ptr<TWindow>> controls; // deleted before the dialog
};

std::vector<std::unique_ptr<TDialogObjects>>& Dialogs() {
  static std::vector<std::unique_ptr<TDialogObjects>> dialogs;
  return dialogs;
}

bool IsDialogWindow(HWND hwnd) {
  const TWindowData* w = Desktop().Find(hwnd);
  return w && w->dialogFrame;
}

bool IsInDialog(HWND hwnd, HWND dialog) {
  // Climbs from child to parent and stops at a top-level window, so a pop-up owned by the dialog
  // does not count as part of it.
  for (HWND h = hwnd; h; h = Desktop().Find(h) && !Desktop().Find(h)->IsTopLevel() ? GetParent(h) : 0)
    if (h == dialog) return true;
  return false;
}

// The tab order is the order of the dialog's child list; hidden and disabled controls are skipped
// at each call.
std::vector<HWND> TabStops(HWND dialog) {
  std::vector<HWND> stops;
  if (const TWindowData* d = Desktop().Find(dialog))
    for (HWND h : d->children)
      if (const TWindowData* c = Desktop().Find(h); c && (c->style & WS_TABSTOP) && c->visible && c->enabled)
        stops.push_back(h);
  return stops;
}

HWND DefaultButton(HWND dialog) {
  if (const TWindowData* d = Desktop().Find(dialog))
    for (HWND h : d->children)
      if (auto* button = dynamic_cast<TPushButton*>(GetWindowPtr(h)); button && button->IsDefault()) return h;
  return 0;
}

} // namespace

LONG GetDialogBaseUnits() { return LONG(MAKELPARAM(BaseUnitX, BaseUnitY)); }

TRect DialogFrameCaption(const TWindowData& w) {
  // One row short of the caption's full height: DrawDialogFrame fills that row with the black line
  // under the bar.
  return {DialogFrameWidth, DialogFrameWidth, w.rect.Width() - DialogFrameWidth,
          DialogFrameWidth + DialogCaptionHeight - 1};
}

void DrawDialogFrame(const TWindowData& w, TBitmap& target, TPoint at, const TRect& clip) {
  TFrameDC dc(target, clip);
  const TRect r{at.x, at.y, at.x + w.rect.Width(), at.y + w.rect.Height()};
  Outline(dc, r, Black);
  // The rings run from the outside in: black was drawn at the edge, then the face colour, then
  // black again for the innermost.
  for (int i = 1; i < DialogFrameWidth; ++i)
    Outline(dc, {r.left + i, r.top + i, r.right - i, r.bottom - i}, i == DialogFrameWidth - 1 ? Black : Face);
  const TRect caption = DialogFrameCaption(w).Offset(at.x, at.y);
  const bool active = Desktop().active == w.handle;
  dc.FillRect(caption, TBrush(active ? ActiveCaption : White));
  dc.FillRect({caption.left, caption.bottom, caption.right, caption.bottom + 1}, TBrush(Black));
  TRect titleArea = caption;
  if (w.style & WS_SYSMENU) {
    // The system menu box: a grey square with a bar.
    const int side = caption.Height();
    const TRect box{caption.left, caption.top, caption.left + side, caption.bottom};
    dc.FillRect(box, TBrush(Face));
    dc.FillRect({box.right - 1, box.top, box.right, box.bottom}, TBrush(Black));
    const TRect bar{box.left + 3, box.top + side / 2 - 1, box.right - 4, box.top + side / 2 + 2};
    dc.FillRect(bar, TBrush(White));
    Outline(dc, bar, Black);
    // The title is centred in what remains beside the box, not in the whole bar.
    titleArea.left = box.right;
  }
  DrawCentredText(dc, titleArea, w.title, active ? White : Black, true);
}

HWND CreateDialogIndirect(HINSTANCE, const DLGTEMPLATE& t, HWND owner, DLGPROC proc) {
  auto& dialogs = Dialogs();
  std::erase_if(dialogs, [](const auto& d) { return d->dialog->GetHandle() == 0; });

  auto objects = std::make_unique<TDialogObjects>();
  objects->dialog = std::make_unique<TDialogWindow>(GetWindowPtr(owner), t, proc);
  TDialogWindow& dialog = *objects->dialog;
  TPoint origin{0, 0};
  // Without an owner the origin stays at 0, 0 and the template's place counts from the screen's
  // corner.
  if (IsWindow(owner)) ClientToScreen(owner, origin);
  // Visibility is held back so that WM_INITDIALOG can fill the controls before the dialog appears;
  // the template's own flag is tested again at the end.
  dialog.Attr.Style = (t.style | WS_POPUP) & ~(WS_VISIBLE | WS_CHILD);
  dialog.Attr.X = origin.x + DialogX(t.x);
  dialog.Attr.Y = origin.y + DialogY(t.y);
  // The template gives the client size, so the frame on both sides and the caption are added to
  // it.
  dialog.Attr.W = DialogX(t.cx) + 2 * DialogFrameWidth;
  dialog.Attr.H = DialogY(t.cy) + 2 * DialogFrameWidth + DialogCaptionHeight;
  for (const DLGITEMTEMPLATE& item : t.items) {
    std::unique_ptr<TWindow> control;
    // An item of another class is left out without failing the dialog, and GetDlgItem will not
    // find its id.
    if (item.className == "button")
      control = std::make_unique<TPushButton>(&dialog, item);
    else if (item.className == "static")
      control = std::make_unique<TStaticControl>(&dialog, item);
    else
      continue;
    control->Attr.Style = item.style | WS_CHILD;
    control->Attr.X = DialogX(item.x);
    control->Attr.Y = DialogY(item.y);
    control->Attr.W = DialogX(item.cx);
    control->Attr.H = DialogY(item.cy);
    control->Attr.Id = item.id;
    objects->controls.push_back(std::move(control));
  }
  if (!dialog.Create()) return 0;
  const HWND hwnd = dialog.GetHandle();
  // Ownership passes to the list before the procedure first runs; moving the pointer does not move
  // the dialog object.
  dialogs.push_back(std::move(objects));

  const std::vector<HWND> stops = TabStops(hwnd);
  const HWND first = stops.empty() ? 0 : stops.front();
  // The handles are checked again because the procedure may destroy the control or the whole
  // dialog while it initialises.
  if (::SendMessage(hwnd, WM_INITDIALOG, first, 0) && first && IsWindow(first)) ::SetFocus(first);
  if (!IsWindow(hwnd)) return 0;
  if (t.style & WS_VISIBLE) ::ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

bool IsDialogMessage(HWND dialog, MSG& msg) {
  if (!IsDialogWindow(dialog) || !IsInDialog(msg.hwnd, dialog)) return false;
  if (msg.message == WM_KEYDOWN) {
    switch (msg.wParam) {
    case VK_ESCAPE:
      ::SendMessage(dialog, WM_COMMAND, IDCANCEL, LPARAM(GetDlgItem(dialog, IDCANCEL)));
      return true;
    case VK_RETURN: {
      // Enter goes to the default button even when another control has the focus.
      const HWND button = DefaultButton(dialog);
      ::SendMessage(dialog, WM_COMMAND, WPARAM(button ? GetDlgCtrlID(button) : IDOK), LPARAM(button));
      return true;
    }
    case VK_TAB: {
      const std::vector<HWND> stops = TabStops(dialog);
      if (!stops.empty()) {
        // From the last stop, or from a focus outside the list, Tab goes to the first: with stops
        // A, B, C it runs A, B, C, A.
        auto at = std::find(stops.begin(), stops.end(), GetFocus());
        ::SetFocus(at == stops.end() || std::next(at) == stops.end() ? stops.front() : *std::next(at));
      }
      return true;
    }
    default:
      break;
    }
  }
  // The key-down has already done the work of these keys, so their characters are swallowed.
  if (msg.message == WM_CHAR && (msg.wParam == '\r' || msg.wParam == 0x1B || msg.wParam == '\t')) return true;
  // True tells the caller that the message has been dispatched and must not be dispatched again.
  DispatchMessage(msg);
  return true;
}

HWND GetDlgItem(HWND dialog, int id) {
  if (const TWindowData* d = Desktop().Find(dialog))
    for (HWND h : d->children)
      if (GetDlgCtrlID(h) == id) return h;
  return 0;
}

// 0 can mean either no window object or a control whose id is 0.
int GetDlgCtrlID(HWND control) {
  const TWindow* w = GetWindowPtr(control);
  return w ? w->Attr.Id : 0;
}

bool SetDlgItemText(HWND dialog, int id, std::string_view text) { return SetWindowText(GetDlgItem(dialog, id), text); }

bool SetWindowText(HWND hwnd, std::string_view text) {
  TWindowData* w = Desktop().Find(hwnd);
  if (!w) return false;
  w->title = std::string(text);
  // A top-level title shows in the caption, outside the client area, so the frame must be composed
  // again; a control paints its text itself and erases the old one first.
  if (w->IsTopLevel())
    MarkDirty();
  else
    InvalidateRect(hwnd, nullptr, true);
  return true;
}

std::string GetWindowText(HWND hwnd) {
  const TWindowData* w = Desktop().Find(hwnd);
  return w ? w->title : std::string();
}
