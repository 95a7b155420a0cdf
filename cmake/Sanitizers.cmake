if(ORDWELL_SANITIZE)
  add_compile_options(-fsanitize=${ORDWELL_SANITIZE} -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${ORDWELL_SANITIZE})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # The sanitizers defeat GCC 12 flow analysis inside libstdc++ (std::regex,
    # std::function): false "maybe uninitialized" warnings on valid code.
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()
# The fuzz build: libFuzzer's coverage on every target, ASan and UBSan with it.
if(ORDWELL_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined
                      -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
