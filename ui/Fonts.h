#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <memory>
#include <mutex>

namespace zlv
{
// The three embedded faces of the family "ZLV UI Sans" and the font helpers every component
// paints its text with. The faces are parsed once and kept in a process-wide cache for as long as
// anything holds the cache: every look-and-feel does, so the faces live while any editor lives.
class Fonts
{
public:
    // Typefaces by the address of their font data.
    class TypefaceCache
    {
    public:
        // The typeface of that font data, parsed on the first request.
        juce::Typeface::Ptr getTypeface (const void* data, size_t size);

    private:
        std::mutex mapLock;
        std::map<const void*, juce::Typeface::Ptr> typefaces;
    };

    // The one live cache, created when none lives.
    static std::shared_ptr<TypefaceCache> getTypefaceCache();

    static juce::Typeface::Ptr getRegularTypeface();
    static juce::Typeface::Ptr getSemiBoldTypeface();
    static juce::Typeface::Ptr getBoldTypeface();

    static juce::Font regular (float height);
    static juce::Font semiBold (float height);
    static juce::Font bold (float height);

    // The width of the text on one line in that font, trailing white space included.
    static float getTextWidth (const juce::Font& font, const juce::String& text);
};
} // namespace zlv
