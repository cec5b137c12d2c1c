/*
 * Sets up the instrument's card by handing its parameter tree and options to the shared base.
 */
#include "ui/FxCard.h"

namespace zlv
{
FxCard::FxCard (ZLVSubforgeAudioProcessor::FxType fxType, ZLVSubforgeAudioProcessor& processor)
    : EffectCardFace (fxType, processor.apvts,
                      { "FxCardPowerButton", /* withTooltips */ true, /* withFollowEnvelope */ true })
{
}
} // namespace zlv
