/*
 * Lays out and paints a two-column browser panel below an anchor rectangle and handles its mouse
 * and keyboard input. updatePanelBounds turns the anchor into the panel, category column and list
 * area; row, star and scrollbar rectangles are computed from these and scrollOffset on demand, so
 * painting and hit testing agree. The list is not stored: getVisiblePresets builds it afresh from
 * the selected category, the library and the favourites. Code that shortens the list must clamp or
 * reset scrollOffset. Choices leave through onPresetSelected and onFavoritesChanged, and the
 * highlighted preset comes in through setCurrentPresetId.
 */
#include "ui/PresetBrowserPopup.h"

#include "ui/EditorPainting.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/PopupKeys.h"

#include <algorithm>
#include <cmath>

namespace zlv
{
namespace
{
// The panel's geometry, in pixels.
constexpr int panelGap = 6;            // between the anchor's bottom and the panel
// Less the padding and listTop this leaves 426 pixels for rows, so ten presets (420) fit and an
// eleventh brings the scrollbar.
constexpr int panelHeight = 458;
constexpr int bottomMargin = 4;        // kept free below a panel that the parent cuts short
constexpr int minimumPanelHeight = 60;
constexpr int panelPadding = 10;
constexpr double categoryColumnShare = 0.25;

constexpr int categoryInset = 6;       // column edge to a category row, horizontally
constexpr int categoryTop = 12;
constexpr int categoryRowHeight = 34;
constexpr int categoryPitch = 37;
constexpr int categoryGroupPitch = 48; // from "Favorites" to the first library category, past the divider
constexpr int categoryDividerOffset = 41; // the divider below "Favorites", from that row's top
constexpr int categoryTextInset = 12;
constexpr int categoryCountWidth = 28;
constexpr int favoritesStarSize = 12;
constexpr int favoritesStarSpace = 18;

constexpr int listTop = 12;
constexpr int rowHeight = 42;
constexpr int starFromRight = 36;
constexpr int starTop = 11;
constexpr int starSize = 20;
constexpr int rowTextInset = 16;
constexpr int rowNoteMaxWidth = 96;

constexpr int scrollbarStripWidth = 12;
constexpr int trackInsetX = 3, trackInsetY = 4;
constexpr int trackWidth = 4, trackWidthActive = 6;
constexpr int minimumThumbHeight = 24;
constexpr double wheelPixelsPerUnit = 100.8;

// Vertical offset of category row k below the column's first row.
int categoryRowOffset (int k)
{
    // Rows 0 to 3 start at 0, 37, 85 and 122. The wider step before row 2 holds the divider, which
    // lies at 37 + 41 = 78.
    if (k <= 1)
        return k * categoryPitch;
    return categoryPitch + categoryGroupPitch + (k - 2) * categoryPitch;
}

// A five-pointed star with its first point at the top, filling 96 % of the rectangle's width.
void drawStar (juce::Graphics& g, juce::Rectangle<float> area, bool filled, bool hovered)
{
    const auto outer = 0.48f * area.getWidth();
    const auto inner = 0.42f * outer;
    const auto centre = area.getCentre();

    juce::Path star;
    for (int k = 0; k < 10; ++k)
    {
        // Ten points, 36 degrees apart, alternate between the outer and inner radius. The quarter
        // turn taken off puts point 0 at the top, since y grows downwards.
        const auto angle = (float) k * juce::MathConstants<float>::pi / 5.0f - juce::MathConstants<float>::halfPi;
        const auto radius = k % 2 == 0 ? outer : inner;
        const juce::Point<float> point (centre.x + radius * std::cos (angle), centre.y + radius * std::sin (angle));
        if (k == 0)
            star.startNewSubPath (point);
        else
            star.lineTo (point);
    }
    star.closeSubPath();

    if (filled)
    {
        g.setColour (palette::accent);
        g.fillPath (star);
    }
    else
    {
        g.setColour (hovered ? palette::browserStarHover : palette::dimText);
        g.strokePath (star, juce::PathStrokeType (1.4f));
    }
}
} // namespace

PresetBrowserPopup::PresetBrowserPopup (PresetLibrary& presetLibrary, FavoritesStore& favoritesStore)
    : library (presetLibrary), favorites (favoritesStore)
{
    // It takes the focus when it opens, so that Escape closes it; a click on it changes nothing.
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);

