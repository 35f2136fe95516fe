find_package(GTest REQUIRED)
include(GoogleTest)

# kt_add_test(<name> SOURCES <files...> LIBS <targets...> [RESOURCE_LOCK <lock>])
# One test executable per subsystem; every test runs headless on Qt's offscreen platform.
# Tests that share something outside their own temporary folders (the program's folder, which
# the application reads its default configuration from) name a lock so ctest runs them one at a time.
# A suite whose name ends in "Child" runs only in a process its parent test starts (with its own
# screen, say): ctest leaves it out.
function(kt_add_test name)
  cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kt::test_support GTest::gtest)
  set(properties ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  if(ARG_RESOURCE_LOCK)
    list(APPEND properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(${name} PROPERTIES ${properties} DISCOVERY_TIMEOUT 60 TEST_FILTER "-*Child.*")
endfunction()

# kt_test_modules(<target>)
# A program of the build tree loads its modules from its own folder, as the program in src/app
# does: links to the three modules are put beside the test executable.
function(kt_test_modules target)
  foreach(module ktgraph3_sound ktgraph3_storage ktgraph3_network)
    add_dependencies(${target} ${module})
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:${module}>
              $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_NAME:${module}>
      VERBATIM)
  endforeach()
endfunction()
