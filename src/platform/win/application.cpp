// @file The application object: the main window and the message loop.
#include "platform/win/desktop.h"

// Holds the main window and runs the message loop. Constructing an object registers it with the
// desktop; Run then creates and shows the main window and dispatches messages until GetMessage
// ends the loop, whose last wParam becomes the exit code.
TApplication::TApplication(std::string_view name) : name_(name) { Desktop().application = this; }

TApplication::~TApplication() {
  // A later object may have taken the registration; it must keep it.
  if (Desktop().application == this) Desktop().application = nullptr;
}

TApplication* GetApplicationObject() { return Desktop().application; }

int TApplication::Run() {
  InitInstance();
  if (!mainWindow_ || !mainWindow_->GetHandle()) return 1;
  return MessageLoop();
}

void TApplication::InitInstance() {
  InitMainWindow();
  if (!mainWindow_ || !mainWindow_->Create()) return;
  ::ShowWindow(mainWindow_->GetHandle(), nCmdShow);
}

void TApplication::InitMainWindow() {}

int TApplication::MessageLoop() {
  MSG msg;
  while (GetMessage(msg, 0, 0, 0)) {
    TranslateMessage(msg);
    DispatchMessage(msg);
  }
  return int(msg.wParam);
}

void TApplication::PumpWaitingMessages() { ::PumpWaitingMessages(); }

void TApplication::SetMainWindow(TFrameWindow* window) { mainWindow_ = window; }
