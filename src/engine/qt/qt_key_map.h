#pragma once

#include <Qt>
#include <optional>

#include "engine/key_actions.h"

namespace tamblin::engine {

// The playback key a Qt key press stands for, or nothing. Presses with Alt do nothing; digits
// count only from the keypad (Qt::KeypadModifier), arrows from either block; letters are the
// same key whatever Shift and Caps Lock say.
std::optional<Key> KeyFromQt(int qt_key, Qt::KeyboardModifiers modifiers);

}  // namespace tamblin::engine
