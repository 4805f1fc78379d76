/*
 * Translates a Qt key press into a playback key in stages: Alt presses are turned away, keypad
 * digits are matched, and whatever is left goes through one table shared by the keypad and the
 * main keys. A key found in neither switch yields nothing.
 */
#include "engine/qt/qt_key_map.h"

namespace tamblin::engine {

std::optional<Key> KeyFromQt(int qt_key, Qt::KeyboardModifiers modifiers) {
  if (modifiers.testFlag(Qt::AltModifier)) return std::nullopt;
  // Digits appear in this switch alone, so a 2 from the main row finds no match below and is
  // ignored.
  if (modifiers.testFlag(Qt::KeypadModifier)) {
    switch (qt_key) {
      case Qt::Key_0:
        return Key::Keypad0;
      case Qt::Key_2:
        return Key::Keypad2;
      case Qt::Key_4:
        return Key::Keypad4;
      case Qt::Key_6:
        return Key::Keypad6;
      case Qt::Key_8:
        return Key::Keypad8;
      // Other keypad keys must go on to the second switch; returning here would lose the keypad's
      // plus and minus for the zoom.
      default:
        break;
    }
  }
  switch (qt_key) {
    case Qt::Key_Space:
      // Space is the one key here whose meaning depends on Shift; the Pause key gives Key::Pause
      // either way.
      return modifiers.testFlag(Qt::ShiftModifier) ? Key::Pause : Key::Space;
    case Qt::Key_Pause:
      return Key::Pause;
    case Qt::Key_Period:
      return Key::StepForward;
    case Qt::Key_Comma:
      return Key::StepBack;
    case Qt::Key_N:
      return Key::N;
    case Qt::Key_G:
      return Key::G;
    case Qt::Key_BracketLeft:
      return Key::SlowDown;
    case Qt::Key_BracketRight:
      return Key::SpeedUp;
    case Qt::Key_Backslash:
      return Key::NormalSpeed;
    case Qt::Key_Left:
      return Key::Left;
    case Qt::Key_Up:
      return Key::Up;
    case Qt::Key_Right:
      return Key::Right;
    case Qt::Key_Down:
      return Key::Down;
    // Qt reports a letter key as its capital with or without Shift.
    case Qt::Key_K:
      return Key::K;
    case Qt::Key_O:
      return Key::O;
    case Qt::Key_P:
      return Key::P;
    case Qt::Key_R:
      return Key::R;
    case Qt::Key_T:
      return Key::T;
    case Qt::Key_F1:
      return Key::F1;
    case Qt::Key_F2:
      return Key::F2;
    case Qt::Key_S:
      return Key::S;
    case Qt::Key_B:
      return Key::B;
    // Keypad or main keys alike; "=" is the unshifted "+" of many layouts.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      return Key::ZoomIn;
    case Qt::Key_Minus:
      return Key::ZoomOut;
    default:
      return std::nullopt;
  }
}

}  // namespace tamblin::engine
