# toml++ (Debian's libtomlplusplus-dev), used header-only: the Windows build of
# savepane-pack parses structure files with the very same headers and links no
# library of the host. Without exceptions, so a parse error is a value.
find_path(SAVEPANE_TOMLPP_INCLUDE toml++/toml.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT SAVEPANE_TOMLPP_INCLUDE)
  message(FATAL_ERROR "toml++ not found (/usr/include/toml++/toml.h): scripts/setup.sh installs libtomlplusplus-dev")
endif()
# A cross build must not search the host's /usr/include, whose C library
# headers would stand in front of the target's: the headers alone are copied
# into the build tree.
file(COPY ${SAVEPANE_TOMLPP_INCLUDE}/toml++ DESTINATION ${CMAKE_BINARY_DIR}/third_party)
add_library(savepane_toml INTERFACE)
target_include_directories(savepane_toml SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/third_party)
target_compile_definitions(savepane_toml INTERFACE TOML_HEADER_ONLY=1 TOML_EXCEPTIONS=0 TOML_ENABLE_FORMATTERS=0)
