#pragma once

#include "processor/PluginProcessor.h"
#include "ui/EffectCard.h"

namespace zlv
{
// The instrument's effect card: tooltips on, the erosion card with its FOLLOW ENV toggle.
class FxCard : public EffectCardFace<FxCard, ZLVSubforgeAudioProcessor::FxType>
{
public:
    FxCard (ZLVSubforgeAudioProcessor::FxType type, ZLVSubforgeAudioProcessor& processor);
};
} // namespace zlv
