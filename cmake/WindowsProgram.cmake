# The Windows program image in the Linux build tree (windows/savepane.exe),
# so that savepane-pack on Linux builds Windows editors as well: the same
# sources cross-built with mingw-w64 in a build folder of their own.
option(SAVEPANE_WINDOWS "Also cross-build windows/savepane.exe (needs mingw-w64)" ON)
set(SAVEPANE_WINDOWS_JOBS "" CACHE STRING "Parallel jobs of the nested Windows build (empty: those of the build running it)")
set(SAVEPANE_WINDOWS_EXE "")
if(SAVEPANE_WINDOWS)
  find_program(SAVEPANE_MINGW_CXX x86_64-w64-mingw32-g++-posix)
  if(NOT SAVEPANE_MINGW_CXX)
    message(STATUS "No x86_64-w64-mingw32-g++-posix: windows/savepane.exe is not built (scripts/setup.sh installs it)")
  else()
    include(ExternalProject)
    set(SAVEPANE_WINDOWS_EXE ${CMAKE_BINARY_DIR}/windows/savepane.exe)
    set(SAVEPANE_WINDOWS_PACK_EXE ${CMAKE_BINARY_DIR}/windows/savepane-pack.exe)
    # Release whatever this tree is: the image is what editors are built on.
    ExternalProject_Add(windows_program
      SOURCE_DIR ${PROJECT_SOURCE_DIR}
      BINARY_DIR ${CMAKE_BINARY_DIR}/windows-build
      CMAKE_GENERATOR ${CMAKE_GENERATOR}
      CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/mingw-w64-x86_64.cmake
                 -DCMAKE_BUILD_TYPE=Release -DSAVEPANE_TESTS=OFF -DSAVEPANE_BENCH=OFF
      # The copy is part of the build step, whose by-product the image is:
      # ninja looks at a by-product's time once its step has run, and a copy
      # made later (as an install step) left the editors built on it stale.
      # The Windows tool too: the tests compare what it builds with what this one does.
      BUILD_COMMAND ${PROJECT_SOURCE_DIR}/cmake/windows-build.sh ${CMAKE_COMMAND} <BINARY_DIR> savepane,savepane-pack
                    ${SAVEPANE_WINDOWS_JOBS}
            COMMAND ${CMAKE_COMMAND} -E copy_if_different <BINARY_DIR>/savepane.exe ${SAVEPANE_WINDOWS_EXE}
            COMMAND ${CMAKE_COMMAND} -E copy_if_different <BINARY_DIR>/savepane-pack.exe ${SAVEPANE_WINDOWS_PACK_EXE}
      INSTALL_COMMAND ""
      BUILD_BYPRODUCTS ${SAVEPANE_WINDOWS_EXE} ${SAVEPANE_WINDOWS_PACK_EXE}
      USES_TERMINAL_BUILD OFF)
    # The step runs when what the nested tree builds from changes: the
    # sources and build files of every folder it configures. The inner build
    # then does what is left to do (often nothing).
    set(inputs "")
    foreach(dir runtime payload ${SAVEPANE_DIRS} packaging bench/wine cmake)
      file(GLOB_RECURSE found CONFIGURE_DEPENDS LIST_DIRECTORIES false ${PROJECT_SOURCE_DIR}/${dir}/*)
      list(APPEND inputs ${found})
    endforeach()
    ExternalProject_Add_StepDependencies(windows_program build ${PROJECT_SOURCE_DIR}/CMakeLists.txt ${inputs})
  endif()
endif()
