# Build settings: the hosts the program talks to and the contact address shown
# in the help text. They are compiled in; nothing is read at run time.
set(KORVANTA_HOST_51JOB_SEARCH "search.51job.com" CACHE STRING "51job search host (city page and result pages)")
set(KORVANTA_HOST_CHINAHR "www.chinahr.com" CACHE STRING "ChinaHR host")
set(KORVANTA_HOST_ZHAOPIN_MAIN "www.zhaopin.com" CACHE STRING "Zhaopin main host (city map)")
set(KORVANTA_HOST_ZHAOPIN_SEARCH "sou.zhaopin.com" CACHE STRING "Zhaopin search host (result pages)")
set(KORVANTA_HOST_58_MAIN "www.58.com" CACHE STRING "58 main host (change-city page)")
set(KORVANTA_HOST_GANJI_MAIN "www.ganji.com" CACHE STRING "Ganji main host (index page)")
set(KORVANTA_NOTICE_HOST "notice.korvanta.test" CACHE STRING "Host of the notice page read at start-up")
set(KORVANTA_CONTACT_ADDRESS "support@korvanta.test" CACHE STRING "Contact address that ends the help text")

configure_file(${CMAKE_CURRENT_LIST_DIR}/KorvantaSettings.h.in
               ${CMAKE_BINARY_DIR}/generated/KorvantaSettings.h @ONLY)
