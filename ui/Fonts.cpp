/*
 * Builds the UI fonts from the embedded faces through one shared cache. A call such as regular
 * goes through getRegularTypeface to getTypefaceCache and then getTypeface, which parses the data
 * only when its address has no face in the map yet. A call made while nothing holds the cache
 * builds one that dies when the call ends, so the next call parses again.
 */
#include "ui/Fonts.h"

#include <BinaryData.h>

namespace zlv
{
juce::Typeface::Ptr Fonts::TypefaceCache::getTypeface (const void* data, size_t size)
{
    // Editors ask on the message thread; the lock only keeps a second thread from parsing a face
    // twice or reading the map while it grows.
    const std::lock_guard<std::mutex> guard (mapLock);
    // The address alone is the key, so size matters only while the entry is null. A null result is
    // not remembered as a failure: the next request tries again.
    auto& typeface = typefaces[data];
    if (typeface == nullptr)
        typeface = juce::Typeface::createSystemTypefaceFor (data, size);
    return typeface;
}

std::shared_ptr<Fonts::TypefaceCache> Fonts::getTypefaceCache()
{
    static juce::SpinLock lock;
    // Weak, so this static does not keep the faces alive after the last holder has gone.
    static std::weak_ptr<TypefaceCache> liveCache;

    // Held over both the check and the creation, so two threads cannot each make a cache.
    const juce::SpinLock::ScopedLockType guard (lock);
    if (auto cache = liveCache.lock())
        return cache;

    auto cache = std::make_shared<TypefaceCache>();
    liveCache = cache;
    return cache;
}

juce::Typeface::Ptr Fonts::getRegularTypeface()
{
    return getTypefaceCache()->getTypeface (BinaryData::MontserratRegular_ttf, BinaryData::MontserratRegular_ttfSize);
}

juce::Typeface::Ptr Fonts::getSemiBoldTypeface()
{
    return getTypefaceCache()->getTypeface (BinaryData::MontserratSemiBold_ttf, BinaryData::MontserratSemiBold_ttfSize);
}

juce::Typeface::Ptr Fonts::getBoldTypeface()
{
    return getTypefaceCache()->getTypeface (BinaryData::MontserratBold_ttf, BinaryData::MontserratBold_ttfSize);
}

juce::Font Fonts::regular (float height) { return juce::Font (getRegularTypeface()).withHeight (height); }

juce::Font Fonts::semiBold (float height) { return juce::Font (getSemiBoldTypeface()).withHeight (height); }

juce::Font Fonts::bold (float height) { return juce::Font (getBoldTypeface()).withHeight (height); }

float Fonts::getTextWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement line;
    line.addLineOfText (font, text, 0.0f, 0.0f);
    return line.getBoundingBox (0, -1, true).getWidth();
}
} // namespace zlv
