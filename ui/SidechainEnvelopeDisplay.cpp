/*
 * Draws the ducking curve over the measured peaks and turns mouse input into edits of it. The
 * shape parameter decides what a press does: with the custom shape it paints values or drags a
 * control point, depending on the points mode, and with a preset it drags the ramp position.
 * Curve, points and peaks are reached through the callbacks given to the constructor, while shape
 * and position are read from the parameter tree. A press is remembered from mouseDown to mouseUp
 * by its input source, and the drag fields set in between are cleared at the end. A timer repaints
 * regularly, so changes from the host or the audio side show up without a notification.
 */
#include "ui/SidechainEnvelopeDisplay.h"

#include "dsp/SidechainCurveModel.h"
#include "ui/EditorPainting.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

#include <cmath>

namespace zlv
{

namespace
{
    // Compared with squared distances, which saves a square root: a point can be grabbed from up
    // to 22 units away.
    constexpr float pointGrabDistanceSquared = 22.0f * 22.0f;
    constexpr float minimumPointSpacing = 0.004f;   // keeps the points in order along the beat
    // A preset's curve is computed from a formula, so its resolution is chosen here and does not
    // depend on the size of the drawn table.
    constexpr int presetCurveSegments = 160;

    juce::Font hintFont() { return Fonts::regular (10.0f).withExtraKerningFactor (0.06f); }

    juce::PathStrokeType roundStroke (float width)
    {
        return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
    }
}

// The callbacks are stored, not run, here. Several of them are tested before use further down, so
// an empty one switches off the matching drawing or editing.
SidechainEnvelopeDisplay::SidechainEnvelopeDisplay (juce::AudioProcessorValueTreeState& tree, juce::String shape,
                                                    juce::String position, std::function<float (int)> displayValue,
                                                    int displayValueCount, std::function<float (int)> curveValue,
                                                    std::function<void (int, float)> writeCurveValue, int curveValueCount,
                                                    std::function<bool()> pointsMode, std::function<float (int)> pointX,
                                                    std::function<float (int)> pointY,
                                                    std::function<void (int, float, float)> writePoint)
    : parameters (tree),
      shapeId (std::move (shape)),
      positionId (std::move (position)),
      getDisplayValue (std::move (displayValue)),
      numDisplayValues (displayValueCount),
      getCurveValue (std::move (curveValue)),
      setCurveValue (std::move (writeCurveValue)),
      numCurveValues (curveValueCount),
      isPointsMode (std::move (pointsMode)),
      getPointX (std::move (pointX)),
      getPointY (std::move (pointY)),
      setPoint (std::move (writePoint))
{
    // In milliseconds, so about 30 repaints a second.
    startTimer (33);
}

void SidechainEnvelopeDisplay::timerCallback()
{
    repaint();
}

//==============================================================================
bool SidechainEnvelopeDisplay::isCustomSidechainShape() const
{
    // A missing shape parameter also counts as custom, because the index then reads 0.
    return getSidechainShapeIndex() <= 0;
}

int SidechainEnvelopeDisplay::getSidechainShapeIndex() const
{
    // The raw value is the plain choice number, not the 0..1 form. Limiting it keeps shapeIndex -
    // 1 a valid row wherever the preset table is read.
    if (auto* raw = parameters.getRawParameterValue (shapeId))
        return juce::jlimit (0, numSidechainShapePresets, (int) raw->load());

    return 0;
}

bool SidechainEnvelopeDisplay::isPointsModeActive() const
{
    // The points flag may stay on while a preset is selected; it has no effect until the shape is
    // custom again.
    return isCustomSidechainShape() && isPointsMode && isPointsMode();
}

float SidechainEnvelopeDisplay::getPositionValue() const
{
    if (auto* raw = parameters.getRawParameterValue (positionId))
        return raw->load();

    // The middle position stands in when the parameter does not exist.
    return 0.5f;
}

void SidechainEnvelopeDisplay::setPositionValue (float value)
{
    // Tested before the limiting, since jlimit passes a value that is not a number straight
    // through.
    if (! std::isfinite (value))
        return;

    // The tree's raw value is in the parameter's own range, but the host is told a normalised one,
    // hence the conversion.
    if (auto* parameter = getPositionParameter())
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (juce::jlimit (0.0f, 1.0f, value)));
}

juce::RangedAudioParameter* SidechainEnvelopeDisplay::getPositionParameter() const
{
    return parameters.getParameter (positionId);
}

