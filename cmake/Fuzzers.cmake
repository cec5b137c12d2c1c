# libFuzzer targets, built only with -DMORVA_BUILD_FUZZERS=ON in a build folder of their own
# configured with clang (see README.md, "Fuzzing the state restore and the favourites file").
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "MORVA_BUILD_FUZZERS needs clang and libFuzzer: configure with "
                        "-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
endif()

set(morva_fuzz_sanitizers address,undefined)

# The project's own code gets the coverage feedback; JUCE, which parses the texts, gets the
# sanitizers too, so that a read past a string's end inside JUCE is caught where it happens.
foreach(target IN ITEMS morva_dsp morva_processor)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,${morva_fuzz_sanitizers} -fno-omit-frame-pointer)
endforeach()
target_compile_options(morva_juce PRIVATE -fsanitize=${morva_fuzz_sanitizers} -fno-omit-frame-pointer)

foreach(fuzzer IN ITEMS StateFuzzer FavoritesFuzzer)
    add_executable(${fuzzer} ${CMAKE_SOURCE_DIR}/tests/fuzz/${fuzzer}.cpp)
    target_include_directories(${fuzzer} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${fuzzer} PRIVATE morva_processor morva_dsp morva_juce)
    target_compile_options(${fuzzer} PRIVATE -fsanitize=fuzzer,${morva_fuzz_sanitizers} -fno-omit-frame-pointer)
    target_link_options(${fuzzer} PRIVATE -fsanitize=fuzzer,${morva_fuzz_sanitizers})
endforeach()
