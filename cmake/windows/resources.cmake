# Fills resources/tarnwick.rc.in: the version block from the project version, the icon group from
# the six PNG images in TARNWICK_ICON_FILES (in that order, ids 1 to 6), and the manifest.
# Expects TARNWICK_ICON_FILES and TARNWICK_RC_FILE; the PNG sizes are read at configure time, so
# a changed image reconfigures the build.
set(TARNWICK_PRODUCT_NAME "Tarnwick")
set(TARNWICK_COMPANY_NAME "tarnwick")
set(TARNWICK_RC_VERSION_COMMAS
    "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
set(TARNWICK_RC_MANIFEST ${PROJECT_SOURCE_DIR}/resources/tarnwick.manifest)

set(TARNWICK_RC_ICON_IMAGES "")
set(TARNWICK_RC_ICON_DIRECTORY "")
set(icon_id 0)
foreach(icon_file IN LISTS TARNWICK_ICON_FILES)
  math(EXPR icon_id "${icon_id} + 1")
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${icon_file})
  # Width and height from the PNG header (IHDR, big-endian, bytes 16 to 23).
  file(READ ${icon_file} header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${icon_file} is not a PNG file")
  endif()
  string(SUBSTRING "${header}" 32 8 width_hex)
  string(SUBSTRING "${header}" 40 8 height_hex)
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  if(width GREATER 256 OR height GREATER 256)
    message(FATAL_ERROR "${icon_file}: icons hold images of at most 256x256 pixels")
  endif()
  # The directory writes 256 as 0.
  math(EXPR width "${width} % 256")
  math(EXPR height "${height} % 256")
  file(SIZE ${icon_file} byte_count)
  string(APPEND TARNWICK_RC_ICON_IMAGES "${icon_id} 3 \"${icon_file}\"\n")
  # One GRPICONDIRENTRY: width and height bytes, colour count 0 and a reserved 0, planes 1,
  # 32 bits per pixel, the image's size in bytes, its resource id.
  math(EXPR size_word "${width} + ${height} * 256")
  string(APPEND TARNWICK_RC_ICON_DIRECTORY
         ",\n  ${size_word}, 0, 1, 32, ${byte_count}L, ${icon_id}")
endforeach()
list(LENGTH TARNWICK_ICON_FILES TARNWICK_RC_ICON_COUNT)
string(STRIP "${TARNWICK_RC_ICON_IMAGES}" TARNWICK_RC_ICON_IMAGES)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/resources/tarnwick.rc.in ${TARNWICK_RC_MANIFEST})
configure_file(${PROJECT_SOURCE_DIR}/resources/tarnwick.rc.in ${TARNWICK_RC_FILE} @ONLY)