    // The order matters: categoryRowOffset and paintCategories both take index 1 to be the
    // favourites row, with the divider below it.
    categories.add (allKey);
    categories.add (favoritesKey);
    categories.addArray (PresetLibrary::getCategories());
}

PresetBrowserPopup::~PresetBrowserPopup() = default;

void PresetBrowserPopup::show (juce::Rectangle<int> newAnchor)
{
    // The selected category and scroll position survive from the last time the browser was open,
    // so a shorter favourites list has to be clamped further down.
    favorites.reload();

    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());

    anchor = newAnchor;
    // Called directly because setBounds reaches resized() only when the bounds change, and it ran
    // before the new anchor was stored.
    updatePanelBounds();
    clampScroll();
    setVisible (true);
    toFront (false);
    // Must follow setVisible: a hidden component does not count as showing and would not get the
    // focus.
    takeFocusWhenShowing (*this);
    repaint();
}

void PresetBrowserPopup::hide() { setVisible (false); }

bool PresetBrowserPopup::keyPressed (const juce::KeyPress& key)
{
    // An unhandled key is reported as such, so that JUCE can offer it to the parent components.
    if (! isCloseKey (key))
        return false;
    hide();
    return true;
}

void PresetBrowserPopup::setCurrentPresetId (const juce::String& presetId)
{
    if (presetId == currentPresetId)
        return;

    // The list does not scroll to the new preset, and a hidden browser needs no repaint because
    // show() asks for one.
    currentPresetId = presetId;
    if (isVisible())
        repaint();
}

void PresetBrowserPopup::setCategory (const juce::String& key)
{
    if (key == selectedCategory)
        return;

    selectedCategory = key;
    // Row indices belong to the old list, so they are dropped until the next mouse move.
    // hoverCategory stays, as the category column has not changed.
    hoverRow = -1;
    hoverStar = -1;
    scrollOffset = 0;
    repaint();
}

std::vector<const PresetEntry*> PresetBrowserPopup::getVisiblePresets() const
{
    if (selectedCategory == allKey)
        return library.getSortedEntries();

    if (selectedCategory == favoritesKey)
    {
        // Filtering the sorted library, rather than looking up the stored ids, keeps the name
        // order and drops unknown ids in one pass.
        Visible result;
        for (const auto* entry : library.getSortedEntries())
            if (favorites.isFavorite (entry->id))
                result.push_back (entry);
        return result;
    }

    return library.getPresetsInCategory (selectedCategory);
}

bool PresetBrowserPopup::hasVisiblePresets() const { return ! getVisiblePresets().empty(); }

juce::String PresetBrowserPopup::getAdjacentPresetId (int direction) const
{
    const auto visible = getVisiblePresets();

    if (visible.empty())
        return {};

    const auto count = (int) visible.size();
    const auto current = std::find_if (visible.begin(), visible.end(),
                                       [this] (const PresetEntry* entry) { return entry->id == currentPresetId; });

    // With no current row, stepping back enters the list at its end and stepping forward at its
    // start.
    if (current == visible.end())
        return direction < 0 ? visible.back()->id : visible.front()->id;

    // In a list of three, +1 from row 2 gives 3 and wraps to 0, and -1 from row 0 wraps to 2. A
    // longer step that overshoots also lands on the end row, not on a remainder.
    auto next = (int) std::distance (visible.begin(), current) + direction;
    if (next < 0)
        next = count - 1;
    else if (next >= count)
        next = 0;
    return visible[(size_t) next]->id;
}

int PresetBrowserPopup::getListContentHeight() const { return rowHeight * (int) getVisiblePresets().size(); }

juce::String PresetBrowserPopup::getCategoryTitle (const juce::String& key) const
{
    if (key == allKey)
        return "All Sounds";
    if (key == favoritesKey)
        return "Favorites";
    return key;
}

