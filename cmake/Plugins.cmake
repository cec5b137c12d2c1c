# The deliverables: the instrument as VST3 plug-in and standalone program, and MORVA FX.

function(morva_configure_plugin target)
    target_link_libraries(${target}
        PRIVATE ${MORVA_JUCE_MODULES} PkgConfig::SYSCODECS morva_juce_config
        PUBLIC juce::juce_recommended_warning_flags)
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-dangling-pointer>)
endfunction()

juce_add_plugin(MORVA
    PRODUCT_NAME "MORVA"
    COMPANY_NAME "Zalvoro"
    PLUGIN_MANUFACTURER_CODE Zlvk
    PLUGIN_CODE Zmvi
    VERSION ${PROJECT_VERSION}
    FORMATS VST3 Standalone
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    VST3_CATEGORIES Instrument Synth
    COPY_PLUGIN_AFTER_BUILD FALSE)
target_sources(MORVA PRIVATE ${CMAKE_SOURCE_DIR}/editor/PluginEntry.cpp)
target_link_libraries(MORVA PRIVATE morva_editor morva_ui morva_processor morva_dsp)
morva_configure_plugin(MORVA)

# The standalone program offers JACK beside ALSA. libjack is loaded at run time (by JUCE's JACK
# device and by the program's JACK MIDI input), so only its headers are needed to build, and the
# program starts on a machine without it.
pkg_check_modules(JACK REQUIRED IMPORTED_TARGET jack)
target_compile_definitions(MORVA PRIVATE JUCE_JACK=1)
target_include_directories(MORVA PRIVATE ${JACK_INCLUDE_DIRS})
# The standalone's own application class (standalone/) replaces JUCE's default one.
file(GLOB morva_standalone_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/standalone/*.cpp)
target_sources(MORVA_Standalone PRIVATE ${morva_standalone_sources})
target_compile_definitions(MORVA_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)
morva_use_sanitizer_defaults(MORVA_Standalone)
target_include_directories(MORVA_Standalone PRIVATE ${CMAKE_SOURCE_DIR} ${JACK_INCLUDE_DIRS})

add_subdirectory(fx)

# The bundle folders, for tests that load them as a host would.
set(MORVA_VST3_BUNDLE "$<GENEX_EVAL:$<TARGET_PROPERTY:MORVA_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
set(MORVA_FX_VST3_BUNDLE "$<GENEX_EVAL:$<TARGET_PROPERTY:MORVA_FX_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
