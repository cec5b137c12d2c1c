#pragma once

#include "fx/FxProcessor.h"
#include "ui/EffectCard.h"

namespace zlv
{
// MORVA FX's effect card: no tooltips, and no FOLLOW ENV toggle, since the effect's erosion
// always follows its input.
class FxCardFx : public EffectCardFace<FxCardFx, ZLVMorvaFxAudioProcessor::FxType>
{
public:
    FxCardFx (ZLVMorvaFxAudioProcessor::FxType type, ZLVMorvaFxAudioProcessor* processor);
};
} // namespace zlv
