#pragma once

#include <atomic>

// The process-wide theme flag, true for the dark theme, false at start. The instrument's state
// restore and the editors write it; the look-and-feel and every component that paints in theme
// colours read it. A host may restore a state on another thread, hence a relaxed atomic.
inline std::atomic<bool> darkModeEnabled { false };
