/*
 * Turns two polled level functions into a pair of segmented bars. Each timer tick moves both shown
 * levels through nextShownLevel and asks for a repaint; paint then splits the height into two rows
 * and drawBar converts a level into a number of lit segments. Painting never calls the sources, so
 * extra repaints do not speed up the fall.
 */
#include "ui/LevelMeter.h"

#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/ZLVLookAndFeel.h"

namespace zlv
{
namespace
{
constexpr int frameMilliseconds = 33;
constexpr float highestLevel = 1.2f; // a little headroom above full scale
constexpr float fallPerFrame = 0.85f;
constexpr float rowGap = 6.0f;
constexpr float captionWidth = 17.0f;
constexpr float captionGap = 5.0f;
constexpr float segmentGap = 2.0f;

float nextShownLevel (const std::function<float()>& source, float shown)
{
    const auto value = juce::jlimit (0.0f, highestLevel, source ? source() : 0.0f);
    // With a silent source, 1.2 falls to 1.02 and then 0.867, which lights 14, 14 and then 12
    // segments. An empty source function counts as silence.
    return value > shown ? value : shown * fallPerFrame;
}
} // namespace

LevelMeter::LevelMeter (std::function<float()> left, std::function<float()> right)
    : leftSource (std::move (left)), rightSource (std::move (right))
{
    startTimer (frameMilliseconds);
}

// The timer base outlives the members its callback uses, so it is stopped before they are
// destroyed.
LevelMeter::~LevelMeter() { stopTimer(); }

void LevelMeter::timerCallback()
{
    leftLevel = nextShownLevel (leftSource, leftLevel);
    rightLevel = nextShownLevel (rightSource, rightLevel);
    repaint();
}

void LevelMeter::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto rowHeight = juce::jmin (h, (h - rowGap) / 2.0f);
    const auto gap = juce::jmin (h - rowHeight, rowGap);
    // A height of 46 gives two rows of 20 with the gap of 6 between them.
    drawBar (g, { 0.0f, 0.0f, w, rowHeight }, "L", leftLevel);
    drawBar (g, { 0.0f, rowHeight + gap, w, h - rowHeight - gap }, "R", rightLevel);
}

void LevelMeter::drawBar (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& caption, float level)
{
    g.setColour (palette::text (isDarkTheme (*this)));
    g.setFont (Fonts::semiBold (14.0f));
    g.drawText (caption, area.removeFromLeft (juce::jmin (area.getWidth(), captionWidth)), juce::Justification::centred, true);

    // Ties go to the even count, as the default rounding mode does.
    const auto lit = (int) std::nearbyint (juce::jlimit (0.0f, 1.0f, level) * (float) segmentCount);

    area.removeFromLeft (juce::jmin (area.getWidth(), captionGap));
    // A width of 188 leaves 166 after caption and gap; less 13 gaps of 2, that is 140, or 10 per
    // segment.
    const auto segmentWidth = (area.getWidth() - (float) (segmentCount - 1) * segmentGap) / (float) segmentCount;
    for (int i = 0; i < segmentCount; ++i)
    {
        const auto segment = area.removeFromLeft (juce::jmin (area.getWidth(), segmentWidth));
        g.setColour (i < lit ? palette::meterLitSegment : palette::meterUnlitSegment);
        g.fillRoundedRectangle (segment, 1.5f);
        if (i < segmentCount - 1)
            area.removeFromLeft (juce::jmin (area.getWidth(), segmentGap));
    }
}
} // namespace zlv
