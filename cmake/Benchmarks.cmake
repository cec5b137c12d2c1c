# The Google Benchmark executable: every bench/*.cpp in one binary, so the processor, its stages
# and their bare JUCE primitives are measured side by side in one run. Outside the default build
# (only with -DMORVA_BUILD_BENCHMARKS=ON) and outside ctest: run it by hand, in Release.
find_package(benchmark REQUIRED)

file(GLOB morva_bench_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
add_executable(MorvaBenchmarks EXCLUDE_FROM_ALL ${morva_bench_sources} ${CMAKE_SOURCE_DIR}/tests/support/HeapHooks.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/TestFolders.cpp ${CMAKE_SOURCE_DIR}/tests/support/EditorPages.cpp)
target_include_directories(MorvaBenchmarks PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(MorvaBenchmarks PRIVATE morva_editor morva_fx morva_ui morva_processor morva_dsp morva_juce benchmark::benchmark)
# The executable replaces malloc and operator new to measure one instance's heap.
set_target_properties(MorvaBenchmarks PROPERTIES ENABLE_EXPORTS ON)
