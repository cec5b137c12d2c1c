# How the project's code meets Debian's JUCE.
#
# JUCE modules are INTERFACE targets that compile their sources into every target linking them.
# Our own libraries therefore see only JUCE's headers and settings (morva_juce_headers); the JUCE
# objects are compiled once per plug-in and once, in morva_juce, for the tests, tools and benchmarks.

# Debian's JUCE forces its bundled codecs off: link the system ones.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SYSCODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg libpng libjpeg zlib)

set(MORVA_JUCE_MODULES
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
    juce_audio_basics juce_audio_devices juce_audio_formats juce_audio_processors juce_audio_utils juce_dsp)

# The settings every compilation unit must agree on (they change class layouts and wrappers).
add_library(morva_juce_config INTERFACE)
target_compile_definitions(morva_juce_config INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0)
target_link_libraries(morva_juce_config INTERFACE
    juce::juce_recommended_config_flags)
# GCC 12 floods optimised builds with false alarms from juce_ListenerList.h.
target_compile_options(morva_juce_config INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-dangling-pointer>)

# JUCE's headers and module flags without its sources, for the project's own libraries.
add_library(morva_juce_headers INTERFACE)
get_target_property(juce_modules_path juce::juce_core INTERFACE_JUCE_MODULE_PATH)
target_include_directories(morva_juce_headers INTERFACE
    ${juce_modules_path}
    ${juce_modules_path}/juce_audio_processors/format_types/VST3_SDK)
foreach(module IN LISTS MORVA_JUCE_MODULES)
    target_compile_definitions(morva_juce_headers INTERFACE JUCE_MODULE_AVAILABLE_${module}=1)
endforeach()
# The same debug switches JUCE gives its module sources: a unit built without them cannot link
# against JUCE objects built with them.
target_compile_definitions(morva_juce_headers INTERFACE JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1 LINUX=1
    $<IF:$<CONFIG:Debug>,DEBUG=1 _DEBUG=1,NDEBUG=1 _NDEBUG=1>)
target_link_libraries(morva_juce_headers INTERFACE morva_juce_config)

# JUCE compiled once for everything that is not a plug-in: tests, tools and benchmarks. It can host
# VST3 and LV2 plug-ins, so the tests load the built bundles the way a host does.
add_library(morva_juce STATIC)
target_link_libraries(morva_juce
    PRIVATE ${MORVA_JUCE_MODULES}
    PUBLIC morva_juce_headers PkgConfig::SYSCODECS)
target_compile_definitions(morva_juce PUBLIC JUCE_PLUGINHOST_VST3=1 JUCE_PLUGINHOST_LV2=1 JUCE_STANDALONE_APPLICATION=1)

# Adds the project's settings to one of its own libraries.
function(morva_add_library target)
    add_library(${target} OBJECT ${ARGN})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC morva_juce_headers)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()
