/*
 * Reads through get(), so a host's 0.7 comes back as 1.
 */
#include "processor/SwitchParameter.h"

float SwitchParameter::getValue() const { return get() ? 1.0f : 0.0f; }