float SidechainEnvelopeDisplay::getPlotWidth() const noexcept
{
    // Held at 0, so a component narrower than its two insets gets an empty plot and not a negative
    // width.
    return juce::jmax ((float) getWidth() - 2.0f * plotInset, 0.0f);
}

float SidechainEnvelopeDisplay::getPlotHeight() const noexcept
{
    return juce::jmax ((float) getHeight() - 2.0f * plotInset, 0.0f);
}

//==============================================================================
juce::Point<float> SidechainEnvelopeDisplay::toNormalised (juce::Point<float> mouse) const noexcept
{
    // The y axis is flipped: 1 is the top of the plot and 0 the bottom. In a plot 100 high, a
    // pointer 25 units below the top edge gives 0.75. Positions outside the plot are held to its
    // edges, so a drag that leaves the component still edits the border values.
    const auto pw = getPlotWidth();
    const auto ph = getPlotHeight();
    const auto nx = pw > 0.0f ? juce::jlimit (0.0f, 1.0f, (mouse.x - plotInset) / pw) : 0.0f;
    const auto ny = ph > 0.0f ? juce::jlimit (0.0f, 1.0f, (ph + plotInset - mouse.y) / ph) : 0.0f;
    return { nx, ny };
}

SidechainEnvelopeDisplay::CurveEdit SidechainEnvelopeDisplay::toCurveIndexAndValue (juce::Point<float> mouse) const noexcept
{
    const auto n = toNormalised (mouse);

    // The first value sits on the plot's left edge and the last on its right edge.
    const auto index = (int) std::lround ((float) juce::jmax (numCurveValues - 1, 1) * n.x);
    // With five values, x = 0.6 gives 4 * 0.6 = 2.4 and so index 2. Fewer than two values leave
    // index 0 as the only answer.
    return { numCurveValues < 2 ? 0 : juce::jlimit (0, numCurveValues - 1, index), n.y };
}

// Writes one step of a freehand stroke. It keeps the last index and value, so each call joins up
// with the one before; an index of -1 starts a new stroke.
void SidechainEnvelopeDisplay::drawCurveAt (CurveEdit edit)
{
    if (! setCurveValue)
        return;

    // The equal-index case must be taken here, because the interpolation below would divide by a
    // span of 0.
    if (lastDrawIndex < 0 || lastDrawIndex == edit.index)
    {
        setCurveValue (edit.index, edit.value);
    }
    else
    {
        // A fast stroke skips indices between two mouse events: fill them on a straight line.
        const auto span = (float) (edit.index - lastDrawIndex);
        // Runs upwards whichever way the stroke went, as the sign of span makes up for it. From
        // index 10 at 0.2 to index 14 at 0.6, index 12 gets 0.2 + 0.4 * 2 / 4 = 0.4; the reverse
        // stroke gives -2 / -4 and the same value.
        for (int k = juce::jmin (lastDrawIndex, edit.index); k <= juce::jmax (lastDrawIndex, edit.index); ++k)
        {
            const auto value = lastDrawValue + (edit.value - lastDrawValue) * (float) (k - lastDrawIndex) / span;
            setCurveValue (k, juce::jlimit (0.0f, 1.0f, value));
        }
    }

    lastDrawValue = edit.value;
    lastDrawIndex = edit.index;
}

// Returns the index of the control point under the pointer, or -1 if none is close enough.
// Distances are measured in component units, not normalised ones, so the grab area stays a circle
// whatever the shape of the plot.
int SidechainEnvelopeDisplay::findNearestPoint (juce::Point<float> mouse) const
{
    if (! getPointX || ! getPointY || ! hasPlot())
        return -1;

    const auto pw = getPlotWidth();
    const auto ph = getPlotHeight();
    int nearest = -1;
    // Starting from the grab limit instead of infinity lets one comparison handle both the reach
    // and the search for the nearest.
    auto nearestDistance = pointGrabDistanceSquared;

    for (int i = 0; i < numSidechainControlPoints; ++i)
    {
        const juce::Point<float> point { plotInset + juce::jlimit (0.0f, 1.0f, getPointX (i)) * pw,
                                         plotInset + ph - juce::jlimit (0.0f, 1.0f, getPointY (i)) * ph };
        const auto distance = point.getDistanceSquaredFrom (mouse);

        // On equal distances the later point wins, so a point stacked on another can be pulled off.
        if (distance <= nearestDistance)
        {
            nearest = i;
            nearestDistance = distance;
        }
    }

    return nearest;
}

