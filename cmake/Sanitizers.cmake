if(ORDWELL_SANITIZE)
  add_compile_options(-fsanitize=${ORDWELL_SANITIZE} -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${ORDWELL_SANITIZE})
endif()
# The fuzz build: libFuzzer's coverage on every target, ASan and UBSan with it.
if(ORDWELL_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined
                      -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
