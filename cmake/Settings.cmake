# Build settings: the notice host and the contact address shown in the help
# text. They are compiled in; nothing is read at run time. The job sites'
# hosts are in the site table (src/core/search/USites.cpp).
set(KORVANTA_NOTICE_HOST "notice.korvanta.test" CACHE STRING "Host of the notice page read at start-up")
set(KORVANTA_CONTACT_ADDRESS "support@korvanta.test" CACHE STRING "Contact address that ends the help text")

configure_file(${CMAKE_CURRENT_LIST_DIR}/KorvantaSettings.h.in
               ${CMAKE_BINARY_DIR}/generated/KorvantaSettings.h @ONLY)
