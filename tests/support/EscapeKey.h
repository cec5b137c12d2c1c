#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace morva::test
{
// Opens a popup with `open` before each key, as a user would reopen it, and checks that Escape
// alone closes it and is consumed, while Escape with Shift, Ctrl or Alt and any other key leave it
// open and pass on.
void expectOnlyPlainEscapeCloses (juce::Component& popup, const std::function<void()>& open);
} // namespace morva::test
