# In the browser the floor alone, as a page of its own built as the
# program's is, with the faces the program embeds, which any page that
# shows text needs (`make bench-web`, bench/web-bench).
target_link_libraries(floor PRIVATE varnikel_resources)
varnikel_web_page(floor ${PROJECT_BINARY_DIR}/web-floor)
