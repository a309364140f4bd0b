// @file The help screen: its description, the radio group of page buttons, dragging and painting.
#include "help/help.h"

#include "images/bmpfile.h"
#include "images/draw.h"
#include "messages/messages.h"
#include "scenes/label.h"

namespace {

// Runs a single help pop-up, held in OpenHelp. OpenHelpScreen stores the frame's client area
// before constructing THelp, because the constructor places the window from it. The constructor
// reads the description and makes the buttons, and WM_CREATE adds the text view. Page buttons
// arrive in OnCommand through PM_COMMAND and turn the text view's page, while the close button and
// most keys are passed on to the frame.
constexpr std::size_t MaxNameLength = 79; // the description's 80-character fields
constexpr UINT HelpTitleLabel = 512;
constexpr HINSTANCE ProgramModule = 1;
// SC_MOVE plus the caption hit code starts a mouse move as if a title bar had been pressed; this
// window has none.
constexpr WPARAM SC_DRAGMOVE = SC_MOVE + 2;

// Owned here: set by OpenHelpScreen, cleared by CloseHelpScreen or by the destructor.
THelp* OpenHelp = nullptr;
TRect FrameScreenRect; // the frame's client area in screen coordinates, when the help screen was opened

std::string Cut(const char* text) { return std::string(text).substr(0, MaxNameLength); }

} // namespace

THelpDescription ReadHelpDescription(TScriptFile& script) {
  THelpDescription d;
  ReadScriptLines(script, [&](char* raw, int number) {
    char* line = TrimSpaces(raw);
    switch (number) {
    case 0:
      ReadFourInts(line, d.drag[0], d.drag[1], d.drag[2], d.drag[3]);
      break;
    case 1:
    case 2:
      (number == 1 ? d.background : d.buttonBitmap) = IsNul(line) ? std::string() : Cut(line);
      break;
    case 3:
      d.picturePrefix = Cut(line);
      break;
    case 4:
      if (!IsNul(line)) d.closeButton = ReadButtonDef(line);
      break;
    case 5:
    case 6:
    case 7:
      d.pageButtonScript[std::size_t(number - 5)] = IsNul(line) ? std::string() : Cut(line);
      break;
    case 8:
      ReadFourInts(line, d.text[0], d.text[1], d.text[2], d.text[3]);
      break;
    case 10:
      d.textFile = IsNul(line) ? std::string() : Cut(line);
      break;
    default:
      break;
    }
    return number < 10;
  });
  return d;
}

THelp::THelp(TWindow* parent, int x, int y, int width, int height, int hintId, const TPalette& palette, int initialPage,
             int initialAnchor, const std::string& baseDir)
    : THelpHost(parent), baseDir_(baseDir), palette_(palette), hintId_(hintId), initialPage_(initialPage),
      initialAnchor_(initialAnchor) {
  Attr.Style = WS_POPUP | WS_VISIBLE | WS_BORDER;
  // A pop-up is placed in screen coordinates, while x and y count from the frame's client area:
  // with the frame's left at 100, x 20 gives 120.
  Attr.X = x + FrameScreenRect.left;
  Attr.Y = y + FrameScreenRect.top;
  Attr.W = width;
  Attr.H = height;
  const TWaitCursor wait;
  // Without the file the description keeps its defaults: no bitmaps, no buttons and empty
  // rectangles.
  if (auto script = TScriptFile::Open(baseDir_ + HelpDescriptionFile)) description_ = ReadHelpDescription(*script);
  // The palette slot already holds the frame's palette, so the bitmaps are converted with it.
  if (!description_.background.empty()) background_ = LoadBmpFile(baseDir_ + description_.background, palette_);
  if (!description_.buttonBitmap.empty()) buttonBitmap_ = LoadBmpFile(baseDir_ + description_.buttonBitmap, palette_);
  if (description_.closeButton) {
    buttons_[0] = std::make_unique<TMyButton>(this, palette_, *description_.closeButton, buttonBitmap_, 0,
                                              std::span<const TPoint>(), nullptr, 0, std::string_view());
  }
  for (int i = 0; i < 3; ++i) {
    // Script i belongs to page i + 1, button slot i + 1 and command id 201 + i; slot 0 is the
    // close button's.
    const std::string& script = description_.pageButtonScript[std::size_t(i)];
    if (script.empty()) continue;
    // The page button of the initial page starts switched on, without a command.
    const int state = initialPage_ == i + 1 && i < 2 ? 1 : 0;
    buttons_[std::size_t(i) + 1] =
        std::make_unique<TMyButton>(this, HelpPageButtonId + i, true, palette_, script, state, parent, 0);
  }
}

THelp::~THelp() {
  // The window goes while its child objects still exist; the objects are freed after it.
  Destroy();
  textView_.reset();
  for (auto& button : buttons_)
    button.reset();
  if (OpenHelp == this) OpenHelp = nullptr;
}

TRect THelp::DragRect() const {
  return {description_.drag[0], description_.drag[1], description_.drag[2], description_.drag[3]};
}

void THelp::OnCommand(int id, int source) {
  if (id == HelpCloseButtonId) {
    // Posted, not sent, so this handler has returned before the frame acts and the frame may then
    // delete the help screen.
    Parent()->PostMessage(PM_HELPCLOSED, WPARAM(hintId_), 0);
    return;
  }
  const int page = id - HelpPageButtonId + 1;
  // The range check keeps foreign ids from indexing buttons_; id 202 gives page 2.
  if (page < 1 || page > 3 || source != 0) return;
  // The pressed button switches itself on; the others are switched off here to make the radio
  // group. Pages without a button are passed over.
  for (int i = 1; i <= 3; ++i) {
    if (i != page && buttons_[std::size_t(i)]) buttons_[std::size_t(i)]->SetOff();
  }
  if (textView_) textView_->ShowPage(page, 0);
}

