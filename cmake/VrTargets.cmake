# A file added to a folder reconfigures the build (CONFIGURE_DEPENDS), but
# AUTOMOC with Ninja does not notice the new file by itself (its stamp depends
# on the files it scanned before): the stamp is dropped when the target's list
# of sources differs from the one of the previous configure, so its moc step
# runs again (it regenerates only what changed). A configure that changes no
# list leaves the stamps alone, so it costs no moc step.
function(vr_rerun_moc_when_sources_change target)
  get_target_property(_sources ${target} SOURCES)
  string(SHA1 _hash "${_sources}")
  set(_mark ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}_autogen.dir/vr-sources.sha1)
  set(_previous "")
  if(EXISTS ${_mark})
    file(READ ${_mark} _previous)
  endif()
  if(NOT _previous STREQUAL _hash)
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    file(WRITE ${_mark} ${_hash})
  endif()
endfunction()

# One static library per source folder; sources are picked up by folder so that
# adding a screen needs no edit here.
function(vr_folder_library name)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;LINK" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  foreach(_ex IN LISTS ARG_EXCLUDE)
    list(FILTER _src EXCLUDE REGEX "${CMAKE_CURRENT_SOURCE_DIR}/${_ex}/")
  endforeach()
  set(_cpp ${_src})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  if(NOT _cpp)
    # A folder whose screens are not written yet still takes part in the link.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LINK})
    return()
  endif()
  add_library(${name} STATIC ${_src})
  vr_rerun_moc_when_sources_change(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
endfunction()

# One QtTest executable per folder: every test class in the folder registers
# itself with VR_TEST and the shared main runs them all.
function(vr_folder_tests folder)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  if(NOT _src)
    return()
  endif()
  add_executable(test_${folder} ${_src})
  vr_rerun_moc_when_sources_change(test_${folder})
  target_link_libraries(test_${folder} PRIVATE ${ARG_LINK})
  # Each test class is its own CTest entry in its own process, so a crash in
  # one class cannot hide the results of the classes after it. The classes are
  # read from the VR_TEST lines; editing a test file re-reads them.
  foreach(_file IN LISTS _src)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_file})
    file(STRINGS ${_file} _lines REGEX "^VR_TEST\\([A-Za-z0-9_]+\\)")
    foreach(_line IN LISTS _lines)
      string(REGEX REPLACE "^VR_TEST\\(([A-Za-z0-9_]+)\\).*" "\\1" _class "${_line}")
      add_test(NAME ${folder}.${_class} COMMAND test_${folder} -class ${_class})
      set_tests_properties(${folder}.${_class} PROPERTIES TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8")
    endforeach()
  endforeach()
endfunction()