// Stores the new place of one control point and then re-renders the whole drawn curve from all
// points. The table stays the single source for drawing the custom curve, so a moved point shows
// only through the values written here.
void SidechainEnvelopeDisplay::movePoint (int index, float x, float y)
{
    if (! setCurveValue || ! getPointX || ! getPointY || ! setPoint || index < 0 || index >= numSidechainControlPoints)
        return;

    // The end points stay on the beat's edges; the others keep their order with a small gap.
    auto newX = getPointX (index);
    // Neighbours at 0.30 and 0.50 allow 0.304 to 0.496, so a drag to 0.60 stops at 0.496 and
    // cannot swap the order. The first and last point take only the new y.
    if (index > 0 && index < numSidechainControlPoints - 1)
    {
        const auto lo = getPointX (index - 1) + minimumPointSpacing;
        const auto hi = getPointX (index + 1) - minimumPointSpacing;
        newX = x < lo ? lo : juce::jmin (hi, x);
    }

    const auto newY = juce::jlimit (0.0f, 1.0f, y);
    if (! std::isfinite (newX) || ! std::isfinite (newY))
        return;

    // Must precede the loop below, which reads every point back and so picks up the moved one.
    setPoint (index, newX, newY);

    if (numCurveValues <= 0)
        return;

    std::array<CurvePoint, numSidechainControlPoints> points;
    for (int i = 0; i < numSidechainControlPoints; ++i)
        points[(size_t) i] = { getPointX (i), getPointY (i) };

    // The curve is rendered into a buffer first because the destination is reachable only one
    // value at a time through setCurveValue.
    std::vector<float> values ((size_t) numCurveValues);
    renderSidechainCurve (values.data(), numCurveValues, points.data());

    for (int i = 0; i < numCurveValues; ++i)
        setCurveValue (i, values[(size_t) i]);
}

//==============================================================================
void SidechainEnvelopeDisplay::mouseDown (const juce::MouseEvent& e)
{
    // Too small for a plot: every position maps to the plot's corner, so nothing is edited. A
    // second press while one is held (another finger, another button) edits nothing either.
    if (! hasPlot() || pressSource >= 0)
        return;

    // The source's index is never negative, so -1 can mean that nothing is pressed. mouseDrag and
    // mouseUp compare against it and ignore other fingers.
    pressSource = e.source.getIndex();

    if (isPointsModeActive())
    {
        // A press away from every point leaves -1, and the drags that follow then do nothing.
        dragPointIndex = findNearestPoint (e.position);
        if (dragPointIndex >= 0)
        {
            const auto n = toNormalised (e.position);
            movePoint (dragPointIndex, n.x, n.y);
        }
    }
    else if (isCustomSidechainShape())
    {
        // Without this the first value would be joined by a line to an older stroke.
        lastDrawIndex = -1;
        drawCurveAt (toCurveIndexAndValue (e.position));
    }
    else
    {
        // Value and pointer are both remembered, so the position moves relative to where it was
        // and does not jump to the place clicked.
        positionDragActive = true;
        positionAtDragStart = getPositionValue();
        dragStartX = e.position.x;

        // Everything up to the matching end in mouseUp reaches the host as one change, which lets
        // it record a single automation move.
        if (auto* parameter = getPositionParameter())
            parameter->beginChangeGesture();
    }

    repaint();
}

void SidechainEnvelopeDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (! hasPlot() || e.source.getIndex() != pressSource)
        return;

    // The mode is looked up again for each event, because shape or points mode can change while
    // the button is held.
    if (isPointsModeActive())
    {
        // Covers both a press that missed the points and one that began in another mode, so no
        // point is picked up midway.
        if (dragPointIndex < 0)
            return;

        const auto n = toNormalised (e.position);
        movePoint (dragPointIndex, n.x, n.y);
    }
    else if (isCustomSidechainShape())
    {
        drawCurveAt (toCurveIndexAndValue (e.position));
    }
    else
    {
        // Set only by a press on a preset. If the host switches from custom to a preset during a
        // stroke, no gesture is open and the position must stay untouched. With an open one,
        // starting at 0.5 in a plot 400 wide, a move of 100 to the right gives 0.75.
        if (! positionDragActive)
            return;

        // A drag across the whole plot moves the position through its whole range.
        setPositionValue (positionAtDragStart + (e.position.x - dragStartX) / getPlotWidth());
    }

    repaint();
}

