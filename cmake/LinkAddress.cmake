# Checks an address for the settings panel's help links.
#
# JUCE opens a link on Linux by handing it to /bin/sh inside double quotes, so an address may hold
# only plain URL characters and none that the shell reads there: no space, quote, backtick,
# backslash or dollar sign (a "$(...)" would run as a command). Percent-encode anything else.
#
# Run as a script it checks -DADDRESS=...: cmake -DADDRESS=https://example.com -P LinkAddress.cmake

function(morva_check_link_address name value)
    if(NOT "${value}" MATCHES [=[^[-A-Za-z0-9._~:/?#@!&'()*+,;=%]+$]=])
        message(FATAL_ERROR "${name} \"${value}\" is not a plain address: it may hold only letters, "
                            "digits and -._~:/?#@!&'()*+,;=% (percent-encode anything else).")
    endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    morva_check_link_address(ADDRESS "${ADDRESS}")
endif()
