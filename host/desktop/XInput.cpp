// Keyboard and mouse input through the X server's XTest extension.
#include "host/desktop/XInput.h"

#include <stdexcept>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace desktop {

namespace {

// Sends pointer, button and key events to the X server as if they came from the devices. Key and
// Char turn a symbol into a keycode through Keycode, which lends an empty key to a symbol the
// layout lacks, and press it through Tap. Requests may wait in Xlib's buffer; Marker adds its own
// key behind them and flushes, so it belongs at the end of a batch. The destructor takes the lent
// keys back.
Display* D(void* display) { return static_cast<Display*>(display); }

}  // namespace

TXInput::TXInput() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) throw std::runtime_error("a walk in windows needs an X display (DISPLAY)");
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
    XCloseDisplay(display);
    throw std::runtime_error("the X server has no XTest extension");
  }
  display_ = display;
  // The keys of the layout that carry no symbol: the last is the marker,
  // the others take the characters the layout lacks.
  int low = 0, high = 0, per = 0;
  XDisplayKeycodes(display, &low, &high);
  KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(low), high - low + 1, &per);
  // Runs from the highest keycode down. With 255, 254 and 120 empty, marker_ becomes 255, spare_
  // holds 254 and 120, and Keycode lends 120 first.
  for (int code = high; code >= low && map; --code) {
    bool empty = true;
    // Each keycode owns a row of per entries: with low 8 and per 7, code 10 starts at entry 14.
    for (int k = 0; k < per && empty; ++k) empty = map[(code - low) * per + k] == NoSymbol;
    if (!empty) continue;
    if (!marker_) marker_ = static_cast<unsigned>(code);
    else spare_.push_back(static_cast<unsigned>(code));
  }
  if (map) XFree(map);
  if (!marker_) {
    // The destructor does not run when the constructor throws, so the connection is closed here.
    XCloseDisplay(display);
    throw std::runtime_error("the keyboard has no free key for the walk's marker");
  }
}

TXInput::~TXInput() {
  // The spare keys go back to carrying nothing.
  for (auto& [keysym, code] : mapped_) {
    // A mapping change applies to the whole server and would outlast this connection.
    KeySym none[2] = {NoSymbol, NoSymbol};
    XChangeKeyboardMapping(D(display_), static_cast<int>(code), 2, none, 1);
  }
  XCloseDisplay(D(display_));
}

void TXInput::MoveTo(int x, int y) { XTestFakeMotionEvent(D(display_), -1, x, y, CurrentTime); }

void TXInput::Button(int button, bool down) {
  XTestFakeButtonEvent(D(display_), static_cast<unsigned>(button), down ? True : False, CurrentTime);
}

void TXInput::Tap(unsigned keycode, bool down) {
  XTestFakeKeyEvent(D(display_), keycode, down ? True : False, CurrentTime);
}

unsigned TXInput::Keycode(unsigned long keysym) {
  if (KeyCode code = XKeysymToKeycode(D(display_), keysym)) return code;
  if (auto it = mapped_.find(keysym); it != mapped_.end()) return it->second;
  if (spare_.empty()) throw std::runtime_error("no spare key left for the character to type");
  unsigned code = spare_.back();
  spare_.pop_back();
  KeySym both[2] = {keysym, keysym};
  XChangeKeyboardMapping(D(display_), static_cast<int>(code), 2, both, 1);
  // The server must have taken the new mapping before the key press that relies on it.
  XSync(D(display_), False);
  mapped_[keysym] = code;
  return code;
}

void TXInput::Key(unsigned long keysym, bool ctrl, bool shift, bool alt) {
  const unsigned code = Keycode(keysym);
  std::vector<unsigned> held;
  if (ctrl) held.push_back(Keycode(XK_Control_L));
  if (shift) held.push_back(Keycode(XK_Shift_L));
  if (alt) held.push_back(Keycode(XK_Alt_L));
  // Every keycode is known by now, so a throw from Keycode cannot leave a modifier held down.
  for (unsigned h : held) Tap(h, true);
  Tap(code, true);
  Tap(code, false);
  for (auto it = held.rbegin(); it != held.rend(); ++it) Tap(*it, false);
}

void TXInput::Char(char32_t c) {
  // Latin-1 characters are their own key symbols; the others are Unicode's.
  const unsigned long keysym = (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF) ? c : 0x01000000UL | c;
  const unsigned code = Keycode(keysym);
  bool shift = false;
  // Tries the plain level, then the Shift level. A key lent by Keycode carries the symbol on both
  // and needs no Shift.
  if (XkbKeycodeToKeysym(D(display_), static_cast<KeyCode>(code), 0, 0) != keysym)
    shift = XkbKeycodeToKeysym(D(display_), static_cast<KeyCode>(code), 0, 1) == keysym;
  const unsigned shiftCode = shift ? Keycode(XK_Shift_L) : 0;
  if (shift) Tap(shiftCode, true);
  Tap(code, true);
  Tap(code, false);
  if (shift) Tap(shiftCode, false);
}

void TXInput::Marker() {
  Tap(marker_, true);
  Tap(marker_, false);
  XFlush(D(display_));
}

void TXInput::Close(unsigned long window) {
  Display* display = D(display_);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(display, window, False, NoEventMask, &event);
}

}  // namespace desktop
