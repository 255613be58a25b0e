# The build lays out a complete installation under ${QUORVELLAN_ROOT}:
#   Release/          programs and shared libraries (the programs' working folder)
#   Data/             course data, stores, contexts, sounds, user_records/
#   QuorvellanUiRes/  skin bitmaps
#   UpgradePatch/     patch list and downloaded files
set(QUORVELLAN_ROOT ${CMAKE_BINARY_DIR}/root CACHE PATH "Installation tree laid out by the build")
set(QUORVELLAN_RELEASE_DIR ${QUORVELLAN_ROOT}/Release)
set(QUORVELLAN_DATA_DIR ${QUORVELLAN_ROOT}/Data)
set(QUORVELLAN_SKIN_DIR ${QUORVELLAN_ROOT}/QuorvellanUiRes)
set(QUORVELLAN_UPGRADE_DIR ${QUORVELLAN_ROOT}/UpgradePatch)
file(MAKE_DIRECTORY ${QUORVELLAN_RELEASE_DIR} ${QUORVELLAN_DATA_DIR}
     ${QUORVELLAN_SKIN_DIR} ${QUORVELLAN_UPGRADE_DIR})

# Shared libraries are found next to the programs that load them.
set(CMAKE_BUILD_RPATH "$ORIGIN")

# A deliverable's shared library, placed in Release/.
function(quorvellan_library name)
  add_library(${name} SHARED ${ARGN})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${QUORVELLAN_RELEASE_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# A deliverable's program, placed in Release/ under the file name by which
# the programs start one another ("Parl.exe").
function(quorvellan_program name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${QUORVELLAN_RELEASE_DIR}
    OUTPUT_NAME ${name}
    SUFFIX ".exe")
endfunction()