LRESULT THelp::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
  case WM_CREATE: {
    // The base class handles creation first; the text view is a child and needs this window to
    // exist.
    const LRESULT result = TWindow::WindowProc(msg, wParam, lParam);
    const TRect text{description_.text[0], description_.text[1], description_.text[2], description_.text[3]};
    textView_ = std::make_unique<THelpTxt>(this, text, description_.textFile, palette_, initialPage_, initialAnchor_);
    textView_->Create();
    return result;
  }
  case WM_ACTIVATEAPP:
    SendToChildren(msg, wParam, lParam);
    return 0;
  case WM_SETFOCUS: {
    if (FocusChild) ::SetFocus(FocusChild);
    TClientDC dc(GetHandle());
    dc.SelectPalette(palette_, false);
    // RealizePalette returns how many entries changed, so a repaint happens just when the colours
    // moved.
    if (dc.RealizePalette() > 0) Invalidate(false);
    return 0;
  }
  case WM_SETCURSOR:
    Parent()->SendMessage(PM_HINT, WPARAM(hintId_), 0);
    TWindow::WindowProc(msg, wParam, lParam);
    return TRUE;
  case WM_ERASEBKGND:
    // Reports the background as erased, since Paint draws it itself and an erase would flicker.
    return TRUE;
  case WM_LBUTTONDOWN:
    // This comes back through the WM_SYSCOMMAND case below and reaches the base class, where the
    // system's move loop runs.
    if (DragRect().Contains(MAKEPOINT(lParam))) SendMessage(WM_SYSCOMMAND, SC_DRAGMOVE, lParam);
    return 0;
  case WM_LBUTTONUP:
    return 0;
  case WM_SYSCOMMAND:
    // Closing is the frame's business: it also switches its Help button off.
    if (wParam == SC_CLOSE) {
      Parent()->PostMessage(WM_SYSCOMMAND, SC_CLOSE, lParam);
      return 0;
    }
    return TWindow::WindowProc(msg, wParam, lParam);
  case WM_PALETTECHANGED:
    PaletteChanged(HWND(wParam), palette_);
    return 0;
  // GetKeyState is negative while Ctrl is held, so Ctrl+Escape goes to the frame instead of
  // closing the help.
  case WM_KEYDOWN:
    // Escape is the close button; the other keys are the frame's, as if its window had the focus.
    if (wParam == VK_ESCAPE && GetKeyState(VK_CONTROL) >= 0)
      OnCommand(HelpCloseButtonId, 0);
    else
      Parent()->SendMessage(msg, wParam, lParam);
    return 0;
  case PM_HINT:
    return 1;
  case PM_COMMAND:
    OnCommand(int(wParam), LOWORD(lParam));
    return 1;
  case PM_OBJECTNOTIFY:
    return 1;
  default:
    return TWindow::WindowProc(msg, wParam, lParam);
  }
}

void THelp::Paint(TDC& dc, bool, const TRect& rect) {
  if (rect.IsEmpty() || IsIconic()) return;
  dc.SelectPalette(palette_, false);
  dc.RealizePalette();
  DrawBitmapAt(dc, 0, 0, background_, SRCCOPY, 0, 0);
  TRect below = GetClientRect();
  // The rows under the picture get the page colour: a picture 300 high in a client area 400 high
  // leaves rows 300 to 399. Without a picture the fill starts at 0.
  below.top = background_ ? background_.Height() : 0;
  if (!below.IsEmpty()) dc.FillRect(below, TBrush(HelpPageColor));
  const TRect client = GetClientRect();
  const TPen before = dc.SelectObject(TPen(PALETTERGB(0, 0, 0), 0));
  const int right = client.right - 3, bottom = client.bottom - 3;
  dc.MoveTo(80, 26);
  dc.LineTo(right, 26);
  dc.LineTo(right, bottom);
  dc.LineTo(80, bottom);
  // LineTo leaves out its end point, which the following line then draws; going back to the start
  // closes the border.
  dc.LineTo(80, 26);
  dc.SelectObject(before);
  FONTDEF title;
  LoadFontDef(ProgramModule, HelpTitleLabel, title);
  DrawLabel(dc, palette_, title, 0, 0, true, false);
}

HWND OpenHelpScreen(TWindow* frame, int x, int y, int width, int height, int hintId, const TPalette& palette,
                    int initialPage, int initialAnchor, const std::string& baseDir) {
  // A second request just raises the window; its position, page and anchor are ignored.
  if (OpenHelp) {
    OpenHelp->BringWindowToTop();
    return OpenHelp->GetHandle();
  }
  const TRect client = frame->GetClientRect();
  const TPoint topLeft = frame->ClientToScreen({client.left, client.top});
  const TPoint bottomRight = frame->ClientToScreen({client.right, client.bottom});
  FrameScreenRect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  OpenHelp = new THelp(frame, x, y, width, height, hintId, palette, initialPage, initialAnchor, baseDir);
  OpenHelp->Create();
  OpenHelp->BringWindowToTop();
  return OpenHelp->GetHandle();
}

void CloseHelpScreen() {
  if (!OpenHelp) return;
  THelp* help = OpenHelp;
  // Cleared first, so HelpScreen() gives null while the window is being destroyed, and the
  // destructor finds nothing left to clear.
  OpenHelp = nullptr;
  help->Destroy();
  delete help;
}

THelp* HelpScreen() { return OpenHelp; }
