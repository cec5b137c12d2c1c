#pragma once

#include "processor/FavoritesStore.h"
#include "processor/PresetLibrary.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace zlv
{
// The instrument's preset browser: a panel under the preset bar with a column of categories
// ("All Sounds", "Favorites" and the library's nine) and a scrollable list of the selected
// category's presets, each with a star that marks it as a favourite. A row click selects a preset
// and leaves the browser open; a double click on a row, or a click outside the panel, closes it.
// The browser covers its whole parent while shown, so that it sees the outside clicks.
class PresetBrowserPopup : public juce::Component
{
public:
    static inline const juce::String allKey { "__all__" };
    static inline const juce::String favoritesKey { "__favorites__" };

    PresetBrowserPopup (PresetLibrary&, FavoritesStore&);
    ~PresetBrowserPopup() override;

    std::function<void (const juce::String& presetId)> onPresetSelected;
    std::function<void()> onFavoritesChanged;

    // Re-reads the favourites (another instance may have changed them), covers the parent, opens
    // the panel under the anchor and takes the keyboard focus when it is on screen.
    void show (juce::Rectangle<int> anchor);
    void hide();

    void setCurrentPresetId (const juce::String& presetId);
    const juce::String& getCurrentPresetId() const noexcept { return currentPresetId; }

    // Selects a category key and scrolls back to the top.
    void setCategory (const juce::String& key);
    const juce::String& getSelectedCategory() const noexcept { return selectedCategory; }
    const juce::StringArray& getCategories() const noexcept { return categories; }

    // The presets of the selected category in name order; favourites the library does not know are
    // left out.
    std::vector<const PresetEntry*> getVisiblePresets() const;
    bool hasVisiblePresets() const;

    // The id of the visible preset before (-1) or after (+1) the current one, wrapping round; the
    // first or last row when the current preset is not in the list; empty when the list is.
    juce::String getAdjacentPresetId (int direction) const;

    int getListContentHeight() const;

    // What a category row shows: its title and count.
    juce::String getCategoryTitle (const juce::String& key) const;
    int getCategoryCount (const juce::String& key) const;

    // The text shown in place of an empty list; empty while the list has presets.
    juce::String getEmptyListMessage() const;

    // The category shown beside a row's name (only in the All Sounds and Favorites views, and only
    // when another visible preset has the same name); empty otherwise.
    juce::String getCategoryNote (int row) const;

    juce::Rectangle<int> getPanelBounds() const noexcept { return panel; }
    juce::Rectangle<int> getCategoryColumn() const noexcept { return categoryColumn; }
    juce::Rectangle<int> getListArea() const noexcept { return listArea; }
    juce::Rectangle<int> getCategoryRowBounds (int index) const;
    juce::Rectangle<int> getPresetRowBounds (int row) const;
    juce::Rectangle<int> getStarBounds (int row) const;

    int getScrollOffset() const noexcept { return scrollOffset; }
    int getMaximumScroll() const;
    bool hasScrollbar() const;
    juce::Rectangle<int> getScrollbarStrip() const;
    juce::Rectangle<int> getScrollbarTrack() const;
    juce::Rectangle<int> getScrollbarThumb() const;

    void updatePanelBounds();
    void clampScroll();

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    // Escape (without Shift, Ctrl or Alt) closes the browser.
    bool keyPressed (const juce::KeyPress&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    using Visible = std::vector<const PresetEntry*>;

    int getCategoryIndexAt (juce::Point<int>) const;
    int getPresetRowAt (juce::Point<int>, int visibleCount) const;
    juce::String getCategoryNote (const Visible&, int row) const;
    void scrollToThumbY (int thumbTop);

    void paintCategories (juce::Graphics&) const;
    void paintList (juce::Graphics&) const;
    void paintScrollbar (juce::Graphics&) const;

    PresetLibrary& library;
    FavoritesStore& favorites;

    juce::String selectedCategory = allKey;
    juce::String currentPresetId;

    int scrollOffset = 0;
    bool draggingScrollbar = false;
    int dragOffset = 0;  // mouse y minus the thumb's top when the drag started
    bool scrollbarHover = false;

    juce::Rectangle<int> anchor, panel, categoryColumn, listArea;
    juce::StringArray categories;

    int hoverCategory = -1;
    int hoverRow = -1;
    int hoverStar = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowserPopup)
};
} // namespace zlv
