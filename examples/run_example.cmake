# Runs one of the guide's programs as a user would: in an empty directory,
# with no volume-file or cache settings in the environment and a home
# directory without a configuration file. What it prints must equal the file
# EXPECTED (which the guide quotes). With IVSNAP it then renders the scene
# SCENE the program wrote and checks the picture with CHECK_PICTURE.
#
#   cmake -DPROGRAM=... -DDIR=... -DEXPECTED=...
#         [-DIVSNAP=... -DSCENE=... -DCHECK_PICTURE=...] -P run_example.cmake

file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
set(ENV{HOME} ${DIR})
set(ENV{TMPDIR} ${DIR})
foreach(name VORN_FORCE_V2 VORN_COMPRESS VORN_CHUNKING VORN_LOGFILE VORN_LOGLEVEL
             VOLUME_CACHE_THRESHOLD VOLUME_CACHE_SIZE VOLUME_CACHE_BLOCK_SIZE)
  unset(ENV{${name}})
endforeach()
# Under the leak checker: the Inventor library and Mesa keep blocks of their
# own until the process ends.
file(WRITE ${DIR}/lsan.supp "leak:libCoin.so\nleak:libOSMesa.so\n")
set(ENV{LSAN_OPTIONS} "suppressions=${DIR}/lsan.supp:print_suppressions=0")

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${DIR} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command}: exit status ${status}")
  endif()
endfunction()

execute_process(COMMAND ${PROGRAM} WORKING_DIRECTORY ${DIR} RESULT_VARIABLE status
                OUTPUT_VARIABLE printed)
message("${printed}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM}: exit status ${status}")
endif()
file(READ ${EXPECTED} expected)
if(NOT printed STREQUAL expected)
  message(FATAL_ERROR "${PROGRAM} printed other lines than ${EXPECTED}:\n${expected}")
endif()
if(IVSNAP)
  get_filename_component(stem ${SCENE} NAME_WE)
  run(${IVSNAP} ${SCENE} -view 0 0 -size 200 200)
  run(${CHECK_PICTURE} ${stem}.png)
endif()