void SidechainEnvelopeDisplay::mouseUp (const juce::MouseEvent& e)
{
    if (e.source.getIndex() != pressSource)
        return;
    // Freed before the rest of the cleanup, so the next press is accepted whichever mode this one
    // ended in.
    pressSource = -1;

    // The gesture ends exactly when the mouse down began one: the host may change the shape while
    // the mouse is held, and must neither be left with an open gesture nor see one end unbegun.
    if (positionDragActive)
    {
        if (auto* parameter = getPositionParameter())
            parameter->endChangeGesture();

        positionDragActive = false;
    }

    // Reset in every mode, since the mode may have changed after the press and any of these fields
    // could still be set.
    lastDrawIndex = -1;
    dragPointIndex = -1;
    repaint();
}

void SidechainEnvelopeDisplay::mouseDoubleClick (const juce::MouseEvent&)
{
    // A preset has nothing to reset here, so a double-click leaves both its position and the
    // stored custom curve alone.
    if (! isCustomSidechainShape() || ! setCurveValue)
        return;

    const auto table = makeDefaultSidechainTable (numCurveValues);
    for (int i = 0; i < numCurveValues; ++i)
        setCurveValue (i, table[(size_t) i]);

    // The points go back in draw mode as well. A later switch to points mode keeps each point's x,
    // so it then starts from the default spacing.
    if (setPoint)
    {
        const auto points = makeDefaultSidechainPoints (numCurveValues);
        for (int i = 0; i < numSidechainControlPoints; ++i)
            setPoint (i, points[(size_t) i].x, points[(size_t) i].y);
    }

    repaint();
}

//==============================================================================
void SidechainEnvelopeDisplay::paint (juce::Graphics& g)
{
    const auto pw = getPlotWidth();
    const auto ph = getPlotHeight();
    drawDisplayFrame (g, getLocalBounds(), palette::curvePlotBackground);

    // Shape and position are read once and passed on, so the band and the curve of one frame agree
    // even if the host automates them meanwhile.
    const auto shapeIndex = getSidechainShapeIndex();
    const auto position = getPositionValue();

    // The full-gain line along the top of the plot.
    g.setColour (palette::curveFullGainLine);
    g.drawLine (plotInset, plotInset, plotInset + pw, plotInset, 1.0f);

    if (getDisplayValue && numDisplayValues > 0)
    {
        juce::Path peaks;
        // Divided by the count, not by count - 1: each value marks the start of its slice of the
        // beat. Four values sit at 0, 0.25, 0.5 and 0.75, and the line ends one slice before the
        // right edge.
        for (int i = 0; i < numDisplayValues; ++i)
        {
            const juce::Point<float> point { plotInset + (float) i / (float) numDisplayValues * pw,
                                             plotInset + ph - juce::jlimit (0.0f, 1.0f, getDisplayValue (i)) * ph };
            if (i == 0)
                peaks.startNewSubPath (point);
            else
                peaks.lineTo (point);
        }

        g.setColour (palette::curvePeaksLine);
        g.strokePath (peaks, roundStroke (1.4f));
    }

    // Tests the local index too, so a shape change during painting cannot put points on top of a
    // preset's curve.
    const auto pointsMode = shapeIndex == 0 && isPointsModeActive();
    // A drag may leave the component, where isMouseOver turns false; the drag flag keeps the band
    // highlighted until release.
    const auto hover = positionDragActive || isMouseOver();

    if (shapeIndex > 0)
        paintRampBand (g, sidechainShapePresets[(size_t) (shapeIndex - 1)], position, hover);
    else if (hover && ! positionDragActive)
        paintHint (g, pointsMode ? "DRAG A POINT  --  DOUBLE-CLICK TO RESET"
                                 : "CLICK & DRAG TO DRAW  --  DOUBLE-CLICK TO RESET",
                   { plotInset, plotInset, pw, ph });

    // Painted after the band and hint, so it stays readable on top of them; the point handles go
    // over the curve in turn.
    paintCurve (g, makeCurvePath (shapeIndex, position));

    if (pointsMode)
        paintPoints (g);
}

void SidechainEnvelopeDisplay::paintRampBand (juce::Graphics& g, const SidechainShapePreset& row, float position,
                                              bool hover) const
{
    const auto pw = getPlotWidth();
    const auto ph = getPlotHeight();

    // Only the first repeat's ramp is marked; it is the one the drag moves.
    const auto start = juce::jlimit (0.0f, 0.98f, row.rampStartMin + (row.rampStartMax - row.rampStartMin) * position);
    const auto segment = pw / (float) juce::jmax (1, (int) row.repeatsPerBeat);
    // The ramp is cut off at the end of its repeat, but keeps at least 0.02 of it so the band
    // never vanishes. The 0.98 limit on start leaves exactly that much room.
    const auto length = juce::jmax (juce::jmin (row.rampLength, 1.0f - start), 0.02f);
    const auto left = plotInset + segment * start;

    g.setColour (hover ? palette::curveRampBandHover : palette::curveRampBand);
    g.fillRoundedRectangle ({ left, plotInset, length * segment, ph }, 2.0f);

    // The box reaches 50 units past the band on both sides, because a short ramp would be too
    // narrow for the text.
    if (hover)
        paintHint (g, "DRAG LEFT / RIGHT", { left - 50.0f, ph * 0.5f, length * segment + 100.0f, 16.0f });
}

