find_package(GTest REQUIRED)
# The desktop's own servers and tools, the packages and the layering.
set(system_tests platform resources e2e layering)
