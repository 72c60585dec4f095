# The scripts the application runs in its pages are JavaScript files of the tree, formatted and
# checked as JavaScript (scripts/format), and built into the program as texts of a generated
# header, which is written anew whenever one of them changes.
#
#   orvanta_embed_scripts(<target> <namespace> <script>...)
#
# gives <target> the header "embedded_scripts.h", which holds, in <namespace>, one
# `inline constexpr std::string_view` a script, named after its file in lowerCamelCase:
# src/linux/scripts/navigation_hints.js becomes `navigationHints`. A file named *.body.js is the
# body of an async function rather than a script of its own (scripts/format checks it so); its
# name leaves out ".body". The comment lines a file starts with are for its readers and stay out
# of the text.
function(orvanta_embed_scripts target namespace)
  set(header "${PROJECT_BINARY_DIR}/generated/${target}/embedded_scripts.h")
  set(sources "")
  string(JOIN "|" scripts ${ARGN})
  foreach(script IN LISTS ARGN)
    list(APPEND sources "${PROJECT_SOURCE_DIR}/${script}")
  endforeach()
  add_custom_command(
    OUTPUT "${header}"
    COMMAND "${CMAKE_COMMAND}" "-DOUTPUT=${header}" "-DNAMESPACE=${namespace}"
            "-DROOT=${PROJECT_SOURCE_DIR}" "-DSCRIPTS=${scripts}"
            -P "${PROJECT_SOURCE_DIR}/cmake/embed_scripts_write.cmake"
    DEPENDS ${sources} "${PROJECT_SOURCE_DIR}/cmake/embed_scripts_write.cmake"
    COMMENT "Embedding the page scripts of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE "${header}")
  target_include_directories(${target} PRIVATE "${PROJECT_BINARY_DIR}/generated/${target}")
endfunction()
