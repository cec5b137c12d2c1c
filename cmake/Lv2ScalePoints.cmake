# Run as a script after juce_lv2_helper has written an LV2 bundle's description:
#   cmake -DTTL=.../dsp.ttl -P Lv2ScalePoints.cmake
# JUCE 7.0.5 writes the scale points of a choice or switch parameter with normalised values
# (0, 1/(n-1), ... 1) although the parameter's range and the values it takes from the host are the
# plain ones (0 ... n-1): a host that offers the items in a list would set "Classic" to 0.125,
# which the plug-in reads as "Custom". Every such parameter steps by one from its minimum to its
# maximum, so the k-th scale point is rewritten as minimum + k.

file(READ "${TTL}" text)
# Turtle's ";" would split a CMake list, and its brackets would join list items: hold them as
# placeholders while the text is a list of lines.
string(REPLACE ";" "<semicolon>" text "${text}")
string(REPLACE "[" "<open>" text "${text}")
string(REPLACE "]" "<close>" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

set(result "")
set(minimum "")
set(maximum "")
set(point -1)
foreach(line IN LISTS lines)
    if(line MATCHES "^plug:")
        set(minimum "")
        set(maximum "")
        set(point -1)
    elseif(line MATCHES "^\tlv2:minimum ([^ \t]+)")
        set(minimum "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^\tlv2:maximum ([^ \t]+)")
        set(maximum "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^(\t\trdf:value )[^ ]+( <semicolon>)$")
        set(before "${CMAKE_MATCH_1}")
        set(after "${CMAKE_MATCH_2}")
        if(NOT minimum MATCHES "^-?[0-9]+$" OR NOT maximum MATCHES "^-?[0-9]+$")
            message(FATAL_ERROR "${TTL}: scale points of a parameter from ${minimum} to ${maximum}")
        endif()
        math(EXPR point "${point} + 1")
        math(EXPR value "${minimum} + ${point}")
        if(value GREATER maximum)
            message(FATAL_ERROR "${TTL}: more scale points than steps from ${minimum} to ${maximum}")
        endif()
        set(line "${before}${value}${after}")
    endif()
    list(APPEND result "${line}")
endforeach()

string(REPLACE ";" "\n" text "${result}")
string(REPLACE "<semicolon>" ";" text "${text}")
string(REPLACE "<open>" "[" text "${text}")
string(REPLACE "<close>" "]" text "${text}")
file(WRITE "${TTL}" "${text}")
