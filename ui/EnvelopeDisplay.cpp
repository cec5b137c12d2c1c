/*
 * Draws an envelope curve from five parameters and lets three handles on it write four of them;
 * the attack is shown but has no handle. Painting, pressing and dragging all start from
 * computeLayout, which reads the parameters anew and turns them into points, and applyDrag runs
 * the same mapping backwards from the mouse to parameter values. The held handle and the axis
 * length are the state that lasts between calls: the handle picks which parameters are written and
 * whose gestures are opened and closed, and it also keeps the axis from shrinking under the mouse.
 */
#include "ui/EnvelopeDisplay.h"

#include "ui/EditorPainting.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <cmath>

namespace zlv
{

namespace
{
    constexpr float leftMargin = 34.0f;    // room for the level labels
    constexpr float topMargin = 27.0f;     // room for the title
    constexpr float plotInset = 13.0f;
    constexpr float grabRadius = 20.0f;
    constexpr float minimumCurveDrop = 0.03f;        // below this the decay has no curve to bend
    // At this width the curve handle, halfway along the decay, is 20 units across from the decay's
    // end. That equals grabRadius, so a press on the centre of the decay handle is not taken by
    // the curve handle, which is tested first.
    constexpr float minimumCurveHandleWidth = 40.0f;
    constexpr int decaySegments = 40;
    constexpr int releaseSegments = 32;
    // Drawing only, no parameter sets it: halfway through the release 0.5^2.4, about 19 % of the
    // sustain level, is left.
    constexpr float releaseShape = 2.4f;
    // Must stay ascending, since niceAxisLength takes the first entry that is long enough.
    constexpr float axisLengths[] { 3.0f, 4.0f, 5.0f, 6.0f, 8.0f, 10.0f };

    juce::Font titleFont() { return Fonts::bold (16.0f).withExtraKerningFactor (0.08f); }
    juce::Font labelFont() { return Fonts::semiBold (13.0f); }

    float niceAxisLength (float need)
    {
        for (auto length : axisLengths)
            if (length >= need)
                return length;

        // Past the table the axis grows by whole seconds: a need of 10.8 gives 11.
        return std::ceil (need);
    }

    void paintHandle (juce::Graphics& g, juce::Point<float> centre, float radius)
    {
        const auto glowRadius = radius + 4.0f;

        g.setColour (palette::envelopeHandleGlow);
        g.fillEllipse (juce::Rectangle<float> (2.0f * glowRadius, 2.0f * glowRadius).withCentre (centre));

        const auto disc = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);
        g.setColour (palette::panelBackground);
        g.fillEllipse (disc);
        g.setColour (palette::accent);
        g.drawEllipse (disc, 1.6f);
    }
}

// With plotX 47, plotW 500 and a span of 5 s, 2 s lands at 47 + 200 = 247. Nothing is clamped
// here; computeLayout picks a span that covers the whole envelope.
float EnvelopeDisplay::Layout::xForSeconds (float seconds) const noexcept
{
    if (timeSpan <= 0.0f)
        return plotX;

    return plotX + plotW * seconds / timeSpan;
}

EnvelopeDisplay::EnvelopeDisplay (juce::AudioProcessorValueTreeState& tree, juce::String attack, juce::String decay,
                                  juce::String decayCurve, juce::String sustain, juce::String release)
    : apvts (tree),
      attackId (std::move (attack)),
      decayId (std::move (decay)),
      decayCurveId (std::move (decayCurve)),
      sustainId (std::move (sustain)),
      releaseId (std::move (release))
{
    // Twenty repaints a second show changes made by the host or by other controls without
    // listening to the parameters.
    startTimer (50);
}

EnvelopeDisplay::~EnvelopeDisplay()
{
    stopTimer();
}

void EnvelopeDisplay::timerCallback()
{
    repaint();
}

