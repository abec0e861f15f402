# KORVANTA_SITE_KEYS: the sites of the site table in search order, each named
# by its korvanta-cli option without the dashes (also the name of its folder
# under tests/fixtures/sites). Read from the table itself, where every row has
# exactly one option literal, and checked against the table's site count.
set(_korvanta_sites_dir ${CMAKE_CURRENT_LIST_DIR}/../src/core/search)
file(STRINGS ${_korvanta_sites_dir}/USites.cpp _korvanta_options REGEX "\"--[a-z0-9]+\"")
set(KORVANTA_SITE_KEYS)
foreach(line IN LISTS _korvanta_options)
  string(REGEX MATCH "\"--([a-z0-9]+)\"" _ "${line}")
  list(APPEND KORVANTA_SITE_KEYS ${CMAKE_MATCH_1})
endforeach()
file(STRINGS ${_korvanta_sites_dir}/USites.h _korvanta_count REGEX "kSiteCount = [0-9]+;")
string(REGEX MATCH "[0-9]+" _korvanta_count "${_korvanta_count}")
list(LENGTH KORVANTA_SITE_KEYS _korvanta_keys)
if(NOT _korvanta_keys EQUAL _korvanta_count)
  message(FATAL_ERROR "USites.cpp: ${_korvanta_keys} option literals for ${_korvanta_count} sites")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_korvanta_sites_dir}/USites.cpp
                                                               ${_korvanta_sites_dir}/USites.h)

# korvanta_fill_site_lists(SOURCE OUTPUT): fills SOURCE (a .in file) in with
# CMake's variables now, and its site lists (@SITES:...@, see
# FillSiteLists.cmake) when korvanta-cli is built, from its --list-sites; the
# documents that name the sites take them from the site table so.
set(_korvanta_fill_site_lists ${CMAKE_CURRENT_LIST_DIR}/FillSiteLists.cmake)
function(korvanta_fill_site_lists source output)
  configure_file("${source}" "${output}.sites" @ONLY)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -DKORVANTA_CLI=$<TARGET_FILE:korvanta-cli> -DSOURCE=${output}.sites
            -DOUTPUT=${output} -P ${_korvanta_fill_site_lists}
    DEPENDS korvanta-cli "${output}.sites" ${_korvanta_fill_site_lists}
    VERBATIM)
endfunction()
