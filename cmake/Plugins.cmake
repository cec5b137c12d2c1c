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
    VERSION 1.3.0
    FORMATS VST3 Standalone
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    VST3_CATEGORIES Instrument Synth
    COPY_PLUGIN_AFTER_BUILD FALSE)
target_sources(MORVA PRIVATE ${CMAKE_SOURCE_DIR}/processor/PluginEntry.cpp)
target_link_libraries(MORVA PRIVATE morva_processor morva_dsp)
morva_configure_plugin(MORVA)

if(EXISTS ${CMAKE_SOURCE_DIR}/fx/CMakeLists.txt)
    add_subdirectory(fx)
endif()

get_target_property(MORVA_VST3_DIR MORVA_VST3 LIBRARY_OUTPUT_DIRECTORY)
set(MORVA_VST3_BUNDLE "${MORVA_VST3_DIR}/MORVA.vst3" CACHE INTERNAL "The built instrument bundle")
