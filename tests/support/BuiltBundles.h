#pragma once

#include "tests/support/PluginHost.h"

// The bundles this build made, in every format. Each test target gets their folders from the build.
namespace morva::test
{
// Like a VST3 class id, a published LV2 URI never changes: hosts store it in their sessions.
inline constexpr const char* instrumentLv2Uri = "https://zalvoro.example.com/plugins/morva";
inline constexpr const char* effectLv2Uri = "https://zalvoro.example.com/plugins/morva-fx";

inline const PluginBundle instrumentVst3 { "VST3", MORVA_VST3_BUNDLE, nullptr };
inline const PluginBundle instrumentLv2 { "LV2", MORVA_LV2_BUNDLE, instrumentLv2Uri };
inline const PluginBundle effectVst3 { "VST3", MORVA_FX_VST3_BUNDLE, nullptr };
inline const PluginBundle effectLv2 { "LV2", MORVA_FX_LV2_BUNDLE, effectLv2Uri };

// A sweep case's name: the bundle's format and a sample rate ("LV2_48000Hz").
inline std::string sweepCaseName (const PluginBundle& bundle, double sampleRate)
{
    return std::string (bundle.format) + "_" + std::to_string ((int) sampleRate) + "Hz";
}
} // namespace morva::test
