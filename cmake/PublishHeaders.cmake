# SPDX-License-Identifier: GPL-3.0-or-later
# Each library publishes only its own headers, under its folder's name: a
# link <build>/include/<target>/<folder> to the folder becomes the library's
# public include directory. "raster/raster_image.h" then resolves only in
# targets that link mosalith_raster, and no target sees the repository root.
# Headers a library keeps to itself are included by plain file name from its
# own folder. tools/check_includes.sh checks which way the includes run.
function(mosalith_publish_headers target)
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  set(root "${CMAKE_BINARY_DIR}/include/${target}")
  get_filename_component(parent "${root}/${folder}" DIRECTORY)
  # A build tree made when the parent folder was published whole holds a
  # link there; the folder's rooms need a real folder instead.
  if(IS_SYMLINK "${parent}")
    file(REMOVE "${parent}")
  endif()
  file(MAKE_DIRECTORY "${parent}")
  file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${folder}" SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE "${root}")  # a library of headers only
  else()
    target_include_directories(${target} PUBLIC "${root}")
  endif()
endfunction()