int PresetBrowserPopup::getCategoryCount (const juce::String& key) const
{
    if (key == allKey)
        return (int) library.getSortedEntries().size();

    if (key == favoritesKey)
    {
        // Ids the library cannot find are not counted, because the list leaves them out too.
        const auto& ids = favorites.getIds();
        return (int) std::count_if (ids.begin(), ids.end(),
                                    [this] (const juce::String& id) { return library.findById (id) != nullptr; });
    }

    return (int) library.getPresetsInCategory (key).size();
}

juce::String PresetBrowserPopup::getEmptyListMessage() const
{
    if (hasVisiblePresets())
        return {};

    return selectedCategory == favoritesKey ? "Click a star to save your favorite sounds."
                                            : "No presets in this category.";
}

juce::String PresetBrowserPopup::getCategoryNote (int row) const { return getCategoryNote (getVisiblePresets(), row); }

juce::String PresetBrowserPopup::getCategoryNote (const Visible& visible, int row) const
{
    // In a library category the note would repeat the selected category, so just the two mixed
    // views go on. The row check also covers -1.
    if (row < 0 || row >= (int) visible.size() || (selectedCategory != allKey && selectedCategory != favoritesKey))
        return {};

    const auto& entry = *visible[(size_t) row];
    // The entry is told from its namesakes by address, and case is ignored, so "Warm Pad" and
    // "warm pad" both get a note. paintList hands in its own list to avoid rebuilding it for each
    // row.
    const bool nameShared = std::any_of (visible.begin(), visible.end(), [&entry] (const PresetEntry* other)
                                         { return other != &entry && other->name.equalsIgnoreCase (entry.name); });

    if (! nameShared)
        return {};

    return entry.category.isNotEmpty() ? entry.category : "(no category)";
}

juce::Rectangle<int> PresetBrowserPopup::getCategoryRowBounds (int index) const
{
    return { categoryColumn.getX() + categoryInset, categoryColumn.getY() + categoryTop + categoryRowOffset (index),
             categoryColumn.getWidth() - 2 * categoryInset, categoryRowHeight };
}

juce::Rectangle<int> PresetBrowserPopup::getPresetRowBounds (int row) const
{
    // The result is not cut to the list area: at scrollOffset 50, row 0 starts 38 pixels above the
    // area's top and row 1 starts 4 below it.
    return { listArea.getX(), listArea.getY() + listTop + rowHeight * row - scrollOffset, listArea.getWidth(), rowHeight };
}

juce::Rectangle<int> PresetBrowserPopup::getStarBounds (int row) const
{
    const auto top = getPresetRowBounds (row).getY();
    // The star ends 16 pixels before the list's right edge, and 11 pixels above and below centre
    // it in the 42-pixel row.
    return { listArea.getRight() - starFromRight, top + starTop, starSize, starSize };
}

int PresetBrowserPopup::getMaximumScroll() const
{
    // Eleven rows in a 438-pixel list give 462 + 12 - 438 = 36. The gap above the first row
    // scrolls with the rows, so it counts as content. hasScrollbar is true exactly when this is
    // above 0.
    return juce::jmax (getListContentHeight() + listTop - listArea.getHeight(), 0);
}

bool PresetBrowserPopup::hasScrollbar() const { return listArea.getHeight() - listTop < getListContentHeight(); }

juce::Rectangle<int> PresetBrowserPopup::getScrollbarStrip() const
{
    // The strip runs down the left edge and overlaps the rows, so the mouse handlers test it
    // before they look for a row. Row text starts at 16, clear of its 12 pixels.
    return listArea.withWidth (scrollbarStripWidth);
}

juce::Rectangle<int> PresetBrowserPopup::getScrollbarTrack() const
{
    if (listArea.getHeight() <= 2 * trackInsetY)
        return {};

    const auto width = scrollbarHover || draggingScrollbar ? trackWidthActive : trackWidth;
    return { listArea.getX() + trackInsetX, listArea.getY() + trackInsetY, width, listArea.getHeight() - 2 * trackInsetY };
}

