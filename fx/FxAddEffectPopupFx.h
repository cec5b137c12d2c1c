#pragma once

#include "fx/FxProcessor.h"
#include "ui/FxAddEffectPopup.h"

namespace zlv
{
// MORVA FX's add-effect popup: the instrument's popup, its rows and choice in MORVA FX's effect
// numbering.
using FxAddEffectPopupFx = AddEffectPopupFace<ZLVMorvaFxAudioProcessor::FxType>;
} // namespace zlv
