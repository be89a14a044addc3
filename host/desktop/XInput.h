// Input sent through the X server as a keyboard and a mouse send it (the
// XTest extension): the server routes it to the window under the pointer
// or with the keyboard focus, and Qt reads it as it reads a person's.
// Kept apart from the Qt code: the X headers' macros clash with Qt's names.
#pragma once

#include <map>
#include <vector>

namespace desktop {

class TXInput {
public:
  // A connection of its own to the display of DISPLAY; throws
  // std::runtime_error when there is none or the server lacks XTest.
  TXInput();
  TXInput(const TXInput&) = delete;
  TXInput& operator=(const TXInput&) = delete;
  ~TXInput();

  // The pointer to a point of the screen; a button pressed or let go.
  void MoveTo(int x, int y);
  void Button(int button, bool down);
  // A key by its X key symbol, with Ctrl, Shift and Alt held around it.
  void Key(unsigned long keysym, bool ctrl, bool shift, bool alt);
  // A character, with Shift where the layout puts it on the upper level;
  // one the layout lacks is given a spare key first.
  void Char(char32_t c);
  // A press and release of a key that has no symbol: a reader that sees
  // it knows the input sent before it has reached the program.
  void Marker();
  unsigned MarkerKeycode() const { return marker_; }
  // The window manager's close request (the title bar's close box).
  void Close(unsigned long window);

private:
  void Tap(unsigned keycode, bool down);
  unsigned Keycode(unsigned long keysym);
  void* display_ = nullptr;
  unsigned marker_ = 0;
  // Keys without symbols, given the characters the layout lacks.
  std::vector<unsigned> spare_;
  std::map<unsigned long, unsigned> mapped_;
};

}  // namespace desktop
