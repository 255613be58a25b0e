# Builds for the sanitizers, each in a build folder of its own (see
# tools/sanitize/run-suite.sh, which also sets the options their runtimes
# read):
#   QUORVELLAN_SANITIZE_ADDRESS  AddressSanitizer (with LeakSanitizer) and
#                                UndefinedBehaviorSanitizer; any report stops
#                                the program with an error
#   QUORVELLAN_SANITIZE_THREAD   ThreadSanitizer
option(QUORVELLAN_SANITIZE_ADDRESS "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QUORVELLAN_SANITIZE_THREAD "Build with ThreadSanitizer" OFF)

if(QUORVELLAN_SANITIZE_ADDRESS AND QUORVELLAN_SANITIZE_THREAD)
  message(FATAL_ERROR "AddressSanitizer and ThreadSanitizer cannot share a build: choose one")
endif()

set(quorvellan_sanitizer_flags)
if(QUORVELLAN_SANITIZE_ADDRESS)
  set(quorvellan_sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)
elseif(QUORVELLAN_SANITIZE_THREAD)
  set(quorvellan_sanitizer_flags -fsanitize=thread)
endif()
if(quorvellan_sanitizer_flags)
  add_compile_options(${quorvellan_sanitizer_flags} -fno-omit-frame-pointer)
  add_link_options(${quorvellan_sanitizer_flags})
  # GCC's flow analysis sees the sanitizers' checks as paths on which a value
  # may be unset (inside std::regex and std::function, for one): such warnings
  # stay warnings here; the normal build still treats them as errors.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-error=maybe-uninitialized)
  endif()
endif()
