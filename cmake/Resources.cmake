# The embedded resource archives.
#
# Each archive is one folder of resources/ (authored text: skins, layouts, SVG
# drawables) plus what our build-time tools make for it: the raster pictures
# and block icon drawables its skin names (tk7_image_maker) and the typefaces
# listed in resources/<folder>.typefaces (tk7_font_maker, from the DejaVu faces).
# tk7_archive_packer zips them, and the archives are embedded as binary data in
# the library tk7_resources (namespace TK7Resources, header TK7Resources.h).
# Files are globbed, so a file dropped into a resource folder needs no edit here.

set(TK7_RESOURCE_SOURCE "${CMAKE_SOURCE_DIR}/resources")
set(TK7_RESOURCE_BUILD "${CMAKE_BINARY_DIR}/resources")

find_path(TK7_DEJAVU_DIR DejaVuSans.ttf
  PATHS /usr/share/fonts/truetype/dejavu
  DOC "Folder of the DejaVu TrueType faces (Debian package fonts-dejavu-core)")
find_file(TK7_DEJAVU_LICENCE copyright
  PATHS /usr/share/doc/fonts-dejavu-core
  NO_DEFAULT_PATH
  DOC "Licence of the DejaVu faces")
if(NOT TK7_DEJAVU_DIR OR NOT TK7_DEJAVU_LICENCE)
  message(FATAL_ERROR "The DejaVu fonts and their licence are needed for the typefaces: install fonts-dejavu-core")
endif()

# --- the build-time tools ------------------------------------------------------
set(TK7_RESOURCE_TOOLS
  tk7_image_maker ImageMaker.cpp
  tk7_font_maker FontMaker.cpp
  tk7_archive_packer ArchivePacker.cpp)
while(TK7_RESOURCE_TOOLS)
  list(POP_FRONT TK7_RESOURCE_TOOLS tool source)
  add_executable(${tool} "${CMAKE_SOURCE_DIR}/tools/resources/${source}")
  target_compile_options(${tool} PRIVATE ${TK7_WARNINGS})
  target_link_libraries(${tool} PRIVATE tk7_juce)
endwhile()

# The tools run inside the build; with the sanitizers on, the framework's
# process-wide objects that a console program never tears down must not count
# as leaks and fail the build.
set(TK7_RUN_TOOL "${CMAKE_COMMAND}" -E env ASAN_OPTIONS=detect_leaks=0)

# tk7_add_resource_archive(<folder> <archive file name>)
function(tk7_add_resource_archive folder archive)
  set(source "${TK7_RESOURCE_SOURCE}/${folder}")
  set(work "${TK7_RESOURCE_BUILD}/${folder}")
  set(out "${TK7_RESOURCE_BUILD}/${archive}")
  set(typefaces "${TK7_RESOURCE_SOURCE}/${folder}.typefaces")

  file(GLOB_RECURSE authored CONFIGURE_DEPENDS "${source}/*")

  # A removed file leaves no newer input behind; the list of the folder's files
  # (rewritten only when it changes) makes the archive follow removals too.
  set(listing_file "${work}/authored.list")
  string(REPLACE ";" "\n" listing "${authored}")
  set(previous_listing "")
  if(EXISTS "${listing_file}")
    file(READ "${listing_file}" previous_listing)
  endif()
  if(NOT previous_listing STREQUAL listing)
    file(WRITE "${listing_file}" "${listing}")
  endif()

  add_custom_command(
    OUTPUT "${work}/fonts.stamp"
    COMMAND ${TK7_RUN_TOOL} $<TARGET_FILE:tk7_font_maker>
            "${typefaces}" "${TK7_DEJAVU_DIR}" "${TK7_DEJAVU_LICENCE}" "${work}/fonts" "${work}/fonts.stamp"
    DEPENDS tk7_font_maker "${typefaces}"
    COMMENT "Building the typefaces of ${archive}"
    VERBATIM)

  add_custom_command(
    OUTPUT "${work}/images.stamp"
    COMMAND ${TK7_RUN_TOOL} $<TARGET_FILE:tk7_image_maker>
            "${source}/__components.xml" "${source}" "${TK7_DEJAVU_DIR}" "${work}/images" "${work}/images.stamp"
    DEPENDS tk7_image_maker ${authored} "${listing_file}"
    COMMENT "Drawing the pictures of ${archive}"
    VERBATIM)

  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${TK7_RUN_TOOL} $<TARGET_FILE:tk7_archive_packer>
            "${out}" "${source}" "${work}/fonts" "${work}/images"
    DEPENDS tk7_archive_packer ${authored} "${listing_file}" "${work}/fonts.stamp" "${work}/images.stamp"
    COMMENT "Packing ${archive}"
    VERBATIM)

  # The binary-data step checks at configure time that its inputs exist; a
  # placeholder stands in until the first build writes the real archive.
  if(NOT EXISTS "${out}")
    file(WRITE "${out}" "")
  endif()
endfunction()

tk7_add_resource_archive(app resources.zip)
tk7_add_resource_archive(tool tool_resources.zip)

juce_add_binary_data(tk7_resources
  NAMESPACE TK7Resources
  HEADER_NAME TK7Resources.h
  SOURCES "${TK7_RESOURCE_BUILD}/resources.zip" "${TK7_RESOURCE_BUILD}/tool_resources.zip")

# The framework's binary-data step only watches its list of inputs; make it
# rerun whenever an archive changes.
add_custom_command(
  OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_tk7_resources/JuceLibraryCode/BinaryData1.cpp"
  APPEND
  DEPENDS "${TK7_RESOURCE_BUILD}/resources.zip" "${TK7_RESOURCE_BUILD}/tool_resources.zip")
