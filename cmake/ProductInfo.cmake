# What the editors tell the user about the product: its version and the maker's help links.
# The addresses are placeholders under the reserved example.com domain; a release build sets them:
#   cmake ... -DMORVA_SUPPORT_EMAIL=... -DMORVA_WEBSITE_URL=... -DMORVA_MANUAL_URL=...
include(${CMAKE_CURRENT_LIST_DIR}/LinkAddress.cmake)

set(MORVA_SUPPORT_EMAIL "support@zalvoro.example.com" CACHE STRING
    "Support e-mail address shown by the settings panel (opened as mailto:)")
set(MORVA_WEBSITE_URL "https://zalvoro.example.com" CACHE STRING
    "Home page of the maker's web site; the settings panel shows its bare domain")
set(MORVA_MANUAL_URL "https://downloads.zalvoro.example.com/morva/MORVA-User-Manual.pdf" CACHE STRING
    "Web address of the user manual PDF opened by the settings panel")

foreach(address MORVA_SUPPORT_EMAIL MORVA_WEBSITE_URL MORVA_MANUAL_URL)
    morva_check_link_address(${address} "${${address}}")
endforeach()

configure_file(${CMAKE_CURRENT_LIST_DIR}/ProductInfo.h.in
               ${CMAKE_BINARY_DIR}/generated/morva/ProductInfo.h @ONLY)

# #include "morva/ProductInfo.h"
add_library(morva_product_info INTERFACE)
target_include_directories(morva_product_info INTERFACE ${CMAKE_BINARY_DIR}/generated)