EnvelopeDisplay::Layout EnvelopeDisplay::computeLayout()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    Layout l;
    // The margins never take more than the component has, and the plot size stops at zero, which
    // the mouse code tests for. A width of 300 gives plotX 47 and plotW 300 - 34 - 26 = 240.
    l.plotX = plotInset + juce::jmin (w, leftMargin);
    l.plotY = plotInset + juce::jmin (h, topMargin);
    l.plotW = juce::jmax (w - juce::jmin (w, leftMargin) - 2.0f * plotInset, 0.0f);
    l.plotH = juce::jmax (h - juce::jmin (h, topMargin) - 2.0f * plotInset, 0.0f);

    l.attack = getSeconds (attackId);
    l.decay = getSeconds (decayId);
    l.release = getSeconds (releaseId);
    l.sustain = getNormalised (sustainId);

    // The axis grows at once but shrinks only when no handle is held and the new length is below
    // three quarters of the old: from 10 s it stays for 8 but drops for 6. Shrinking during a drag
    // would make the same mouse position mean a shorter time, which could shrink the axis again.
    const auto nice = niceAxisLength ((l.attack + l.decay + l.release) * 1.08f);
    if (nice > displaySeconds || (dragHandle == DragHandle::none && nice < 0.75f * displaySeconds))
        displaySeconds = nice;
    l.timeSpan = displaySeconds;

    const auto bottom = l.bottom();
    l.start = { l.plotX, bottom };
    l.peak = { l.xForSeconds (l.attack), l.plotY };
    l.decayEnd = { l.xForSeconds (l.attack + l.decay), bottom - l.sustain * l.plotH };
    l.releaseEnd = { l.xForSeconds (l.attack + l.decay + l.release), bottom };

    // Maps the normalised value 0 .. 1 to a power of 1/4 .. 4, with 0.5 giving 1, a straight
    // decay.
    l.curvePower = std::pow (4.0f, juce::jlimit (-1.0f, 1.0f, 2.0f * getNormalised (decayCurveId) - 1.0f));
    // The point at half the decay time, by the same formula as paintEnvelope, so the handle sits
    // on the line. A sustain of 0.5 and a power of 1 put it at level 1 - 0.5 x 0.5 = 0.75.
    // applyDrag inverts this, so the three must change together.
    l.curveHandle = { (l.peak.x + l.decayEnd.x) * 0.5f,
                      bottom - (1.0f - std::pow (0.5f, l.curvePower) * (1.0f - l.sustain)) * l.plotH };
    l.curveHandleVisible = l.decayEnd.x - l.peak.x >= minimumCurveHandleWidth
                           && 1.0f - l.sustain > minimumCurveDrop;
    return l;
}

//==============================================================================
void EnvelopeDisplay::mouseDown (const juce::MouseEvent& e)
{
    // A second press while a handle is held (another finger, another button) grabs nothing: the
    // first press's gestures stay the only ones open.
    if (dragHandle != DragHandle::none)
        return;

    const auto layout = computeLayout();

    // Too small for a plot: the level drags would divide by a zero height, so nothing is grabbed.
    if (layout.plotW <= 0.0f || layout.plotH <= 0.0f)
        return;

    const auto mouse = e.position;
    const auto toDecayEnd = mouse.getDistanceFrom (layout.decayEnd);
    const auto toReleaseEnd = mouse.getDistanceFrom (layout.releaseEnd);

    // The handles can overlap, so the order matters: the curve handle wins within its radius, then
    // the nearer of the other two, and a tie goes to the decay handle. A zero release with zero
    // sustain puts those two on the same spot.
    if (layout.curveHandleVisible && mouse.getDistanceSquaredFrom (layout.curveHandle) <= grabRadius * grabRadius)
        dragHandle = DragHandle::curve;
    else if (toDecayEnd <= grabRadius && (toReleaseEnd > grabRadius || toDecayEnd <= toReleaseEnd))
        dragHandle = DragHandle::decaySustain;
    else if (toReleaseEnd <= grabRadius)
        dragHandle = DragHandle::release;
    else
    {
        dragHandle = DragHandle::none;
        return;
    }

    // The handle is already chosen here because beginGestures picks its parameters by it, and the
    // gestures must be open before applyDrag writes. The press itself moves the value to the
    // mouse, even without a drag.
    dragSource = e.source.getIndex();
    beginGestures();
    applyDrag (layout, mouse);
    repaint();
}

void EnvelopeDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (dragHandle == DragHandle::none || e.source.getIndex() != dragSource)
        return;

    // Computed again for every move, since the previous one changed the parameters and perhaps the
    // axis. If the component has become too small meanwhile, the handle stays held but nothing is
    // written.
    const auto layout = computeLayout();
    if (layout.plotW > 0.0f && layout.plotH > 0.0f)
        applyDrag (layout, e.position);

    repaint();
}

void EnvelopeDisplay::mouseUp (const juce::MouseEvent& e)
{
    if (dragHandle == DragHandle::none || e.source.getIndex() != dragSource)
        return;

    // Must come before the reset: endGestures finds the parameters to close through dragHandle.
    endGestures();
    dragHandle = DragHandle::none;
}

