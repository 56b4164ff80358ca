// zelhelp: the help overlay's switch and text: the keys, the mouse and where
// the menus are, one line each. '?' shows and hides it; the GL layer draws
// the lines over the view on a dark box, so they read over any land.
#pragma once

// Whether the help is shown; written by the help key only.
struct zelHelpState {
  bool shown;
};
extern zelHelpState zelHelp;

constexpr unsigned char ZEL_HELP_KEY = '?';
constexpr unsigned char ZEL_STOP_KEY = 3;  // Ctrl+C in the window

// The help text, ZEL_HELP_LINES lines.
constexpr int ZEL_HELP_LINES = 22;
extern const char* const zelHelpOverlayText[ZEL_HELP_LINES];

void zelHelpToggle();
