#pragma once

// Makes the instrument's editor the processor's: from then on every processor's createEditor
// returns a new ZLVSubforgeAudioProcessorEditor. The plug-in's entry calls it before it creates a
// processor, so the processor's own code never depends on the editor's.
void installInstrumentEditor();
