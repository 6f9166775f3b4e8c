# JUCE is compiled once per configuration into one static library that every
# binary of the project links.
add_library(tk7_juce STATIC)
target_link_libraries(tk7_juce
  PRIVATE
    juce::juce_core juce::juce_events juce::juce_data_structures
    juce::juce_graphics juce::juce_gui_basics juce::juce_gui_extra
    juce::juce_audio_basics juce::juce_audio_devices juce::juce_audio_formats
    juce::juce_cryptography
  PUBLIC
    juce::juce_recommended_config_flags)

set(TK7_JUCE_DEFINES
  JUCE_WEB_BROWSER=0
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_REPORT_APP_USAGE=0
  JUCE_USE_FLAC=0
  JUCE_USE_OGGVORBIS=0
  JUCE_USE_MP3AUDIOFORMAT=0
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_USE_CURL=1
  JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
  JUCE_STANDALONE_APPLICATION=1
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
  JUCE_STRICT_REFCOUNTEDPOINTER=1
  JUCE_APPLICATION_NAME_STRING="TK7-Raze"
  JUCE_APPLICATION_VERSION_STRING="${PROJECT_VERSION}")
target_compile_definitions(tk7_juce
  PUBLIC ${TK7_JUCE_DEFINES}
  INTERFACE $<TARGET_PROPERTY:tk7_juce,COMPILE_DEFINITIONS>)
target_include_directories(tk7_juce INTERFACE $<TARGET_PROPERTY:tk7_juce,INCLUDE_DIRECTORIES>)

find_package(PkgConfig REQUIRED)
pkg_check_modules(TK7_CURL REQUIRED IMPORTED_TARGET libcurl)
target_link_libraries(tk7_juce PUBLIC PkgConfig::TK7_CURL)

# Debian's JUCE decodes PNG and JPEG with the system libraries.
pkg_check_modules(TK7_IMG REQUIRED IMPORTED_TARGET libpng libjpeg)
target_link_libraries(tk7_juce PUBLIC PkgConfig::TK7_IMG)
