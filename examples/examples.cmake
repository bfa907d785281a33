# The guide's programs (docs/guide.md), shared by the project's own build
# (examples/CMakeLists.txt) and by the project that builds them against an
# installed tree (examples/installed/). Each program runs under ctest in a
# fresh directory of its own, on data it makes itself, and exits non-zero
# when what the guide says it shows does not hold.
#
# Before including this file, set TARVEX_EXAMPLES_IVSNAP to the renderer
# program; the targets tarvex::dezava_vo ... tarvex::zavInventor must exist.

set(TARVEX_EXAMPLES_DIR ${CMAKE_CURRENT_LIST_DIR})

find_package(PNG REQUIRED)

# tarvex_example(NAME LIBRARY [RENDER])
# The program NAME.cpp linked to LIBRARY and its test example_NAME, which
# compares what the program prints with NAME.out (the guide quotes both). With
# RENDER the test then draws the scene NAME.iv the program wrote with the
# renderer and checks the picture's pixels (check_slice_picture).
function(tarvex_example name library)
  cmake_parse_arguments(ARG "RENDER" "" "" ${ARGN})
  add_executable(example_${name} ${TARVEX_EXAMPLES_DIR}/${name}.cpp)
  target_link_libraries(example_${name} PRIVATE ${library})
  set(run_args -DPROGRAM=$<TARGET_FILE:example_${name}>
               -DDIR=${CMAKE_CURRENT_BINARY_DIR}/run/${name}
               -DEXPECTED=${TARVEX_EXAMPLES_DIR}/${name}.out)
  if(ARG_RENDER)
    list(APPEND run_args -DIVSNAP=${TARVEX_EXAMPLES_IVSNAP} -DSCENE=${name}.iv
                         -DCHECK_PICTURE=$<TARGET_FILE:check_slice_picture>)
  endif()
  add_test(NAME example_${name}
           COMMAND ${CMAKE_COMMAND} ${run_args} -P ${TARVEX_EXAMPLES_DIR}/run_example.cmake)
endfunction()

# Reads back the picture the renderer made of the slice scene.
add_executable(check_slice_picture ${TARVEX_EXAMPLES_DIR}/checks/check_slice_picture.cpp)
target_link_libraries(check_slice_picture PRIVATE PNG::PNG)

tarvex_example(make_volume tarvex::dezava_vo)
tarvex_example(read_volume_as tarvex::dezava_vo)
tarvex_example(nifti_files tarvex::dezava_vo)
tarvex_example(voxel_world tarvex::dezava_vo)
tarvex_example(blocks_and_interpolation tarvex::dezava_vo)
tarvex_example(cached_volume tarvex::dezava_vo)
tarvex_example(object_files tarvex::zavpl)
tarvex_example(scan_surface tarvex::zavpl)
tarvex_example(volume_surface tarvex::zavpl)
tarvex_example(tags_and_transforms tarvex::zavpl)
tarvex_example(resample_volume tarvex::dezava_vo)
tarvex_example(register_volumes tarvex::dezava_vo)
tarvex_example(volume_numbers tarvex::dezava_vo)
tarvex_example(slice_scene tarvex::zavInventor RENDER)
tarvex_example(surfaces_for_other_tools tarvex::zavmeshio)
tarvex_example(gifti_surfaces tarvex::zavmeshio)
tarvex_example(volume_picture tarvex::zavpicture)