juce::Rectangle<int> PresetBrowserPopup::getScrollbarThumb() const
{
    const auto track = getScrollbarTrack();
    const auto content = getListContentHeight();

    // An empty list would otherwise divide by zero below.
    if (track.isEmpty() || content <= 0)
        return {};

    const auto listHeight = listArea.getHeight();
    // Twenty rows (840 pixels) in a 438-pixel list with a 430-pixel track give 426 / 840 * 430,
    // about 218. The minimum keeps the thumb large enough to grab in long lists.
    const auto height = juce::jmax (minimumThumbHeight,
                                    juce::roundToInt ((double) (listHeight - listTop) / content * track.getHeight()));
    // The same distance as getMaximumScroll, but at least 1 because it is a divisor. In the
    // twenty-row case it is 414, so scrollOffset 207 puts the thumb halfway down its free 212
    // pixels, at 106.
    const auto travel = juce::jmax (content - listHeight + listTop, 1);
    const auto top = track.getY() + juce::roundToInt ((double) scrollOffset / travel * (track.getHeight() - height));
    return { track.getX(), top, track.getWidth(), height };
}

void PresetBrowserPopup::updatePanelBounds()
{
    // Without a usable anchor the previous rectangles stay as they are.
    if (anchor.getWidth() < 1 || anchor.getHeight() < 1)
        return;

    panel = { anchor.getX(), anchor.getBottom() + panelGap, anchor.getWidth(), panelHeight };

    // With a parent 400 high and the panel's top at 106, the height becomes 400 - 106 - 4 = 290.
    // The minimum wins over the margin, so a very low anchor lets the panel run past the parent's
    // bottom.
    if (getHeight() < panel.getY() + panelHeight)
        panel.setHeight (juce::jmax (getHeight() - panel.getY() - bottomMargin, minimumPanelHeight));
    if (getWidth() < panel.getRight())
        panel.setWidth (getWidth() - panel.getX());

    // Padding can exceed a panel that was cut short; the floor at 0 keeps the column and list from
    // getting negative sizes.
    const auto innerHeight = juce::jmax (panel.getHeight() - 2 * panelPadding, 0);
    const auto innerWidth = juce::jmax (panel.getWidth() - 2 * panelPadding, 0);
    const auto columnWidth = juce::jmin (innerWidth, juce::roundToInt (innerWidth * categoryColumnShare));

    // The two areas share an edge and fill the inner width: a panel 620 wide gives a 150-pixel
    // column and a 450-pixel list.
    categoryColumn = { panel.getX() + panelPadding, panel.getY() + panelPadding, columnWidth, innerHeight };
    listArea = { categoryColumn.getRight(), categoryColumn.getY(), innerWidth - columnWidth, innerHeight };
}

void PresetBrowserPopup::clampScroll() { scrollOffset = juce::jlimit (0, getMaximumScroll(), scrollOffset); }

void PresetBrowserPopup::scrollToThumbY (int thumbTop)
{
    const auto track = getScrollbarTrack();
    const auto thumb = getScrollbarThumb();

    // A thumb that fills the track has no travel, and the division below would be by zero or less.
    if (! hasScrollbar() || track.getHeight() <= thumb.getHeight())
        return;

    // The inverse of getScrollbarThumb: a thumb top 106 pixels down a 212-pixel travel gives 0.5,
    // and half of 414 is offset 207. The limits stop a drag beyond either end of the track.
    const auto fraction = juce::jlimit (0.0, 1.0, (double) (thumbTop - track.getY()) / (track.getHeight() - thumb.getHeight()));
    scrollOffset = juce::roundToInt ((getListContentHeight() - listArea.getHeight() + listTop) * fraction);
    clampScroll();
}

int PresetBrowserPopup::getCategoryIndexAt (juce::Point<int> position) const
{
    for (int k = 0; k < categories.size(); ++k)
        if (getCategoryRowBounds (k).contains (position))
            return k;
    // Also the answer for the 3-pixel gaps between rows and for the divider's gap.
    return -1;
}

