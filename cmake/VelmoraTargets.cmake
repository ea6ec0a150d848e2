# velmora_library(NAME DEPS ...): one library per subsystem folder, built from the
# .cpp files of that folder (an interface target while the folder has none yet).
function(velmora_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(sources)
    add_library(${name} STATIC ${sources} ${headers})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    # AutoMoc in an existing build tree does not notice a header added to the folder (its
    # rule depends on the headers it saw last time only): when the folder's list of files
    # changes, its stamp is removed so that it looks again.
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_files.txt)
    string(REPLACE ";" "\n" listing "${sources};${headers}")
    set(previous "")
    if(EXISTS ${list_file})
      file(READ ${list_file} previous)
    endif()
    if(NOT previous STREQUAL listing)
      file(WRITE ${list_file} "${listing}")
      file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
