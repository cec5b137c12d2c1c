#pragma once

#include "tests/endtoend/JackTestClient.h"

#include <gtest/gtest.h>

namespace morva::test
{
// Plays G below the C5 zone's root (the zone transposed down by five semitones) for 0.8 s into
// whatever the client's MIDI output is connected to, and checks what comes back into its audio
// inputs: the note sounds within 0.2 s, at its pitch (within 5 cents, over a steady stretch after
// the attack), holds up to its note-off and is silent once the release (120 ms) is over, with time
// to spare for a note-off that a busy machine hands on late.
::testing::AssertionResult aPlayedNoteSoundsAtItsPitchUntilItsNoteOff (JackTestClient& jack);
} // namespace morva::test
