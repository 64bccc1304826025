# The program's version, from one place: MERVANE_PROJECT_VERSION below, and in
# a git checkout the commit it is built from, as "0.1.0+git156.e1a380a" (the
# number of commits first, so a later commit sorts later where Debian compares
# versions). A commit tagged v<project version> is that version alone.
#
# Included by the top CMakeLists.txt, it sets MERVANE_PROJECT_VERSION and
# defines mervane_version_files(). Run as a script it either prints the
# version and its date (-DPRINT=ON, for scripts/package) or writes the files
# that carry them (-DTEMPLATES=... -DOUTPUT_DIR=..., at every build).
if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()
set(MERVANE_PROJECT_VERSION 0.1.0)

# The version and the date of the commit it names (YYYY-MM-DD). Outside a git
# checkout: MERVANE_VERSION when the builder names it (a package built from an
# exported tree), else the project version; the date is then the build's,
# which honours SOURCE_DATE_EPOCH.
function(mervane_version source_dir given out_version out_date)
  find_package(Git QUIET)
  set(version "")
  if(GIT_FOUND AND NOT given)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short HEAD
                    WORKING_DIRECTORY ${source_dir} OUTPUT_VARIABLE hash
                    RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  else()
    set(failed 1)
  endif()
  if(NOT failed)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD
                    WORKING_DIRECTORY ${source_dir} OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${GIT_EXECUTABLE} tag --points-at HEAD
                    WORKING_DIRECTORY ${source_dir} OUTPUT_VARIABLE tags OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%cs HEAD
                    WORKING_DIRECTORY ${source_dir} OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REPLACE "\n" ";" tags "${tags}")
    if("v${MERVANE_PROJECT_VERSION}" IN_LIST tags)
      set(version ${MERVANE_PROJECT_VERSION})
    else()
      set(version ${MERVANE_PROJECT_VERSION}+git${count}.${hash})
    endif()
  else()
    if(given)
      set(version ${given})
    else()
      set(version ${MERVANE_PROJECT_VERSION})
    endif()
    string(TIMESTAMP date "%Y-%m-%d" UTC)
  endif()
  if(NOT version MATCHES "^${MERVANE_PROJECT_VERSION}([+~].*)?$")
    message(FATAL_ERROR "version ${version} is not of project version ${MERVANE_PROJECT_VERSION}")
  endif()
  set(${out_version} ${version} PARENT_SCOPE)
  set(${out_date} ${date} PARENT_SCOPE)
endfunction()

# Writes, at every build, each of TEMPLATES (NAME.in) as OUTPUT_DIR/NAME with
# @MERVANE_VERSION@ and @MERVANE_RELEASE_DATE@ filled in; a file whose text is
# the same is left alone, so a build of the same commit recompiles nothing.
function(mervane_version_files target)
  set(outputs "")
  foreach(template IN LISTS ARGN)
    get_filename_component(name ${template} NAME)
    string(REGEX REPLACE "\\.in$" "" name ${name})
    list(APPEND outputs ${CMAKE_CURRENT_BINARY_DIR}/${name})
  endforeach()
  set(MERVANE_VERSION "" CACHE STRING "The version to build when there is no git checkout to read it from")
  add_custom_target(${target} ALL
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} "-DGIVEN=${MERVANE_VERSION}"
            "-DTEMPLATES=${ARGN}" -DOUTPUT_DIR=${CMAKE_CURRENT_BINARY_DIR}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    BYPRODUCTS ${outputs}
    COMMENT "Version files"
    VERBATIM)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  mervane_version(${SOURCE_DIR} "${GIVEN}" MERVANE_VERSION MERVANE_RELEASE_DATE)
  if(PRINT)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${MERVANE_VERSION} ${MERVANE_RELEASE_DATE}")
  endif()
  foreach(template IN LISTS TEMPLATES)
    get_filename_component(name ${template} NAME)
    string(REGEX REPLACE "\\.in$" "" name ${name})
    configure_file(${template} ${OUTPUT_DIR}/${name} @ONLY)
  endforeach()
endif()
