# Every tests/*Tests.cpp is one GoogleTest executable, so areas build and fail independently.
find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB morva_test_support_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
list(FILTER morva_test_support_sources EXCLUDE REGEX "/(AllocationCounter|HeapHooks)\\.cpp$")
add_library(morva_test_support STATIC ${morva_test_support_sources})
find_package(X11 REQUIRED)
target_link_libraries(morva_test_support PUBLIC morva_juce GTest::gtest PRIVATE X11::X11)
target_include_directories(morva_test_support PUBLIC ${CMAKE_SOURCE_DIR})

# Executables that count heap allocations replace malloc and operator new; they export those
# symbols so that code in a loaded plug-in bundle is counted too.
file(GLOB morva_allocation_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*AllocationTests.cpp)

# Tests of real windows run on a virtual display of their own, one at a time: xvfb-run picks a free
# display number, and two starting at once can pick the same one.
find_program(XVFB_RUN xvfb-run REQUIRED)
file(GLOB morva_window_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*WindowTests.cpp)

# A JUCE assertion fails its test: the test executables' own (tests/support/JuceAssertions) and
# those a loaded bundle prints through its own copy of JUCE.
set(morva_assertions_fail FAIL_REGULAR_EXPRESSION "JUCE Assertion failure in")

file(GLOB morva_test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*Tests.cpp)
foreach(test_source IN LISTS morva_test_sources)
    get_filename_component(test_name ${test_source} NAME_WE)
    add_executable(${test_name} ${test_source})
    morva_use_sanitizer_defaults(${test_name})
    target_link_libraries(${test_name} PRIVATE morva_editor morva_ui morva_processor morva_dsp morva_test_support morva_fx)
    target_compile_definitions(${test_name} PRIVATE
        MORVA_VST3_BUNDLE="${MORVA_VST3_BUNDLE}"
        MORVA_FX_VST3_BUNDLE="${MORVA_FX_VST3_BUNDLE}"
        MORVA_LV2_BUNDLE="${MORVA_LV2_BUNDLE}"
        MORVA_FX_LV2_BUNDLE="${MORVA_FX_LV2_BUNDLE}"
        MORVA_TEST_CORPUS_DIR="${CMAKE_SOURCE_DIR}/tests/corpus")
    if(test_source IN_LIST morva_allocation_tests)
        target_sources(${test_name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/AllocationCounter.cpp
                                            ${CMAKE_SOURCE_DIR}/tests/support/HeapHooks.cpp)
        set_target_properties(${test_name} PROPERTIES ENABLE_EXPORTS ON)
    endif()
    # Tests that load the built bundles need them built first.
    if(test_name MATCHES "Host|Conformance|Allocation")
        add_dependencies(${test_name} MORVA_VST3 MORVA_FX_VST3 MORVA_LV2 MORVA_FX_LV2)
    endif()
    if(test_source IN_LIST morva_window_tests)
        set_target_properties(${test_name} PROPERTIES CROSSCOMPILING_EMULATOR "${XVFB_RUN};-a")
        gtest_discover_tests(${test_name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                             PROPERTIES RESOURCE_LOCK virtual_display ${morva_assertions_fail})
    else()
        gtest_discover_tests(${test_name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                             PROPERTIES ${morva_assertions_fail})
    endif()
endforeach()

# The standalone program's settings file, tested on its own as well as through the program.
target_sources(StandaloneSettingsFileTests PRIVATE ${CMAKE_SOURCE_DIR}/standalone/SettingsFile.cpp)

# Debian's lilv tools, LV2 hosts that are not JUCE, read the LV2 bundles.
find_program(LV2LS lv2ls REQUIRED)
find_program(LV2INFO lv2info REQUIRED)
target_compile_definitions(Lv2CommandLineHostTests PRIVATE MORVA_LV2LS="${LV2LS}" MORVA_LV2INFO="${LV2INFO}")

# The standalone program end to end (tests/endtoend): the built program started as a user starts
# it, in a window on a virtual display, driven with xdotool and photographed with scrot; the JACK
# test also starts its own JACK server with the dummy driver. The executable links libjack (the
# program itself only loads it) and Xlib.
find_program(XDOTOOL xdotool REQUIRED)
find_program(SCROT scrot REQUIRED)
file(GLOB morva_endtoend_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/endtoend/*.cpp)
add_executable(StandaloneEndToEndTests ${morva_endtoend_sources})
morva_use_sanitizer_defaults(StandaloneEndToEndTests)
target_link_libraries(StandaloneEndToEndTests PRIVATE
    morva_editor morva_ui morva_processor morva_dsp morva_test_support PkgConfig::JACK X11::X11)
find_program(JALV jalv REQUIRED)
target_compile_definitions(StandaloneEndToEndTests PRIVATE MORVA_STANDALONE_EXE="$<TARGET_FILE:MORVA_Standalone>"
    MORVA_XDOTOOL="${XDOTOOL}" MORVA_SCROT="${SCROT}" MORVA_JALV="${JALV}"
    MORVA_VST3_BUNDLE="${MORVA_VST3_BUNDLE}" MORVA_FX_VST3_BUNDLE="${MORVA_FX_VST3_BUNDLE}"
    MORVA_LV2_BUNDLE="${MORVA_LV2_BUNDLE}" MORVA_FX_LV2_BUNDLE="${MORVA_FX_LV2_BUNDLE}")
add_dependencies(StandaloneEndToEndTests MORVA_Standalone morva_samplegen MORVA_FX_VST3 MORVA_LV2 MORVA_FX_LV2)
# Each test on a virtual display of its own, large enough for the program's largest window. The
# JACK tests run alone: JACK's dummy driver keeps wall-clock time, and on a machine loaded by the
# rest of the suite its cycles run late and the recordings have gaps, so the pitch they measure is
# off. The others take the display lock that the window tests take.
set(morva_endtoend_command ${XVFB_RUN} -a -s "-screen 0 1920x1200x24" $<TARGET_FILE:StandaloneEndToEndTests>)
function(morva_add_endtoend_test name timeout)
    add_test(NAME ${name} COMMAND ${morva_endtoend_command} --gtest_filter=${name})
    if(name MATCHES "^StandaloneEndToEnd\\.")
        set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout} ${morva_assertions_fail} SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" RUN_SERIAL TRUE)
    else()
        set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout} RESOURCE_LOCK virtual_display ${morva_assertions_fail})
    endif()
endfunction()
morva_add_endtoend_test(StandaloneEndToEnd.JackNoteSoundsAtItsPitchStopsAfterNoteOffAndTheProgramQuitsFromItsWindow 60)
morva_add_endtoend_test(StandaloneEndToEnd.JackServerStoppedMidNoteAndStartedAgainTheProgramPlaysAgainWithoutTheOldNote 120)
morva_add_endtoend_test(StandaloneEndToEnd.SwitchedFromJackToAlsaAndBackUnderAHeldNoteThePlayingResumesWithoutTheNote 120)
morva_add_endtoend_test(StandaloneWindow.PagesGearScaleAndThemeByPointerThenClosedItKeepsThemForTheNextStart 120)
morva_add_endtoend_test(StandaloneSaving.EachSignalThatEndsASessionQuitsWithZeroAndKeepsTheChange 120)
morva_add_endtoend_test(StandaloneSaving.KilledSecondsAfterAChangeTheNextStartHasIt 90)
morva_add_endtoend_test(StandaloneSaving.KilledAgainAndAgainWhileItSavesTheFileAlwaysReads 180)
morva_add_endtoend_test(StandaloneSaving.DamagedSettingsFileLeavesTheProgramStartingWithDefaultsAndKeepsTheFile 180)
morva_add_endtoend_test(StandaloneSaving.FileInTheOlderPlaceLoadsAsWrittenAndTheNextSaveWritesTheNewPlace 90)
# Both LV2 bundles in jalv, each on a JACK server of its own, one at a time as the JACK tests above.
foreach(jalv_test TheInstrumentPlaysAJackMidiNoteAtItsPitchUntilItsNoteOff
                  TheEffectWithAStateSavedByTheVst3SoundsAsTheVst3)
    add_test(NAME JalvEndToEnd.${jalv_test} COMMAND StandaloneEndToEndTests --gtest_filter=JalvEndToEnd.${jalv_test})
    set_tests_properties(JalvEndToEnd.${jalv_test}
        PROPERTIES TIMEOUT 60 ${morva_assertions_fail} SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" RUN_SERIAL TRUE)
endforeach()

# The configure step's check of the help-link addresses, run on its own as a script.
function(morva_add_link_address_test name address expectation)
    add_test(NAME LinkAddressCheck.${name}
             COMMAND ${CMAKE_COMMAND} "-DADDRESS=${address}" -P ${CMAKE_SOURCE_DIR}/cmake/LinkAddress.cmake)
    if(expectation STREQUAL "refused")
        set_tests_properties(LinkAddressCheck.${name} PROPERTIES PASS_REGULAR_EXPRESSION "is not a plain address")
    endif()
endfunction()
morva_add_link_address_test(AcceptsWebAddressWithQueryAndFragment
    [=[https://zalvoro.example.com/a/b.pdf?x=1&y='2'(3)*+,=%20!~#top]=] accepted)
morva_add_link_address_test(AcceptsMailAddress [=[support@zalvoro.example.com]=] accepted)
morva_add_link_address_test(RefusesCommandSubstitution [=[https://zalvoro.example.com/$(reboot)]=] refused)
morva_add_link_address_test(RefusesSpace [=[https://zalvoro.example.com/a b]=] refused)
morva_add_link_address_test(RefusesDoubleQuote [=[https://zalvoro.example.com/a"b]=] refused)
morva_add_link_address_test(RefusesBacktick [=[https://zalvoro.example.com/`reboot`]=] refused)
morva_add_link_address_test(RefusesBackslash [=[https://zalvoro.example.com/a\b]=] refused)
morva_add_link_address_test(RefusesNonAscii [=[https://zalvoro.example.com/café]=] refused)
morva_add_link_address_test(RefusesEmptyAddress "" refused)
