#include <gtest/gtest.h>

#include "processor/FavoritesStore.h"
#include "processor/PresetLibrary.h"
#include "tests/support/UiHarness.h"
#include "ui/FxAddEffectPopup.h"
#include "ui/PresetBrowserPopup.h"

#include <functional>

// The editors' two popups take the keyboard focus when they open on screen, so that the Escape
// key reaches them through the window; opened where nothing is on screen they take none.
namespace
{
using FxType = ZLVSubforgeAudioProcessor::FxType;

struct Popup
{
    const char* name;
    juce::Component& component;
    std::function<void()> show;
};

void escapeClosesWhatTheWindowShows (juce::Component& parent, const Popup& popup)
{
    SCOPED_TRACE (popup.name);
    popup.show();
    ASSERT_TRUE (popup.component.isVisible());
    EXPECT_TRUE (popup.component.hasKeyboardFocus (true));

    auto* peer = parent.getPeer();
    ASSERT_NE (peer, nullptr);
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (popup.component.isVisible());
}
} // namespace

TEST (PopupFocusWindow, TheOpenPopupTakesTheFocusOnScreenOnlyAndEscapeThroughTheWindowClosesIt)
{
    juce::Component parent;
    parent.setSize (1496, 1051);
    zlv::FxAddEffectPopup addEffect;
    PresetLibrary library;
    FavoritesStore favorites;
    zlv::PresetBrowserPopup browser (library, favorites);
    parent.addChildComponent (addEffect);
    parent.addChildComponent (browser);
    const Popup popups[] = {
        { "add-effect popup", addEffect, [&] { addEffect.show ({ FxType::chorus, FxType::phaser }, { 59, 174, 180, 38 }); } },
        { "preset browser", browser, [&] { browser.show ({ 43, 162, 900, 60 }); } },
    };

    // Not on screen: nothing can take the focus, and opening does not ask for it.
    for (const auto& popup : popups)
    {
        popup.show();
        EXPECT_TRUE (popup.component.isVisible()) << popup.name;
        EXPECT_FALSE (popup.component.hasKeyboardFocus (true)) << popup.name;
        popup.component.setVisible (false);
    }

    const morva::test::ScopedDesktopWindow window (parent);
    ASSERT_NE (window.getPeer(), nullptr);
    for (const auto& popup : popups)
        escapeClosesWhatTheWindowShows (parent, popup);
}
