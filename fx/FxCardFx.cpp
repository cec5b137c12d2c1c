/*
 * Passes the shared card its parameter tree and options; the processor is dereferenced, so it must
 * not be null.
 */
#include "fx/FxCardFx.h"

namespace zlv
{
FxCardFx::FxCardFx (ZLVMorvaFxAudioProcessor::FxType fxType, ZLVMorvaFxAudioProcessor* processor)
    : EffectCardFace (fxType, processor->apvts,
                      { "FxCardFxPowerButton", /* withTooltips */ false, /* withFollowEnvelope */ false })
{
}
} // namespace zlv
