# A module is one folder of sources built into one static library. Folders
# without sources yet produce an interface library so dependents still link.
set(PEXOR_ALL_MODULES "" CACHE INTERNAL "")

function(pexor_module name dir)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${M_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
  set(PEXOR_ALL_MODULES ${PEXOR_ALL_MODULES} ${name} CACHE INTERNAL "")
endfunction()
