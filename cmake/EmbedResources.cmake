# Embeds the items of a resource manifest into a generated C++ table.
#
# The manifest has one item a line: TYPE ID LANGUAGE PATH, where LANGUAGE is
# "neutral" or "en_US" and PATH is relative to the manifest's folder or names
# a file found at configure time as ${VARIABLE}. Blank lines and lines that
# start with "#" are skipped.
#
# At configure time ordwell_embed_resources(target manifest) resolves the
# paths and adds the generated source to target; at build time this file runs
# as a script (cmake -P) and writes that source.

if(CMAKE_SCRIPT_MODE_FILE)
  # Script mode: RESOLVED (type;id;language;path per line) -> OUTPUT.
  file(STRINGS "${RESOLVED}" lines)
  set(arrays "")
  set(entries "")
  set(index 0)
  foreach(line IN LISTS lines)
    string(REPLACE "|" ";" fields "${line}")
    list(GET fields 0 type)
    list(GET fields 1 id)
    list(GET fields 2 language)
    list(GET fields 3 path)
    file(READ "${path}" content HEX)
    string(LENGTH "${content}" digits)
    math(EXPR size "${digits} / 2")
    if(size EQUAL 0)
      set(bytes "{}")
    else()
      # 32 bytes a line keeps the generated source readable in a diff tool.
      string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${content}")
      string(REPEAT "0x..," 32 line_of_bytes)
      string(REGEX REPLACE "(${line_of_bytes})" "\\1\n    " hex "${hex}")
      string(APPEND arrays
             "constexpr uint8_t kItem${index}[] = {\n    ${hex}};\n")
      set(bytes "kItem${index}")
    endif()
    if(language STREQUAL "en_US")
      set(language "ResourceLanguage::kUnitedStates")
    else()
      set(language "ResourceLanguage::kNeutral")
    endif()
    string(APPEND entries "    {\"${type}\", ${id}, ${language}, ${bytes}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  file(WRITE "${OUTPUT}.tmp"
    "// Generated from ${MANIFEST} by cmake/EmbedResources.cmake.\n"
    "#include <cstdint>\n\n"
    "#include \"platform/embedded_payload.h\"\n\n"
    "namespace ordwell {\n\nnamespace {\n\n"
    "${arrays}\n"
    "constexpr EmbeddedResource kItems[] = {\n${entries}};\n\n"
    "}  // namespace\n\n"
    "std::span<const EmbeddedResource> EmbeddedPayload() { return kItems; }\n\n"
    "}  // namespace ordwell\n")
  file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
  return()
endif()

set(ORDWELL_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(ordwell_embed_resources target manifest)
  get_filename_component(base "${manifest}" DIRECTORY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${manifest}")
  file(STRINGS "${manifest}" lines)
  set(resolved "")
  set(files "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(LENGTH fields count)
    if(NOT count EQUAL 4)
      message(FATAL_ERROR "${manifest}: want TYPE ID LANGUAGE PATH: ${line}")
    endif()
    list(GET fields 0 type)
    list(GET fields 1 id)
    list(GET fields 2 language)
    list(GET fields 3 path)
    if(NOT type MATCHES "^[A-Za-z0-9_]+$" OR NOT id MATCHES "^[0-9]+$"
       OR id GREATER 65535 OR NOT language MATCHES "^(neutral|en_US)$")
      message(FATAL_ERROR "${manifest}: bad type, id or language: ${line}")
    endif()
    string(CONFIGURE "${path}" path)
    if(NOT IS_ABSOLUTE "${path}")
      set(path "${base}/${path}")
    endif()
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "${manifest}: no such file: ${path} (${line})")
    endif()
    string(APPEND resolved "${type}|${id}|${language}|${path}\n")
    list(APPEND files "${path}")
  endforeach()

  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_embedded)
  file(CONFIGURE OUTPUT ${dir}/manifest.resolved CONTENT "${resolved}" @ONLY)
  set(source ${dir}/embedded_payload.cpp)
  file(RELATIVE_PATH shown "${PROJECT_SOURCE_DIR}" "${manifest}")
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DRESOLVED=${dir}/manifest.resolved
            -DOUTPUT=${source} -DMANIFEST=${shown}
            -P ${ORDWELL_EMBED_SCRIPT}
    DEPENDS ${dir}/manifest.resolved ${files} ${ORDWELL_EMBED_SCRIPT}
    COMMENT "Embedding the items of ${shown}"
    VERBATIM)
  target_sources(${target} PRIVATE ${source})
endfunction()