int PresetBrowserPopup::getPresetRowAt (juce::Point<int> position, int visibleCount) const
{
    if (! listArea.contains (position))
        return -1;

    const auto fromFirstRow = position.y + scrollOffset - listArea.getY() - listTop;
    // Tested before dividing, because integer division rounds towards zero and would turn the gap
    // above the first row into row 0.
    if (fromFirstRow < 0)
        return -1;

    // A point 100 pixels below the list's top at scrollOffset 50 gives (100 + 50 - 12) / 42 = row
    // 3.
    const auto row = fromFirstRow / rowHeight;
    return row < visibleCount ? row : -1;
}

void PresetBrowserPopup::mouseMove (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();
    const auto visibleCount = (int) getVisiblePresets().size();

    const auto newCategory = getCategoryIndexAt (position);
    const auto newScrollbarHover = hasScrollbar() && getScrollbarStrip().contains (position);
    auto newRow = -1;
    auto newStar = -1;

    // The strip lies over the rows, so a pointer on it highlights neither a row nor a star.
    if (! newScrollbarHover)
    {
        newRow = getPresetRowAt (position, visibleCount);
        if (newRow >= 0 && getStarBounds (newRow).contains (position))
            newStar = newRow;
    }

    // Mouse moves come in quick succession; a repaint is asked for only when a highlight changes.
    if (newCategory == hoverCategory && newScrollbarHover == scrollbarHover && newRow == hoverRow && newStar == hoverStar)
        return;

    hoverCategory = newCategory;
    scrollbarHover = newScrollbarHover;
    hoverRow = newRow;
    hoverStar = newStar;
    repaint();
}

void PresetBrowserPopup::mouseExit (const juce::MouseEvent&)
{
    // The scrollbar keeps its active look through a drag; mouseUp works out the hover state
    // afterwards.
    if (draggingScrollbar)
        return;

    if (hoverCategory < 0 && hoverRow < 0 && hoverStar < 0 && ! scrollbarHover)
        return;

    hoverCategory = hoverRow = hoverStar = -1;
    scrollbarHover = false;
    repaint();
}

void PresetBrowserPopup::mouseDown (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();

    // The component covers its parent, so a press beside the panel arrives here. It closes the
    // browser and is not passed on to what lies beneath.
    if (! panel.contains (position))
    {
        hide();
        return;
    }

    if (categoryColumn.contains (position))
    {
        const auto index = getCategoryIndexAt (position);
        if (index >= 0)
            setCategory (categories[index]);
        return;
    }

    if (hasScrollbar() && getScrollbarStrip().contains (position))
    {
        const auto thumb = getScrollbarThumb();
        if (position.y >= thumb.getY() && position.y < thumb.getBottom())
        {
            // Keeping the grab point means the thumb does not jump when the drag begins.
            dragOffset = position.y - thumb.getY();
        }
        else
        {
            // A press on the track beside the thumb centres the thumb on the pointer, as far as
            // the ends allow, and the drag goes on from there.
            dragOffset = thumb.getHeight() / 2;
            scrollToThumbY (position.y - dragOffset);
        }
        draggingScrollbar = true;
        repaint();
        return;
    }

    const auto visible = getVisiblePresets();
    const auto row = getPresetRowAt (position, (int) visible.size());
    if (row < 0)
        return;

    // A copy, so the id does not depend on the entry while the store and the callbacks run.
    const auto id = visible[(size_t) row]->id;
    if (getStarBounds (row).contains (position))
    {
        favorites.toggle (id);
        clampScroll();  // the favourites view may have lost a row
        repaint();
        if (onFavoritesChanged)
            onFavoritesChanged();
    }
    else if (onPresetSelected)
    {
        // The highlight does not move here: it follows when the owner calls setCurrentPresetId.
        onPresetSelected (id);
    }
}

void PresetBrowserPopup::mouseDrag (const juce::MouseEvent& event)
{
    if (! draggingScrollbar)
        return;

    scrollToThumbY (event.getPosition().y - dragOffset);
    repaint();
}

