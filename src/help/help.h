// @file The help screen: a movable pop-up over the main frame with a background picture and title, a close
// button, three page buttons that work as a radio group, and the help text view. Its look comes from the
// description file "help\Help.scr".
#pragma once

#include "help/help_txt.h"
#include "scenes/button.h"
#include "scenes/script.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

inline constexpr const char* HelpDescriptionFile = "help\\Help.scr";
inline constexpr int HelpCloseButtonId = 200;
inline constexpr int HelpPageButtonId = 201; // page buttons 1, 2 and 3 are 201, 202 and 203

// What the description file gives, line by line (meaningful lines 0-10, later ones ignored).
struct THelpDescription {
  std::int16_t drag[4] = {};                   // 0: left, top, right, bottom of the drag rectangle
  std::string background;                      // 1: bitmap file, relative to the base directory; empty for none
  std::string buttonBitmap;                    // 2: the close button's picture sheet, the same
  std::string picturePrefix;                   // 3: put in front of every picture's file name (at most 79 characters)
  std::optional<BTNDEF> closeButton;           // 4: a button description line, or none for NUL
  std::array<std::string, 3> pageButtonScript; // 5-7: button scripts, empty for NUL
  std::int16_t text[4] = {};                   // 8: left, top, right, bottom of the text view
  std::string textFile;                        // 10: the help file, empty for NUL (at most 79 characters)
};

THelpDescription ReadHelpDescription(TScriptFile& script);

class THelp : public THelpHost {
public:
  // `x`, `y` are in the frame's client area. The frame passes its `ProgramDir` as the base directory.
  THelp(TWindow* parent, int x, int y, int width, int height, int hintId, const TPalette& palette, int initialPage,
        int initialAnchor, const std::string& baseDir);
  ~THelp() override;

  const std::string& PicturePrefix() const override { return description_.picturePrefix; }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Paint(TDC& dc, bool erase, const TRect& rect) override;

  THelpTxt* TextView() const { return textView_.get(); }
  // 0: the close button; 1-3: the page buttons. Null where the description gives none.
  TMyButton* Button(int index) const { return buttons_[std::size_t(index)].get(); }
  TRect DragRect() const;

private:
  void OnCommand(int id, int source);

  std::array<std::unique_ptr<TMyButton>, 4> buttons_;
  std::string baseDir_;
  std::unique_ptr<THelpTxt> textView_;
  TBitmap background_, buttonBitmap_;
  TPalette palette_;
  int hintId_;
  int initialPage_, initialAnchor_;
  THelpDescription description_;
};

// Opens the help screen over the frame's client area, or brings the open one to the top. Returns its window.
HWND OpenHelpScreen(TWindow* frame, int x, int y, int width, int height, int hintId, const TPalette& palette,
                    int initialPage, int initialAnchor, const std::string& baseDir);
// Destroys the open help screen, if any.
void CloseHelpScreen();
// The open help screen, null when none.
THelp* HelpScreen();
