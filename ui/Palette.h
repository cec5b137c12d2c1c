#pragma once

#include <juce_graphics/juce_graphics.h>

// Every colour the editors paint with. Fixed colours are the same in both themes; the functions
// return the member of a theme pair for the theme asked for, which is the theme of the editor a
// component is drawn in (zlv::isDarkTheme), so that two editors open in two themes never mix them.
namespace zlv::palette
{
// Fixed roles shared by many components.
inline const juce::Colour panelBackground { 0xff161513 }; // popups, preset browser, envelope display, combo boxes
inline const juce::Colour outline { 0xff433c34 };         // panel borders, unlit meter segments, button faces
inline const juce::Colour cardBody { 0xff1d1c1a };        // effect cards, in both themes
inline const juce::Colour divider { 0xff34302a };         // column divider and row separators
inline const juce::Colour dimText { 0xff8a8074 };         // axis labels, counts, hints, combo-box arrow
inline const juce::Colour creamText { 0xffe9dac2 };
inline const juce::Colour accent { 0xffe8503f };
inline const juce::Colour popupMenuBackground { 0xff232220 };
inline const juce::Colour popupMenuHighlightedBackground { 0x38e8503f };
inline const juce::Colour popupMenuHighlightedText { 0xfff2806a };
inline const juce::Colour knobImageBaseDisc { 0xffb4b0a8 };
inline const juce::Colour transparent { 0x00000000 };
// Text on MORVA FX's lit header and curve-mode toggles.
inline const juce::Colour darkTextOnAccent { 0xff1f0b08 };

// Effect accents, indexed by the effects' fixed numbering (distortion, delay, reverb, erosion,
// chorus, phaser).
inline const juce::Colour effectAccents[] { juce::Colour (0xffe8503f), juce::Colour (0xff723fe8),
                                            juce::Colour (0xff3fe87d), juce::Colour (0xfff2ece0),
                                            juce::Colour (0xff3fb0e8), juce::Colour (0xff3fe8d7) };

// Plain buttons: their edge and top highlight line.
inline const juce::Colour buttonEdge { 0x38000000 };
inline const juce::Colour buttonHighlightLine { 0x2effffff };
inline const juce::Colour buttonHighlightLineDown { 0x14ffffff };

// Level meter.
inline const juce::Colour meterLitSegment = accent;
inline const juce::Colour meterUnlitSegment = outline;

// On-screen keyboard.
inline const juce::Colour whiteKeyTop { 0xffece8dc };
inline const juce::Colour whiteKeyBottom { 0xffc7c3b9 };
inline const juce::Colour whiteKeyEdge { 0xffaeaba2 };
inline const juce::Colour whiteKeyText { 0xb21c1a17 };
inline const juce::Colour blackKeyTop { 0xff565553 };
inline const juce::Colour blackKeyBottom { 0xff151411 };
inline const juce::Colour blackKeyTopStrip { 0x80716f6e };
inline const juce::Colour keyDownOverlay { 0x59e8503f };
inline const juce::Colour keyOverOverlay { 0x26e8503f };

// Preset browser.
inline const juce::Colour browserSelectedCategory { 0x33e8503f }; // the accent at 0.2
inline const juce::Colour browserHoveredCategory { 0x0dffffff };  // white at 0.05
inline const juce::Colour browserCurrentRow { 0x29e8503f };       // the accent at 0.16
inline const juce::Colour browserHoveredRow { 0x0bffffff };
inline const juce::Colour browserRowSeparator { 0x9934302a };     // the divider at 0.6
inline const juce::Colour browserScrollTrack { 0xff5c5954 };
inline const juce::Colour browserStarHover { 0xffa8a098 };

// Settings panel: black at 0.55 over the editor content around the box.
inline const juce::Colour settingsDimLayer { 0x8c000000 };

// Envelope display: its grid, time labels, the glow and area of its line and the handles' halo.
inline const juce::Colour envelopeGridLine { 0x80433c34 };
inline const juce::Colour envelopeGridLineFaint { 0x59433c34 };
inline const juce::Colour envelopeTimeLabel { 0xe68a8074 };
inline const juce::Colour envelopeAreaTop { 0x4ce8503f };
inline const juce::Colour envelopeGlow { 0x1fe8503f };
inline const juce::Colour envelopeHandleGlow { 0x24e8503f };

// Ducking-curve display and its shape buttons.
inline const juce::Colour curvePlotBackground { 0xff000000 };
inline const juce::Colour curveFullGainLine { 0x0fffffff };
inline const juce::Colour curvePeaksLine { 0x59ffffff };
inline const juce::Colour curveRampBand { 0x1ae8503f };
inline const juce::Colour curveRampBandHover { 0x38e8503f };
inline const juce::Colour curveHintText { 0xd9e9dac2 };
inline const juce::Colour curveAreaTop { 0x47e8503f };
inline const juce::Colour curveGlow { 0x29e8503f };
inline const juce::Colour curvePointOutline { 0xd9e8503f };
inline const juce::Colour shapeButtonHighlighted { 0x73e8503f };

// The ring of a focused toggle in the instrument editor's preset bar: the accent at 0.9.
inline const juce::Colour focusRing { 0xe6e8503f };

// Theme pairs.
struct ThemePair
{
    juce::Colour dark, light;

    juce::Colour of (bool darkTheme) const noexcept { return darkTheme ? dark : light; }
};

inline const ThemePair windowBackgroundPair { juce::Colour (0xff1d1c1b), juce::Colour (0xffd3cfc6) };
inline const ThemePair textPair { juce::Colour (0xffefe9dc), juce::Colour (0xff211f1a) };
inline const ThemePair labelTextPair { juce::Colour (0xffb4ae9f), juce::Colour (0xff656054) };
inline const ThemePair knobTickPair { juce::Colour (0xff8a8478), juce::Colour (0xff6b665c) };
inline const ThemePair knobBodyTopLeftPair { juce::Colour (0xff6b6660), juce::Colour (0xffe6e3db) };
inline const ThemePair knobBodyBottomRightPair { juce::Colour (0xff191714), juce::Colour (0xffa7a399) };
inline const ThemePair ruleColourPair { juce::Colour (0xff2a2826), juce::Colour (0xffaba691) };
// The instrument editor's corner screws: the disc's edge and its slot (cream or dark text at 0.6).
inline const ThemePair screwOutlinePair { juce::Colour (0xff413f3d), juce::Colour (0xff8e897f) };
inline const ThemePair screwSlotPair { juce::Colour (0x99e9dac2), juce::Colour (0x992a2822) };

// The window background, also the divider between the segments of a button row.
inline juce::Colour windowBackground (bool dark) { return windowBackgroundPair.of (dark); }
// Knob value texts, meter captions and other main texts on the window background.
inline juce::Colour text (bool dark) { return textPair.of (dark); }
inline juce::Colour labelText (bool dark) { return labelTextPair.of (dark); }
// Knob ticks and the drawn knob's outline, at full alpha.
inline juce::Colour knobTick (bool dark) { return knobTickPair.of (dark); }
inline juce::Colour knobBodyTopLeft (bool dark) { return knobBodyTopLeftPair.of (dark); }
inline juce::Colour knobBodyBottomRight (bool dark) { return knobBodyBottomRightPair.of (dark); }
// The editors' header and footer rules.
inline juce::Colour rule (bool dark) { return ruleColourPair.of (dark); }
} // namespace zlv::palette
