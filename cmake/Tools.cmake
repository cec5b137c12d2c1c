# The sample-set generator and the rendered sample set of the built-in presets.
#
# morva_samplegen (program morva-samplegen) renders every zone file of the preset table. The
# default build runs it once into ${MORVA_PRESETS_BUILD_DIR}; it renders again only when the
# program changes. tools/install-presets.sh copies the set into the user presets folder.

file(GLOB morva_samplegen_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/samplegen/*.cpp)
add_executable(morva_samplegen
    ${morva_samplegen_sources}
    # only the preset table, so changes elsewhere in the processor do not re-render the set
    ${CMAKE_SOURCE_DIR}/processor/PresetLibrary.cpp
    ${CMAKE_SOURCE_DIR}/processor/PlatformFolders.cpp)
set_target_properties(morva_samplegen PROPERTIES OUTPUT_NAME morva-samplegen)
morva_use_sanitizer_defaults(morva_samplegen)
target_include_directories(morva_samplegen PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(morva_samplegen PRIVATE morva_juce)
target_compile_options(morva_samplegen PRIVATE -Wall -Wextra)

set(MORVA_SAMPLEGEN_EXE "$<TARGET_FILE:morva_samplegen>")
set(MORVA_PRESETS_BUILD_DIR "${CMAKE_BINARY_DIR}/presets")
set(morva_presets_stamp "${MORVA_PRESETS_BUILD_DIR}/.rendered")

add_custom_command(
    OUTPUT ${morva_presets_stamp}
    # from an empty folder, so a file the table no longer names does not linger
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${MORVA_PRESETS_BUILD_DIR}
    COMMAND morva_samplegen --out ${MORVA_PRESETS_BUILD_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${morva_presets_stamp}
    DEPENDS morva_samplegen
    COMMENT "Rendering the built-in presets' sample set into ${MORVA_PRESETS_BUILD_DIR}"
    VERBATIM)
add_custom_target(morva_presets ALL DEPENDS ${morva_presets_stamp})

# Tests can render their own short sets: the test support knows the generator's path (only it:
# on JUCE's compile lines a build-folder path would defeat ccache between build folders), and
# every test executable builds after the generator. Test targets are made after this file, so
# the wiring waits until the whole project is configured.
function(morva_tests_need_samplegen)
    if(TARGET morva_test_support)
        target_compile_definitions(morva_test_support PRIVATE MORVA_SAMPLEGEN_EXE="${MORVA_SAMPLEGEN_EXE}")
    endif()
    file(GLOB test_sources ${CMAKE_SOURCE_DIR}/tests/*Tests.cpp)
    foreach(test_source IN LISTS test_sources)
        get_filename_component(test_name ${test_source} NAME_WE)
        if(TARGET ${test_name})
            add_dependencies(${test_name} morva_samplegen)
        endif()
    endforeach()
endfunction()
cmake_language(DEFER CALL morva_tests_need_samplegen)

# The image generator: renders the knob face and the grain texture of resources/ (committed;
# tools/make-images.sh runs it). Outside the default build: a build never needs it.
add_executable(morva_imagegen EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tools/imagegen/ImageGenMain.cpp)
set_target_properties(morva_imagegen PROPERTIES OUTPUT_NAME morva-imagegen)
morva_use_sanitizer_defaults(morva_imagegen)
target_include_directories(morva_imagegen PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(morva_imagegen PRIVATE morva_juce)
target_compile_options(morva_imagegen PRIVATE -Wall -Wextra)

# The pictures tool (program morva-pictures): renders every page of both editors, in both themes,
# at 100 % and 150 %, two instances side by side in two themes and a card mid-drag, into PNG
# files, from the real editors with a short sample set. Outside the
# default build and the test run: `cmake --build build --target pictures` writes them into
# build/pictures; the README's two pictures in docs/ come from its --docs option.
add_executable(morva_pictures EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tools/pictures/PicturesMain.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/TestFolders.cpp ${CMAKE_SOURCE_DIR}/tests/support/EditorPages.cpp)
set_target_properties(morva_pictures PROPERTIES OUTPUT_NAME morva-pictures)
morva_use_sanitizer_defaults(morva_pictures)
target_link_libraries(morva_pictures PRIVATE morva_editor morva_fx morva_ui morva_processor morva_dsp morva_juce)
target_compile_definitions(morva_pictures PRIVATE MORVA_SAMPLEGEN_EXE="${MORVA_SAMPLEGEN_EXE}")
target_compile_options(morva_pictures PRIVATE -Wall -Wextra)
add_dependencies(morva_pictures morva_samplegen)
add_custom_target(pictures
    COMMAND morva_pictures --out ${CMAKE_BINARY_DIR}/pictures
    COMMENT "Rendering the editors' pages into ${CMAKE_BINARY_DIR}/pictures"
    VERBATIM)
