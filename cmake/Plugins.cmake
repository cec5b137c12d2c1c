# The deliverables: the instrument as VST3 and LV2 plug-in and standalone program, and MORVA FX.

function(morva_configure_plugin target)
    target_link_libraries(${target}
        PRIVATE ${MORVA_JUCE_MODULES} PkgConfig::SYSCODECS morva_juce_config
        PUBLIC juce::juce_recommended_warning_flags)
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-dangling-pointer>)
endfunction()

# The LV2 plug-in of a target, its bundle and binary named `bundle_name`.
# Debian's JUCE falls back to the product name for the plug-in's URI where JUCE's plug-in code does
# not see one before it reads the generated JuceLV2Defines.h, and the manifest then names the
# plug-in with a relative IRI that moves with the bundle: every unit gets the published URI as a
# definition, as it gets the plug-in's name. A space in the binary's name makes the manifest an
# invalid Turtle file for lilv hosts, so the bundle is named apart from the product name hosts show.
function(morva_configure_lv2 target bundle_name)
    target_compile_definitions(${target} PUBLIC JucePlugin_LV2URI="$<TARGET_PROPERTY:${target},JUCE_LV2URI>")
    get_target_property(bundle_path ${target}_LV2 LIBRARY_OUTPUT_DIRECTORY)
    get_filename_component(bundles_folder "${bundle_path}" DIRECTORY)
    set_target_properties(${target}_LV2 PROPERTIES
        PREFIX ""
        OUTPUT_NAME ${bundle_name}
        LIBRARY_OUTPUT_DIRECTORY "${bundles_folder}/${bundle_name}.lv2"
        JUCE_PLUGIN_ARTEFACT_FILE "${bundles_folder}/${bundle_name}.lv2")
    # Runs after JUCE's step that writes the bundle's description.
    add_custom_command(TARGET ${target}_LV2 POST_BUILD
        COMMAND ${CMAKE_COMMAND} "-DTTL=${bundles_folder}/${bundle_name}.lv2/dsp.ttl"
                -P ${CMAKE_SOURCE_DIR}/cmake/Lv2ScalePoints.cmake
        VERBATIM)
endfunction()

juce_add_plugin(MORVA
    PRODUCT_NAME "MORVA"
    COMPANY_NAME "Zalvoro"
    COMPANY_WEBSITE "${MORVA_WEBSITE_URL}"
    COMPANY_EMAIL "mailto:${MORVA_SUPPORT_EMAIL}"
    PLUGIN_MANUFACTURER_CODE Zlvk
    PLUGIN_CODE Zmvi
    VERSION ${PROJECT_VERSION}
    FORMATS VST3 LV2 Standalone
    # Published URIs, like the VST3 class ids, never change.
    LV2URI "https://zalvoro.example.com/plugins/morva"
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    VST3_CATEGORIES Instrument Synth
    COPY_PLUGIN_AFTER_BUILD FALSE)
target_sources(MORVA PRIVATE ${CMAKE_SOURCE_DIR}/editor/PluginEntry.cpp)
target_link_libraries(MORVA PRIVATE morva_editor morva_ui morva_processor morva_dsp)
morva_configure_plugin(MORVA)
morva_configure_lv2(MORVA MORVA)
# JUCE's helper that loads a built LV2 plug-in to describe it, sanitized as the plug-in is.
morva_use_sanitizer_defaults(juce_lv2_helper)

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
set(MORVA_LV2_BUNDLE "$<GENEX_EVAL:$<TARGET_PROPERTY:MORVA_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>")
set(MORVA_FX_LV2_BUNDLE "$<GENEX_EVAL:$<TARGET_PROPERTY:MORVA_FX_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>")
