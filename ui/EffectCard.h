#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace zlv
{
// One effect's card in an effect list: a power button and the effect's name on the left, the
// effect's controls in a row to the right, a drag handle and a remove glyph in the top right
// corner. Every control is bound to a parameter of the tree; the card keeps no effect state of its
// own apart from the drag in progress. Both editors show it through a face of their own (FxCard,
// FxCardFx), which chooses what differs between them when the card is built.
class EffectCard : public juce::Component
{
public:
    // What one editor's card shows that the other's does not.
    struct Face
    {
        juce::String powerButtonName;      // the power button's component name and text
        bool withTooltips = true;          // the power button, drop-downs and segments explain themselves
        bool withFollowEnvelope = true;    // the erosion card has its FOLLOW ENV toggle
    };

    // The round on/off switch beside the effect's name; its text is never drawn.
    class PowerButton : public juce::Button
    {
    public:
        explicit PowerButton (const juce::String& name);

        juce::Colour accentColour;

    private:
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    };

    // type is one of the six effect numbers (0 distortion ... 5 phaser); any other number gives a
    // card with a power button bound to the distortion's switch, an empty title and no controls.
    EffectCard (int type, juce::AudioProcessorValueTreeState& tree, const Face& face);
    ~EffectCard() override;

    // Brings the look in line with the parameters: the segment lights, the FOLLOW ENV text and
    // the dimming while the effect is off. The owner's timer calls it for every card.
    void refreshPowerLook();
    bool isEffectEnabled() const;

    // The one source of the effects' display names and accents.
    static juce::String getEffectName (int type);
    static juce::Colour getAccentColour (int type);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

protected:
    // The four gestures, handed by the faces to their callbacks.
    virtual void dragStarted() = 0;
    virtual void dragMoved (int newTopInParent) = 0;
    virtual void dragEnded() = 0;
    virtual void removeClicked() = 0;

private:
    struct SegmentRow
    {
        std::vector<juce::TextButton*> buttons;           // left to right; segmentButtons owns them
        juce::RangedAudioParameter* parameter = nullptr;  // null when the tree lacks it
    };

    // Declared so that the attachment goes first, then the caption, then the slider.
    struct Knob
    {
        Knob();

        juce::Slider slider;
        juce::Label caption;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    };

    Knob& addKnob (const juce::String& parameterId, const juce::String& caption);
    Knob& addKnobWithText (const juce::String& parameterId, const juce::String& caption);
    void addSegmentButtons (const juce::String& parameterId, const juce::StringArray& options,
                            const juce::String& tooltip);
    void addTypeBox (const juce::String& parameterId, const juce::StringArray& items, const juce::String& tooltip);
    void addFollowToggle();
    void syncSegmentButtons();
    void setTipOf (juce::SettableTooltipClient& control, const juce::String& tip);

    void buildDistortionControls();
    void buildDelayControls();
    void buildReverbControls();
    void buildErosionControls();
    void buildChorusControls();
    void buildPhaserControls();

    void layoutKnob (Knob& knob, juce::Rectangle<int> column);

    juce::AudioProcessorValueTreeState& tree;
    const int effectType;
    const Face face;
    const juce::Colour accentColour;
    PowerButton powerButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> powerAttachment;
    juce::Label titleLabel;
    bool hasTypeBox = false;
    juce::ComboBox typeBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> typeBoxAttachment;
    juce::OwnedArray<juce::TextButton> segmentButtons;
    std::vector<SegmentRow> segmentRows;
    bool hasFollowToggle = false;
    juce::Label followLabel;
    juce::TextButton followButton { "ON" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> followAttachment;
    juce::OwnedArray<Knob> knobs;
    juce::Rectangle<int> dragHandleBounds;
    juce::Rectangle<int> removeButtonBounds;
    bool dragging = false;
    int dragStartMouseY = 0;
    int dragStartTop = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectCard)
};

// A face of the card: the four callbacks take the face itself, as its editor's effect list
// expects, and type is the editor's own effect enumeration.
template <typename Card, typename FxType>
class EffectCardFace : public EffectCard
{
public:
    std::function<void (Card*)> onDragStart;
    std::function<void (Card*, int newTop)> onDragMove;   // newTop: the card's top in its parent
    std::function<void (Card*)> onDragEnd;
    std::function<void (Card*)> onRemove;
    const FxType type;

protected:
    EffectCardFace (FxType fxType, juce::AudioProcessorValueTreeState& parameterTree, const Face& cardFace)
        : EffectCard ((int) fxType, parameterTree, cardFace), type (fxType)
    {
    }

private:
    Card* self() { return static_cast<Card*> (this); }

    void dragStarted() override
    {
        if (onDragStart)
            onDragStart (self());
    }

    void dragMoved (int newTopInParent) override
    {
        if (onDragMove)
            onDragMove (self(), newTopInParent);
    }

    void dragEnded() override
    {
        if (onDragEnd)
            onDragEnd (self());
    }

    void removeClicked() override
    {
        if (onRemove)
            onRemove (self());
    }
};
} // namespace zlv
