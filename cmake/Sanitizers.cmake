if(ORDWELL_SANITIZE)
  add_compile_options(-fsanitize=${ORDWELL_SANITIZE} -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${ORDWELL_SANITIZE})
endif()
