#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zlv
{
// What both editors paint alike: panels, display frames, the footer.

// The footer's height above the content's bottom edge.
inline constexpr int editorFooterHeight = 53;

// A rounded panel (behind a page, a popup's box), half a unit in so that its 1-unit outline lands
// on whole pixels; nothing for an empty rectangle.
void drawEditorPanel (juce::Graphics&, juce::Rectangle<int> bounds);

// A display's square frame over its whole bounds: filled, with a 1-unit outline half a unit in.
void drawDisplayFrame (juce::Graphics&, juce::Rectangle<int> bounds, juce::Colour fill);

// The footer of a content of that size, in its theme: a rule along its top and the credit centred in it.
void drawEditorFooter (juce::Graphics&, int contentWidth, int contentHeight, bool dark);
} // namespace zlv