void PresetBrowserPopup::mouseUp (const juce::MouseEvent& event)
{
    if (! draggingScrollbar)
        return;

    draggingScrollbar = false;
    // JUCE sends no mouseMove while a button is held, so the hover state is taken from where the
    // drag ended.
    scrollbarHover = hasScrollbar() && getScrollbarStrip().contains (event.getPosition());
    repaint();
}

void PresetBrowserPopup::mouseDoubleClick (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();
    if (! panel.contains (position) || (hasScrollbar() && getScrollbarStrip().contains (position)))
        return;

    const auto row = getPresetRowAt (position, (int) getVisiblePresets().size());
    // Both presses have already gone through mouseDown, so the preset is selected and closing is
    // all that remains. Two quick clicks on a star toggle it twice and leave the browser open.
    if (row >= 0 && ! getStarBounds (row).contains (position))
        hide();
}

void PresetBrowserPopup::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (! listArea.contains (event.getPosition()))
        return;

    // A positive deltaY means scrolling up, towards offset 0: a delta of -0.5 moves the list on by
    // 50 pixels.
    scrollOffset -= juce::roundToInt (wheel.deltaY * wheelPixelsPerUnit);
    clampScroll();
    repaint();
}

void PresetBrowserPopup::resized() { updatePanelBounds(); }

void PresetBrowserPopup::paint (juce::Graphics& g)
{
    if (panel.getWidth() < 1 || panel.getHeight() < 1)
        return;

    drawEditorPanel (g, panel);

    paintCategories (g);
    paintList (g);
    paintScrollbar (g);

    // Drawn last because the line takes the list area's first pixel column, which row painting
    // could cover.
    g.setColour (palette::divider);
    g.fillRect (categoryColumn.getRight(), categoryColumn.getY(), 1, categoryColumn.getHeight());
}

void PresetBrowserPopup::paintCategories (juce::Graphics& g) const
{
    for (int k = 0; k < categories.size(); ++k)
    {
        const auto& key = categories[k];
        const auto row = getCategoryRowBounds (k);
        const bool selected = key == selectedCategory;

        if (selected || k == hoverCategory)
        {
            g.setColour (selected ? palette::browserSelectedCategory : palette::browserHoveredCategory);
            g.fillRoundedRectangle (row.toFloat(), 5.0f);
        }

        const auto textX = row.getX() + categoryTextInset;
        const auto textWidth = juce::jmax (row.getWidth() - 2 * categoryTextInset, 0);
        // A 150-pixel column leaves 114 for text: 28 for the count and 86 for the title, or 68
        // beside the favourites star. The limits bring the widths down to 0 in a narrow column.
        const auto countWidth = juce::jmin (textWidth, categoryCountWidth);
        auto labelWidth = textWidth - countWidth;
        auto starSpace = 0;

        if (key == favoritesKey)
        {
            // starTop suits this row as well: 11 pixels above and below centre a 12-pixel star in
            // 34.
            drawStar (g, juce::Rectangle<int> (textX, row.getY() + starTop, favoritesStarSize, favoritesStarSize).toFloat(), true, false);
            starSpace = juce::jmin (labelWidth, favoritesStarSpace);
            labelWidth -= starSpace;
        }

        g.setColour (selected ? palette::accent : palette::creamText);
        g.setFont (Fonts::regular (24.0f));
        g.drawText (getCategoryTitle (key), textX + starSpace, row.getY(), labelWidth, categoryRowHeight,
                    juce::Justification::centredLeft, true);

        g.setColour (palette::dimText);
        g.setFont (Fonts::regular (19.0f));
        g.drawText (juce::String (getCategoryCount (key)), textX + textWidth - countWidth, row.getY(), countWidth,
                    categoryRowHeight, juce::Justification::centredRight, true);

        if (k == 1)
        {
            g.setColour (palette::divider);
            g.fillRect (categoryColumn.getX() + 8, row.getY() + categoryDividerOffset, categoryColumn.getWidth() - 16, 1);
        }
    }
}

