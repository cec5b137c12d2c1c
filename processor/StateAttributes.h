#pragma once

#include "dsp/SidechainCurveModel.h"
#include "dsp/SidechainDucker.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <optional>

// Text forms of the UI values a saved state carries as root attributes, shared by the instrument's
// and the effect's state blocks. Every parser checks its whole text and answers nothing on any
// fault, so the caller falls back for that one attribute and keeps everything else it restored.
namespace StateAttributes
{
constexpr int numFxSlots = 6;

using FxOrder = std::array<int, numFxSlots>;
using CardFlags = std::array<bool, numFxSlots>;
using ControlPoints = std::array<CurvePoint, numSidechainControlPoints>;
using CustomCurve = std::array<float, SidechainDucker::curveSize>;

inline constexpr FxOrder defaultFxOrder { 3, 0, 1, 2, 4, 5 };

// The root attributes both state blocks carry.
namespace Names
{
inline const juce::Identifier uiScale { "uiScale" };
inline const juce::Identifier uiDarkMode { "uiDarkMode" };
inline const juce::Identifier sidechainPointsMode { "sidechainPointsMode" };
inline const juce::Identifier sidechainControlPoints { "sidechainControlPoints" };
inline const juce::Identifier fxOrder { "fxOrder" };
inline const juce::Identifier fxCardPresent { "fxCardPresent" };
inline const juce::Identifier sidechainCustomCurve { "sidechainCustomCurve" };
} // namespace Names

// The effect order as the audio thread reads it, one relaxed atomic per slot.
FxOrder loadFxOrder (const std::array<std::atomic<int>, numFxSlots>& order);
void storeFxOrder (std::array<std::atomic<int>, numFxSlots>& order, const FxOrder& values);

// The ducker's drawn curve, value by value.
CustomCurve loadCustomCurve (const SidechainDucker& ducker);

// The card list a state without a usable one gets: an effect is on the list when it is switched on.
CardFlags cardFlagsFromSwitches (juce::AudioProcessorValueTreeState& apvts);

// The editor's sizes run from 75 % to 150 % of 0.6375.
inline constexpr float defaultUiScale = 0.6375f;
inline constexpr float minimumUiScale = 0.478125f;
inline constexpr float maximumUiScale = 0.95625f;

// Six effect numbers, slot 0 first: "3,0,1,2,4,5".
juce::String formatFxOrder (const FxOrder& order);
// Exactly six tokens of digits only (an empty token reads 0), each 0..5, none repeated.
std::optional<FxOrder> parseFxOrder (const juce::String& text);

// Six "1" or "0", one per effect type: "1,1,1,1,0,0".
juce::String formatCardFlags (const CardFlags& flags);
// Exactly six tokens, each exactly "1" or "0".
std::optional<CardFlags> parseCardFlags (const juce::String& text);

// x0,y0,x1,y1,...,x7,y7 with five decimals each.
juce::String formatControlPoints (const ControlPoints& points);
// Sixteen numbers (digits, '.' and '-' only), each clamped to 0..1, x never decreasing, the first
// x 0 and the last 127/128 to within half a unit of the fifth decimal they are written with.
std::optional<ControlPoints> parseControlPoints (const juce::String& text);

// 128 gains with four decimals each.
juce::String formatCustomCurve (const CustomCurve& curve);
// Exactly 128 non-empty numbers (digits, '.' and '-' only), each clamped to 0..1.
std::optional<CustomCurve> parseCustomCurve (const juce::String& text);

// The saved scale: valueWhenAbsent without the attribute; the default when it is not a finite
// number above 0; otherwise held to the editor's sizes. The bounds are compared as floats, since
// the text is a float widened to double (150 % reads back as 0.956250011920929 and stays 150 %).
// A number of a state block's text as JUCE reads numbers; NaN for a text whose exponent has ten
// digits or more, on which JUCE's reading overflows (no state of ours holds one).
double readNumber (const juce::String& text);

float readUiScale (const juce::XmlElement& root, const juce::Identifier& attribute, float valueWhenAbsent);

// The parameter tree a state's XML holds. Character data between its elements, which a tree
// cannot hold and no state of ours has, is left out, as JUCE's conversion would leave it out after
// asserting.
juce::ValueTree parameterTreeOf (const juce::XmlElement& xml);

// A damaged block must never put NaN or infinity into the DSP: every parameter child whose value
// is not a finite float gets the parameter's default before the tree takes it.
void replaceNonFiniteParameterValues (juce::ValueTree& state, juce::AudioProcessorValueTreeState& apvts);

// The XML of a state block written by copyXmlToBinary; null when the block is no such block or
// ExternalXml refuses its text or cannot parse it.
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes);
} // namespace StateAttributes
