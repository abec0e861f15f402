# The project version, for the programs' --version: a generated header beside
# KorvantaSettings.h. The version itself is set once, by project() in the top
# CMakeLists.txt.
configure_file(${CMAKE_CURRENT_LIST_DIR}/KorvantaVersion.h.in
               ${CMAKE_BINARY_DIR}/generated/KorvantaVersion.h @ONLY)
