# Packaging: the Debian package made by CPack (scripts/package.sh runs
# `cpack -G DEB`), the addresses it and the software-centre entry name, and
# korvanta_install_gzipped for the files Debian wants compressed.

set(KORVANTA_HOMEPAGE "https://korvanta.test" CACHE STRING "Project home page (package, software-centre entry)")
set(KORVANTA_SCREENSHOT_URL "${KORVANTA_HOMEPAGE}/docs" CACHE STRING
    "Address under which the pictures of docs/ are published (software-centre entry)")

# The day this version was released, in the form Debian changelogs use; the
# software-centre entry gets it as YYYY-MM-DD.
set(KORVANTA_RELEASE_DATE_RFC2822 "Thu, 17 Dec 2026 12:00:00 +0000")
set(_months_of_year Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
string(REGEX MATCH "([0-9]+) ([A-Z][a-z]+) ([0-9]+)" _date "${KORVANTA_RELEASE_DATE_RFC2822}")
set(_day "0${CMAKE_MATCH_1}")
set(_year "${CMAKE_MATCH_3}")
list(FIND _months_of_year "${CMAKE_MATCH_2}" _month)
math(EXPR _month "${_month} + 101")
string(SUBSTRING "${_month}" 1 2 _month)
string(REGEX REPLACE ".*(..)$" "\\1" _day "${_day}")
set(KORVANTA_RELEASE_DATE "${_year}-${_month}-${_day}")

# Installed file modes do not follow the umask of whoever builds the package.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# korvanta_install_gzipped(SOURCE DESTINATION [SITE_LISTS]): fills SOURCE (a
# .in file) in with CMake's variables, and with SITE_LISTS its site lists too
# (korvanta_fill_site_lists), compresses it as Debian wants (gzip -9n: no name,
# no time, so the bytes do not depend on when it was built) and installs the
# .gz into DESTINATION.
function(korvanta_install_gzipped source destination)
  get_filename_component(name "${source}" NAME)
  string(REGEX REPLACE "\\.in$" "" name "${name}")
  set(plain "${CMAKE_CURRENT_BINARY_DIR}/${name}")
  if("SITE_LISTS" IN_LIST ARGN)
    korvanta_fill_site_lists("${source}" "${plain}")
  else()
    configure_file("${source}" "${plain}" @ONLY)
  endif()
  add_custom_command(OUTPUT "${plain}.gz" COMMAND gzip -9nkf "${plain}" DEPENDS "${plain}"
                     VERBATIM)
  string(MAKE_C_IDENTIFIER "gzip_${destination}_${name}" target)
  add_custom_target(${target} ALL DEPENDS "${plain}.gz")
  install(FILES "${plain}.gz" DESTINATION "${destination}")
endfunction()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvanta)
set(CPACK_PACKAGE_VENDOR "The Korvanta developers")
set(CPACK_PACKAGE_CONTACT "The Korvanta developers <${KORVANTA_CONTACT_ADDRESS}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "search Chinese job sites for a city and a keyword in one place")
# The sites are filled in when cpack runs, from the built korvanta-cli
# (CPackSites.cmake, below).
set(CPACK_PACKAGE_DESCRIPTION
    "Korvanta searches the Chinese job sites @SITES:ENGLISH@
at once for a city and a job keyword and shows every listing as one numbered
result card. From a card you read the job description as plain text, open the
job page in the built-in browser, or save the job to a list with your notes;
the saved list exports as an HTML page.

The package holds the window (korvanta, Qt 6 with Qt WebEngine) and the same
search in a terminal (korvanta-cli), which prints tables, JSON or CSV.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KORVANTA_HOMEPAGE}")
# dpkg-shlibdeps finds the shared libraries the programs link, libsqlite3 of
# the jobs store among them (SQLiteCpp is linked statically).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What dpkg-shlibdeps cannot see: Qt loads its display and SVG plugins at run
# time (the window needs one, the icon the other), and the Chinese of its own
# dialogs and buttons; the pages are Chinese.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/CPackSites.cmake CONTENT
     "include(\"${CMAKE_CURRENT_LIST_DIR}/FillSiteLists.cmake\")
korvanta_fill_site_lists_in(\"$<TARGET_FILE:korvanta-cli>\" CPACK_PACKAGE_DESCRIPTION)
")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackSites.cmake)
include(CPack)
