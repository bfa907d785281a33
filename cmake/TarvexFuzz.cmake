# Fuzzing harnesses (fuzz/).
#
# With TARVEX_FUZZ on (clang only) every target of the build is compiled with
# the fuzzer's coverage instrumentation and with AddressSanitizer and
# UndefinedBehaviorSanitizer, so that the fuzzer sees the edges of the
# libraries and not only those of the harness; each harness links the
# fuzzer's own main. Without it each harness is a replay program that ctest
# runs over its seed corpus and its past findings.
option(TARVEX_FUZZ "Build the fuzzing harnesses as libFuzzer programs (clang only)" OFF)

if(TARVEX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "TARVEX_FUZZ needs clang (CXX=clang++); scripts/fuzz.sh sets it up")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined -g)
  add_link_options(-fsanitize=address,undefined)
endif()

# tarvex_fuzz_harness(NAME SOURCE file LIBS libs... SEEDS generator.cpp [DICT file]
#                     [OPTIONS fuzzer options...])
#
# One harness: SOURCE defines LLVMFuzzerTestOneInput and links LIBS. The seed
# generator (a program of its own, built from SEEDS with the same libraries
# and run as "generator NAME DIR") writes the seed corpus into
# <build>/fuzz/seeds/NAME with the project's own writers; one generator may
# serve several harnesses. DICT names the harness's dictionary of keywords;
# OPTIONS are passed to the fuzzer by scripts/fuzz.sh.
# Past findings live in fuzz/regressions/NAME and replay under ctest for ever.
# Every harness is listed in <build>/fuzz/harnesses.txt for scripts/fuzz.sh.
function(tarvex_fuzz_harness name)
  cmake_parse_arguments(ARG "" "SOURCE;SEEDS;DICT" "LIBS;OPTIONS" ${ARGN})
  foreach(library IN LISTS ARG_LIBS)
    if(NOT TARGET ${library})
      return()
    endif()
  endforeach()

  get_filename_component(generator ${ARG_SEEDS} NAME_WE)
  if(NOT TARGET ${generator})
    add_executable(${generator} ${ARG_SEEDS})
    target_link_libraries(${generator} PRIVATE ${ARG_LIBS})
    set_target_properties(${generator} PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                                                  ${CMAKE_BINARY_DIR}/fuzz)
  endif()
  set(seeds ${CMAKE_BINARY_DIR}/fuzz/seeds/${name})
  add_custom_command(OUTPUT ${seeds}.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${seeds}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${seeds}
    COMMAND ${generator} ${name} ${seeds}
    COMMAND ${CMAKE_COMMAND} -E touch ${seeds}.stamp
    DEPENDS ${generator}
    COMMENT "Writing the seed corpus of ${name}"
    VERBATIM)
  add_custom_target(${name}_seeds ALL DEPENDS ${seeds}.stamp)

  set(regressions ${CMAKE_CURRENT_SOURCE_DIR}/regressions/${name})
  if(TARVEX_FUZZ)
    add_executable(${name} ${ARG_SOURCE})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name} ${ARG_SOURCE} ${CMAKE_CURRENT_SOURCE_DIR}/replay_main.cpp)
    if(TARVEX_BUILD_TESTS)
      add_test(NAME ${name}_replay COMMAND ${name} ${seeds} ${regressions})
      # One allocation above the fuzzer's limit fails the replay, as it
      # failed the fuzzer.
      # A past hang fails the replay instead of holding up the whole run.
      set_tests_properties(${name}_replay PROPERTIES TIMEOUT 600 ENVIRONMENT
        "ASAN_OPTIONS=max_allocation_size_mb=2048:allocator_may_return_null=0:detect_leaks=1")
    endif()
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  add_dependencies(${name} ${name}_seeds)
  add_dependencies(fuzz_harnesses ${name})

  set(dictionary "")
  if(ARG_DICT)
    set(dictionary ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DICT})
  endif()
  file(APPEND ${CMAKE_BINARY_DIR}/fuzz/harnesses.txt
       "${name}\t${CMAKE_BINARY_DIR}/fuzz/${name}\t${seeds}\t${regressions}\t${dictionary}\t"
       "${ARG_OPTIONS}\n")
endfunction()
