/*
 * Checks the translation from a Qt key code and its modifiers to a playback key with one table,
 * calling KeyFromQt directly, so no window or event is needed.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/qt/qt_key_map.h"

namespace tamblin::engine {
namespace {

TEST(KeyMapTest, QtKeysMapToThePlaybackKeys) {
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
  // The key code alone does not decide. Key_4 gives Keypad4 with the keypad modifier and nothing
  // without it, while the arrows and + and - give the same key either way. Shift turns Space into
  // Pause but leaves letters such as K unchanged. Alt rules out a key even when another modifier
  // would match, as with Alt+Shift+Space.
  const struct {
    int qt_key;
    Qt::KeyboardModifiers modifiers;
    // std::nullopt stands for a press that is no playback key, so "no key" needs no value of its
    // own in Key.
    std::optional<Key> expected;
  } cases[] = {
      {Qt::Key_Space, none, Key::Space},
      {Qt::Key_Space, Qt::ShiftModifier, Key::Pause},
      {Qt::Key_Pause, none, Key::Pause},
      {Qt::Key_Period, none, Key::StepForward},
      {Qt::Key_Comma, none, Key::StepBack},
      {Qt::Key_N, Qt::ShiftModifier, Key::N},
      {Qt::Key_G, none, Key::G},
      {Qt::Key_BracketLeft, none, Key::SlowDown},
      {Qt::Key_BracketRight, none, Key::SpeedUp},
      {Qt::Key_Backslash, none, Key::NormalSpeed},
      {Qt::Key_Space, Qt::AltModifier | Qt::ShiftModifier, std::nullopt},
      {Qt::Key_Left, none, Key::Left},
      {Qt::Key_Up, none, Key::Up},
      {Qt::Key_Right, none, Key::Right},
      {Qt::Key_Down, none, Key::Down},
      // The keypad's arrows (Num Lock off) are the same keys.
      {Qt::Key_Down, keypad, Key::Down},
      {Qt::Key_K, none, Key::K},
      {Qt::Key_K, Qt::ShiftModifier, Key::K},
      {Qt::Key_O, Qt::ControlModifier, Key::O},
      {Qt::Key_P, none, Key::P},
      {Qt::Key_R, Qt::ShiftModifier, Key::R},
      {Qt::Key_T, none, Key::T},
      {Qt::Key_F1, none, Key::F1},
      {Qt::Key_F2, none, Key::F2},
      {Qt::Key_0, keypad, Key::Keypad0},
      {Qt::Key_2, keypad, Key::Keypad2},
      {Qt::Key_4, keypad, Key::Keypad4},
      {Qt::Key_6, keypad, Key::Keypad6},
      {Qt::Key_8, keypad, Key::Keypad8},
      {Qt::Key_S, Qt::ShiftModifier, Key::S},
      // + and - from the main keys (shifted or not, by layout) and from the keypad.
      {Qt::Key_Plus, Qt::ShiftModifier, Key::ZoomIn},
      {Qt::Key_Plus, keypad, Key::ZoomIn},
      {Qt::Key_Equal, none, Key::ZoomIn},
      {Qt::Key_Minus, none, Key::ZoomOut},
      {Qt::Key_Minus, keypad, Key::ZoomOut},
      {Qt::Key_Plus, Qt::AltModifier, std::nullopt},
      // Row digits and the other keypad digits do nothing.
      {Qt::Key_0, none, std::nullopt},
      {Qt::Key_4, none, std::nullopt},
      {Qt::Key_8, Qt::ShiftModifier, std::nullopt},
      {Qt::Key_5, keypad, std::nullopt},
      {Qt::Key_1, keypad, std::nullopt},
      // Alt presses are not playback keys.
      {Qt::Key_K, Qt::AltModifier, std::nullopt},
      {Qt::Key_Up, Qt::AltModifier, std::nullopt},
      {Qt::Key_4, keypad | Qt::AltModifier, std::nullopt},
      {Qt::Key_A, none, std::nullopt},
      {Qt::Key_F3, none, std::nullopt},
      {Qt::Key_Escape, none, std::nullopt},
  };
  for (const auto& c : cases) {
    // A failing row is named by its codes in hexadecimal, the form in which Qt's key and modifier
    // values are usually written; std::hex stays in force for both numbers.
    EXPECT_EQ(KeyFromQt(c.qt_key, c.modifiers), c.expected)
        << "key 0x" << std::hex << c.qt_key << " modifiers 0x" << c.modifiers.toInt();
  }
}

}  // namespace
}  // namespace tamblin::engine
