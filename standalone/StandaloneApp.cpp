// The standalone program: JUCE's standalone window with the instrument, its audio and MIDI
// settings and its settings file, a JACK MIDI input while the audio runs through JACK, a quit on
// the signals a session sends, and saves that keep the user's sound when the program is killed.

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "processor/PlatformFolders.h"
#include "standalone/DeviceWatch.h"
#include "standalone/QuitSignals.h"
#include "standalone/SettingsFile.h"

#include <iostream>

namespace
{
// While the state or the device setup differs from what the settings file holds, it is written
// again at the next of these ticks: a kill loses at most the last two seconds.
constexpr int autosaveIntervalMs = 2000;

class StandaloneApp : public juce::JUCEApplication, private juce::Timer
{
public:
    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // First, so that a signal during the start is handled once the program runs.
        quitSignals = std::make_unique<QuitSignals> ([this] { systemRequestedQuit(); });

        settings = std::make_unique<SettingsFile> (PlatformFolders::getStandaloneSettingsFile(),
                                                   PlatformFolders::getOlderStandaloneSettingsFile());
        if (settings->getReadProblem().isNotEmpty())
            say (settings->getReadProblem());

        const auto background = juce::LookAndFeel::getDefaultLookAndFeel()
                                    .findColour (juce::ResizableWindow::backgroundColourId);
        window = std::make_unique<juce::StandaloneFilterWindow> (getApplicationName(), background, settings.get(), false);
        auto& holder = *window->pluginHolder;
        deviceWatch = std::make_unique<DeviceWatch> (holder.deviceManager, holder.player.getMidiMessageCollector());
        window->setVisible (true);
        startTimer (autosaveIntervalMs);
    }

    void shutdown() override
    {
        stopTimer();
        quitSignals = nullptr;
        deviceWatch = nullptr;
        // The window saves the device setup and its place as it goes.
        window = nullptr;
        save();
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->pluginHolder->savePluginState();

        // A dialog still open (the audio settings, a file chooser) closes before the program quits.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, []
            {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        }
        else
        {
            quit();
        }
    }

private:
    void timerCallback() override
    {
        auto& holder = *window->pluginHolder;
        holder.savePluginState();
        holder.saveAudioDeviceState();
        save();
    }

    void save()
    {
        const bool saved = settings->saveIfNeeded();

        // Said once, not at every tick while the folder stays unwritable.
        if (! saved && ! writeFailureReported)
            say ("the settings file " + settings->getFile().getFullPathName()
                 + " cannot be written; the settings are kept until it can be");
        writeFailureReported = ! saved;
    }

    static void say (const juce::String& line)
    {
        std::cerr << JucePlugin_Name ": " << line << std::endl;
    }

    std::unique_ptr<QuitSignals> quitSignals;
    std::unique_ptr<SettingsFile> settings;
    std::unique_ptr<juce::StandaloneFilterWindow> window;
    std::unique_ptr<DeviceWatch> deviceWatch;
    bool writeFailureReported = false;
};
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new StandaloneApp();
}
