#include "ui/GearButton.h"

#include "ui/Palette.h"
#include "ui/ZLVLookAndFeel.h"

namespace zlv
{
namespace
{
constexpr int toothCount = 8;
} // namespace

GearButton::GearButton (const juce::String& name) : juce::Button (name)
{
    setWantsKeyboardFocus (false);
    setTooltip ("Settings");
}

juce::Path GearButton::makeGearPath (float width, float height)
{
    // A 1-unit margin on every side keeps the anti-aliased edge inside the button.
    const auto innerWidth = juce::jmax (0.0f, width - 2.0f);
    const auto innerHeight = juce::jmax (0.0f, height - 2.0f);
    const auto outerRadius = juce::jmin (innerWidth, innerHeight) / 2.0f;
    const auto bodyRadius = 0.62f * outerRadius;
    const auto holeRadius = 0.42f * bodyRadius;
    const auto toothWidth = 0.62f * bodyRadius;
    const auto toothLength = outerRadius - bodyRadius;

    juce::Path gear;
    gear.addEllipse (-bodyRadius, -bodyRadius, 2.0f * bodyRadius, 2.0f * bodyRadius);
    for (int k = 0; k < toothCount; ++k)
    {
        // Each tooth reaches one unit into the body, so no seam shows between them.
        juce::Path tooth;
        tooth.addRoundedRectangle (-toothWidth / 2.0f, -outerRadius, toothWidth, toothLength + 1.0f, 0.12f * toothWidth);
        gear.addPath (tooth, juce::AffineTransform::rotation ((float) k / (float) toothCount * juce::MathConstants<float>::twoPi));
    }
    // Body and teeth wind clockwise and fill as one (non-zero winding, so the overlap of a tooth
    // with the body stays ink); the hole winds the other way and cancels them.
    gear.addCentredArc (0.0f, 0.0f, holeRadius, holeRadius, 0.0f, juce::MathConstants<float>::twoPi, 0.0f, true);
    gear.closeSubPath();
    gear.setUsingNonZeroWinding (true);
    gear.applyTransform (juce::AffineTransform::translation (innerWidth / 2.0f + 1.0f, innerHeight / 2.0f + 1.0f));
    return gear;
}

void GearButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    g.setColour (highlighted || down ? palette::accent : palette::labelText (isDarkTheme (*this)));
    g.fillPath (makeGearPath ((float) getWidth(), (float) getHeight()));
}
} // namespace zlv