void SidechainEnvelopeDisplay::paintHint (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box) const
{
    g.setColour (palette::curveHintText);
    g.setFont (hintFont());
    g.drawText (text, box, juce::Justification::centred, false);
}

// Builds the open curve line for either kind of shape. A preset is sampled from its formula, while
// the custom curve gets one vertex per stored value, so nothing drawn by hand is skipped.
juce::Path SidechainEnvelopeDisplay::makeCurvePath (int shapeIndex, float position) const
{
    const auto pw = getPlotWidth();
    const auto ph = getPlotHeight();
    const auto* row = shapeIndex > 0 ? &sidechainShapePresets[(size_t) (shapeIndex - 1)] : nullptr;
    // One segment fewer than there are values puts the last value on the right edge, matching the
    // way toCurveIndexAndValue maps the pointer. The lower limit of 1 keeps the division for u
    // valid.
    const auto segments = row != nullptr ? presetCurveSegments : juce::jmax (numCurveValues - 1, 1);

    juce::Path curve;
    for (int i = 0; i <= segments; ++i)
    {
        const auto u = (float) i / (float) segments;
        // Without a curve callback the line runs at full gain along the top.
        const auto gain = row != nullptr ? shapePresetValue (*row, u, position)
                                         : (getCurveValue ? juce::jlimit (0.0f, 1.0f, getCurveValue (i)) : 1.0f);
        const juce::Point<float> point { plotInset + u * pw, plotInset + ph - gain * ph };

        if (i == 0)
            curve.startNewSubPath (point);
        else
            curve.lineTo (point);
    }

    return curve;
}

void SidechainEnvelopeDisplay::paintCurve (juce::Graphics& g, const juce::Path& curve) const
{
    const auto pw = getPlotWidth();
    const auto ph = getPlotHeight();
    // Closed on a copy, so the strokes below follow only the curve and not the sides and bottom of
    // the filled area.
    auto area = curve;
    area.lineTo (plotInset + pw, plotInset + ph);
    area.lineTo (plotInset, plotInset + ph);
    area.closeSubPath();

    // Both ends share the same x, which makes the fade purely vertical: from the tint at the
    // plot's top to fully transparent at its bottom.
    g.setGradientFill (juce::ColourGradient (palette::curveAreaTop, 0.0f, plotInset,
                                             palette::curveAreaTop.withAlpha ((juce::uint8) 0), 0.0f, plotInset + ph, false));
    g.fillPath (area);

    // The wide glow goes first, leaving the narrower accent line on top with a soft rim around it.
    g.setColour (palette::curveGlow);
    g.strokePath (curve, roundStroke (4.5f));
    g.setColour (palette::accent);
    g.strokePath (curve, roundStroke (2.0f));
}

void SidechainEnvelopeDisplay::paintPoints (juce::Graphics& g) const
{
    if (! getPointX || ! getPointY)
        return;

    const auto pw = getPlotWidth();
    const auto ph = getPlotHeight();

    for (int i = 0; i < numSidechainControlPoints; ++i)
    {
        const auto dragged = i == dragPointIndex;
        // Uses the same limits and mapping as findNearestPoint, so a handle is grabbed where it is
        // seen; a change to one needs the same change in the other.
        const juce::Point<float> centre { plotInset + pw * juce::jlimit (0.0f, 1.0f, getPointX (i)),
                                          plotInset + ph - ph * juce::jlimit (0.0f, 1.0f, getPointY (i)) };
        const auto radius = dragged ? 6.0f : 4.5f;
        const auto disc = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);

        // Filling with the background colour hides the curve inside the handle, so it reads as a
        // hollow ring.
        g.setColour (palette::curvePlotBackground);
        g.fillEllipse (disc);
        g.setColour (dragged ? palette::accent : palette::curvePointOutline);
        g.drawEllipse (disc, 2.0f);
    }
}

} // namespace zlv