void EnvelopeDisplay::applyDrag (const Layout& l, juce::Point<float> mouse)
{
    // The inverse of xForSeconds. It may come out negative or beyond the axis; setSeconds limits
    // it to the parameter's range.
    const auto secondsAtMouse = (mouse.x - l.plotX) / juce::jmax (l.plotW, 1.0f) * l.timeSpan;
    // Divides by the plot height, so callers must have checked that it is above zero.
    const auto levelAtMouse = juce::jlimit (0.0f, 1.0f, (l.bottom() - mouse.y) / l.plotH);

    switch (dragHandle)
    {
        case DragHandle::decaySustain:
            // The handle's position is counted from the start of the envelope, so the time before
            // the decay comes off: 2 s at the mouse with an attack of 0.5 s sets 1.5 s.
            setSeconds (decayId, secondsAtMouse - l.attack);
            setNormalised (sustainId, levelAtMouse);
            break;

        case DragHandle::curve:
        {
            // The sustain can change while the handle is held, so the drop is tested again before
            // dividing by it.
            const auto drop = 1.0f - l.sustain;
            if (drop <= minimumCurveDrop)
                break;

            // Inverts the handle's height: level = 1 - 0.5^power x drop, power = 4^exponent.
            const auto q = juce::jlimit (0.0001f, 10000.0f, (1.0f - levelAtMouse) / drop);
            // With a sustain of 0.5, a mouse level of 0.75 gives q = 0.5, power 1, exponent 0 and
            // a stored 0.5. At or below the sustain level q reaches 1 and the power would be zero
            // or negative; the floor keeps the next logarithm finite, and the exponent ends at -1.
            const auto power = juce::jmax (std::log (q) / std::log (0.5f), 0.0001f);
            const auto exponent = juce::jlimit (-1.0f, 1.0f, std::log (power) / std::log (4.0f));
            setNormalised (decayCurveId, (exponent + 1.0f) * 0.5f);
            break;
        }

        case DragHandle::release:
            setSeconds (releaseId, secondsAtMouse - (l.attack + l.decay));
            break;

        case DragHandle::none:
            break;
    }
}

void EnvelopeDisplay::beginGestures()
{
    auto begin = [this] (const juce::String& id)
    {
        if (auto* parameter = apvts.getParameter (id))
            parameter->beginChangeGesture();
    };

    // endGestures has to name the same parameters case by case, or a gesture would stay open in
    // the host.
    switch (dragHandle)
    {
        case DragHandle::decaySustain: begin (decayId); begin (sustainId); break;
        case DragHandle::curve:        begin (decayCurveId); break;
        case DragHandle::release:      begin (releaseId); break;
        case DragHandle::none:         break;
    }
}

void EnvelopeDisplay::endGestures()
{
    auto end = [this] (const juce::String& id)
    {
        if (auto* parameter = apvts.getParameter (id))
            parameter->endChangeGesture();
    };

    switch (dragHandle)
    {
        case DragHandle::decaySustain: end (decayId); end (sustainId); break;
        case DragHandle::curve:        end (decayCurveId); break;
        case DragHandle::release:      end (releaseId); break;
        case DragHandle::none:         break;
    }
}

//==============================================================================
float EnvelopeDisplay::getSeconds (const juce::String& id) const
{
    // The parameter's own range is in milliseconds. A missing parameter counts as 0 s, so the
    // display still draws.
    if (auto* parameter = apvts.getParameter (id))
        return parameter->convertFrom0to1 (parameter->getValue()) / 1000.0f;

    return 0.0f;
}

float EnvelopeDisplay::getNormalised (const juce::String& id) const
{
    if (auto* parameter = apvts.getParameter (id))
        return parameter->getValue();

    return 0.0f;
}

void EnvelopeDisplay::setSeconds (const juce::String& id, float seconds)
{
    if (auto* parameter = apvts.getParameter (id))
    {
        // Limited before the conversion: dragging the decay handle left of the peak asks for a
        // negative time and gets the start of the range.
        const auto& range = parameter->getNormalisableRange();
        const auto milliseconds = juce::jlimit (range.start, range.end, seconds * 1000.0f);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (milliseconds));
    }
}

void EnvelopeDisplay::setNormalised (const juce::String& id, float value)
{
    if (auto* parameter = apvts.getParameter (id))
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
}

//==============================================================================
void EnvelopeDisplay::paint (juce::Graphics& g)
{
    drawDisplayFrame (g, getLocalBounds(), palette::panelBackground);

    // Not a pure read: this call may also change the axis length, so after a release the axis can
    // shrink at the next paint.
    const auto layout = computeLayout();

    g.setColour (palette::creamText);
    g.setFont (titleFont());
    g.drawText ("ENVELOPE", juce::Rectangle<float> (9.5f, 4.5f, 160.0f, 20.0f), juce::Justification::centredLeft, false);

    g.setColour (palette::dimText);
    g.setFont (labelFont());
    const std::pair<const char*, float> levelLabels[] { { "1.0", layout.plotY },
                                                        { "0.5", layout.plotY + layout.plotH * 0.5f },
                                                        { "0", layout.bottom() } };
    // The text ends 6 units left of the plot, in a box centred on its level's height.
    for (const auto& [text, y] : levelLabels)
        g.drawText (text, juce::Rectangle<float> (2.5f, y - 9.0f, layout.plotX - 8.5f, 18.0f),
                    juce::Justification::centredRight, false);

    // Shared by the grid and the time labels so that they line up. An 8 s axis gets lines at 0, 2,
    // 4, 6 and 8.
    const auto gridStep = layout.timeSpan <= 6.0f ? 1.0f : 2.0f;
    paintGrid (g, layout, gridStep);
    paintEnvelope (g, layout);
    paintHandles (g, layout);
    paintTimeLabels (g, layout, gridStep);
}

