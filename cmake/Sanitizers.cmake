# -DMORVA_SANITIZE=ON: everything this build folder compiles, the plug-ins, the program and the
# tools the build runs included, is instrumented with AddressSanitizer (which finds leaks too) and
# UndefinedBehaviorSanitizer, which stops a process at its first finding. Three checks that JUCE's
# own code fails report through the runtime's recoverable path, so that the suppression file
# (tests/sanitizers/undefined.supp) can name those places; everywhere else they stop the process
# as every other check does.
option(MORVA_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(MORVA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fsanitize-recover=shift-base,nonnull-attribute,alignment -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# Gives an executable the sanitizers' settings (tests/sanitizers/SanitizerDefaults.cpp): the
# runtime reads them from the executable itself, so a test or program started by hand gets them
# as ctest does. Nothing in a build without sanitizers.
function(morva_use_sanitizer_defaults target)
    if(MORVA_SANITIZE)
        target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/sanitizers/SanitizerDefaults.cpp)
        target_compile_definitions(${target} PRIVATE
            MORVA_LEAK_SUPPRESSIONS="${CMAKE_SOURCE_DIR}/tests/sanitizers/leaks.supp"
            MORVA_UNDEFINED_SUPPRESSIONS="${CMAKE_SOURCE_DIR}/tests/sanitizers/undefined.supp")
    endif()
endfunction()