void PresetBrowserPopup::paintList (juce::Graphics& g) const
{
    // Rows scrolled partly out would paint over the panel's padding without the clip. The saved
    // state lifts it again on either return, before the scrollbar and divider are drawn.
    const juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (listArea);

    const auto visible = getVisiblePresets();

    if (visible.empty())
    {
        g.setColour (palette::dimText);
        g.setFont (Fonts::regular (22.0f));
        g.drawFittedText (getEmptyListMessage(), listArea.getX() + 24, listArea.getY() + 12,
                          juce::jmax (listArea.getWidth() - 48, 0), juce::jmax (listArea.getHeight() - 24, 0),
                          juce::Justification::centred, 3);
        return;
    }

    const auto count = (int) visible.size();
    const auto first = scrollOffset / rowHeight;
    // At scrollOffset 50 in a 438-pixel list, rows 1 to 476 / 42 = 11 are painted. The cap at
    // count - 1 keeps the index inside a short list.
    const auto last = juce::jmin ((scrollOffset + listArea.getHeight() - listTop) / rowHeight, count - 1);
    const auto starX = listArea.getRight() - starFromRight;

    for (int i = first; i <= last; ++i)
    {
        const auto& entry = *visible[(size_t) i];
        const auto y = getPresetRowBounds (i).getY();
        const bool current = entry.id == currentPresetId;

        if (current || i == hoverRow)
        {
            g.setColour (current ? palette::browserCurrentRow : palette::browserHoveredRow);
            g.fillRoundedRectangle (juce::Rectangle<int> (listArea.getX() + 4, y + 3, juce::jmax (listArea.getWidth() - 8, 0), 36).toFloat(), 6.0f);
        }

        // Holding the text at least 8 pixels left of the star keeps textWidth from going below 0
        // in a very narrow list.
        const auto textX = juce::jmin (listArea.getX() + rowTextInset, starX - 8);
        const auto textWidth = starX - textX - 8;
        const auto note = getCategoryNote (visible, i);

        g.setColour (current ? palette::accent : palette::creamText);
        g.setFont (Fonts::regular (25.0f));

        if (note.isNotEmpty())
        {
            // In a 450-pixel list the text gets 390 pixels: 96 for the note and 294 for the name.
            // Below 288 the note shrinks to a third.
            const auto noteWidth = juce::jmin (textWidth / 3, rowNoteMaxWidth);
            g.drawText (entry.name, textX, y, textWidth - noteWidth, rowHeight, juce::Justification::centredLeft, true);
            g.setColour (palette::dimText);
            g.setFont (Fonts::regular (19.0f));
            g.drawText (note, textX + textWidth - noteWidth, y, noteWidth, rowHeight, juce::Justification::centredRight, true);
        }
        else
        {
            g.drawText (entry.name, textX, y, textWidth, rowHeight, juce::Justification::centredLeft, true);
        }

        drawStar (g, getStarBounds (i).toFloat(), favorites.isFavorite (entry.id), i == hoverStar);

        if (i < count - 1)
        {
            // The line falls on the next row's first pixel; that row's highlight starts 3 pixels
            // down and so leaves it visible.
            g.setColour (palette::browserRowSeparator);
            g.fillRect (listArea.getX() + rowTextInset, y + rowHeight, listArea.getWidth() - 2 * rowTextInset, 1);
        }
    }
}

void PresetBrowserPopup::paintScrollbar (juce::Graphics& g) const
{
    if (! hasScrollbar())
        return;

    const auto track = getScrollbarTrack().toFloat();
    const auto thumb = getScrollbarThumb().toFloat();
    // Half the track's width rounds the ends fully, and the thumb shares it because both have the
    // same width.
    const auto radius = track.getWidth() / 2.0f;

    g.setColour (palette::browserScrollTrack);
    g.fillRoundedRectangle (track, radius);

    // Dragging outranks hovering, since the pointer may leave the strip during a drag.
    const auto alpha = draggingScrollbar ? 1.0f : (scrollbarHover ? 0.8f : 0.55f);
    g.setColour (palette::dimText.withAlpha (alpha));
    g.fillRoundedRectangle (thumb, radius);
}
} // namespace zlv