void EnvelopeDisplay::paintGrid (juce::Graphics& g, const Layout& l, float gridStep) const
{
    g.setColour (palette::envelopeGridLine);
    for (int k = 0; (float) k * gridStep <= l.timeSpan + 0.001f; ++k)
    {
        const auto x = l.xForSeconds ((float) k * gridStep);
        g.drawLine (x, l.plotY, x, l.bottom(), 1.0f);
    }

    g.setColour (palette::envelopeGridLineFaint);
    for (int k = 1; k <= 3; ++k)
    {
        const auto y = l.plotY + (float) k * l.plotH / 4.0f;
        g.drawLine (l.plotX, y, l.plotX + l.plotW, y, 1.0f);
    }
}

void EnvelopeDisplay::paintEnvelope (juce::Graphics& g, const Layout& l) const
{
    const auto bottom = l.bottom();

    juce::Path line;
    line.startNewSubPath (l.start);
    line.lineTo (l.peak);

    // Starts at 1 because the peak is already in the path. At half time a power of 4 has lost 6 %
    // of the drop and a power of 1/4 has lost 84 %, so high powers hold the level and then fall
    // late.
    for (int i = 1; i <= decaySegments; ++i)
    {
        const auto f = (float) i / (float) decaySegments;
        line.lineTo (l.peak.x + f * (l.decayEnd.x - l.peak.x),
                     bottom - (1.0f - std::pow (f, l.curvePower) * (1.0f - l.sustain)) * l.plotH);
    }

    // The remaining part of the sustain height shrinks to zero, so the last point meets the bottom
    // line at releaseEnd.
    for (int j = 1; j <= releaseSegments; ++j)
    {
        const auto f = (float) j / (float) releaseSegments;
        line.lineTo (l.decayEnd.x + f * (l.releaseEnd.x - l.decayEnd.x),
                     bottom + std::pow (1.0f - f, releaseShape) * (l.decayEnd.y - bottom));
    }

    // Closed on a copy, so the strokes below follow the curve alone and not the base line.
    auto area = line;
    area.lineTo (l.releaseEnd.x, bottom);
    area.lineTo (l.start.x, bottom);
    area.closeSubPath();

    // Anchored to the plot and not to the curve, so a given height has the same tint whatever the
    // envelope's shape.
    g.setGradientFill (juce::ColourGradient (palette::envelopeAreaTop, 0.0f, l.plotY,
                                             palette::envelopeAreaTop.withAlpha ((juce::uint8) 0), 0.0f, bottom, false));
    g.fillPath (area);

    g.setColour (palette::envelopeGlow);
    g.strokePath (line, juce::PathStrokeType (4.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (palette::accent);
    g.strokePath (line, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void EnvelopeDisplay::paintHandles (juce::Graphics& g, const Layout& l) const
{
    paintHandle (g, l.decayEnd, 6.0f);
    paintHandle (g, l.releaseEnd, 6.0f);

    // Drawn last, over the other two, which matches its priority in mouseDown. It looks smaller
    // but has the same grab radius.
    if (l.curveHandleVisible)
        paintHandle (g, l.curveHandle, 4.32f);
}

void EnvelopeDisplay::paintTimeLabels (juce::Graphics& g, const Layout& l, float gridStep) const
{
    g.setColour (palette::envelopeTimeLabel);
    g.setFont (labelFont());

    const auto bottom = l.bottom();

    // Steps exactly as paintGrid does. Whole-second text is enough because the step is 1 or 2. The
    // inner jmax keeps the upper limit from falling below the lower one in a plot narrower than 36
    // units.
    for (int k = 0; (float) k * gridStep <= l.timeSpan + 0.001f; ++k)
    {
        const auto seconds = (float) k * gridStep;
        auto x = l.xForSeconds (seconds);

        if (seconds <= 0.0005f)
        {
            g.drawText ("0", juce::Rectangle<float> (x - 20.0f, bottom - 18.0f, 40.0f, 15.0f),
                        juce::Justification::centredLeft, false);
            continue;
        }

        // Keeps the outer labels off the panel's edge.
        x = juce::jlimit (l.plotX + 18.0f, juce::jmax (l.plotX + 18.0f, l.plotX + l.plotW - 18.0f), x);
        g.drawText (juce::String (juce::roundToInt (seconds)) + "s",
                    juce::Rectangle<float> (x - 20.0f, bottom - 18.0f, 40.0f, 15.0f),
                    juce::Justification::centred, false);
    }
}

} // namespace zlv
